// The command line of the real program under Xvfb, bare and under openbox: a
// saved point file run at once, its clicks seen by another program's window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "program_window.h"
#include "version.h"
#include "x11_fixture.h"

using namespace std::chrono_literals;
using x11test::Desktop;
using x11test::Ok;
using x11test::OpenboxWm;
using x11test::ProgramWindow;
using x11test::RunCommand;
using x11test::WindowFocus;
using x11test::XTargetWindow;
using x11test::XvfbServer;
namespace fs = std::filesystem;

namespace {

constexpr char kTitle[] = "Vantrel Ver 1.0";

struct Point {
    int x, y;
};

// Each test, once per desktop value, gets its own X server, target window and folder, so no click
// or file carries over to the next.
class CommandLineEndToEnd : public ::testing::TestWithParam<Desktop> {
protected:
    // The order matters: DISPLAY has to name the new server before the desktop, the target and
    // later the program start, because child processes inherit it. A fatal assertion inside a
    // helper only leaves that helper, hence the HasFailure check.
    void SetUp() override {
        m_xvfb = std::make_unique<XvfbServer>();
        ASSERT_TRUE(m_xvfb->Running());
        setenv("DISPLAY", m_xvfb->Name().c_str(), 1);
        m_wm = x11test::StartDesktop(GetParam());
        if (HasFailure()) return;
        // The target asks for x 0 to 399 and y 0 to 999, which takes in every point the tests
        // click.
        m_target = std::make_unique<XTargetWindow>(VANTREL_XTARGET_PATH, "Target", "400x1000+0+0");
        ASSERT_TRUE(m_target->Ready());
        m_dir = fs::temp_directory_path() / ("vantrel-cli-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    // Clients go before the server they are connected to. After a SetUp that stopped early,
    // resetting an empty pointer does nothing.
    void TearDown() override {
        m_target.reset();
        m_wm.reset();
        m_xvfb.reset();
        fs::remove_all(m_dir);
    }

    // A point file as Save writes it: 1000 records of X then Y, little-endian.
    std::string WritePoints(const std::vector<Point>& points) {
        // 8000 bytes are 1000 records of 8; records without a point stay zero. The caller must
        // pass at most 1000 points.
        std::vector<unsigned char> image(8000, 0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::int32_t xy[2] = {points[i].x, points[i].y};
            for (int k = 0; k < 2; ++k) {
                // Going through unsigned keeps the bit pattern of negative values. The y of the
                // second point, 250, starts at byte 1 * 8 + 1 * 4 = 12 and is stored as fa 00 00
                // 00.
                const auto v = static_cast<std::uint32_t>(xy[k]);
                for (int b = 0; b < 4; ++b) image[i * 8 + k * 4 + b] = (v >> (8 * b)) & 0xff;
            }
        }
        const fs::path path = m_dir / "points.xyf";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), image.size());
        return path.string();
    }

    // The presses the target reports until `count` have come or nothing more comes.
    std::vector<std::string> Presses(std::size_t count) {
        // The 10 s apply to each press, not to the whole list. A missing press gives a shorter
        // list, which the caller's comparison then shows.
        std::vector<std::string> presses;
        while (presses.size() < count) {
            const auto line = m_target->Output().ReadLineMatching(
                [](const std::string& l) { return l.rfind("press ", 0) == 0; }, 10s);
            if (!line) break;
            presses.push_back(*line);
        }
        return presses;
    }

    // Whatever the target reports within `quiet`: its presses only.
    std::vector<std::string> PressesWithin(std::chrono::milliseconds quiet) {
        std::vector<std::string> presses;
        // The wait starts anew after each line, releases included, so this returns only once the
        // target has been silent for `quiet`.
        while (auto line = m_target->Output().ReadLine(quiet)) {
            if (line->rfind("press ", 0) == 0) presses.push_back(*line);
        }
        return presses;
    }

    std::unique_ptr<XvfbServer> m_xvfb;
    std::unique_ptr<OpenboxWm> m_wm;
    std::unique_ptr<XTargetWindow> m_target;
    fs::path m_dir;
};

TEST_P(CommandLineEndToEnd, RunWithAClickLimitClicksTheFilesPointsThenStaysOpenAndIdle) {
    const std::string file = WritePoints({{100, 200}, {150, 250}});
    ProgramWindow program(VANTREL_PROGRAM_PATH, kTitle,
                          {"--run", file, "--clicks", "3", "--interval", "20"}, {},
                          WindowFocus::Leave);
    ASSERT_TRUE(program.Ready());
    EXPECT_EQ(Presses(3),
              (std::vector<std::string>{"press 1 100 200", "press 1 150 250", "press 1 100 200"}));
    // The limit ended the run: no fourth click, and the window is still there.
    EXPECT_TRUE(PressesWithin(300ms).empty());
    EXPECT_FALSE(x11test::FindWindow(kTitle).empty());
    EXPECT_FALSE(program.Process().Wait(0ms).has_value());
}

TEST_P(CommandLineEndToEnd, ExitWhenDoneEndsTheProgramWithZeroAfterItsClicks) {
    const std::string file = WritePoints({{120, 300}});
    // Two periods of a second: time enough to see the window before the program ends.
    ProgramWindow program(
        VANTREL_PROGRAM_PATH, kTitle,
        {"--run=" + file, "--clicks=2", "--interval=1000", "--button", "right", "--exit-when-done"},
        {}, WindowFocus::Leave);
    ASSERT_TRUE(program.Ready());
    EXPECT_EQ(Presses(2), (std::vector<std::string>{"press 3 120 300", "press 3 120 300"}));
    EXPECT_EQ(program.Process().Wait(10s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(, CommandLineEndToEnd, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         x11test::DesktopName);

// No display at all: nothing a window manager could change.
TEST(CommandLineAnswers, HelpVersionAndMistakesAnswerWithoutAWindow) {
    unsetenv("DISPLAY");
    const auto help = RunCommand({VANTREL_PROGRAM_PATH, "--help"}, 10s);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->status, 0);
    EXPECT_NE(help->output.find("--run FILE"), std::string::npos);
    const auto version = RunCommand({VANTREL_PROGRAM_PATH, "--version"}, 10s);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 0);
    EXPECT_EQ(version->output.rfind(std::string("vantrel ") + VANTREL_VERSION + "\n", 0), 0u);
    const auto wrong = RunCommand({VANTREL_PROGRAM_PATH, "--interval", "5"}, 10s);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 2);
}

}  // namespace
