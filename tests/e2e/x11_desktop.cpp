// The Linux build's desktops: a private Xvfb, bare or with openbox, the native vantrel on it
// beside vantrel_xtarget. What the window shows is read as a user would: selected, copied, and
// read back from the clipboard; or from the screen.
// program_window.h needs gtest before Xlib, whose None macro it would break.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "desktop.h"
#include "program_window.h"
#include "x11_fixture.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;
using x11test::Ok;
using x11test::WaitUntil;

constexpr char kTitle[] = "Vantrel Ver 1.0";
// Put on the clipboard before a copy: the copy has arrived once the clipboard holds another text.
constexpr char kNothingCopied[] = "(nothing copied yet)";

class X11Desktop : public Desktop {
public:
    explicit X11Desktop(bool openbox) : m_openbox(openbox) {}
    ~X11Desktop() override {
        m_program.reset();
        m_target.reset();
        m_wm.reset();
        m_xvfb.reset();
        std::error_code ignored;
        if (!m_dir.empty()) fs::remove_all(m_dir, ignored);
    }

    std::string Start(bool withoutHelp) override {
        std::string pattern = (fs::temp_directory_path() / "vantrel-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return "no temporary folder";
        m_dir = pattern;
        fs::create_directories(m_dir / "files");
        fs::create_directories(m_dir / "config");
        // Qt's file dialogs keep their settings here, not in the user's folder.
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        m_xvfb = std::make_unique<x11test::XvfbServer>();
        if (!m_xvfb->Running()) return "Xvfb did not start";
        setenv("DISPLAY", m_xvfb->Name().c_str(), 1);
        if (m_openbox) {
            m_wm = std::make_unique<x11test::OpenboxWm>();
            if (!m_wm->Running()) return "openbox did not start";
        }
        const Rect t = kTargetArea;
        m_target = std::make_unique<x11test::XTargetWindow>(
            VANTREL_XTARGET_PATH, "Target",
            std::to_string(t.width) + "x" + std::to_string(t.height) + "+" + std::to_string(t.x) +
                "+" + std::to_string(t.y));
        if (!m_target->Ready()) return "the target window did not come up";
        fs::path program = VANTREL_PROGRAM_PATH;
        if (withoutHelp) {
            fs::create_directories(m_dir / "alone");
            fs::copy_file(program, m_dir / "alone" / "vantrel");
            program = m_dir / "alone" / "vantrel";
        }
        m_program = std::make_unique<x11test::ProgramWindow>(program.string(), kTitle);
        if (!m_program->Ready()) return "the main window did not come up";
        return "";
    }

    bool ProgramRunning() override {
        return !m_program->Process().Wait(milliseconds{0}) && !x11test::FindWindow(kTitle).empty();
    }
    std::optional<int> ProgramExit(milliseconds timeout) override {
        return m_program->Process().Wait(timeout);
    }
    bool FocusProgram() override { return x11test::Activate(m_program->Id()); }
    bool FocusWindow(const std::string& title) override {
        const std::string id = x11test::FindWindow(title);
        return !id.empty() && x11test::Activate(id);
    }

    std::optional<Rect> ControlRect(int id) override {
        const x11test::ScreenRect r = m_program->ScreenRectOf(x11test::ControlRect(id));
        if (r.width <= 0) return std::nullopt;
        return Rect{r.x, r.y, r.width, r.height};
    }

    std::optional<std::string> Text(int id) override {
        return Copied([&] { return FocusProgram() && ClickControl(id) && Keys("ctrl+a ctrl+c"); });
    }

    // Each line selected in turn from the top, and copied.
    std::optional<std::vector<std::string>> ListLines() override {
        const std::optional<std::string> count = Text(IDC_COUNT);
        const std::optional<Rect> list = ControlRect(IDC_POINT_LIST);
        if (!count || !list) return std::nullopt;
        std::vector<std::string> lines;
        const int n = std::atoi(count->c_str());
        if (n == 0) return lines;
        for (int i = 0; i < n; ++i) {
            std::optional<std::string> line = Copied([&] {
                return i == 0 ? ClickAt({list->x + 6, list->y + 6}) && Keys("Home ctrl+c")
                              : Keys("Down ctrl+c");
            });
            if (!line) return std::nullopt;
            lines.push_back(*line);
        }
        return lines;
    }

    std::optional<bool> AlwaysOnTop() override {
        const auto r = x11test::RunCommand({"xprop", "-id", m_program->Id(), "_NET_WM_STATE"},
                                           milliseconds{20000});
        if (!r || r->status != 0) return std::nullopt;
        return r->output.find("_NET_WM_STATE_ABOVE") != std::string::npos;
    }

    // The window's own menu, on a right click where it has no control: its bottom left corner.
    bool OpenSystemMenu() override {
        const x11test::ScreenRect w = x11test::WindowGeometry(m_program->Id());
        const Point at{w.x + 8, w.y + w.height - 8};
        const x11test::ScreenRect under{at.x + 4, at.y + 4, 80, 40};
        const std::string before = x11test::ScreenPixels(under);
        return !before.empty() && ClickAt(at, 3) &&
               WaitUntil([&] { return x11test::ScreenPixels(under) != before; },
                         milliseconds{10000});
    }

    bool ReadsControlState() const override { return false; }
    std::optional<std::string> BoxText(const std::string&) override { return std::nullopt; }
    std::optional<bool> Checked(int) override { return std::nullopt; }
    std::optional<int> FocusedControl() override { return std::nullopt; }

    // The point count changes on the screen once the program has served the key.
    bool CaptureAt(Point p) override {
        const x11test::ScreenRect count = m_program->ScreenRectOf(x11test::ControlRect(IDC_COUNT));
        const std::string before = x11test::ScreenPixels(count);
        return !before.empty() && MoveTo(p) && Key("space") &&
               WaitUntil([&] { return x11test::ScreenPixels(count) != before; },
                         milliseconds{10000});
    }

    bool EnterFileName(const std::string& title, const fs::path& file) override {
        return FocusWindow(title) && Ok({"xdotool", "type", file.string()}) && Key("Return");
    }
    fs::path Folder() override { return m_dir / "files"; }

    bool FocusTarget() override { return x11test::Activate(m_target->IdText()); }
    std::optional<std::string> NextReport(milliseconds timeout) override {
        return m_target->Output().ReadLine(timeout);
    }

private:
    // What `keys` copy to the clipboard.
    // Whether the keys, separated by spaces, were sent one after the other.
    bool Keys(const std::string& keys) {
        std::istringstream each(keys);
        for (std::string key; each >> key;) {
            if (!Key(key)) return false;
        }
        return true;
    }

    // What `copy` (the clicks and keys of a copy) put on the clipboard. Right after a dialog
    // has closed the window may not take the click yet: the copy is made again until one arrives.
    std::optional<std::string> Copied(const std::function<bool()>& copy) {
        std::string text;
        const auto arrived = [&] {
            // The copy ends in no newline: one is added for the line reader.
            const auto r = x11test::RunCommand(
                {"sh", "-c", "xclip -o -selection clipboard && echo"}, milliseconds{20000});
            if (!r || r->status != 0) return false;
            text = r->output;
            return text != std::string(kNothingCopied) + "\n";
        };
        bool copied = false;
        for (int attempt = 0; attempt < 5 && !copied; ++attempt) {
            if (!Ok({"sh", "-c",
                     std::string("printf '%s' '") + kNothingCopied +
                         "' | xclip -selection clipboard -i >/dev/null 2>&1"}) ||
                !copy()) {
                return std::nullopt;
            }
            copied = WaitUntil(arrived, milliseconds{2000});
        }
        if (!copied) return std::nullopt;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    bool m_openbox;
    fs::path m_dir;
    std::unique_ptr<x11test::XvfbServer> m_xvfb;
    std::unique_ptr<x11test::OpenboxWm> m_wm;
    std::unique_ptr<x11test::XTargetWindow> m_target;
    std::unique_ptr<x11test::ProgramWindow> m_program;
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktop(const std::string& name) {
    if (name == "BareX") return std::make_unique<X11Desktop>(false);
    if (name == "Openbox") return std::make_unique<X11Desktop>(true);
    return nullptr;
}

}  // namespace e2e
