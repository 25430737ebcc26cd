// The main window's web link as a user meets it: the real program on a private
// Xvfb, the link pressed with xdotool. What it opens is seen by stand-ins for
// the desktop's opener, its media-type query and a browser, placed first on
// PATH and in the XDG data folders; each records the arguments it was given.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link_settings.h"
#include "program_window.h"
#include "x11_fixture.h"

namespace {

using namespace std::chrono_literals;
using x11test::FindWindow;
using x11test::Ok;
using x11test::ControlRect;
using x11test::ProgramWindow;
using x11test::WaitUntil;
using x11test::XvfbServer;
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

constexpr char kTitle[] = "Vantrel Ver 1.0";
// A point inside the link's label (the static at 79, 268, 67 x 8 dialog units,
// fitted to its label from the same left and top edges).
// Just inside the link's left edge, where its label starts.
const int kLinkXDu = ControlRect(IDC_WEB_LINK).x + 3,
          kLinkYDu = ControlRect(IDC_WEB_LINK).y + ControlRect(IDC_WEB_LINK).cy / 2;

std::optional<Args> ReadArgs(const fs::path& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    Args args;
    for (std::string line; std::getline(file, line);) args.push_back(line);
    return args;
}

class LinkEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vantrel-link-e2e-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(Bin());
        fs::create_directories(m_dir / "data" / "applications");
        fs::create_directories(m_dir / "config");
        m_path = getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin";
        // The stand-ins come first; xdotool and Xvfb are still found after them.
        setenv("PATH", (Bin().string() + ":" + m_path).c_str(), 1);
        // Nothing of the machine's desktop registrations is seen.
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            setenv(name, (m_dir / "data").c_str(), 1);
        }
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            setenv(name, (m_dir / "config").c_str(), 1);
        }
        m_xvfb = std::make_unique<XvfbServer>();
        ASSERT_TRUE(m_xvfb->Running());
        setenv("DISPLAY", m_xvfb->Name().c_str(), 1);
    }
    void TearDown() override {
        m_program.reset();
        m_xvfb.reset();
        setenv("PATH", m_path.c_str(), 1);
        fs::remove_all(m_dir);
    }

    fs::path Bin() const { return m_dir / "bin"; }
    fs::path LogOf(const std::string& name) const { return m_dir / (name + ".args"); }

    // A program in the sandbox's bin that records its arguments, one a line, then runs `tail`.
    void WriteStandIn(const std::string& name, const std::string& tail = "exit 0") {
        const std::string log = LogOf(name).string();
        const fs::path path = Bin() / name;
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << log << ".part'\n"
                            << "/bin/mv '" << log << ".part' '" << log << "'\n"
                            << tail << "\n";
        chmod(path.c_str(), 0755);
    }

    void StartProgram() {
        m_program = std::make_unique<ProgramWindow>(VANTREL_PROGRAM_PATH, kTitle);
        ASSERT_TRUE(m_program->Ready());
        m_window = m_program->Id();
        m_linkX = m_program->ScreenX(kLinkXDu);
        m_linkY = m_program->ScreenY(kLinkYDu);
    }

    // Presses the left button on the link and keeps it down.
    void PressOnLink() {
        ASSERT_TRUE(Ok({"xdotool", "mousemove", "--sync", std::to_string(m_linkX),
                        std::to_string(m_linkY), "mousedown", "1"}));
    }

    std::optional<Args> WaitForArgs(const std::string& name) {
        std::optional<Args> args;
        WaitUntil([&] { return (args = ReadArgs(LogOf(name))).has_value(); }, 20s);
        return args;
    }

    fs::path m_dir;
    std::string m_path;
    std::unique_ptr<XvfbServer> m_xvfb;
    std::unique_ptr<ProgramWindow> m_program;
    std::string m_window;
    int m_linkX = 0, m_linkY = 0;
};

TEST_F(LinkEndToEndTest, TheButtonDownHandsTheAddressToTheDesktopsOpener) {
    WriteStandIn("xdg-open");
    WriteStandIn("xdg-mime");
    StartProgram();
    PressOnLink();
    // Opened while the button is still down.
    EXPECT_EQ(WaitForArgs("xdg-open"), Args{kProductUrl});
    ASSERT_TRUE(Ok({"xdotool", "mouseup", "1"}));
    EXPECT_FALSE(fs::exists(LogOf("xdg-mime"))) << "no fallback after a working opener";
}

TEST_F(LinkEndToEndTest, WhenTheOpenerHasNoHandlerTheWebPageHandlerGetsTheAddress) {
    WriteStandIn("xdg-open", "exit 3");
    WriteStandIn("xdg-mime", "echo web.desktop");
    WriteStandIn("web browser");
    std::ofstream(m_dir / "data" / "applications" / "web.desktop")
        << "[Desktop Entry]\nType=Application\nName=Web\n"
        << "Exec=\"" << (Bin() / "web browser").string() << "\" --new-window %u --dropped\n";
    StartProgram();
    PressOnLink();
    EXPECT_EQ(WaitForArgs("web browser"), (Args{"--new-window", kProductUrl}));
    EXPECT_EQ(ReadArgs(LogOf("xdg-open")), Args{kProductUrl});
    EXPECT_EQ(ReadArgs(LogOf("xdg-mime")), (Args{"query", "default", "text/html"}));
    ASSERT_TRUE(Ok({"xdotool", "mouseup", "1"}));
}

TEST_F(LinkEndToEndTest, ALinkThatCannotBeOpenedIsReportedInABox) {
    WriteStandIn("xdg-open", "exit 3");
    WriteStandIn("xdg-mime");  // no handler for web pages either
    StartProgram();
    PressOnLink();
    ASSERT_TRUE(WaitForArgs("xdg-open"));
    ASSERT_TRUE(Ok({"xdotool", "mouseup", "1"}));
    // The application's message box, captioned with the program's name.
    const std::string caption = fs::path(VANTREL_PROGRAM_PATH).stem().string();
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow(caption)).empty(); }, 20s));
    ASSERT_TRUE(Ok({"xdotool", "windowfocus", "--sync", box, "key", "Return"}));
    EXPECT_TRUE(WaitUntil([&] { return FindWindow(caption).empty(); }, 20s))
        << "the box closes with its one button";
    EXPECT_FALSE(FindWindow(kTitle).empty()) << "the program goes on";
}

}  // namespace
