// The main window end to end, as a user meets it: the real program on a private display
// beside another program's window (the target), driven with real keys and clicks, seen through
// the target's reports, the screen, the clipboard and the files it writes. Written once, as one
// table of cases, and run on every desktop (desktop.h): X11 bare and under openbox with the
// Linux build, Wine under openbox with the Windows builds.
//
//   e2e [gtest options] [DESKTOP]     DESKTOP: BareX, Openbox (default: both) or Wine
//
// Every case is a test of its own, DESKTOP.Case, with a fresh desktop and program; ctest runs
// each one alone, as e2e.DESKTOP.Case (tests/e2e/cases.cmake reads the table below).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "resource.h"

namespace {

using namespace std::chrono_literals;
using e2e::Desktop;
using e2e::milliseconds;
using e2e::Point;
using e2e::Press;
namespace fs = std::filesystem;

// Points inside the target.
constexpr Point kP1{100, 150}, kP2{200, 400}, kP3{80, 700};

Press Left(Point p) {
    return {1, p.x, p.y};
}

// --- Helpers the cases share: what a user does and sees, in a few words.

// Polls `condition` until it holds (true) or the timeout has passed (false).
bool WaitFor(const std::function<bool()>& condition, milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
}

// SPACE at each point in turn.
void Capture(Desktop& d, const std::vector<Point>& points) {
    ASSERT_TRUE(d.FocusProgram());
    for (const Point& p : points) {
        ASSERT_TRUE(d.CaptureAt(p))
            << "the capture at " << p.x << "," << p.y << " never showed in the point count";
    }
}

std::optional<Press> Parse(const std::string& line, const char* kind) {
    Press p{0, 0, 0};
    if (std::sscanf(line.c_str(), (std::string(kind) + " %d %d %d").c_str(), &p.button, &p.x,
                    &p.y) == 3) {
        return p;
    }
    return std::nullopt;
}

// The next button press the target reports, skipping its releases and keys.
std::optional<Press> NextPress(Desktop& d, milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        const std::optional<std::string> line = d.NextReport(left);
        if (!line) return std::nullopt;
        if (auto press = Parse(*line, "press")) return press;
    }
}

// The next presses and releases the target reports, as lines, until `count` have come.
std::vector<std::string> NextButtonLines(Desktop& d, int count) {
    std::vector<std::string> lines;
    while (static_cast<int>(lines.size()) < count) {
        const std::optional<std::string> line = d.NextReport(10s);
        if (!line) break;
        if (Parse(*line, "press") || Parse(*line, "release")) lines.push_back(*line);
    }
    return lines;
}

std::string Clicked(int button, Point p) {
    const std::string at =
        std::to_string(button) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
    return "press " + at + "|release " + at;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "|") + line;
    return joined;
}

// Nothing is clicked for `quiet` (several periods of the default interval). A tick that was
// due before the program read its stop may still land, at most one.
void ExpectNoMoreClicks(Desktop& d, milliseconds quiet = 1500ms) {
    int late = 0;
    while (NextPress(d, quiet)) ASSERT_LE(++late, 1) << "the run goes on";
}

// Types `marker` into the focused target and returns every line the target reports until that
// key arrives there: keys reach it in the order typed, so a key typed before would be among them.
std::vector<std::string> LinesUntilKeyInTarget(Desktop& d, const std::string& marker) {
    std::vector<std::string> lines;
    EXPECT_TRUE(d.Key(marker));
    for (;;) {
        const std::optional<std::string> line = d.NextReport(10s);
        if (!line) {
            ADD_FAILURE() << "the target never got " << marker;
            return lines;
        }
        if (*line == "key " + marker) return lines;
        lines.push_back(*line);
    }
}

// Starts a run with `start` (a key or a click) and returns its first click. Right after a box
// or dialog closes the window may not take input yet, so the start is repeated until a click
// comes; once a run goes, Start is disabled and a repeat does nothing.
std::optional<Press> StartRun(Desktop& d, const std::function<bool()>& start) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_TRUE(start());
        if (auto press = NextPress(d, 2s)) return press;
    }
    return std::nullopt;
}

std::function<bool()> ClickOn(Desktop& d, int id) {
    return [&d, id] { return d.ClickControl(id); };
}

// The program's boxes are captioned with its name.
constexpr char kBox[] = "vantrel";

// The box comes up, gives the message, and Return closes it.
void AnswerBox(Desktop& d, const std::string& message) {
    ASSERT_TRUE(d.WindowShown(kBox, 10s)) << "no box came up";
    if (d.ReadsControlState()) {
        EXPECT_EQ(d.BoxText(kBox), message);
    }
    ASSERT_TRUE(d.FocusWindow(kBox));
    ASSERT_TRUE(d.Key("Return"));
    ASSERT_TRUE(d.WindowGone(kBox, 10s)) << "Return did not close the box";
}

// The program is still there, its points with it.
void ExpectStillOpen(Desktop& d, const char* after) {
    if (d.ProgramRunning()) return;
    const std::optional<int> exit = d.ProgramExit(5s);
    ADD_FAILURE() << "the program closed on Enter " << after << " (exit status "
                  << (exit ? std::to_string(*exit) : "unknown") << ")";
}

// The first six 32-bit numbers of a point file: its first three points.
std::string FirstPointsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    for (int i = 0; i < 6; ++i) {
        std::int32_t value = 0;
        in.read(reinterpret_cast<char*>(&value), sizeof value);
        text += (i ? " " : "") + std::to_string(value);
    }
    return text;
}

// How a run ended before the Enter that follows it.
enum class Ending { Esc, PauseBox, ClickLimit };

// Enter after a run: a new run starts (the program never closes on Enter). After ESC and after
// a click limit it begins at the first point; after the Pause box it goes on at the point the
// pause left, here the first one too, unless a tick came before the Pause was read.
void EnterAfterARun(Desktop& d, Ending ending) {
    Capture(d, {kP1, kP2});
    if (ending == Ending::ClickLimit) {
        ASSERT_TRUE(d.TypeInto(IDC_STOP_CLICKS, "2"));
    }
    // Started with a click, as a user does: Start has the focus while the run goes.
    ASSERT_EQ(StartRun(d, ClickOn(d, IDOK)), Left(kP1));
    switch (ending) {
        case Ending::Esc:
            ASSERT_TRUE(d.Key("Escape"));
            break;
        case Ending::PauseBox:
            ASSERT_TRUE(d.Key("Pause"));
            AnswerBox(d, "Program has been paused. Click [Start] to restart");
            break;
        case Ending::ClickLimit:
            ASSERT_EQ(NextPress(d), Left(kP2));
            break;
    }
    Press next = Left(kP1);
    int late = 0;
    while (auto press = NextPress(d, 1500ms)) {
        ASSERT_LE(++late, 1) << "the run goes on";
        if (ending == Ending::PauseBox) next = *press;
    }
    ASSERT_TRUE(d.FocusProgram());
    ASSERT_TRUE(d.Key("Return"));
    EXPECT_EQ(NextPress(d), next) << "Enter after the run started none";
    ExpectStillOpen(d, "after a run");
    d.Key("Escape");
}

// The main window's tab stops in template order, from Start, where the focus is at first. The
// radio group is one stop, at its checked button (Left at first); Right is none meanwhile.
constexpr int kTabStops[] = {
    IDOK,         IDCANCEL,        IDC_POINT_LIST,   IDC_LAST_X,      IDC_LAST_Y,
    IDC_INTERVAL, IDC_STOP_CLICKS, IDC_STOP_MINUTES, IDC_LEFT_BUTTON, IDC_SAVE,
    IDC_LOAD,     IDC_ALWAYS_TOP,  IDC_COUNT,        IDC_CLICK_COUNT, IDC_ELAPSED};

// Tab, which should bring the focus to `id`: seen where the desktop tells the focus; elsewhere
// what is typed or pressed there next shows where it went.
void TabTo(Desktop& d, int id) {
    ASSERT_TRUE(d.Key("Tab"));
    if (d.ReadsControlState()) {
        std::optional<int> focused;
        EXPECT_TRUE(WaitFor([&] { return (focused = d.FocusedControl()) == id; }, 5s))
            << "Tab brought the focus to " << (focused ? std::to_string(*focused) : "nothing")
            << ", not to " << id;
    }
}

// Enter on the focused Save or Load button, and the file given to the dialog it opens; the
// focus goes back to the button. Right after the dialog the window may not take keys yet: a
// capture at `p`, which moves no focus, shows when it does.
void EnterFileThroughButton(Desktop& d, int button, const char* title, const fs::path& file,
                            Point p) {
    ASSERT_TRUE(d.Key("Return"));
    ASSERT_TRUE(d.WindowShown(title, 10s)) << "Enter on the button opened no " << title;
    ASSERT_TRUE(d.EnterFileName(title, file));
    ASSERT_TRUE(d.WindowGone(title, 10s));
    ASSERT_TRUE(d.FocusProgram());
    ASSERT_TRUE(d.CaptureAt(p)) << "the window took no key after the " << title << " dialog";
    if (d.ReadsControlState()) {
        EXPECT_TRUE(WaitFor([&] { return d.FocusedControl() == button; }, 5s))
            << "the focus did not come back to the button";
    }
}

// --- The cases.

struct Case {
    const char* name;
    // Where it applies: everywhere; where a window manager keeps the always-on-top band
    // (under openbox, and Wine's); or on Windows only (Alt+F4 is the window manager's on X11).
    enum Where { All, WindowManager, Windows } where;
    void (*run)(Desktop&);
    // The program is a copy in a folder of its own, without the help file beside it.
    bool withoutHelp = false;
};

// One line per case, in this form: cases.cmake reads the names and places from it.
const Case kCases[] = {
    {"TheWindowOpensWithItsDefaults", Case::All,
     [](Desktop& d) {
         EXPECT_EQ(d.AlwaysOnTop(), true);
         if (d.ReadsControlState()) {
             EXPECT_EQ(d.Checked(IDC_ALWAYS_TOP), true);
         }
         EXPECT_EQ(d.Text(IDC_INTERVAL), "500");
         EXPECT_EQ(d.Text(IDC_COUNT), "0");
         EXPECT_EQ(d.Text(IDC_CLICK_COUNT), "0");
     }},
    {"AlwaysOnTopIsTurnedOffAndOnByItsBox", Case::WindowManager,
     [](Desktop& d) {
         ASSERT_EQ(d.AlwaysOnTop(), true);
         ASSERT_TRUE(d.ClickControl(IDC_ALWAYS_TOP));
         EXPECT_TRUE(WaitFor([&] { return d.AlwaysOnTop() == false; }))
             << "unchecked, the window stays on top";
         ASSERT_TRUE(d.ClickControl(IDC_ALWAYS_TOP));
         EXPECT_TRUE(WaitFor([&] { return d.AlwaysOnTop() == true; }))
             << "checked again, the window is not on top";
     }},
    {"SpaceCapturesThePointerAndTheListSortsAsText", Case::All,
     [](Desktop& d) {
         Capture(d, {{100, 120}, {900, 700}, {50, 5}});
         EXPECT_TRUE(d.SaveScreenshot("main-window"));
         EXPECT_EQ(d.Text(IDC_COUNT), "3");
         EXPECT_EQ(d.ListLines(),
                   (std::vector<std::string>{"X=100, Y=120", "X=50, Y=5", "X=900, Y=700"}));
         EXPECT_EQ(d.Text(IDC_LAST_X), "50");
         EXPECT_EQ(d.Text(IDC_LAST_Y), "5");
     }},
    {"ARunClicksThePointsInCaptureOrderAndStartsOverAtTheFirst", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1, kP2, kP3});
         ASSERT_TRUE(d.ClickControl(IDOK));
         EXPECT_EQ(Joined(NextButtonLines(d, 8)), Clicked(1, kP1) + "|" + Clicked(1, kP2) + "|" +
                                                      Clicked(1, kP3) + "|" + Clicked(1, kP1));
         d.Key("Escape");
     }},
    {"WithRightCheckedTheRightButtonClicks", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1, kP2});
         ASSERT_TRUE(d.ClickControl(IDC_RIGHT_BUTTON));
         ASSERT_TRUE(d.TypeInto(IDC_STOP_CLICKS, "2"));
         ASSERT_TRUE(d.ClickControl(IDOK));
         EXPECT_EQ(Joined(NextButtonLines(d, 4)), Clicked(3, kP1) + "|" + Clicked(3, kP2));
         ExpectNoMoreClicks(d);
     }},
    {"EscStopsTheRunAndNeverReachesTheTarget", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1, kP2});
         ASSERT_EQ(StartRun(d, ClickOn(d, IDOK)), Left(kP1));
         ASSERT_EQ(NextPress(d), Left(kP2));
         ASSERT_TRUE(d.FocusTarget());
         ASSERT_TRUE(d.Key("Escape"));
         ASSERT_TRUE(d.Key("shift+Escape"));
         int presses = 2;
         for (const std::string& line : LinesUntilKeyInTarget(d, "a")) {
             EXPECT_EQ(line.find("Escape"), std::string::npos) << line;
             if (Parse(line, "press")) ++presses;
         }
         while (NextPress(d, 1500ms)) ASSERT_LE(++presses, 4) << "the run goes on";
         // The count of the ended run stays on view.
         EXPECT_EQ(d.Text(IDC_CLICK_COUNT), std::to_string(presses));
         // Start again: a fresh run begins at the first point.
         EXPECT_EQ(StartRun(d, ClickOn(d, IDOK)), Left(kP1));
         d.Key("Escape");
     }},
    {"WhileARunGoesStartAndTheSettingsTakeNothing", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1, kP2});
         // Ticks far apart, so that the clicks below fall between two of them.
         ASSERT_TRUE(d.TypeInto(IDC_INTERVAL, "1500"));
         ASSERT_EQ(StartRun(d, ClickOn(d, IDOK)), Left(kP1));
         // A second Start would begin again at the first point; the run goes on instead.
         ASSERT_TRUE(d.ClickControl(IDOK));
         ASSERT_TRUE(d.TypeInto(IDC_INTERVAL, "9"));
         EXPECT_EQ(NextPress(d), Left(kP2));
         EXPECT_EQ(NextPress(d), Left(kP1));
         ASSERT_TRUE(d.Key("Escape"));
         ExpectNoMoreClicks(d, 3500ms);
         EXPECT_EQ(d.Text(IDC_INTERVAL), "1500");
     }},
    {"PauseShowsItsBoxAndStartResumesAtTheSamePoint", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1, kP2, kP3});
         ASSERT_EQ(StartRun(d, ClickOn(d, IDOK)), Left(kP1));
         ASSERT_EQ(NextPress(d), Left(kP2));
         ASSERT_TRUE(d.FocusTarget());
         ASSERT_TRUE(d.Key("Pause"));
         ASSERT_TRUE(d.WindowShown(kBox, 10s)) << "Pause showed no box";
         // Pause is global, and withheld from the target like ESC.
         ASSERT_TRUE(d.FocusTarget());
         Press last = Left(kP2);
         for (const std::string& line : LinesUntilKeyInTarget(d, "a")) {
             EXPECT_EQ(line.find("Pause"), std::string::npos) << line;
             if (auto p = Parse(line, "press")) last = *p;
         }
         AnswerBox(d, "Program has been paused. Click [Start] to restart");
         // A tick that was due before the program read its Pause may land late.
         while (auto late = NextPress(d, 1000ms)) last = *late;
         EXPECT_EQ(StartRun(d, ClickOn(d, IDOK)), last);
         d.Key("Escape");
     }},
    // Outside a run there is nothing to pause: no box, and the key is still withheld.
    {"PauseOutsideARunShowsNoBoxAndStartStillRuns", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1, kP2});
         const auto pauseGoesUnseen = [&d](const char* when) {
             ASSERT_TRUE(d.FocusTarget());
             ASSERT_TRUE(d.Key("Pause"));
             for (const std::string& line : LinesUntilKeyInTarget(d, "a"))
                 EXPECT_EQ(line.find("Pause"), std::string::npos) << when << ": " << line;
             EXPECT_FALSE(d.WindowShown(kBox, 1500ms)) << when << ": Pause showed a box";
         };
         pauseGoesUnseen("before any run");
         ASSERT_EQ(StartRun(d, ClickOn(d, IDOK)), Left(kP1));
         ASSERT_TRUE(d.Key("Escape"));
         while (NextPress(d, 1500ms)) {
         }
         pauseGoesUnseen("after a run");
         const std::optional<Press> next = StartRun(d, ClickOn(d, IDOK));
         ASSERT_TRUE(next) << "Start after the Pause began no run";
         EXPECT_TRUE(*next == Left(kP1) || *next == Left(kP2)) << *next;
         d.Key("Escape");
     }},
    {"AClickLimitMakesExactlyThatManyClicks", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1});
         ASSERT_TRUE(d.TypeInto(IDC_INTERVAL, "50"));
         ASSERT_TRUE(d.TypeInto(IDC_STOP_CLICKS, "3"));
         ASSERT_TRUE(d.ClickControl(IDOK));
         for (int i = 0; i < 3; ++i) ASSERT_EQ(NextPress(d), Left(kP1)) << "click " << i + 1;
         EXPECT_FALSE(NextPress(d, 1000ms)) << "a click beyond the limit";
         EXPECT_EQ(d.Text(IDC_CLICK_COUNT), "3");
     }},
    // With a long interval, Start works again at once instead of a period later.
    {"TheRunEndsWithTheClickThatReachesTheLimit", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1});
         ASSERT_TRUE(d.TypeInto(IDC_INTERVAL, "60000"));
         ASSERT_TRUE(d.TypeInto(IDC_STOP_CLICKS, "1"));
         ASSERT_EQ(StartRun(d, ClickOn(d, IDOK)), Left(kP1));
         ASSERT_TRUE(d.ClickControl(IDOK));
         EXPECT_EQ(NextPress(d), Left(kP1)) << "the ended run still held Start";
     }},
    {"SaveAndLoadGoThroughTheFileDialogs", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1, kP2, kP3});
         ASSERT_TRUE(d.ClickControl(IDC_SAVE));
         ASSERT_TRUE(d.WindowShown("Save to File", 10s));
         ASSERT_TRUE(d.EnterFileName("Save to File", d.Folder() / "pts"));
         ASSERT_TRUE(d.WindowGone("Save to File", 10s));
         // The dialog adds the default extension. The file is written beside and renamed: it
         // is there once the folder holds it alone.
         fs::path saved;
         const auto lowerName = [](const fs::path& path) {
             std::string name = path.filename().string();
             for (char& c : name)
                 c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             return name;
         };
         EXPECT_TRUE(WaitFor([&] {
             std::vector<fs::path> files;
             for (const auto& entry : fs::directory_iterator(d.Folder()))
                 files.push_back(entry.path());
             if (files.size() != 1) return false;
             saved = files.front();
             return lowerName(saved) == "pts.xyf";
         })) << "the folder holds "
             << saved;
         ASSERT_FALSE(saved.empty());
         EXPECT_EQ(fs::file_size(saved), 8000u);
         EXPECT_EQ(FirstPointsOf(saved), "100 150 200 400 80 700");

         ASSERT_TRUE(d.FocusProgram());
         ASSERT_TRUE(d.Key("Delete"));
         std::optional<std::string> count;
         const auto countIs = [&](const char* wanted) {
             return WaitFor([&] { return (count = d.Text(IDC_COUNT)) == wanted; });
         };
         ASSERT_TRUE(countIs("0")) << "DEL left the count at " << count.value_or("(unread)");
         ASSERT_TRUE(d.ClickControl(IDC_LOAD));
         ASSERT_TRUE(d.WindowShown("Open file", 10s));
         ASSERT_TRUE(d.EnterFileName("Open file", saved));
         ASSERT_TRUE(d.WindowGone("Open file", 10s));
         EXPECT_TRUE(countIs("3")) << "loaded, the count shows " << count.value_or("(unread)");
         const std::optional<Press> first = StartRun(d, ClickOn(d, IDOK));
         EXPECT_EQ(first, Left(kP1));
         EXPECT_EQ(NextPress(d), Left(kP2));
         d.Key("Escape");
     }},
    {"EnterBeforeARunStartsOne", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1, kP2});
         ASSERT_TRUE(d.FocusProgram());
         ASSERT_TRUE(d.Key("Return"));
         EXPECT_EQ(NextPress(d), Left(kP1));
         ExpectStillOpen(d, "before a run");
         d.Key("Escape");
     }},
    {"EnterDuringARunDoesNothing", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1, kP2});
         ASSERT_EQ(StartRun(d, ClickOn(d, IDOK)), Left(kP1));
         ASSERT_TRUE(d.FocusProgram());
         ASSERT_TRUE(d.Key("Return"));
         // The run goes on where it was; a new one would begin at the first point again.
         EXPECT_EQ(NextPress(d), Left(kP2));
         EXPECT_EQ(NextPress(d), Left(kP1));
         ExpectStillOpen(d, "during a run");
         d.Key("Escape");
     }},
    {"EnterAfterEscStartsANewRun", Case::All, [](Desktop& d) { EnterAfterARun(d, Ending::Esc); }},
    {"EnterAfterThePauseBoxStartsARun", Case::All,
     [](Desktop& d) { EnterAfterARun(d, Ending::PauseBox); }},
    {"EnterAfterAClickLimitStartsANewRun", Case::All,
     [](Desktop& d) { EnterAfterARun(d, Ending::ClickLimit); }},
    {"TabGoesRoundTheControlsInTemplateOrderAndEnterPressesTheButtonReached", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1, kP2});
         // Tab into a setting box selects its text, so what is typed replaces it.
         const auto typeDigits = [&](const std::string& digits) {
             for (char c : digits) ASSERT_TRUE(d.Key(std::string(1, c)));
         };
         const fs::path typed = d.Folder() / "tabbed";
         fs::path saved;
         for (std::size_t i = 1; i < std::size(kTabStops); ++i) {
             const int stop = kTabStops[i];
             TabTo(d, stop);
             if (::testing::Test::HasFatalFailure()) return;
             switch (stop) {
                 case IDC_INTERVAL:
                     typeDigits("40");
                     break;
                 case IDC_STOP_CLICKS:
                     typeDigits("2");
                     break;
                 case IDC_STOP_MINUTES:
                     typeDigits("9");
                     break;
                 case IDC_SAVE:
                     // Saved are P1 and P2; the capture after the dialog adds P3.
                     EnterFileThroughButton(d, IDC_SAVE, "Save to File", typed, kP3);
                     ASSERT_TRUE(WaitFor([&] {
                         for (const auto& entry : fs::directory_iterator(d.Folder())) {
                             saved = entry.path();
                         }
                         return !saved.empty() && fs::file_size(saved) == 8000u;
                     })) << "Save wrote no point file";
                     break;
                 case IDC_LOAD:
                     // P1 and P2 come back in place of the three, and P3 is captured again.
                     EnterFileThroughButton(d, IDC_LOAD, "Open file", saved, kP3);
                     break;
                 case IDC_ALWAYS_TOP:
                     // No push button has the focus: Enter is Start's, and the run takes the
                     // limit typed above.
                     ASSERT_TRUE(d.Key("Return"));
                     EXPECT_EQ(Joined(NextButtonLines(d, 4)),
                               Clicked(1, kP1) + "|" + Clicked(1, kP2));
                     ExpectNoMoreClicks(d);
                     break;
             }
             if (::testing::Test::HasFatalFailure()) return;
         }
         EXPECT_EQ(d.Text(IDC_INTERVAL), "40");
         EXPECT_EQ(d.Text(IDC_STOP_MINUTES), "9");
         // The capture after Load may still be on its way to the screen.
         EXPECT_TRUE(WaitFor([&] { return d.Text(IDC_COUNT) == "3"; }))
             << "Load did not bring back the two points saved, or the capture after it failed";
         // From the last stop round to the first, and on to Cancel, which Enter presses.
         ASSERT_TRUE(d.ClickControl(IDC_ELAPSED));
         TabTo(d, kTabStops[0]);
         TabTo(d, IDCANCEL);
         ASSERT_TRUE(d.Key("Return"));
         EXPECT_EQ(d.ProgramExit(15s), 0) << "Enter on Cancel did not end the program";
     }},
    {"TheLinkLightsUnderThePointerAndGoesOutWhenItLeaves", Case::All,
     [](Desktop& d) {
         const std::optional<e2e::Rect> link = d.ControlRect(IDC_WEB_LINK);
         ASSERT_TRUE(link);
         EXPECT_EQ(d.RedPixels(*link), 0);
         ASSERT_TRUE(d.MoveTo(link->Centre()));
         EXPECT_TRUE(WaitFor([&] { return d.RedPixels(*link) > 10; }))
             << "the link is not red under the pointer";
         // Out of its left end, a few pixels at a time, onto the window beside it.
         for (int x = link->Centre().x - 4; x > link->x - 12; x -= 4) {
             ASSERT_TRUE(d.MoveTo({x, link->Centre().y}));
         }
         EXPECT_TRUE(WaitFor([&] { return d.RedPixels(*link) == 0; }))
             << "the link stays red after the pointer has left it";
     }},
    // And the next click goes where it is meant, not to the link.
    {"LeavingTheLinkInOneJumpEndsItsHover", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1});  // with no points, Save has nothing to save
         const std::optional<e2e::Rect> link = d.ControlRect(IDC_WEB_LINK);
         const std::optional<e2e::Rect> save = d.ControlRect(IDC_SAVE);
         ASSERT_TRUE(link && save);
         ASSERT_TRUE(d.MoveTo(link->Centre()));
         ASSERT_TRUE(WaitFor([&] { return d.RedPixels(*link) > 10; }))
             << "the link is not red under the pointer";
         // In one jump out of the window, onto the other program's.
         ASSERT_TRUE(d.MoveTo(kP2));
         EXPECT_TRUE(WaitFor([&] { return d.RedPixels(*link) == 0; }))
             << "the link stays red after the pointer has jumped off it";
         // Back onto Save in one jump, clicked at once.
         ASSERT_TRUE(d.ClickAt(save->Centre()));
         EXPECT_TRUE(d.WindowShown("Save to File", 10s)) << "the click meant for Save missed it";
     }},
    {"AboutOpensFromTheSystemMenuAndHoldsTheWindowUntilOk", Case::All,
     [](Desktop& d) {
         Capture(d, {kP1});
         ASSERT_TRUE(d.OpenSystemMenu()) << "no system menu";
         // Its last item.
         ASSERT_TRUE(d.Key("Up"));
         ASSERT_TRUE(d.Key("Return"));
         ASSERT_TRUE(d.WindowShown("About Vantrel", 10s)) << "no About box";
         // The main window takes no click meanwhile.
         ASSERT_TRUE(d.ClickControl(IDOK));
         EXPECT_FALSE(NextPress(d, 1500ms)) << "Start worked while the About box was open";
         ASSERT_TRUE(d.FocusWindow("About Vantrel"));
         ASSERT_TRUE(d.Key("Return"));
         ASSERT_TRUE(d.WindowGone("About Vantrel", 10s)) << "OK did not close the About box";
         EXPECT_EQ(StartRun(d, ClickOn(d, IDOK)), Left(kP1)) << "the window stays disabled";
         d.Key("Escape");
     }},
    {"F1WithoutTheHelpFileSaysSoInABox", Case::All,
     [](Desktop& d) {
         ASSERT_TRUE(d.FocusProgram());
         ASSERT_TRUE(d.Key("F1"));
         AnswerBox(d, "Failed to launch help.");
         EXPECT_TRUE(d.ProgramRunning());
     },
     true},
    {"CancelEndsTheProgram", Case::All,
     [](Desktop& d) {
         ASSERT_TRUE(d.ClickControl(IDCANCEL));
         EXPECT_EQ(d.ProgramExit(15s), 0);
     }},
    {"AltF4EndsTheProgram", Case::Windows,
     [](Desktop& d) {
         ASSERT_TRUE(d.FocusProgram());
         ASSERT_TRUE(d.Key("alt+F4"));
         EXPECT_EQ(d.ProgramExit(15s), 0);
     }},
};

class MainWindowCase : public ::testing::Test {
public:
    MainWindowCase(std::string desktop, const Case& c)
        : m_desktopName(std::move(desktop)), m_case(c) {}

    void TestBody() override {
        std::unique_ptr<Desktop> desktop = e2e::MakeDesktop(m_desktopName);
        ASSERT_TRUE(desktop) << "no desktop " << m_desktopName;
        const std::string failed = desktop->Start(m_case.withoutHelp);
        ASSERT_EQ(failed, "") << "the desktop did not come up";
        m_case.run(*desktop);
    }

private:
    std::string m_desktopName;
    const Case& m_case;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The desktops of this build, or the one named first on the command line.
#ifdef VANTREL_E2E_WINE
    std::vector<std::string> desktops = {"Wine"};
#else
    std::vector<std::string> desktops = {"BareX", "Openbox"};
#endif
    if (argc > 1) desktops = {argv[1]};
    for (const std::string& desktop : desktops) {
        for (const Case& c : kCases) {
            if (c.where == Case::Windows && desktop != "Wine") continue;
            if (c.where == Case::WindowManager && desktop == "BareX") continue;
            ::testing::RegisterTest(
                desktop.c_str(), c.name, nullptr, nullptr, __FILE__, __LINE__,
                [desktop, &c]() -> MainWindowCase* { return new MainWindowCase(desktop, c); });
        }
    }
    // Never the user's display: each case starts its own.
    unsetenv("DISPLAY");
    return RUN_ALL_TESTS();
}
