// Message boxes, file dialogs, tooltips, sounds, the program's path and
// the wake-up for posted tasks on Win32. The boxes and file dialogs run the system's own
// loops; the framework's timers go on meanwhile (SystemLoopScope).
#include <cstring>

#include "backend.h"
#include "filedialog.h"
#include "framework_events.h"
#include "framework_rules.h"
#include "win32_internal.h"

// After <windows.h>:
#include <commctrl.h>
#include <commdlg.h>

namespace {

constexpr UINT kRunTask = WM_APP + 1;

// "label|pattern|..." as the system takes it: NUL after each part, one more at the end.
std::wstring SystemFilter(const char* filter) {
    std::wstring result;
    for (const auto& [label, patterns] : ParseFileFilter(filter ? filter : "")) {
        result += WideText(label);
        result += L'\0';
        result += WideText(patterns);
        result += L'\0';
    }
    result += L'\0';
    return result;
}

// Its messages come in the system's own loops too.
LRESULT CALLBACK TaskProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kRunTask) return DefWindowProcW(hwnd, message, wParam, lParam);
    framework::RunPostedTask();
    return 0;
}

HWND TaskWindow() {
    w32::Backend& s = w32::State();
    if (s.taskWindow != nullptr) return s.taskWindow;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &TaskProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VantrelTasks";
    RegisterClassExW(&wc);
    s.taskWindow = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
    return s.taskWindow;
}

TOOLINFOW ToolOf(HWND owner, const wchar_t* text) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the control
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    tool.uId = 0;
    tool.lpszText = const_cast<wchar_t*>(text);
    return tool;
}

}  // namespace

namespace w32 {

void ForgetToolTip(HWND window) {
    Backend& s = State();
    auto& tips = s.toolTips;
    tips.erase(std::remove_if(tips.begin(), tips.end(),
                              [window](const ToolTip& t) { return t.window == window; }),
               tips.end());
    if (s.shownToolTip == window) s.shownToolTip = nullptr;
}

}  // namespace w32

namespace backend {

int ShowSystemMessageBox(CWnd* owner, const std::string& text, const std::string& caption,
                         UINT type) {
    const HWND ownerHwnd = w32::RootOf(owner);
    w32::SystemLoopScope loop;
    return MessageBoxW(ownerHwnd, WideText(text).c_str(), WideText(caption).c_str(), type);
}

bool ShowFileDialog(CFileDialog& dialog, CWnd* owner, std::string* path) {
    const OPENFILENAMEA& asked = dialog.m_ofn;
    const std::wstring filter = SystemFilter(asked.lpstrFilter);
    const std::wstring title = WideText(asked.lpstrTitle);
    const std::wstring defExt = WideText(asked.lpstrDefExt);
    const std::wstring initialDir = WideText(asked.lpstrInitialDir);
    std::wstring file = WideText(dialog.GetInitialFileName());
    file.resize(32768, L'\0');

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = w32::RootOf(owner);
    ofn.lpstrFilter = asked.lpstrFilter ? filter.c_str() : nullptr;
    ofn.nFilterIndex = asked.nFilterIndex;
    ofn.lpstrFile = &file[0];
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = asked.lpstrInitialDir ? initialDir.c_str() : nullptr;
    ofn.lpstrTitle = asked.lpstrTitle ? title.c_str() : nullptr;
    ofn.lpstrDefExt = asked.lpstrDefExt ? defExt.c_str() : nullptr;
    ofn.Flags = asked.Flags | OFN_EXPLORER;

    w32::SystemLoopScope loop;
    const BOOL accepted = dialog.IsOpenDialog() ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    if (!accepted) return false;
    *path = Utf8Text(file.c_str());
    return true;
}

// The tooltip has no owner window: Wine keeps the owner of a topmost window
// out of the topmost band. It goes with the window it was made for instead.
bool CreateToolTipWindow(CWnd& tooltip, CWnd* owner) {
    if (owner == nullptr || !IsWindow(owner->m_hWnd)) return false;
    const HWND tip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    if (tip == nullptr) return false;
    TOOLINFOW tool = ToolOf(owner->m_hWnd, L"");
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    framework::WindowEntry& w =
        framework::AddWindow(std::make_unique<w32::WindowRecord>(), framework::WindowKind::ToolTip,
                             tooltip, framework::WindowOf(owner), WS_POPUP, 0, tip);
    w32::Route(static_cast<w32::WindowRecord&>(w));
    w32::State().toolTips.push_back(w32::ToolTip{tip, owner->m_hWnd});
    return true;
}

void ShowToolTip(HWND tool, CPoint clientPoint, const std::string& text) {
    w32::Backend& s = w32::State();
    const auto it = std::find_if(s.toolTips.begin(), s.toolTips.end(),
                                 [tool](const w32::ToolTip& t) { return t.owner == tool; });
    if (it == s.toolTips.end() || !IsWindow(tool)) return;
    const std::wstring wide = WideText(text);
    TOOLINFOW info = ToolOf(tool, wide.c_str());
    SendMessageW(it->window, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    POINT at{clientPoint.x, clientPoint.y};
    ClientToScreen(tool, &at);
    // Below the pointer, as tips stand.
    SendMessageW(it->window, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y + 20));
    SendMessageW(it->window, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
    s.shownToolTip = it->window;
}

void HideToolTip() {
    w32::Backend& s = w32::State();
    if (s.shownToolTip == nullptr) return;
    const auto it = std::find_if(s.toolTips.begin(), s.toolTips.end(), [&s](const w32::ToolTip& t) {
        return t.window == s.shownToolTip;
    });
    TOOLINFOW info = ToolOf(it != s.toolTips.end() ? it->owner : nullptr, L"");
    SendMessageW(s.shownToolTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
    s.shownToolTip = nullptr;
}

void Beep() {
    ::MessageBeep(MB_ICONEXCLAMATION);
}

std::string ExecutablePath() {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    path.resize(n < path.size() ? n : 0);
    return Utf8Text(path);
}

// A message box may open in the middle of a paint here: painting is a
// message like any other.
bool IsPainting() {
    return false;
}

bool WakeForTask() {
    const HWND window = TaskWindow();
    return window != nullptr && PostMessageW(window, kRunTask, 0, 0);
}

}  // namespace backend
