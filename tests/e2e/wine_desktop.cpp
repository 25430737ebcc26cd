// The Windows builds' desktop: vantrel.exe under Wine on a private Xvfb with openbox, beside
// vantrel_wtarget.exe (clicks and keys of Wine programs reach Win32 windows only). Wine's
// controls cannot be copied from as Qt's can, so what the window shows is read by
// vantrel_e2e_probe.exe, from another process, as a user's tools would.
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "desktop.h"
#include "resource.h"
#include "wine_fixture.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;
using winetest::WaitUntil;

constexpr char kTitle[] = "Vantrel Ver 1.0";
// The message text of a Wine message box, and the file name box of the file dialogs.
constexpr int kBoxText = 65535;
constexpr int kFileName = 1148;

class WineDesktop : public Desktop {
public:
    ~WineDesktop() override {
        m_program.reset();
        m_target.reset();
        m_session.Stop();
    }

    std::string Start(bool withoutHelp) override {
        m_probe = winetest::Program("VANTREL_E2E_PROBE");
        const std::string target = winetest::Program("VANTREL_WTARGET");
        fs::path program = winetest::Program("VANTREL_PROGRAM");
        if (m_probe.empty() || target.empty() || program.empty()) return "programs not given";
        if (std::string failed = m_session.Start(); !failed.empty()) return failed;
        const fs::path drive = m_session.Prefix() / "drive_c";
        m_folder = drive / "P\xc3\xbcnkte";
        fs::create_directories(m_folder);
        const Rect t = kTargetArea;
        m_target = std::make_unique<winetest::WineTarget>(
            target, "Target", winetest::Rect{t.x, t.y, t.width, t.height});
        if (!m_target->Ready()) return "the target window did not come up";
        if (withoutHelp) {
            fs::create_directories(drive / "nohelp");
            fs::copy_file(program, drive / "nohelp" / "vantrel.exe");
            program = drive / "nohelp" / "vantrel.exe";
        }
        // Started in its own folder, as from a desktop shortcut.
        m_program = std::make_unique<x11test::ChildProcess>(
            std::vector<std::string>{"sh", "-c", "cd \"$1\" && exec wine \"$2\"", "sh",
                                     program.parent_path().string(), program.string()});
        if (!Probe({"wait", kTitle, "60"})) return "the main window did not come up";
        if (!FocusProgram()) return "the main window did not take the keyboard";
        return "";
    }

    bool ProgramRunning() override {
        return !m_program->Wait(milliseconds{0}) && !winetest::FindWindowNow(kTitle).empty();
    }
    std::optional<int> ProgramExit(milliseconds timeout) override {
        return m_program->Wait(timeout);
    }

    // Activated by the window manager, and one of its controls has the focus.
    bool FocusProgram() override {
        return FocusWindow(kTitle) && WaitUntil(
                                          [&] {
                                              return Probe({"focused", kTitle});
                                          },
                                          milliseconds{10000});
    }
    bool FocusWindow(const std::string& title) override {
        const std::string id = winetest::WaitForWindow(title, milliseconds{10000});
        if (id.empty() || !winetest::Xdotool({"windowactivate", id})) return false;
        return WaitUntil([&] { return winetest::ActiveWindow() == id; }, milliseconds{10000});
    }

    std::optional<Rect> ControlRect(int id) override {
        std::string out;
        if (!Probe({"rect", kTitle, std::to_string(id)}, &out)) return std::nullopt;
        int l = 0, t = 0, r = 0, b = 0;
        if (std::sscanf(out.c_str(), "%d %d %d %d", &l, &t, &r, &b) != 4) return std::nullopt;
        return Rect{l, t, r - l, b - t};
    }

    std::optional<std::string> Text(int id) override { return TextOf(kTitle, id); }

    std::optional<std::vector<std::string>> ListLines() override {
        std::string out;
        if (!Probe({"lines", kTitle, std::to_string(IDC_POINT_LIST)}, &out)) return std::nullopt;
        std::vector<std::string> lines;
        std::istringstream each(out);
        for (std::string line; std::getline(each, line);) lines.push_back(line);
        return lines;
    }

    std::optional<bool> AlwaysOnTop() override {
        std::string out;
        if (!Probe({"topmost", kTitle}, &out)) return std::nullopt;
        return out == "1\n";
    }

    bool OpenSystemMenu() override {
        return FocusProgram() && Key("alt+space") && Probe({"menu", "10"});
    }

    std::optional<std::string> BoxText(const std::string& title) override {
        return TextOf(title, kBoxText);
    }
    bool ReadsControlState() const override { return true; }
    std::optional<bool> Checked(int id) override {
        std::string out;
        if (!Probe({"check", kTitle, std::to_string(id)}, &out)) return std::nullopt;
        return out == "1\n";
    }
    std::optional<int> FocusedControl() override {
        std::string out;
        if (!Probe({"focused", kTitle}, &out) || out.empty()) return std::nullopt;
        return std::atoi(out.c_str());
    }

    bool CaptureAt(Point p) override {
        const std::optional<std::string> before = Text(IDC_COUNT);
        if (!before) return false;
        const std::string after = std::to_string(std::atoi(before->c_str()) + 1);
        // Wine's idea of the pointer can lag a move onto no Wine window (the root): SPACE waits
        // until Wine has it there.
        const std::string there = std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        std::string cursor;
        return MoveTo(p) &&
               WaitUntil([&] { return Probe({"cursor"}, &cursor) && cursor == there; },
                         milliseconds{10000}) &&
               Key("space") &&
               WaitUntil([&] { return Text(IDC_COUNT) == after; }, milliseconds{10000});
    }

    // Put into the name box from outside (xdotool's typing of letters beyond ASCII is not
    // reliable under Wine), then Return.
    bool EnterFileName(const std::string& title, const fs::path& file) override {
        const std::string name = WindowsPath(file);
        const std::string box = std::to_string(kFileName);
        std::string focused;
        return WaitUntil(
                   [&] {
                       return Probe({"focused", title}, &focused) && focused == box + "\n";
                   },
                   milliseconds{10000}) &&
               Probe({"settext", title, box, name}) &&
               WaitUntil([&] { return TextOf(title, kFileName) == name; }, milliseconds{5000}) &&
               Key("Return");
    }
    fs::path Folder() override { return m_folder; }

    bool FocusTarget() override { return m_target->Focus(); }

    // The target's key lines name the virtual key: named here as xdotool names the key.
    std::optional<std::string> NextReport(milliseconds timeout) override {
        std::optional<std::string> line = m_target->Output().ReadLine(timeout);
        int vk = 0;
        if (line && std::sscanf(line->c_str(), "key %d", &vk) == 1) {
            switch (vk) {
                case 0x1B:
                    return "key Escape";
                case 0x13:
                    return "key Pause";
                case 0x20:
                    return "key space";
                case 0x0D:
                    return "key Return";
                default:
                    if (vk >= 'A' && vk <= 'Z')
                        return "key " + std::string(1, char(vk - 'A' + 'a'));
            }
        }
        return line;
    }

protected:
    std::string ScreenshotSuffix() const override { return "-windows"; }

private:
    // Runs the probe with `args`: true when it answers 0; its output into *out.
    bool Probe(const std::vector<std::string>& args, std::string* out = nullptr) {
        std::vector<std::string> argv = {"wine", m_probe};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto r = x11test::RunCommand(argv, milliseconds{90000});
        if (out != nullptr) *out = r ? r->output : "";
        return r && r->status == 0;
    }

    std::optional<std::string> TextOf(const std::string& title, int id) {
        std::string out;
        if (!Probe({"text", title, std::to_string(id)}, &out)) return std::nullopt;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    // C:\... for a path inside the prefix's drive C.
    std::string WindowsPath(const fs::path& file) const {
        std::string relative = fs::relative(file, m_session.Prefix() / "drive_c").string();
        for (char& c : relative) {
            if (c == '/') c = '\\';
        }
        return "C:\\" + relative;
    }

    winetest::WineSession m_session;
    std::string m_probe;
    fs::path m_folder;
    std::unique_ptr<winetest::WineTarget> m_target;
    std::unique_ptr<x11test::ChildProcess> m_program;
};

}  // namespace

std::unique_ptr<Desktop> MakeDesktop(const std::string& name) {
    if (name == "Wine") return std::make_unique<WineDesktop>();
    return nullptr;
}

}  // namespace e2e
