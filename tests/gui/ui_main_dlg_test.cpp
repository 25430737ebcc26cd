// The main window on the framework's backend (Qt offscreen; Win32 under Wine), with a
// recording desktop, a clock set by hand, timers fired by hand and scripted boxes and file
// dialogs.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if !defined(_WIN32) && !defined(VANTREL_HEADLESS_BACKEND)
#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>
#endif
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "opener_stand_in.h"
#include "about_dlg.h"
#include "fake_desktop.h"
#include "framework.h"
#include "link_settings.h"
#include "main_app.h"
#include "main_dlg.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "pipe_rescue.h"
#endif
#include "program_dialogs.h"
#include "resource.h"
#include "test_seams.h"

namespace fs = std::filesystem;
namespace ft = FrameworkTest;

namespace {

// The title that the window passed to its key watch installer. The installer is a plain function
// without state of its own, so it leaves the title here. SetUp clears it between tests.
std::string g_hookTitle;

// Stands in for the installer of the key watch: notes the title, reports no failures and returns
// no hook, so the tests do not take hold of real keys. Stop and pause arrive as messages sent by
// the tests instead.
KeyboardHook* RecordHookTitle(const std::string& title, std::vector<HotkeyFailure>*) {
    g_hookTitle = title;
    return nullptr;
}

// What the next start's key watch reports.
std::vector<HotkeyFailure> g_hookFailures;

// Hands the window the failures a test has put in g_hookFailures, which must be filled before
// RunWindow because the window asks for them while it starts.
KeyboardHook* ReportFailures(const std::string&, std::vector<HotkeyFailure>* failures) {
    *failures = g_hookFailures;
    return nullptr;
}

// The id must belong to a control of the window, since the result of GetDlgItem is used unchecked.
// The same holds for Check, ListLines and SetText.
std::string Text(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItem(id)->GetWindowText(text);
    return text.str();
}

int Check(CWnd& dlg, int id) {
    return static_cast<CButton*>(dlg.GetDlgItem(id))->GetCheck();
}

// Returns the lines in the order the list box shows them, which for captured points is not the
// order of capture.
std::vector<std::string> ListLines(CWnd& dlg) {
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_POINT_LIST));
    std::vector<std::string> lines;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString line;
        list->GetText(i, line);
        lines.push_back(line.str());
    }
    return lines;
}

// Changes the text without keys and without moving the focus. The window takes the value over only
// at its next pull, for instance when a key message is pre-translated.
void SetText(CWnd& dlg, int id, const char* text) {
    dlg.GetDlgItem(id)->SetWindowText(text);
}

// Run while a box of the start is open: it belongs to the main window, which is already shown.
void ExpectOwnedByTheShownWindow() {
    CWnd* window = AfxGetApp()->m_pMainWnd;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible()) << "the box came before the window";
    EXPECT_EQ(ft::MessageBoxes().back().owner, window);
}

class MainDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramDialogs();  // as the application does at start-up
        ft::Reset();
        ft::ScriptMessageBoxes();
        ft::SetUnscriptedMessageBoxHandler([](const ft::MessageBoxRecord& box) {
            ADD_FAILURE() << "unexpected box: " << box.text;
            return IDOK;
        });
        ft::ScriptFileDialogs();
        ft::UseManualTimers();
        ft::SetClock(1000);
        g_hookTitle.clear();
    }
    void TearDown() override { ft::Reset(); }

    // Runs the main window with `body` inside its modal loop, then closes it.
    void RunWindow(const std::function<void(CMainDlg&)>& body,
                   HotkeyInstaller hotkeys = &RecordHookTitle) {
        // Each call builds a new window on the same fake desktop, so what the desktop has logged
        // carries over from one run to the next within a test.
        CMainDlg dlg(desktop, nullptr, hotkeys);
        if (startOptions) dlg.SetStartOptions(*startOptions);
        // Has to be set before DoModal and taken back after it, because dlg is destroyed when this
        // function returns and the application must not keep a pointer to it.
        AfxGetApp()->m_pMainWnd = &dlg;  // as the application makes it
        ft::QueueModalAction([&](CDialog&) {
            // Keys go where the focus is: wait until the window has it.
            EXPECT_TRUE(ft::PumpUntil([] { return CWnd::GetFocus() != nullptr; }));
            body(dlg);
            // A body may have closed the window itself, as the system menu test does. Ending it
            // only while it still runs keeps that case apart, and both ways must give IDCANCEL.
            if (dlg.IsModalRunning()) dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        AfxGetApp()->m_pMainWnd = nullptr;
    }

    // SPACE at a screen position while the window has the focus.
    void CaptureAt(std::int32_t x, std::int32_t y) {
        // The captured point is the cursor position that the fake desktop reports, so it is set
        // before the key is pressed. The key itself carries no position.
        desktop.SetCursor({x, y});
        ft::PressKey(VK_SPACE);
    }

    // Fires the run's timer once. The timer must be set, so a tick is possible only while a run is
    // on. A failing ASSERT leaves this helper, not the calling test.
    void Tick(CMainDlg& dlg) { ASSERT_TRUE(ft::FireTimer(&dlg, IDT_RUN)); }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : ft::MessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    FakeDesktop desktop;
    std::optional<CommandLine> startOptions;  // as the command line gives them
};

TEST_F(MainDlgTest, StartsWithTheDefaultsOnViewAndTheFocusOnStart) {
    RunWindow([&](CMainDlg& dlg) {
        CString title;
        dlg.GetWindowText(title);
        EXPECT_EQ(title, "Vantrel Ver 1.0");
        EXPECT_EQ(g_hookTitle, "Vantrel Ver 1.0");
        EXPECT_TRUE(dlg.GetExStyle() & WS_EX_TOPMOST);
        EXPECT_EQ(Check(dlg, IDC_ALWAYS_TOP), BST_CHECKED);
        EXPECT_EQ(Text(dlg, IDC_LAST_X), "0");
        EXPECT_EQ(Text(dlg, IDC_LAST_Y), "0");
        EXPECT_EQ(Text(dlg, IDC_INTERVAL), "500");
        EXPECT_EQ(Text(dlg, IDC_STOP_CLICKS), "0");
        EXPECT_EQ(Text(dlg, IDC_STOP_MINUTES), "0");
        EXPECT_EQ(Check(dlg, IDC_LEFT_BUTTON), BST_CHECKED);
        EXPECT_EQ(Check(dlg, IDC_RIGHT_BUTTON), BST_UNCHECKED);
        EXPECT_EQ(Text(dlg, IDC_COUNT), "0");
        EXPECT_EQ(Text(dlg, IDC_CLICK_COUNT), "0");
        EXPECT_EQ(Text(dlg, IDC_ELAPSED), "");
        EXPECT_TRUE(ListLines(dlg).empty());
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDOK));

        CMenu* menu = dlg.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        const int n = menu->GetMenuItemCount();
        ASSERT_GE(n, 2);
        EXPECT_EQ(menu->GetMenuItemID(n - 2), 0u);  // a separator
        EXPECT_EQ(menu->GetMenuItemID(n - 1), static_cast<UINT>(IDM_ABOUTBOX));
        CString about;
        menu->GetMenuString(n - 1, about, MF_BYPOSITION);
        EXPECT_EQ(about, "&About Vantrel...");

        CString link;
        dlg.GetDlgItem(IDC_WEB_LINK)->GetWindowText(link);
        EXPECT_FALSE(link.IsEmpty());
    });
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MainDlgTest, SpaceCapturesWhateverControlHasTheFocusAndDoesNothingElse) {
    RunWindow([&](CMainDlg& dlg) {
        const int focusTargets[] = {IDOK,         IDC_SAVE,      IDC_ALWAYS_TOP, IDC_RIGHT_BUTTON,
                                    IDC_INTERVAL, IDC_POINT_LIST};
        int x = 300;
        for (int id : focusTargets) {
            SCOPED_TRACE(id);
            dlg.GetDlgItem(id)->SetFocus();
            // x goes up by one for each control, so the six points all differ and the last one is
            // at x = 305. A capture missed for one control would show in the count and in the
            // list.
            CaptureAt(x, 40 + id % 7);
            ++x;
        }
        EXPECT_EQ(Text(dlg, IDC_COUNT), "6");
        EXPECT_EQ(Text(dlg, IDC_LAST_X), "305");
        EXPECT_EQ(ListLines(dlg).size(), 6u);
        // What SPACE would normally do to the focused control must not happen: no box toggled, no
        // blank typed into the interval, no run started and no file dialog opened.
        EXPECT_EQ(Check(dlg, IDC_ALWAYS_TOP), BST_CHECKED);
        EXPECT_EQ(Check(dlg, IDC_RIGHT_BUTTON), BST_UNCHECKED);
        EXPECT_EQ(Text(dlg, IDC_INTERVAL), "500");
        EXPECT_FALSE(dlg.Run().IsRunning());
        EXPECT_TRUE(ft::FileDialogs().empty());
        EXPECT_TRUE(desktop.Log().empty());
    });
}

TEST_F(MainDlgTest, ListShowsTheLinesInTextOrderAndNegativeXAsItsBits) {
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(300, 5);
        CaptureAt(1200, 7);
        CaptureAt(-1, 9);
        // Lines are ordered as text, not as numbers: after "X=" the '-' sorts before '1' and '1'
        // before '3', so 1200 comes before 300. The last X field shows -1 as an unsigned 32-bit
        // value, 4294967295.
        EXPECT_EQ(ListLines(dlg),
                  (std::vector<std::string>{"X=-1, Y=9", "X=1200, Y=7", "X=300, Y=5"}));
        EXPECT_EQ(Text(dlg, IDC_LAST_X), "4294967295");
        EXPECT_EQ(Text(dlg, IDC_LAST_Y), "9");
    });
}

TEST_F(MainDlgTest, DeleteInAnEditBoxClearsTheListAndNoCharacter) {
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(10, 10);
        CaptureAt(20, 20);
        auto* interval = static_cast<CEdit*>(dlg.GetDlgItem(IDC_INTERVAL));
        interval->SetFocus();
        // The caret stands before the first digit, so a Delete that reached the edit box would
        // turn "500" into "00". The text must stay while list, count and last position are
        // cleared.
        interval->SetSel(0, 0);
        ft::PressKey(VK_DELETE);
        EXPECT_EQ(Text(dlg, IDC_INTERVAL), "500");
        EXPECT_TRUE(ListLines(dlg).empty());
        EXPECT_EQ(Text(dlg, IDC_COUNT), "0");
        EXPECT_EQ(Text(dlg, IDC_LAST_X), "0");
    });
}

TEST_F(MainDlgTest, EnterStartsAndTicksClickThePointsInCaptureOrder) {
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(300, 40);
        CaptureAt(5, 6);
        CaptureAt(10, 20);
        // Leaves only the entries of the run in the log, which is compared as a whole below.
        desktop.ClearLog();
        ft::PressKey(VK_RETURN);
        ASSERT_TRUE(dlg.Run().IsRunning());
        EXPECT_EQ(ft::TimerPeriod(&dlg, IDT_RUN), std::optional<unsigned>(500));
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_INTERVAL)->IsWindowEnabled());
        EXPECT_TRUE(dlg.GetDlgItem(IDC_SAVE)->IsWindowEnabled());
        // The clock moves 61 seconds after the start, which the next ticks show as 00:01:01.
        ft::AdvanceClock(61);
        Tick(dlg);
        Tick(dlg);
        Tick(dlg);
        // Start clicks the first point at once and each tick clicks the next one. With three
        // points the third tick wraps round to 300,40, so there are 4 clicks of three entries
        // each, 12 in all.
        EXPECT_EQ(desktop.Log(),
                  (std::vector<std::string>{"move 300,40", "down left", "up left", "move 5,6",
                                            "down left", "up left", "move 10,20", "down left",
                                            "up left", "move 300,40", "down left", "up left"}));
        EXPECT_EQ(Text(dlg, IDC_CLICK_COUNT), "4");
        EXPECT_EQ(Text(dlg, IDC_ELAPSED), "00:01:01");

        ft::PressKey(VK_RETURN);  // no effect while running
        EXPECT_EQ(desktop.Log().size(), 12u);
    });
}

// A tick that finds the pointer frozen by another program's grab is left out, as a late timer
// leaves it: no click, no count, nothing blocks; the run goes on with the next tick.
TEST_F(MainDlgTest, ATickWhileThePointerIsFrozenIsLeftOut) {
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(300, 40);
        CaptureAt(5, 6);
        ft::PressKey(VK_RETURN);
        desktop.ClearLog();
        desktop.SetClickWouldWait(true);
        Tick(dlg);
        Tick(dlg);
        EXPECT_TRUE(desktop.Log().empty());
        EXPECT_EQ(Text(dlg, IDC_CLICK_COUNT), "1");
        EXPECT_TRUE(dlg.Run().IsRunning());
        desktop.SetClickWouldWait(false);
        Tick(dlg);
        EXPECT_EQ(desktop.Log(),
                  (std::vector<std::string>{"move 5,6", "down left", "up left"}));
        EXPECT_EQ(Text(dlg, IDC_CLICK_COUNT), "2");
    });
}

// A period's work costs only what changed: its push sets a new text in the click count
// alone, and only that field is repainted, not the group box or the dialog behind it. A
// push with nothing changed repaints nothing.
TEST_F(MainDlgTest, ATickRepaintsTheClickCountAloneAndAnUnchangedPushNothing) {
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(3, 4);
        ft::PressKey(VK_RETURN);
        Tick(dlg);           // the elapsed time shows from the first tick on
        dlg.UpdateWindow();  // whatever waits for the frame's end is painted now
        std::vector<CWnd*> windows = ft::Children(&dlg);
        windows.push_back(&dlg);
        CWnd* const clickCount = dlg.GetDlgItem(IDC_CLICK_COUNT);
        auto paints = [&windows] {
            std::vector<int> each;
            for (const CWnd* w : windows) each.push_back(ft::PaintCount(w));
            return each;
        };
        const std::vector<int> painted = paints();

        const int clickCountPainted = ft::PaintCount(clickCount);
        Tick(dlg);
        EXPECT_EQ(Text(dlg, IDC_CLICK_COUNT), "3");
        // Painted at the end of the screen's frame at the latest.
        EXPECT_TRUE(ft::PumpUntil([&] { return ft::PaintCount(clickCount) > clickCountPainted; }));
        const std::vector<int> paintedAfter = paints();
        for (size_t i = 0; i < windows.size(); ++i) {
            SCOPED_TRACE(windows[i] == &dlg ? std::string("the dialog")
                                            : "control " + std::to_string(i));
            if (windows[i] == clickCount) {
                EXPECT_GE(paintedAfter[i] - painted[i], 1);
            } else {
                EXPECT_EQ(paintedAfter[i], painted[i]);
            }
        }

        dlg.UpdateData(FALSE);
        ft::PumpPending();
        EXPECT_EQ(paints(), paintedAfter);
    });
}

// The ticks of a run leave out pulls that would read nothing new, but whatever the user
// changes is read all the same: a button choice at the next tick, a box typed into after
// the run at the next Start.
TEST_F(MainDlgTest, WhatTheUserChangesBetweenTicksIsReadAllTheSame) {
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(3, 4);
        CaptureAt(5, 6);
        ft::PressKey(VK_RETURN);
        Tick(dlg);
        Tick(dlg);

        ft::Click(dlg.GetDlgItem(IDC_RIGHT_BUTTON));
        desktop.ClearLog();
        Tick(dlg);
        // With two points, Start clicks 3,4 and the two ticks 5,6 and 3,4, so this third tick is
        // due at 5,6. It must already use the right button chosen just before.
        EXPECT_EQ(desktop.Log(), (std::vector<std::string>{"move 5,6", "down right", "up right"}));

        dlg.SendMessage(UM_STOP, 1, 1);
        ASSERT_FALSE(dlg.Run().IsRunning());
        auto* interval = static_cast<CEdit*>(dlg.GetDlgItem(IDC_INTERVAL));
        interval->SetFocus();
        // Selects the whole text, so the typed "20" replaces the old interval. Enter then starts a
        // new run whose timer has a period of 20.
        interval->SetSel(0, -1);
        for (UINT key : {UINT('2'), UINT('0')}) ft::PressKey(key);
        ft::PressKey(VK_RETURN);
        EXPECT_EQ(ft::TimerPeriod(&dlg, IDT_RUN), std::optional<unsigned>(20));
    });
}

TEST_F(MainDlgTest, StopAndPauseMessagesStopAndPauseTheRun) {
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(1, 1);
        CaptureAt(2, 2);
        ft::PressKey(VK_RETURN);
        Tick(dlg);  // slot 1
        // An answer of 1 means the window took the message. The timer is gone and the settings can
        // be edited again as soon as the call returns.
        EXPECT_EQ(dlg.SendMessage(UM_STOP, 1, 1), 1);
        EXPECT_FALSE(dlg.Run().IsRunning());
        EXPECT_FALSE(ft::IsTimerSet(&dlg, IDT_RUN));
        EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_TRUE(dlg.GetDlgItem(IDC_STOP_MINUTES)->IsWindowEnabled());

        ft::PressKey(VK_RETURN);  // fresh start on slot 0
        Tick(dlg);                // slot 1
        desktop.ClearLog();
        // The second UM_PAUSE is sent while the first one's box is still open. It must be answered
        // with 1 as well but open no further box, which the single recorded box below confirms.
        // The timer is already off at that time, so no click falls while the box waits.
        ft::QueueMessageBoxAnswer(IDOK, [&] {
            // The release of the key comes while the box is open.
            EXPECT_EQ(dlg.SendMessage(UM_PAUSE, 1, 1), 1);
            EXPECT_FALSE(ft::IsTimerSet(&dlg, IDT_RUN));
        });
        EXPECT_EQ(dlg.SendMessage(UM_PAUSE, 1, 1), 1);
        ASSERT_EQ(ft::MessageBoxes().size(), 1u);
        EXPECT_EQ(ft::MessageBoxes()[0].text, "Program has been paused. Click [Start] to restart");
        EXPECT_EQ(ft::MessageBoxes()[0].caption, AfxGetAppName());
        EXPECT_TRUE(dlg.Run().IsPaused());

        ft::PressKey(VK_RETURN);  // resumes on the slot clicked last
        // The pause came after the click on slot 1, and resuming clicks that slot again instead of
        // going on to the next. The count goes on from 2 to 3, where a fresh start would count
        // from 1.
        EXPECT_EQ(desktop.Log().front(), "move 2,2");
        EXPECT_EQ(Text(dlg, IDC_CLICK_COUNT), "3");
    });
}

TEST_F(MainDlgTest, ClickLimitEndsTheRunWithItsLastClick) {
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(7, 8);
        // Only the text is set here. The Enter that starts the run makes the window read it first,
        // so the limit holds for this run.
        SetText(dlg, IDC_STOP_CLICKS, "3");
        desktop.ClearLog();
        ft::PressKey(VK_RETURN);
        Tick(dlg);
        ASSERT_TRUE(dlg.Run().IsRunning());
        Tick(dlg);  // the third click ends the run, with no tick more
        EXPECT_FALSE(dlg.Run().IsRunning());
        EXPECT_FALSE(ft::IsTimerSet(&dlg, IDT_RUN));
        EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        int presses = 0;
        // Counts the entries that begin with "down", as each press adds one. Start and two ticks
        // make 3, the limit, and the run ends inside the second tick.
        for (const auto& e : desktop.Log()) presses += e.rfind("down", 0) == 0;
        EXPECT_EQ(presses, 3);
        EXPECT_EQ(Text(dlg, IDC_CLICK_COUNT), "3");
        EXPECT_TRUE(dlg.GetDlgItem(IDC_STOP_CLICKS)->IsWindowEnabled());
    });
}

TEST_F(MainDlgTest, MinuteLimitStopsAtTheFirstTickWithThatManyMinutes) {
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(7, 8);
        SetText(dlg, IDC_STOP_MINUTES, "1");
        ft::PressKey(VK_RETURN);
        // At 59 seconds no whole minute has passed, so the tick clicks and the run goes on. One
        // second later the minute is full and the tick stops the run without a click, which leaves
        // the count at 2: one from Start and one from the first tick.
        ft::AdvanceClock(59);
        Tick(dlg);
        EXPECT_TRUE(dlg.Run().IsRunning());
        ft::AdvanceClock(1);
        Tick(dlg);
        EXPECT_FALSE(dlg.Run().IsRunning());
        EXPECT_EQ(Text(dlg, IDC_CLICK_COUNT), "2");
    });
}

TEST_F(MainDlgTest, AnUnreadableSettingIsReportedOnceUntilItsTextChanges) {
    RunWindow([&](CMainDlg& dlg) {
        SetText(dlg, IDC_STOP_CLICKS, "7");
        // Pulls the 7 into the run's settings while all boxes can be read, so there is a known
        // value to compare with after the failed pull.
        dlg.UpdateData(TRUE);
        // The focus must be outside the interval box, since a box being typed into is not reported
        // while it has the focus.
        dlg.GetDlgItem(IDOK)->SetFocus();
        SetText(dlg, IDC_INTERVAL, "");
        ft::QueueMessageBoxAnswer(IDOK);
        ft::PressKey(VK_SHIFT);  // any message pulls
        ASSERT_EQ(Boxes(), (std::vector<std::string>{"Please enter a positive integer."}));
        EXPECT_EQ(ft::MessageBoxes()[0].type & MB_ICONEXCLAMATION,
                  static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(ft::MessageBoxes()[0].caption, AfxGetAppName());
        CWnd* interval = dlg.GetDlgItem(IDC_INTERVAL);
        EXPECT_EQ(CWnd::GetFocus(), interval);
        // The click limit after the failed box was not read.
        EXPECT_EQ(dlg.Run().m_nStopClicks, 7u);

        // Further messages meet the same box without a new report.
        ft::PressKey(VK_SHIFT);
        // A mouse message is pre-translated like a key and pulls as well, so the report is held
        // back for any message as long as the unreadable text stays the same.
        ft::Mouse(&dlg, WM_MOUSEMOVE, CPoint(5, 5));
        EXPECT_EQ(ft::MessageBoxes().size(), 1u);

        // The user types a digit: the box reads again.
        SetText(dlg, IDC_INTERVAL, "250");
        ft::PressKey(VK_SHIFT);
        EXPECT_EQ(dlg.Run().m_nInterval, 250u);

        // Emptied again, the focus elsewhere: reported again, once.
        dlg.GetDlgItem(IDOK)->SetFocus();
        // The readable 250 in between ended the first failure, so the same empty text counts as
        // new. Only one answer is queued, and the second key would fail the test if it brought
        // another box.
        SetText(dlg, IDC_INTERVAL, "");
        ft::QueueMessageBoxAnswer(IDOK);
        ft::PressKey(VK_SHIFT);
        ft::PressKey(VK_SHIFT);
        EXPECT_EQ(ft::MessageBoxes().size(), 2u);
        SetText(dlg, IDC_INTERVAL, "500");
    });
}

// A box the user is typing into is not interrupted while it is empty or half
// typed: a box that does not read is told once the focus moves on, or when
// Save, Load or Start needs the values.
TEST_F(MainDlgTest, ASettingBeingTypedIsToldOnlyWhenLeftOrNeeded) {
    RunWindow([&](CMainDlg& dlg) {
        // Save needs a point in the list to get as far as its file dialog, and Enter needs one to
        // have something to click.
        CaptureAt(7, 8);
        auto* interval = static_cast<CEdit*>(dlg.GetDlgItem(IDC_INTERVAL));
        interval->SetFocus();
        interval->SetSel(0, -1);
        ft::PressKey(VK_BACK);
        EXPECT_EQ(Text(dlg, IDC_INTERVAL), "");
        for (UINT key : {UINT('2'), UINT('5'), UINT('0')}) ft::PressKey(key);
        EXPECT_EQ(Text(dlg, IDC_INTERVAL), "250");
        EXPECT_EQ(CWnd::GetFocus(), interval);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(dlg.Run().m_nInterval, 250u);

        // Typed over and emptied: a new unreadable text, still in the box.
        const auto emptyTheBox = [&] {
            interval->SetSel(0, -1);
            ft::PressKey('9');
            ft::PressKey(VK_BACK);
            ASSERT_EQ(Text(dlg, IDC_INTERVAL), "");
        };
        const std::vector<std::string> told = {"Please enter a positive integer."};

        // Leaving the box tells it, and the box takes the focus back.
        emptyTheBox();
        EXPECT_TRUE(Boxes().empty());
        ft::QueueMessageBoxAnswer(IDOK);
        // Tab moves the focus on and so makes the empty box due for its report. The focus then
        // goes back to the box that has to be corrected.
        ft::PressKey(VK_TAB);
        EXPECT_EQ(Boxes(), told);
        EXPECT_EQ(CWnd::GetFocus(), interval);
        ft::ClearMessageBoxes();

        // Save and Load tell it before their file dialogs.
        for (int command : {IDC_SAVE, IDC_LOAD}) {
            SCOPED_TRACE(command);
            emptyTheBox();
            const std::size_t dialogs = ft::FileDialogs().size();
            ft::QueueMessageBoxAnswer(
                IDOK, [&] { EXPECT_EQ(ft::FileDialogs().size(), dialogs) << "told first"; });
            // Sent as a command and not clicked, so the focus stays in the interval box and it is
            // the command that makes the report due. The callback sees no new file dialog, and one
            // more has been opened once the command is done.
            dlg.SendMessage(WM_COMMAND, command, 0);
            EXPECT_EQ(Boxes(), told);
            EXPECT_EQ(ft::FileDialogs().size(), dialogs + 1);
            ft::ClearMessageBoxes();
        }

        // Enter in the box tells it, then starts with the value read last.
        emptyTheBox();
        ft::QueueMessageBoxAnswer(IDOK);
        ft::PressKey(VK_RETURN);
        EXPECT_EQ(Boxes(), told);
        EXPECT_TRUE(dlg.Run().IsRunning());
        // The empty text gives no value, so the run takes the interval read last, the 9 typed in
        // emptyTheBox, and not the 250 from before.
        EXPECT_EQ(ft::TimerPeriod(&dlg, IDT_RUN), std::optional<unsigned>(9));
        dlg.SendMessage(UM_STOP, 1, 1);
        SetText(dlg, IDC_INTERVAL, "500");
    });
}

class PointFileDlgTest : public MainDlgTest {
protected:
    void SetUp() override {
        MainDlgTest::SetUp();
        m_dir = fs::temp_directory_path() /
                ("vantrel-ui-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        m_opener.reset();
        fs::remove_all(m_dir);
        MainDlgTest::TearDown();
    }

    // Puts a stand-in in the place of the desktop's opener; it notes each target it is
    // given, one per line (opener_stand_in.h).
    OpenerStandIn& UseStandInOpener() { return m_opener.emplace(m_dir); }

    fs::path m_dir;
    std::optional<OpenerStandIn> m_opener;
};

TEST_F(PointFileDlgTest, SaveWritesTheFileThatLoadBringsBack) {
    const std::string path = (m_dir / "points").string();  // typed without an extension
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(300, 40);
        CaptureAt(5, 6);
        ft::QueueFileDialogPath(path);
        dlg.SendMessage(WM_COMMAND, IDC_SAVE, 0);
        ASSERT_EQ(ft::FileDialogs().size(), 1u);
        // Refers to an element of the recorded list, so it is used up before the Load below adds a
        // second record, which could move the elements.
        const ft::FileDialogRecord& save = ft::FileDialogs()[0];
        EXPECT_FALSE(save.open);
        EXPECT_EQ(save.title, "Save to File");
        EXPECT_EQ(save.filter, "XY File (*.XYF)|*.XYF|");
        EXPECT_EQ(save.defExt, "XYF");
        EXPECT_EQ(save.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        // The name was given without an extension, so the file is expected under the default one,
        // at "points.XYF".
        ASSERT_EQ(fs::file_size(path + ".XYF"), 8000u);

        ft::PressKey(VK_DELETE);
        ft::QueueFileDialogPath(path + ".XYF");
        dlg.SendMessage(WM_COMMAND, IDC_LOAD, 0);
        EXPECT_EQ(ft::FileDialogs()[1].title, "Open file");
        EXPECT_TRUE(ft::FileDialogs()[1].open);
        // Lines of a loaded file have no comma between X and Y, unlike those of captured points.
        // Loading also leaves the last position at the 0 that Delete had set.
        EXPECT_EQ(ListLines(dlg), (std::vector<std::string>{"X=300 Y=40", "X=5 Y=6"}));
        EXPECT_EQ(Text(dlg, IDC_COUNT), "2");
        EXPECT_EQ(Text(dlg, IDC_LAST_X), "0");

        desktop.ClearLog();
        ft::PressKey(VK_RETURN);
        Tick(dlg);
        EXPECT_EQ(desktop.Log()[0], "move 300,40");
        // Each click logs a move, a press and a release, so entry 0 is the move of the first click
        // and entry 3 that of the second.
        EXPECT_EQ(desktop.Log()[3], "move 5,6");
    });
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PointFileDlgTest, FileDialogsStartInTheFolderOfTheLastPointFileAlsoInTheNextRun) {
    fs::create_directories(m_dir / "home");
    fs::create_directories(m_dir / "saved");
    SetEnv("HOME", (m_dir / "home").string());
    SetEnv("XDG_CONFIG_HOME", (m_dir / "config").string());
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(300, 40);
        ft::QueueFileDialogPath((m_dir / "saved" / "points.XYF").string());
        dlg.SendMessage(WM_COMMAND, IDC_SAVE, 0);
        ft::QueueFileDialogCancel();
        dlg.SendMessage(WM_COMMAND, IDC_LOAD, 0);
    });
    RunWindow([&](CMainDlg& dlg) {
        ft::QueueFileDialogCancel();
        dlg.SendMessage(WM_COMMAND, IDC_LOAD, 0);
    });
    ASSERT_EQ(ft::FileDialogs().size(), 3u);
    EXPECT_EQ(ft::FileDialogs()[0].initialDir, (m_dir / "home").string());  // nothing kept yet
    EXPECT_EQ(ft::FileDialogs()[1].initialDir, (m_dir / "saved").string());
    EXPECT_EQ(ft::FileDialogs()[2].initialDir, (m_dir / "saved").string());
}

TEST_F(PointFileDlgTest, AFileOnTheCommandLineIsLoadedAsLoadWouldAndItsSettingsApplied) {
    const std::string path = (m_dir / "points.XYF").string();
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(300, 40);
        CaptureAt(5, 6);
        ft::QueueFileDialogPath(path);
        dlg.SendMessage(WM_COMMAND, IDC_SAVE, 0);
    });
    startOptions = ParseCommandLine({"--run", path, "--interval", "40", "--clicks", "7"});
    RunWindow([&](CMainDlg& dlg) {
        EXPECT_EQ(ListLines(dlg), (std::vector<std::string>{"X=300 Y=40", "X=5 Y=6"}));
        EXPECT_EQ(Text(dlg, IDC_INTERVAL), "40");
        EXPECT_EQ(Text(dlg, IDC_STOP_CLICKS), "7");
        // The run starts from the event loop, once the window is up.
        EXPECT_TRUE(ft::PumpUntil([&] { return dlg.Run().IsRunning(); }));
        EXPECT_EQ(desktop.Log()[0], "move 300,40");
        EXPECT_EQ(ft::TimerPeriod(&dlg, IDT_RUN), std::optional<unsigned>(40));
    });
    startOptions = ParseCommandLine({(m_dir / "missing.XYF").string()});
    ft::QueueMessageBoxAnswer(IDOK, &ExpectOwnedByTheShownWindow);
    RunWindow([&](CMainDlg& dlg) { EXPECT_TRUE(ListLines(dlg).empty()); });
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Not found."}));
}

TEST_F(PointFileDlgTest, FailuresAreToldInFailureBoxes) {
    const std::string missing = (m_dir / "missing.XYF").string();
    const std::string unwritable = (m_dir / "no" / "such" / "folder.XYF").string();
    RunWindow([&](CMainDlg& dlg) {
        ft::QueueMessageBoxAnswer(IDOK);
        // With no points Save fails before it asks for a name, so no path is queued for it.
        dlg.SendMessage(WM_COMMAND, IDC_SAVE, 0);  // empty list: no file dialog
        EXPECT_TRUE(ft::FileDialogs().empty());

        CaptureAt(1, 2);
        ft::QueueFileDialogPath(unwritable);
        ft::QueueMessageBoxAnswer(IDOK);
        dlg.SendMessage(WM_COMMAND, IDC_SAVE, 0);

        ft::QueueFileDialogPath(missing);
        ft::QueueMessageBoxAnswer(IDOK);
        dlg.SendMessage(WM_COMMAND, IDC_LOAD, 0);
        // A load that fails must leave the captured point as it was. The cancelled load after it
        // must do the same without a box.
        EXPECT_EQ(Text(dlg, IDC_COUNT), "1");
        EXPECT_EQ(ListLines(dlg), (std::vector<std::string>{"X=1, Y=2"}));

        ft::QueueFileDialogCancel();
        dlg.SendMessage(WM_COMMAND, IDC_LOAD, 0);
        EXPECT_EQ(Text(dlg, IDC_COUNT), "1");
    });
    const auto& boxes = ft::MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "No List.");
    // Only the beginning is compared, and the boxes are checked in the order in which the failures
    // were caused.
    EXPECT_EQ(boxes[1].text.rfind("Cannot create ", 0), 0u);
    EXPECT_EQ(boxes[2].text, "Not found.");
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Failure");
        EXPECT_EQ(box.type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    }
}

// A file that opened but could not be written or read whole is told in the file error box,
// captioned with the program's name, for Save and Load alike.
TEST_F(PointFileDlgTest, WriteAndReadErrorsAreToldInTheFileErrorBox) {
#ifdef _WIN32
    GTEST_SKIP() << "a write is failed part way through a file size limit, which Windows has not";
#else
    const std::string saved = (m_dir / "points.XYF").string();
    const std::string folder = (m_dir / "folder.XYF").string();  // opens, but does not read
    fs::create_directories(folder);
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(1, 2);
        // A file size limit below the 8000 bytes fails the write part way, as a full disk does.
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit unlimited = limit;
        limit.rlim_cur = 4096;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        ft::QueueFileDialogPath(saved);
        ft::QueueMessageBoxAnswer(IDOK);
        dlg.SendMessage(WM_COMMAND, IDC_SAVE, 0);
        setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, oldHandler);

        ft::QueueFileDialogPath(folder);
        ft::QueueMessageBoxAnswer(IDOK);
        dlg.SendMessage(WM_COMMAND, IDC_LOAD, 0);
        EXPECT_EQ(ListLines(dlg), (std::vector<std::string>{"X=1, Y=2"}));
    });
    EXPECT_FALSE(fs::exists(saved));
    ASSERT_EQ(Boxes(), (std::vector<std::string>{
                           "Cannot write " + saved + ". The file was left as it was.",
                           "Cannot read " + folder + ". The points were left as they were."}));
    for (const auto& box : ft::MessageBoxes()) {
        EXPECT_EQ(box.caption, AfxGetAppName());
        EXPECT_EQ(box.type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    }
#endif
}

// A file with gaps and records that are no points comes back byte for byte from Load and
// Save, and its points run in slot order.
TEST_F(PointFileDlgTest, AGappedFileIsSavedBackAsItWasLoaded) {
    const std::string loaded = (m_dir / "gapped.XYF").string();
    const std::string saved = (m_dir / "again.XYF").string();
    std::vector<char> bytes(8000, 0);
    const std::pair<int, std::pair<std::int32_t, std::int32_t>> records[] = {
        {0, {0, 250}}, {1, {40, 30}}, {2, {-3, 8}}, {5, {20, 10}}, {400, {7, 9}}};
    for (const auto& [slot, point] : records) {
        for (int i = 0; i < 4; ++i) {
            bytes[8 * slot + i] =
                static_cast<char>(static_cast<std::uint32_t>(point.first) >> 8 * i);
            bytes[8 * slot + 4 + i] =
                static_cast<char>(static_cast<std::uint32_t>(point.second) >> 8 * i);
        }
    }
    std::ofstream(loaded, std::ios::binary).write(bytes.data(), 8000);
    RunWindow([&](CMainDlg& dlg) {
        ft::QueueFileDialogPath(loaded);
        dlg.SendMessage(WM_COMMAND, IDC_LOAD, 0);
        EXPECT_EQ(ListLines(dlg), (std::vector<std::string>{"X=20 Y=10", "X=40 Y=30", "X=7 Y=9"}));
        EXPECT_EQ(Text(dlg, IDC_COUNT), "3");
        desktop.ClearLog();
        ft::PressKey(VK_RETURN);
        Tick(dlg);
        Tick(dlg);
        Tick(dlg);
        dlg.SendMessage(UM_STOP, 1, 1);
        std::vector<std::string> moves;
        for (const auto& e : desktop.Log())
            if (e.rfind("move", 0) == 0) moves.push_back(e);
        EXPECT_EQ(moves,
                  (std::vector<std::string>{"move 40,30", "move 20,10", "move 7,9", "move 40,30"}));
        ft::QueueFileDialogPath(saved);
        dlg.SendMessage(WM_COMMAND, IDC_SAVE, 0);
    });
    std::ifstream in(saved, std::ios::binary);
    EXPECT_TRUE(std::vector<char>(std::istreambuf_iterator<char>(in), {}) == bytes);
    EXPECT_TRUE(Boxes().empty());
}

// A named pipe chosen as a point file: refused at once as unreadable, the
// points kept, and the window never waits for a writer.
TEST_F(PointFileDlgTest, APipeIsRefusedAtOnceAsUnreadable) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes among its files";
#else
    const std::string pipe = (m_dir / "pipe.XYF").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(1, 2);
        ft::PressKey(VK_RETURN);
        PipeRescue rescue(pipe);
        ft::QueueFileDialogPath(pipe);
        ft::QueueMessageBoxAnswer(IDOK);
        dlg.SendMessage(WM_COMMAND, IDC_LOAD, 0);
        EXPECT_FALSE(rescue.Finish()) << "the load waited for a writer";
        ASSERT_EQ(Boxes(), (std::vector<std::string>{"Cannot read " + pipe +
                                                     ". The points were left as they were."}));
        EXPECT_EQ(ft::MessageBoxes()[0].type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(ListLines(dlg), (std::vector<std::string>{"X=1, Y=2"}));
        EXPECT_EQ(Text(dlg, IDC_COUNT), "1");
        EXPECT_TRUE(dlg.Run().IsRunning());
        Tick(dlg);
        EXPECT_EQ(Text(dlg, IDC_CLICK_COUNT), "2");
    });
#endif
}

TEST_F(MainDlgTest, AboutBoxOpensFromTheMenuWhileTheRunKeepsTicking) {
    RunWindow([&](CMainDlg& dlg) {
        CaptureAt(3, 3);
        ft::PressKey(VK_RETURN);
        desktop.ClearLog();
        bool opened = false;
        // Queued before the menu item is picked, because the pick does not return until the About
        // box has closed. Inside the box the main window is disabled, yet its timer must still
        // click.
        ft::QueueModalAction([&](CDialog& about) {
            opened = true;
            EXPECT_EQ(about.GetTemplateId(), static_cast<UINT>(IDD_ABOUTBOX));
            EXPECT_FALSE(dlg.IsWindowEnabled());
            Tick(dlg);
            about.EndDialog(IDOK);
        });
        EXPECT_TRUE(ft::PickSystemMenuItem(&dlg, IDM_ABOUTBOX));
        EXPECT_TRUE(opened);
        EXPECT_EQ(desktop.Log().front(), "move 3,3");
        EXPECT_TRUE(dlg.IsWindowEnabled());
    });
}

// A right button press in the window, as the system hands it on: on Qt a context menu
// event, on Windows the press and release, which the window's default handling turns into
// WM_CONTEXTMENU (the headless backend opens the system menu on the release itself).
void RightClick(CWnd& window, CPoint at) {
#if defined(_WIN32) || defined(VANTREL_HEADLESS_BACKEND)
    ft::Mouse(&window, WM_RBUTTONDOWN, at);
    ft::Mouse(&window, WM_RBUTTONUP, at);
    ft::PumpPending();
#else
    QWidget* widget = QWidget::find(static_cast<WId>(window.GetNativeWindowId()));
    ASSERT_NE(widget, nullptr);
    const QPoint point(at.x, at.y);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &event);
#endif
}

// Some window managers never show a window's own menu: a right-click in the window offers
// the same menu, About included.
TEST_F(MainDlgTest, ARightClickInTheWindowOffersTheAboutBox) {
    RunWindow([&](CMainDlg& dlg) {
        RightClick(dlg, CPoint(8, 8));
        EXPECT_TRUE(ft::IsSystemMenuOpen(&dlg));
        bool opened = false;
        ft::QueueModalAction([&](CDialog& about) {
            opened = about.GetTemplateId() == static_cast<UINT>(IDD_ABOUTBOX);
            about.EndDialog(IDOK);
        });
        EXPECT_TRUE(ft::PickSystemMenuItem(&dlg, IDM_ABOUTBOX));
        EXPECT_TRUE(opened);
    });
}

TEST_F(MainDlgTest, AlwaysOnTopFollowsTheCheckBox) {
    RunWindow([&](CMainDlg& dlg) {
        CRect before;
        // The rectangle is compared after switching the style off and on again, as changing the
        // window's place in the stacking order must not move or resize it.
        dlg.GetWindowRect(&before);
        ft::Click(dlg.GetDlgItem(IDC_ALWAYS_TOP));
        EXPECT_FALSE(dlg.GetExStyle() & WS_EX_TOPMOST);
        ft::Click(dlg.GetDlgItem(IDC_ALWAYS_TOP));
        EXPECT_TRUE(dlg.GetExStyle() & WS_EX_TOPMOST);
        CRect after;
        dlg.GetWindowRect(&after);
        EXPECT_EQ(before, after);
    });
}

TEST_F(MainDlgTest, KeysThatDoNotWorkFullyAreToldAtStartUp) {
    const char* held = "another program already holds this key";
    struct Case {
        std::vector<HotkeyFailure> failures;
        std::string text;
        UINT icon;
    };
    const Case cases[] = {
        {{{27, "ESC", held, true}},
         "Some keys do not work fully for Vantrel:\n\n"
         "ESC: another program already holds this key. ESC still stops a run, but other programs "
         "receive it too.\n\nClick OK to go on.",
         MB_ICONEXCLAMATION},
        {{{27, "ESC", held, true}, {19, "Pause", "the keyboard has no such key", false}},
         "Some keys do not work fully for Vantrel:\n\n"
         "ESC: another program already holds this key. ESC still stops a run, but other programs "
         "receive it too.\n"
         "Pause: the keyboard has no such key. Vantrel runs without it.\n\nClick OK to go on.",
         MB_ICONERROR},
        {{{19, "Pause", held, true}, {27, "Alt+ESC", held, false}},
         "Some keys do not work fully for Vantrel:\n\n"
         "Pause: another program already holds this key. Pause still pauses a run, but other "
         "programs receive it too.\n"
         "Alt+ESC: another program already holds this key. Vantrel runs without it.\n\n"
         "Click OK to go on.",
         MB_ICONERROR},
    };
    for (const Case& c : cases) {
        ft::ClearMessageBoxes();
        g_hookFailures = c.failures;
        ft::QueueMessageBoxAnswer(IDOK, &ExpectOwnedByTheShownWindow);
        RunWindow([](CMainDlg&) {}, &ReportFailures);
        ASSERT_EQ(ft::MessageBoxes().size(), 1u);
        EXPECT_EQ(ft::MessageBoxes()[0].text, c.text);
        EXPECT_EQ(ft::MessageBoxes()[0].type & (MB_ICONERROR | MB_ICONEXCLAMATION), c.icon);
    }
    g_hookFailures.clear();
}

// F1 opens the help that ships beside the program with the desktop's opener
// (a stand-in here, that notes what it was given).
TEST_F(PointFileDlgTest, HelpKeyOpensTheShippedHelpOrSaysItCannot) {
    OpenerStandIn& opener = UseStandInOpener();
    const std::string expected = std::string(AfxGetApp()->m_pszHelpFilePath) + "\n";
    RunWindow([&](CMainDlg&) {
        ft::PressKey(VK_F1);
        EXPECT_TRUE(ft::PumpUntil([&] { return opener.Log() == expected; }));
    });
    EXPECT_EQ(fs::path(AfxGetApp()->m_pszHelpFilePath).filename(),
              std::string(AfxGetAppName()) + ".html");
    EXPECT_TRUE(Boxes().empty());

    opener.Missing();
    ft::QueueMessageBoxAnswer(IDOK);
    RunWindow([&](CMainDlg&) {
        ft::PressKey(VK_F1);
        EXPECT_TRUE(ft::PumpUntil([&] { return !Boxes().empty(); }));
    });
    ASSERT_EQ(Boxes(), (std::vector<std::string>{"Failed to launch help."}));
    EXPECT_EQ(ft::MessageBoxes()[0].type & MB_ICONEXCLAMATION,
              static_cast<UINT>(MB_ICONEXCLAMATION));
}

// Whether a column of the control, top to bottom, shows the colour somewhere
// (the underline crosses every column of the label).
bool ColumnShows(CWnd* control, COLORREF colour) {
    CRect client;
    control->GetClientRect(&client);
    for (int y = 0; y < client.Height(); ++y) {
        // Stops at the first pixel of the middle column that has exactly this colour.
        if (ft::PixelAt(control, CPoint(client.Width() / 2, y)) == colour) return true;
    }
    return false;
}

TEST_F(PointFileDlgTest, TheWebLinkLooksAndOpensLikeALink) {
    OpenerStandIn& opener = UseStandInOpener();
    RunWindow([&](CMainDlg& dlg) {
        CWnd* link = dlg.GetDlgItem(IDC_WEB_LINK);
        CString label;
        link->GetWindowText(label);
        EXPECT_EQ(label, kProductHost);
        // Its colours where the backend paints pixels; the rest everywhere.
        const bool pixels = ft::Has(ft::Capability::Pixels);
        if (pixels) {
            EXPECT_TRUE(ColumnShows(link, RGB(0, 0, 255)));
        }
        ft::Mouse(link, WM_MOUSEMOVE, CPoint(2, 2));
        if (pixels) {
            EXPECT_TRUE(ColumnShows(link, RGB(255, 0, 0)));
        }
        EXPECT_TRUE(ft::ShowsHandCursor(link));
        EXPECT_EQ(ft::ShownToolTipText(), kProductUrl);
        ft::Mouse(link, WM_LBUTTONDOWN, CPoint(2, 2));
        ft::Mouse(link, WM_LBUTTONUP, CPoint(2, 2));
        // Once, on the button-down.
        const std::string once = std::string(kProductUrl) + "\n";
        EXPECT_TRUE(ft::PumpUntil([&] { return opener.Log() == once; }));
    });
    EXPECT_TRUE(Boxes().empty());

    // Nothing to open it with: a beep and the reason, once the answer has come.
    opener.Missing();
    ft::QueueMessageBoxAnswer(IDOK);
    RunWindow([&](CMainDlg& dlg) {
        ft::Mouse(dlg.GetDlgItem(IDC_WEB_LINK), WM_LBUTTONDOWN, CPoint(2, 2));
        EXPECT_TRUE(ft::PumpUntil([&] { return !Boxes().empty(); }));
    });
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Can't open link:\n\nThe specified file was not found."}));
    EXPECT_EQ(ft::Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION}));
}

TEST_F(MainDlgTest, AltSpaceOpensTheSystemMenuAndCapturesNothing) {
    RunWindow([&](CMainDlg& dlg) {
        // SPACE alone would capture the cursor position. With Alt held it has to go to the system
        // menu, leaving count and list untouched.
        ft::PressKey(VK_SPACE, ft::ModAlt);
        EXPECT_TRUE(ft::IsSystemMenuOpen(&dlg));
        EXPECT_EQ(Text(dlg, IDC_COUNT), "0");
        EXPECT_TRUE(ListLines(dlg).empty());
        // The menu's Close ends the window as Cancel does.
        EXPECT_TRUE(ft::PickSystemMenuItem(&dlg, SC_CLOSE));
    });
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases to register them one by one: no display for that.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
#ifndef _WIN32
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    return FrameworkTest::WithApplication(argc, argv, [] { return RUN_ALL_TESTS(); });
}
