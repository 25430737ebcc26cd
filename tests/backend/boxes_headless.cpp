// Message boxes and file dialogs as records that stay open, serving the event loop, until
// a test answers them (FrameworkTest::AnswerShownMessageBox, AcceptShownFileDialog);
// tooltips; the program's path and its entry.
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "backend.h"
#include "filedialog.h"
#include "framework_rules.h"
#include "headless_internal.h"

namespace {

// A box or dialog nobody answers would hold the test until its time-out: after this long
// it is given up as cancelled, so the test fails on what follows instead.
constexpr auto kUnansweredLimit = std::chrono::seconds(30);

// Serves the event loop while the box or dialog is shown, until `answered`.
void ServeWhileShown(const std::function<bool()>& answered) {
    const auto start = std::chrono::steady_clock::now();
    headless::ServeUntil(
        [&] { return answered() || std::chrono::steady_clock::now() - start > kUnansweredLimit; });
}

}  // namespace

using namespace headless;

namespace backend {

int ShowSystemMessageBox(CWnd* owner, const std::string& text, const std::string& caption,
                         UINT type) {
    ShownBox box{text, caption, type, Of(owner) != nullptr ? owner->m_hWnd : nullptr, {}};
    auto& boxes = State().boxes;
    boxes.push_back(&box);
    ServeWhileShown([&box] { return box.answer.has_value(); });
    boxes.erase(std::find(boxes.begin(), boxes.end(), &box));
    if (box.answer) return *box.answer;
    const UINT buttons = type & MB_TYPEMASK;
    return (buttons == MB_OK) ? IDOK : (buttons == MB_YESNO ? IDNO : IDCANCEL);
}

bool ShowFileDialog(CFileDialog& dialog, CWnd*, std::string* path) {
    const OPENFILENAME& asked = dialog.m_ofn;
    ShownFiles files{
        dialog.IsOpenDialog() != FALSE,
        asked.lpstrTitle ? asked.lpstrTitle : (dialog.IsOpenDialog() ? "Open" : "Save As"),
        {},
        asked.lpstrDefExt ? asked.lpstrDefExt : "",
        {}};
    for (const auto& [label, patterns] :
         ParseFileFilter(asked.lpstrFilter ? asked.lpstrFilter : ""))
        files.filters.push_back(label);
    auto& shown = State().files;
    shown.push_back(&files);
    ServeWhileShown([&files] { return files.accepted.has_value() || files.cancelled; });
    shown.erase(std::find(shown.begin(), shown.end(), &files));
    if (!files.accepted) return false;
    // As the system's dialog does: a name typed without an extension gets the default one.
    *path = ApplyDefaultExtension(*files.accepted, files.defExt);
    return true;
}

bool CreateToolTipWindow(CWnd& tooltip, CWnd* owner) {
    if (Of(owner) == nullptr) return false;
    framework::AddWindow(std::make_unique<Window>(), WindowKind::ToolTip, tooltip,
                         framework::WindowOf(owner), WS_POPUP, WS_EX_TOPMOST);
    return true;
}

void ShowToolTip(HWND tool, CPoint, const std::string& text) {
    if (Live(tool) == nullptr) return;
    Backend& b = State();
    b.tipTool = tool;
    b.tipText = text;
}

void HideToolTip() {
    Backend& b = State();
    b.tipTool = nullptr;
    b.tipText.clear();
}

std::string ExecutablePath() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
    path.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return path;
}

}  // namespace backend

int AfxWinMain(int, char**) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return 1;
    if (app->InitInstance()) {
        // Without a quit message, the loop serves as long as windows are shown.
        ServeUntil([] {
            for (framework::WindowEntry* w : framework::AllWindows()) {
                if (!w->dying && Shown(AsWindow(w))) return false;
            }
            return true;
        });
    }
    return app->ExitInstance();
}
