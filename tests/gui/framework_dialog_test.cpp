// Dispatch, pre-translation, the dialog manager, modal loops and data
// exchange, on real Qt widgets (offscreen).
#include <algorithm>
#include <chrono>
#include <memory>
#include <cstring>
#include <utility>

#include "framework_fixture.h"

namespace {

using FrameworkTest::PumpPending;
using FrameworkTest::PumpUntil;

// The cast is unchecked, so id must name one of the template's edit boxes: kFirst, kNumber or
// kText.
CEdit* Edit(CWnd& dlg, int id) {
    return static_cast<CEdit*>(dlg.GetDlgItem(id));
}
// Serves push buttons, the check box and the radios alike, since the template makes them all of
// the button class. The cast is unchecked here too.
CButton* Button(CWnd& dlg, int id) {
    return static_cast<CButton*>(dlg.GetDlgItem(id));
}

// Returns a copy of the text as it is now, and calls through the control without a null check, so
// id must exist in the dialog.
CString TextOf(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItem(id)->GetWindowText(text);
    return text;
}

TEST_F(FrameworkGui, QueuedMessagesArePreTranslatedFromTheControlUpBeforeDispatch) {
    struct Kind {
        const char* name;
        UINT message;
        bool reachesProbe;  // the probe is the target (else the dialog is)
        std::function<void(CTestDlg&)> trigger;
        std::function<int(CTestDlg&)> handled;  // runs of the handler behind the message
    };
    const Kind kinds[] = {
        {"key", WM_KEYDOWN, true,
         [](CTestDlg& d) {
             d.m_probe.SetFocus();
             FrameworkTest::PressKey('Q');
         },
         [](CTestDlg& d) { return d.m_probe.keyDowns; }},
        {"mouse", WM_LBUTTONDOWN, true,
         [](CTestDlg& d) { FrameworkTest::Mouse(&d.m_probe, WM_LBUTTONDOWN, CPoint(2, 2)); },
         [](CTestDlg& d) { return d.m_probe.buttonDowns; }},
        {"timer", WM_TIMER, false,
         [](CTestDlg& d) {
             d.SetTimer(7, 100, nullptr);
             ASSERT_TRUE(FrameworkTest::FireTimer(&d, 7));
         },
         [](CTestDlg& d) { return d.timerTicks; }},
        {"paint", WM_PAINT, true,
         [](CTestDlg& d) {
             d.m_probe.Invalidate();
             d.m_probe.UpdateWindow();
         },
         [](CTestDlg& d) { return d.m_probe.ctlColorCalls; }},
    };
    enum { None, AtProbe, AtDialog };
    for (const Kind& kind : kinds) {
#ifdef _WIN32
        // The system sends the paint of UpdateWindow past the queue, and a queued paint that
        // pre-translation consumes stays due and comes again: paints are not driven here.
        if (kind.message == WM_PAINT) continue;
#endif
        for (int consumer : {None, AtProbe, AtDialog}) {
            if (consumer == AtProbe && !kind.reachesProbe) continue;
            SCOPED_TRACE(std::string(kind.name) + " consumed at " + std::to_string(consumer));
            FrameworkTest::UseManualTimers(true);
            CTestDlg dlg;
            dlg.RunWith([&](CTestDlg& d) {
                PumpPending();
                d.m_probe.consume = consumer == AtProbe ? kind.message : 0;
                d.consume = consumer == AtDialog ? kind.message : 0;
                d.log.clear();
                const int before = kind.handled(d);
                kind.trigger(d);
                const std::vector<std::string> expectedChain =
                    !kind.reachesProbe    ? std::vector<std::string>{"dialog"}
                    : consumer == AtProbe ? std::vector<std::string>{"probe"}
                                          : std::vector<std::string>{"probe", "dialog"};
                EXPECT_EQ(Entries(d.log, kind.message, kind.reachesProbe ? kProbe : 0),
                          expectedChain);
                EXPECT_EQ(kind.handled(d) - before, consumer == None ? 1 : 0);
            });
        }
    }
}

// On the real clock, every deadline the timer waits for lies on the grid of its first one.
TEST_F(FrameworkGui, RealTimersTickThroughPreTranslationOnTheirDeadlineGrid) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        constexpr std::int64_t kPeriod = 1000000;  // 1 ms in ns
        d.SetTimer(3, 1, nullptr);
        // Read before the event loop runs again, so this is the deadline of the very first tick
        // and the origin of the grid.
        const std::int64_t first = FrameworkTest::TimerDeadline(&d, 3).value();
        std::vector<std::int64_t> deadlines{first};
        // The condition also collects deadlines: each time it is evaluated it notes the current
        // one if it has changed. Some may be missed between two looks, which does no harm to the
        // checks below.
        ASSERT_TRUE(PumpUntil([&] {
            const std::int64_t now = FrameworkTest::TimerDeadline(&d, 3).value();
            if (now != deadlines.back()) deadlines.push_back(now);
            return d.timerTicks >= 5;
        }));
        // Stopped before the checks, so no further tick comes in while the results are read.
        d.KillTimer(3);
        EXPECT_GE(Entries(d.log, WM_TIMER).size(), 5u);
        EXPECT_EQ(d.timerIds.front(), 3u);
        // Deadlines may be skipped on a busy machine, so the distance need only be a whole number
        // of periods. With the first at 1000300, a later 3000300 passes (remainder 0) and 3000450
        // fails (remainder 150).
        for (size_t i = 1; i < deadlines.size(); ++i) {
            EXPECT_GT(deadlines[i], deadlines[i - 1]);
            EXPECT_EQ((deadlines[i] - first) % kPeriod, 0) << "deadline " << i;
        }
    });
}

// On a clock set by hand: a period counts from the previous deadline however late its tick
// came, and a tick more than a period late skips to the next deadline of the same grid.
TEST_F(FrameworkGui, TimerDeadlinesCountFromThePreviousDeadlineCatchUpALittleAndSkipTheRest) {
    constexpr std::int64_t kMs = 1000000;
    constexpr std::int64_t kStart = 5000 * kMs;
    // The clock is set before the dialog exists, so both timers count from kStart and not from
    // real time.
    FrameworkTest::SetTimerClock(kStart);
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        d.SetTimer(4, 10, nullptr);
        d.SetTimer(5, 0, nullptr);  // 0 ms runs at 1 ms
        EXPECT_EQ(FrameworkTest::TimerDeadline(&d, 4), kStart + 10 * kMs);
        EXPECT_EQ(FrameworkTest::TimerDeadline(&d, 5), kStart + 1 * kMs);
        // Timer 5 would be due at the first step and add to timerTicks, so it has to go before the
        // clock moves.
        d.KillTimer(5);
        d.log.clear();
        // One move of the clock: the time it is set to, the ticks this move must bring, and the
        // deadline the timer must then wait for.
        struct Step {
            std::int64_t clock;
            int ticks;
            std::int64_t next;
        };
        // At 45 ms the deadline after 30 is 40, only 5 ms back, so it is kept, and setting the
        // same time again brings its tick. At 95 ms the one after 60 is 70, already 25 ms back, so
        // the timer goes straight on to 100.
        const Step steps[] = {
            {kStart + 10 * kMs - 1, 0, kStart + 10 * kMs},        // not due yet
            {kStart + 10 * kMs + kMs / 3, 1, kStart + 20 * kMs},  // late, the grid holds
            {kStart + 20 * kMs, 1, kStart + 30 * kMs},            // on time
            {kStart + 45 * kMs, 1, kStart + 40 * kMs},            // 30 came late: 40 is due too
            {kStart + 45 * kMs, 1, kStart + 50 * kMs},            // caught up
            {kStart + 49 * kMs, 0, kStart + 50 * kMs},
            {kStart + 50 * kMs, 1, kStart + 60 * kMs},
            {kStart + 95 * kMs, 1, kStart + 100 * kMs},  // 60 came too late: 70 to 90 are skipped
            {kStart + 100 * kMs, 1, kStart + 110 * kMs},
        };
        int ticks = 0;
        for (const Step& step : steps) {
            // Failures are labelled with the offset from the start in nanoseconds.
            SCOPED_TRACE(step.clock - kStart);
            const int before = d.timerTicks;
            // Nothing is pumped between this call and the checks, so a due tick must be delivered
            // within the call, and no more than one each time.
            FrameworkTest::SetTimerClock(step.clock);
            EXPECT_EQ(d.timerTicks - before, step.ticks);
            EXPECT_EQ(FrameworkTest::TimerDeadline(&d, 4), step.next);
            ticks += step.ticks;
        }
        // The steps add up to 7 ticks. An equal number of log entries shows that each was
        // pre-translated once and that the skipped deadlines left no message behind.
        EXPECT_EQ(Entries(d.log, WM_TIMER).size(), static_cast<size_t>(ticks));
        d.KillTimer(4);
    });
}

TEST_F(FrameworkGui, CommandsAndSentMessagesSkipPreTranslationPostedOnesDoNot) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        PumpPending();
        d.log.clear();
        // The click's mouse messages go through the queue, while the command they cause is sent
        // straight to the dialog. That is why the handler runs although the log holds no
        // WM_COMMAND.
        FrameworkTest::Click(d.GetDlgItem(kOther));
        EXPECT_EQ(d.otherClicks, 1);
        EXPECT_FALSE(Entries(d.log, WM_LBUTTONUP).empty());  // the click's input was pre-translated
        EXPECT_TRUE(Entries(d.log, WM_COMMAND).empty());

        // A sent message runs its handler inside the call, so the handler's return value and the
        // counter are there at once.
        EXPECT_EQ(d.SendMessage(UM_STOP, 1, 1), 1);
        EXPECT_EQ(d.stops, 1);
        EXPECT_TRUE(Entries(d.log, UM_STOP).empty());
        EXPECT_EQ(d.SendMessage(WM_USER + 99, 0, 0), 0);  // no handler: default

        ASSERT_TRUE(d.PostMessage(UM_PAUSE, 1, 1));
        // Posting only queues the message; the handler may not run before the loop does.
        EXPECT_EQ(d.pauses, 0);
        ASSERT_TRUE(PumpUntil([&] { return d.pauses == 1; }));
        // The dialog is itself the target, so the chain has one member and the probe is not asked.
        EXPECT_EQ(Entries(d.log, UM_PAUSE), std::vector<std::string>{"dialog"});

        // The data exchange attached m_probe to the control, so the lookup must give that very
        // object. Otherwise the next message would miss the probe's own message map.
        EXPECT_EQ(d.GetDlgItem(kProbe), &d.m_probe);
        EXPECT_EQ(d.GetDlgItem(kProbe)->SendMessage(kProbeMessage), 77);
    });
}

TEST_F(FrameworkGui, DialogManagerTurnsKeysIntoCommands) {
    // One key press with a chosen control focused. A result of kBodyDone means that the key did
    // not close the dialog, as RunWith ends it with that value only if it is still running.
    struct Case {
        const char* name;
        int focus;
        bool disableOk;
        UINT key;
        unsigned modifiers;
        INT_PTR result;
        int otherClicks;
    } cases[] = {
        {"Enter in an edit box gives the default button", kNumber, false, VK_RETURN, 0, IDOK, 0},
        {"Enter on a push button gives that button", kOther, false, VK_RETURN, 0, kBodyDone, 1},
        {"Enter on Cancel", IDCANCEL, false, VK_RETURN, 0, IDCANCEL, 0},
        {"Enter with the default button disabled does nothing", kNumber, true, VK_RETURN, 0,
         kBodyDone, 0},
        {"ESC cancels", kNumber, false, VK_ESCAPE, 0, IDCANCEL, 0},
        {"Alt+F4 closes", kNumber, false, VK_F4, FrameworkTest::ModAlt, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDlg dlg;
        const INT_PTR result = dlg.RunWith([&](CTestDlg& d) {
            if (c.disableOk) d.GetDlgItem(IDOK)->EnableWindow(FALSE);
            d.GetDlgItem(c.focus)->SetFocus();
            // Without this check, a control that refused the focus would send the key elsewhere
            // and the case could pass for the wrong reason.
            ASSERT_EQ(CWnd::GetFocus(), d.GetDlgItem(c.focus));
            FrameworkTest::PressKey(c.key, c.modifiers);
            // Whatever the key left in the queue runs now, before RunWith looks whether the dialog
            // is still open.
            PumpPending();
        });
        EXPECT_EQ(result, c.result);
        // The counter is a member of the C++ object, which outlives the window, so it can still be
        // read after DoModal has returned.
        EXPECT_EQ(dlg.otherClicks, c.otherClicks);
    }
    // The close box must give the same result as ESC and Alt+F4.
    CTestDlg closed;
    EXPECT_EQ(closed.RunWith([](CTestDlg& d) { FrameworkTest::CloseBox(&d); }), IDCANCEL);
}

// Tab goes round the tab stops in template order (Shift+Tab back). Setting a radio button's
// check state makes it a tab stop when checked and none when not, and an automatic one set
// checked or clicked unchecks the rest of its group: so a group once set or clicked is one
// stop at its checked button.
TEST_F(FrameworkGui, TabGoesRoundTheStopsAndReachesARadioGroupAtItsCheckedButton) {
    constexpr int kTabTemplate = 9002;
    const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
    RegisterDialogTemplate(DialogTemplate{
        kTabTemplate,
        0,
        0,
        120,
        80,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION,
        0,
        "Tab Test",
        "MS Sans Serif",
        8,
        {
            {IDOK, ControlClass::Button, "OK", 60, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {kFirst, ControlClass::Edit, "", 7, 7, 40, 14, ES_NUMBER | WS_BORDER | WS_TABSTOP},
            {kProbe, ControlClass::Static, "no stop", 7, 24, 40, 8, SS_LEFT},
            {kRadioA, ControlClass::Button, "A", 7, 36, 30, 10, radio | WS_GROUP},
            {kRadioB, ControlClass::Button, "B", 7, 48, 30, 10, radio},
            {kGroupEnd, ControlClass::Static, "end", 7, 60, 30, 8, SS_LEFT | WS_GROUP},
            {IDCANCEL, ControlClass::Button, "Cancel", 60, 24, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        }});
    // Sets each button checked (BST_CHECKED) or not (BST_UNCHECKED), in turn.
    const auto set = [](std::vector<std::pair<int, int>> checks) {
        return [=](CDialog& d) {
            for (const auto& [id, state] : checks) Button(d, id)->SetCheck(state);
        };
    };
    const auto click = [](int id) {
        return [=](CDialog& d) { FrameworkTest::Click(d.GetDlgItem(id)); };
    };
    const struct {
        const char* name;
        std::function<void(CDialog&)> prepare;
        unsigned modifiers;
        std::vector<int> stops;  // where each Tab from OK brings the focus
    } cases[] = {
        {"as created", set({}), 0, {kFirst, kRadioA, kRadioB, IDCANCEL, IDOK}},
        {"A set checked, B unchecked",
         set({{kRadioA, BST_CHECKED}, {kRadioB, BST_UNCHECKED}}),
         0,
         {kFirst, kRadioA, IDCANCEL, IDOK}},
        {"A set checked", set({{kRadioA, BST_CHECKED}}), 0, {kFirst, kRadioA, IDCANCEL, IDOK}},
        {"A, then B set checked",
         set({{kRadioA, BST_CHECKED}, {kRadioB, BST_CHECKED}}),
         0,
         {kFirst, kRadioB, IDCANCEL, IDOK}},
        {"B set checked, backwards",
         set({{kRadioB, BST_CHECKED}}),
         FrameworkTest::ModShift,
         {IDCANCEL, kRadioB, kFirst, IDOK}},
        {"B set unchecked", set({{kRadioB, BST_UNCHECKED}}), 0, {kFirst, kRadioA, IDCANCEL, IDOK}},
        {"B clicked", click(kRadioB), 0, {kFirst, kRadioB, IDCANCEL, IDOK}},
        {"B clicked, backwards",
         click(kRadioB),
         FrameworkTest::ModShift,
         {IDCANCEL, kRadioB, kFirst, IDOK}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> stops;
        FrameworkTest::QueueModalAction([&](CDialog& d) {
            c.prepare(d);
            PumpPending();
            d.GetDlgItem(IDOK)->SetFocus();
            for (std::size_t i = 0; i < c.stops.size(); ++i) {
                FrameworkTest::PressKey(VK_TAB, c.modifiers);
                PumpPending();
                CWnd* focus = CWnd::GetFocus();
                stops.push_back(focus != nullptr ? focus->GetDlgCtrlID() : 0);
            }
            d.EndDialog(IDOK);
        });
        CDialog dialog(kTabTemplate);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(stops, c.stops);
    }
}

TEST_F(FrameworkGui, DisablingTheFocusedControlLeavesTheFocusWithTheDialog) {
    CTestDlg dlg;
    const INT_PTR result = dlg.RunWith([](CTestDlg& d) {
        d.GetDlgItem(IDOK)->SetFocus();
        d.GetDlgItem(IDOK)->EnableWindow(FALSE);
        // With the focus on Cancel, the next Enter would press Cancel and close the dialog with
        // IDCANCEL.
        EXPECT_EQ(CWnd::GetFocus(), &d);     // not the next control (Cancel)
        FrameworkTest::PressKey(VK_RETURN);  // the default button is disabled: nothing
        EXPECT_TRUE(d.IsModalRunning());
        d.GetDlgItem(IDOK)->EnableWindow(TRUE);
        // The focus is still on the dialog itself, and Enter finds the default button again as
        // soon as that is enabled.
        FrameworkTest::PressKey(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(FrameworkGui, F1ReachesTheApplicationsHelp) {
    std::vector<std::string> opened;
    // The opener reads this by reference on each call, so changing it later changes the next
    // answer. With 33 the help counts as opened; the 2 set further down counts as a failure.
    int answer = 33;
    FrameworkTest::SetHelpOpener([&](const char* path) {
        opened.push_back(path);
        return answer;
    });
    CTestDlg dlg;
    dlg.RunWith([&](CTestDlg& d) {
        // The help command needs a main window here. The application object lives longer than this
        // dialog, so the pointer is cleared again before the body ends.
        AfxGetApp()->m_pMainWnd = &d;
        d.GetDlgItem(kNumber)->SetFocus();
        FrameworkTest::PressKey(VK_F1, FrameworkTest::ModShift);  // not plain F1: nothing
        EXPECT_TRUE(opened.empty());
        FrameworkTest::PressKey(VK_F1);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], AfxGetApp()->m_pszHelpFilePath);

        // A failure is told once its answer has come through the event loop.
        answer = 2;
        // Queued before the key, because the box opens later from the event loop and an unscripted
        // box fails the test.
        FrameworkTest::QueueMessageBoxAnswer(IDOK);
        FrameworkTest::PressKey(VK_F1);
        EXPECT_TRUE(FrameworkTest::MessageBoxes().empty()) << "not inside the key's handling";
        ASSERT_TRUE(
            FrameworkTest::PumpUntil([] { return !FrameworkTest::MessageBoxes().empty(); }));
        ASSERT_EQ(FrameworkTest::MessageBoxes().size(), 1u);
        const auto& box = FrameworkTest::MessageBoxes()[0];
        EXPECT_EQ(box.text, "Failed to launch help.");
        EXPECT_EQ(box.caption, AfxGetAppName());
        EXPECT_EQ(box.type, MB_ICONEXCLAMATION);
        AfxGetApp()->m_pMainWnd = nullptr;
    });
}

TEST_F(FrameworkGui, ARealMessageBoxInAHandlerKeepsTimersTicking) {
    FrameworkTest::ScriptMessageBoxes(false);
    CTestDlg dlg;
    int ticksAtOpen = -1, ticksAtClose = -1;
    std::string shownText;
    bool afterBox = false;
    dlg.onOther = [&] {
        dlg.MessageBox("Box open", "Caption", MB_OK);
        afterBox = true;
    };
    dlg.RunWith([&](CTestDlg& d) {
        d.SetTimer(5, 2, nullptr);
        const auto start = std::chrono::steady_clock::now();
        FrameworkTest::Every(5, [&] {
            const auto box = FrameworkTest::ShownMessageBox();
            if (!box) return true;
            if (ticksAtOpen < 0) {
                ticksAtOpen = d.timerTicks;
                shownText = box->text;
            }
            if (d.timerTicks >= ticksAtOpen + 3 ||
                std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
                ticksAtClose = d.timerTicks;
                FrameworkTest::AnswerShownMessageBox(IDOK);
                return false;
            }
            return true;
        });
        FrameworkTest::Click(d.GetDlgItem(kOther));  // returns when the box is closed
        d.KillTimer(5);
    });
    EXPECT_TRUE(afterBox);
    EXPECT_EQ(shownText, "Box open");
    ASSERT_GE(ticksAtOpen, 0);
    EXPECT_GE(ticksAtClose - ticksAtOpen, 3);
}

TEST_F(FrameworkGui, ModalDialogsStartFocusedCentredAndDisableTheirOwner) {
    CTestDlg unknown(nullptr, 4711);
    EXPECT_EQ(unknown.DoModal(), -1);

    CTestDlg endsEarly;
    endsEarly.onInit = [](CTestDlg& d) { d.EndDialog(42); };
    EXPECT_EQ(endsEarly.DoModal(), 42);

    CTestDlg outer;
    outer.RunWith([](CTestDlg& o) {
        EXPECT_EQ(CWnd::GetFocus(), o.GetDlgItem(IDOK));  // the first WS_TABSTOP control
        EXPECT_EQ(o.GetDlgItem(IDOK)->GetStyle() & WS_TABSTOP, static_cast<DWORD>(WS_TABSTOP));
        CRect window;
        o.GetWindowRect(&window);
        const CRect work = FrameworkTest::PrimaryWorkArea();
        EXPECT_LE(std::abs(window.left + window.Width() / 2 - (work.left + work.Width() / 2)), 1);
        EXPECT_LE(std::abs(window.top + window.Height() / 2 - (work.top + work.Height() / 2)), 1);
        EXPECT_TRUE(o.IsWindowEnabled());

        CTestDlg inner;  // no parent: owned by the dialog in front
        const INT_PTR result = inner.RunWith([&](CTestDlg& i) {
            EXPECT_FALSE(o.IsWindowEnabled());
            CRect innerRect, outerRect;
            i.GetWindowRect(&innerRect);
            o.GetWindowRect(&outerRect);
            EXPECT_LE(std::abs(innerRect.left + innerRect.Width() / 2 -
                               (outerRect.left + outerRect.Width() / 2)),
                      1);
            // A framework box is owned by the dialog in front and named after the application.
            FrameworkTest::QueueMessageBoxAnswer(IDOK);
            EXPECT_EQ(AfxMessageBox("Careful"), IDOK);
            const auto& box = FrameworkTest::MessageBoxes().back();
            EXPECT_EQ(box.owner, &i);
            EXPECT_EQ(box.caption, AfxGetAppName());
            EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
            i.EndDialog(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(o.IsWindowEnabled());
        EXPECT_EQ(inner.GetSafeHwnd(), nullptr);
    });
    EXPECT_EQ(outer.GetSafeHwnd(), nullptr);
    EXPECT_EQ(outer.m_probe.GetSafeHwnd(), nullptr);
}

TEST_F(FrameworkGui, ApplicationNameIsTheExecutablesFileName) {
    EXPECT_STREQ(AfxGetAppName(), "framework_gui");
    // The expected name has 18 characters, so this compares just the end of the path and leaves
    // the folder open.
    EXPECT_STREQ(AfxGetApp()->m_pszHelpFilePath + std::strlen(AfxGetApp()->m_pszHelpFilePath) - 18,
                 "framework_gui.html");
}

TEST_F(FrameworkGui, PushShowsValuesByTheExchangeKinds) {
    // The first two values are pushed; the others are the states the check box and the radios A
    // and B must then show. A radio value is a place in the group, counted from 0 over radios
    // only: A is 0 and B is 1.
    struct Case {
        int check, radio;
        int shownCheck;
        int checkedA, checkedB;
    } cases[] = {
        {1, 0, BST_CHECKED, 1, 0},
        {0, 1, BST_UNCHECKED, 0, 1},   // the push button between the radios does not count
        {5, -1, BST_UNCHECKED, 0, 0},  // a check value outside 0..2 shows as 0; -1 checks none
        {-3, 2, BST_UNCHECKED, 0, 0},  // place 2 is past the group: the next group's C stays
    };
    for (const Case& c : cases) {
        CTestDlg dlg;
        dlg.RunWith([&](CTestDlg& d) {
            // C belongs to the next group and starts checked, so a push that ran past the end of
            // the first group would show as C losing its check.
            Button(d, kRadioC)->SetCheck(BST_CHECKED);
            d.m_check = c.check;
            d.m_radio = c.radio;
            // The largest 32-bit unsigned value: formatted as signed it would show as -1.
            d.m_number = 4294967295u;
            d.m_text = "free text";
            d.UpdateData(FALSE);
            EXPECT_EQ(Button(d, kCheck)->GetCheck(), c.shownCheck);
            // A push also corrects the member: 5 is shown as unchecked and m_check becomes 0.
            EXPECT_EQ(d.m_check, c.shownCheck);
            EXPECT_EQ(Button(d, kRadioA)->GetCheck(), c.checkedA);
            EXPECT_EQ(Button(d, kRadioB)->GetCheck(), c.checkedB);
            EXPECT_EQ(Button(d, kRadioC)->GetCheck(), BST_CHECKED);
            EXPECT_EQ(TextOf(d, kNumber), "4294967295");
            EXPECT_EQ(TextOf(d, kText), "free text");
        });
    }
}

TEST_F(FrameworkGui, PullReadsControlsAndClicksChangeThemFirst) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        // White space around a number is ignored when it is read, while the plain text below keeps
        // its spaces.
        d.GetDlgItem(kNumber)->SetWindowText(" 42\t");
        d.GetDlgItem(kText)->SetWindowText("  kept as is ");
        // The clicks change the controls only; the members follow with the pull.
        FrameworkTest::Click(d.GetDlgItem(kCheck));
        FrameworkTest::Click(d.GetDlgItem(kRadioB));
        ASSERT_TRUE(d.UpdateData(TRUE));
        EXPECT_EQ(d.m_number, 42u);
        EXPECT_EQ(d.m_text, "  kept as is ");
        EXPECT_EQ(d.m_check, 1);
        EXPECT_EQ(d.m_radio, 1);

        FrameworkTest::Click(d.GetDlgItem(kRadioA));  // checks A, unchecks B
        FrameworkTest::Click(d.GetDlgItem(kRadioA));  // a checked auto radio stays checked
        ASSERT_TRUE(d.UpdateData(TRUE));
        EXPECT_EQ(d.m_radio, 0);
        // Unlike a click, SetCheck leaves the other radios alone, so none in the group is checked
        // and the pull gives -1.
        Button(d, kRadioA)->SetCheck(BST_UNCHECKED);
        ASSERT_TRUE(d.UpdateData(TRUE));
        EXPECT_EQ(d.m_radio, -1);

        // Each box's last reading is its own, and an unchanged text still sets its value.
        d.GetDlgItem(kFirst)->SetWindowText("5");
        d.GetDlgItem(kNumber)->SetWindowText("7");
        ASSERT_TRUE(d.UpdateData(TRUE));
        // The two texts are swapped. If the boxes shared one remembered reading, one of them would
        // get the other's value here.
        d.GetDlgItem(kFirst)->SetWindowText("7");
        d.GetDlgItem(kNumber)->SetWindowText("5");
        ASSERT_TRUE(d.UpdateData(TRUE));
        EXPECT_EQ(d.m_first, 7u);
        EXPECT_EQ(d.m_number, 5u);
        // The member changes while the box still shows 7, so a pull that skipped unchanged texts
        // would leave 99 in place.
        d.m_first = 99;
        ASSERT_TRUE(d.UpdateData(TRUE));
        EXPECT_EQ(d.m_first, 7u);
    });
}

TEST_F(FrameworkGui, AFailedPullReportsSelectsAndStops) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        d.m_number = 7;
        d.m_text = "before";
        d.UpdateData(FALSE);
        // The exchange runs in the order kFirst, kNumber, kText, so the bad text sits between one
        // good box and another.
        d.GetDlgItem(kFirst)->SetWindowText("15");
        d.GetDlgItem(kNumber)->SetWindowText("12x");
        d.GetDlgItem(kText)->SetWindowText("after");
        // The focus starts away from the bad box, so that its move there can be seen.
        d.GetDlgItem(IDOK)->SetFocus();

        CWnd* focusWhileOpen = nullptr;
        // The callback runs while the box is open, the only time when the focus during the message
        // can be read.
        FrameworkTest::QueueMessageBoxAnswer(IDOK, [&] { focusWhileOpen = CWnd::GetFocus(); });
        EXPECT_FALSE(d.UpdateData(TRUE));
        ASSERT_EQ(FrameworkTest::MessageBoxes().size(), 1u);
        const auto& box = FrameworkTest::MessageBoxes()[0];
        EXPECT_EQ(box.text, "Please enter a positive integer.");
        EXPECT_EQ(box.caption, AfxGetAppName());
        EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(focusWhileOpen, d.GetDlgItem(IDOK));  // the focus moves after the box
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(kNumber));
        int start = -1, end = -1;
        // All of the bad text "12x" is selected, from 0 to 3, ready to be typed over.
        Edit(d, kNumber)->GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 3);
        EXPECT_EQ(d.m_first, 15u);      // before the bad box: read
        EXPECT_EQ(d.m_number, 7u);      // the bad box's value stays
        EXPECT_EQ(d.m_text, "before");  // after it: untouched
        EXPECT_EQ(d.failures, std::vector<int>{kNumber});

        // Held back by the dialog: no box, the focus stays, the pull still fails.
        d.reportFailures = false;
        d.GetDlgItem(kOther)->SetFocus();
        EXPECT_FALSE(d.UpdateData(TRUE));
        EXPECT_EQ(FrameworkTest::MessageBoxes().size(), 1u);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(kOther));
        // The failure is still recorded for the dialog; only the message and the move of the focus
        // are held back.
        EXPECT_EQ(d.failures.size(), 2u);
    });
}

TEST_F(FrameworkGui, APullFailingInAPaintReportsOnceThePaintIsDone) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        d.m_number = 7;
        d.UpdateData(FALSE);
        d.GetDlgItem(kNumber)->SetWindowText("12x");
        d.GetDlgItem(IDOK)->SetFocus();
        PumpPending();
        d.pullFirst = true;

        bool paintingWhileOpen = true;
        FrameworkTest::QueueMessageBoxAnswer(IDOK, [&] {
            paintingWhileOpen = FrameworkTest::InsidePaint();
            d.pullFirst = false;  // this dialog would report every later pull again
        });
        d.m_probe.Invalidate();
        PumpPending();  // the loop paints it: its pre-translation pulls and fails
        EXPECT_EQ(d.m_number, 7u);
        ASSERT_TRUE(PumpUntil([] { return !FrameworkTest::MessageBoxes().empty(); }, 2000));
        PumpPending();
        EXPECT_FALSE(paintingWhileOpen);  // no modal loop inside the toolkit's painting
        ASSERT_EQ(FrameworkTest::MessageBoxes().size(), 1u);
        EXPECT_EQ(FrameworkTest::MessageBoxes()[0].text, "Please enter a positive integer.");
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(kNumber));
        int start = -1, end = -1;
        Edit(d, kNumber)->GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 3);
    });
}

// Handles are never reused: a call deferred with the handle of a window that
// has ended finds no window, though a new window was made meanwhile (one the
// allocator may well have given the ended window's memory).
TEST_F(FrameworkGui, ACallDeferredPastItsWindowsEndReachesNoLaterWindow) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        auto first = std::make_unique<CToolTipCtrl>();
        ASSERT_TRUE(first->Create(&d));
        const HWND ended = first->m_hWnd;
        struct Seen {
            bool ran = false;
            CWnd* reached = nullptr;
            BOOL alive = TRUE;
        };
        auto seen = std::make_shared<Seen>();  // outlives this body, if the call has not run
        FrameworkTest::Every(1, [seen, ended] {
            seen->ran = true;
            seen->reached = CWnd::FromHandle(ended);
            seen->alive = IsWindow(ended);
            return false;
        });
        first.reset();  // its window ends with it
        CToolTipCtrl second;
        ASSERT_TRUE(second.Create(&d));

        ASSERT_TRUE(PumpUntil([seen] { return seen->ran; }));
        EXPECT_NE(second.m_hWnd, ended);
        EXPECT_EQ(seen->reached, nullptr);
        EXPECT_FALSE(seen->alive);
        EXPECT_TRUE(IsWindow(second.m_hWnd));
        EXPECT_EQ(CWnd::FromHandle(second.m_hWnd), &second);
    });
}

// A window's end takes what depends on it along: the tooltip made for it
// goes first, its timers stop, and its dialog no longer lists it.
TEST_F(FrameworkGui, AWindowsEndTakesItsTooltipAndTimersAlong) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CWnd* control = d.GetDlgItem(kOther);
        ASSERT_NE(control, nullptr);
        CToolTipCtrl tip;
        ASSERT_TRUE(tip.Create(control));
        ASSERT_NE(control->SetTimer(7, 60000, nullptr), 0u);
        const HWND controlHwnd = control->m_hWnd;
        const HWND tipHwnd = tip.m_hWnd;
        CWnd stale;  // names the control's handle only, to ask the timer table
        stale.m_hWnd = controlHwnd;
        ASSERT_TRUE(FrameworkTest::IsTimerSet(&stale, 7));

        ASSERT_TRUE(control->DestroyWindow());
        EXPECT_EQ(CWnd::FromHandle(controlHwnd), nullptr);
        EXPECT_EQ(d.GetDlgItem(kOther), nullptr);
        EXPECT_FALSE(FrameworkTest::IsTimerSet(&stale, 7));
        EXPECT_FALSE(IsWindow(tipHwnd));
        EXPECT_EQ(tip.m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandle(tipHwnd), nullptr);
        EXPECT_EQ(d.GetDlgItem(kFirst)->GetParent(), &d);  // the other controls stay
        stale.m_hWnd = nullptr;
    });
}

// The serial tells a pull whether any control may read differently: whatever the user or the
// program changes in a control moves it, and what changes nothing leaves it, a push of the
// values the controls already show included.
TEST_F(FrameworkGui, TheContentSerialMovesWithEveryChangeOfAControlAndOnlyThen) {
    struct Case {
        const char* name;
        std::function<void(CTestDlg&)> act;
        bool changes;
    };
    const Case cases[] = {
        {"typed into an edit",
         [](CTestDlg& d) {
             Edit(d, kText)->SetFocus();
             FrameworkTest::PressKey('Q');
         },
         true},
        {"edit set by the program", [](CTestDlg& d) { Edit(d, kText)->SetWindowText("set"); },
         true},
        {"check box clicked", [](CTestDlg& d) { FrameworkTest::Click(d.GetDlgItem(kCheck)); },
         true},
        {"check box set by the program",
         [](CTestDlg& d) { Button(d, kCheck)->SetCheck(BST_CHECKED); }, true},
        {"radio button clicked", [](CTestDlg& d) { FrameworkTest::Click(d.GetDlgItem(kRadioB)); },
         true},
        {"the same values pushed again", [](CTestDlg& d) { d.UpdateData(FALSE); }, false},
        {"a pull", [](CTestDlg& d) { d.UpdateData(TRUE); }, false},
        {"a timer tick",
         [](CTestDlg& d) {
             d.SetTimer(7, 100, nullptr);
             ASSERT_TRUE(FrameworkTest::FireTimer(&d, 7));
             d.KillTimer(7);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameworkTest::UseManualTimers(true);
        CTestDlg dlg;
        dlg.RunWith([&](CTestDlg& d) {
            d.UpdateData(FALSE);
            PumpPending();
            const CString textBefore = TextOf(d, kText);
            const std::uint64_t before = AfxControlContentSerial();
            c.act(d);
            PumpPending();
            EXPECT_EQ(AfxControlContentSerial() != before, c.changes);
            if (!c.changes) return;
            // And what moved it reads differently.
            const int check = d.m_check, radio = d.m_radio;
            ASSERT_TRUE(d.UpdateData(TRUE));
            EXPECT_TRUE(d.m_text != textBefore || d.m_check != check || d.m_radio != radio);
        });
    }
}

// A pull runs no exchange when the last one went through and neither a control nor a bound
// value has changed since; whatever changed is read as a full pull would read it.
TEST_F(FrameworkGui, APullThatWouldChangeNothingIsLeftOutAndOnlyThen) {
    struct Case {
        const char* name;
        std::function<void(CTestDlg&)> act;
        bool exchanges;
        std::function<void(CTestDlg&)> expect;
    };
    const auto none = [](CTestDlg&) {};
    const Case cases[] = {
        {"nothing since a push", none, false, none},
        // Where the backend shows quick texts a frame at a time, the edits take them meanwhile.
        {"nothing since a push, some frames later",
         [](CTestDlg&) { FrameworkTest::PumpUntil([] { return false; }, 150); }, false, none},
        {"nothing since a pull", [](CTestDlg& d) { ASSERT_TRUE(d.UpdateData(TRUE)); }, false,
         none},
        {"a bound number changed by the program", [](CTestDlg& d) { d.m_number = 77; }, true,
         [](CTestDlg& d) { EXPECT_EQ(d.m_number, 5u); }},
        {"a bound text changed by the program", [](CTestDlg& d) { d.m_text = "other"; }, true,
         [](CTestDlg& d) { EXPECT_EQ(d.m_text, "words"); }},
        {"a radio choice changed by the program", [](CTestDlg& d) { d.m_radio = 0; }, true,
         [](CTestDlg& d) { EXPECT_EQ(d.m_radio, 1); }},
        {"typed into a box",
         [](CTestDlg& d) {
             Edit(d, kNumber)->SetFocus();
             Edit(d, kNumber)->SetSel(0, -1);
             FrameworkTest::PressKey('8');
             PumpPending();
         },
         true, [](CTestDlg& d) { EXPECT_EQ(d.m_number, 8u); }},
        {"a check state the box may not read back", [](CTestDlg& d) {
             d.m_check = BST_INDETERMINATE;
             d.UpdateData(FALSE);
         },
         true, none},
        {"a pull that failed",
         [](CTestDlg& d) {
             d.reportFailures = false;
             Edit(d, kNumber)->SetWindowText("x");
             EXPECT_FALSE(d.UpdateData(TRUE));
             Edit(d, kNumber)->SetWindowText("9");
         },
         true, [](CTestDlg& d) { EXPECT_EQ(d.m_number, 9u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDlg dlg;
        dlg.RunWith([&](CTestDlg& d) {
            d.m_number = 5;
            d.m_text = "words";
            d.m_radio = 1;
            d.UpdateData(FALSE);
            PumpPending();
            c.act(d);
            const int before = d.exchanges;
            EXPECT_TRUE(d.UpdateData(TRUE));
            EXPECT_EQ(d.exchanges != before, c.exchanges);
            c.expect(d);
        });
    }
}

TEST_F(FrameworkGui, PushLeavesAnUnchangedTextAloneAndAttachesOnce) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        EXPECT_EQ(d.m_probe.subclassCalls, 1);  // attached by the first exchange
        d.m_number = 55;
        d.UpdateData(FALSE);
        CEdit* edit = Edit(d, kNumber);
        edit->SetFocus();
        edit->SetSel(0, -1);
        d.UpdateData(FALSE);  // same text: not set again, so the selection stays
        int start = -1, end = -1;
        edit->GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 2);
        d.m_number = 56;
        d.UpdateData(FALSE);  // a new text replaces the old, selection and all
        edit->GetSel(start, end);
        EXPECT_EQ(start, end);
        EXPECT_EQ(TextOf(d, kNumber), "56");
        EXPECT_EQ(d.m_probe.subclassCalls, 1);

        // Setting the text a control already shows does nothing at all: not even a paint.
        d.GetDlgItem(IDOK)->SetFocus();  // no caret blinks in the edit
        PumpPending();
        for (CWnd* control :
             {static_cast<CWnd*>(edit), d.GetDlgItem(kOther), d.GetDlgItem(kGroupEnd)}) {
            CString same;
            control->GetWindowText(same);
            const int before = FrameworkTest::PaintCount(control);
            control->SetWindowText(same);
            PumpPending();
            EXPECT_EQ(FrameworkTest::PaintCount(control), before) << same.str();
        }
    });
}

// Texts that the program sets in quick succession (a run's click count) are shown a frame at
// a time, yet every reader gets the newest at once: the framework's own reads, a pull, and on
// Windows a question to the edit from outside the framework. The last text is painted when no
// other follows.
TEST_F(FrameworkGui, QuickTextsOfAnEditReadNewestAtOnceAndTheLastIsPainted) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CEdit* edit = Edit(d, kText);
        d.GetDlgItem(IDOK)->SetFocus();  // no caret blinks in the edit
        PumpPending();
        for (int i = 1; i <= 20; ++i) {
            const std::string text = "count " + std::to_string(i);
            SCOPED_TRACE(text);
            edit->SetWindowText(text.c_str());
            EXPECT_EQ(TextOf(d, kText), text.c_str());
            ASSERT_TRUE(d.UpdateData(TRUE));
            EXPECT_EQ(d.m_text, text.c_str());
#ifdef _WIN32
            if (i % 2 == 0) {
                wchar_t asked[32] = {};
                ::SendMessageW(edit->m_hWnd, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(asked));
                EXPECT_EQ(std::wstring(asked), std::wstring(text.begin(), text.end()));
            }
#endif
        }
        PumpPending();
        // A burst with no reader between: only the newest text can still be waiting.
        const int painted = FrameworkTest::PaintCount(edit);
        for (int i = 21; i <= 40; ++i) edit->SetWindowText(("count " + std::to_string(i)).c_str());
        EXPECT_TRUE(PumpUntil([&] { return FrameworkTest::PaintCount(edit) > painted; }));
        PumpPending();
        const int settled = FrameworkTest::PaintCount(edit);
        EXPECT_EQ(TextOf(d, kText), "count 40");
        // Shown already: nothing more comes for it.
        PumpPending();
        EXPECT_EQ(FrameworkTest::PaintCount(edit), settled);
    });
}

TEST_F(FrameworkGui, TimersAreReplacedClampedAndKilled) {
    FrameworkTest::UseManualTimers(true);
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        d.SetTimer(1, 500, nullptr);
        EXPECT_EQ(FrameworkTest::TimerPeriod(&d, 1), 500u);
        // The same ID replaces the running timer. Periods are held between 1 and 0x7FFFFFFF, the
        // largest signed 32-bit value.
        d.SetTimer(1, 0, nullptr);
        EXPECT_EQ(FrameworkTest::TimerPeriod(&d, 1), 1u);
        d.SetTimer(1, 0xFFFFFFFFu, nullptr);
        EXPECT_EQ(FrameworkTest::TimerPeriod(&d, 1), 0x7FFFFFFFu);
        EXPECT_TRUE(d.KillTimer(1));
        // One KillTimer is enough after three calls of SetTimer, so the earlier ones left no
        // second timer behind. Firing or killing it again reports FALSE.
        EXPECT_FALSE(FrameworkTest::IsTimerSet(&d, 1));
        EXPECT_FALSE(FrameworkTest::FireTimer(&d, 1));
        EXPECT_FALSE(d.KillTimer(1));
    });
}

}  // namespace
