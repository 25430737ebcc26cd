#include <gtest/gtest.h>

#include "core_fixture.h"

namespace {

// Idle: no run yet; Stopped: idle after a run.
enum class State { Idle, Stopped, Running, Paused };
enum class Event { Start, Tick, TickReachingLimit, TickAtLimit, Stop, Pause };

struct TransitionCase {
    const char* name;
    State from;
    Event event;
    bool listed;  // the table lists points
    State to;
    const char* box;  // the box shown by the event, or null
    int clicks;       // button presses made by the event
};

const TransitionCase kTransitions[] = {
    {"IdleStartNoPoint", State::Idle, Event::Start, false, State::Idle, "No Point.", 0},
    {"IdleStart", State::Idle, Event::Start, true, State::Running, nullptr, 1},
    {"StoppedStart", State::Stopped, Event::Start, true, State::Running, nullptr, 1},
    {"PausedStartNoPoint", State::Paused, Event::Start, false, State::Paused, "No Point.", 0},
    {"PausedStartResumes", State::Paused, Event::Start, true, State::Running, nullptr, 1},
    {"RunningStart", State::Running, Event::Start, true, State::Running, nullptr, 0},
    {"RunningTick", State::Running, Event::Tick, true, State::Running, nullptr, 1},
    {"RunningTickReachingLimit", State::Running, Event::TickReachingLimit, true, State::Idle,
     nullptr, 1},
    {"RunningTickAtLimit", State::Running, Event::TickAtLimit, true, State::Idle, nullptr, 0},
    {"RunningStop", State::Running, Event::Stop, true, State::Idle, nullptr, 0},
    {"RunningPause", State::Running, Event::Pause, true, State::Paused,
     "Program has been paused. Click [Start] to restart", 0},
    // Before any run there is nothing to pause, nor to resume later.
    {"IdlePause", State::Idle, Event::Pause, true, State::Idle, nullptr, 0},
    {"StoppedPause", State::Stopped, Event::Pause, true, State::Paused, nullptr, 0},
    {"IdleStop", State::Idle, Event::Stop, true, State::Idle, nullptr, 0},
    {"PausedStop", State::Paused, Event::Stop, true, State::Paused, nullptr, 0},
    {"PausedPause", State::Paused, Event::Pause, true, State::Paused, nullptr, 0},
};

class RunTransitionTest : public CoreTest, public ::testing::WithParamInterface<TransitionCase> {};

int Presses(const std::vector<std::string>& log) {
    int n = 0;
    // A rfind from position 0 is a prefix test, so "down left" and "down right" each add one while
    // moves and releases add none.
    for (const auto& e : log) n += e.rfind("down", 0) == 0;
    return n;
}

TEST_P(RunTransitionTest, FollowsTheStateTable) {
    const TransitionCase& c = GetParam();
    CaptureAt(10, 10);
    CaptureAt(20, 20);
    if (c.from != State::Idle) run.Start();
    if (c.from == State::Stopped) run.Stop();
    if (c.from == State::Paused) run.Pause();
    if (!c.listed) ClearPoints();
    ASSERT_EQ(run.IsRunning(), c.from == State::Running);
    ASSERT_EQ(run.IsPaused(), c.from == State::Paused);
    host.boxes.clear();
    host.log.clear();

    switch (c.event) {
        case Event::Start:
            run.Start();
            break;
        case Event::Tick:
            run.Tick(IDT_RUN);
            break;
        case Event::TickReachingLimit:  // the second click of a limit of two
            SetStopClicks(2);
            run.Tick(IDT_RUN);
            break;
        case Event::TickAtLimit:  // one click made, and the limit is one
            SetStopClicks(1);
            run.Tick(IDT_RUN);
            break;
        case Event::Stop:
            run.Stop();
            break;
        case Event::Pause:
            run.Pause();
            break;
    }

    EXPECT_EQ(run.IsRunning(), c.to == State::Running);
    EXPECT_EQ(run.IsPaused(), c.to == State::Paused);
    EXPECT_EQ(host.timers.count(IDT_RUN), c.to == State::Running ? 1u : 0u);
    EXPECT_EQ(host.runControlsEnabled, c.to != State::Running);
    EXPECT_EQ(Presses(host.log), c.clicks);
    if (c.box) {
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, c.box);
    } else {
        EXPECT_TRUE(host.boxes.empty());
    }
    if (c.from == c.to && c.clicks == 0 && !c.box) {
        // Nothing but the pull happens.
        EXPECT_TRUE(host.log.empty());
    }
}

// GoogleTest needs each generated name to be unique and made of letters and digits, so a new row
// needs its own such name.
INSTANTIATE_TEST_SUITE_P(Core, RunTransitionTest, ::testing::ValuesIn(kTransitions),
                         [](const auto& info) { return std::string(info.param.name); });

using RunTest = CoreTest;

TEST_F(RunTest, NoPointBoxHasItsCaptionAndIconAndChangesNothing) {
    run.Start();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, std::optional<std::string>("Check List"));
    EXPECT_EQ(host.boxes[0].icon, BoxIcon::Error);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_TRUE(host.Clicks().empty());
    EXPECT_EQ(host.pulls, 0);
}

// A point captured on the top row or left of the primary screen is listed, so it is clicked.
TEST_F(RunTest, ACapturedEdgePointIsClickedLikeAnyListedPoint) {
    CaptureAt(0, 250);
    CaptureAt(-20, 5);
    run.Start();
    run.Tick(IDT_RUN);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.Clicks(), (std::vector<std::string>{"move 0,250", "down left", "up left",
                                                       "move -20,5", "down left", "up left"}));
}

TEST_F(RunTest, StartClicksSlotZeroAtOnceThenTicksCycleThroughThreePoints) {
    CaptureAt(300, 40);
    CaptureAt(5, 6);
    CaptureAt(10, 20);
    host.controls.interval = 250;  // typed by the user
    run.Start();
    EXPECT_EQ(host.controls.clickCount, 1u);
    EXPECT_EQ(host.timers[IDT_RUN], 250u);
    EXPECT_EQ(host.enableCalls, std::vector<bool>{false});
    // The click by Start plus six ticks makes seven, on slots 0, 1, 2, 0, 1, 2, 0.
    for (int i = 0; i < 6; ++i) run.Tick(IDT_RUN);
    const std::vector<std::string> expected = {
        "move 300,40", "down left", "up left", "move 5,6",    "down left", "up left",
        "move 10,20",  "down left", "up left", "move 300,40", "down left", "up left",
        "move 5,6",    "down left", "up left", "move 10,20",  "down left", "up left",
        "move 300,40", "down left", "up left"};
    EXPECT_EQ(host.Clicks(), expected);
    EXPECT_EQ(host.controls.clickCount, 7u);
}

TEST_F(RunTest, OnePointIsClickedByStartAndEveryTick) {
    CaptureAt(8, 9);
    run.Start();
    run.Tick(IDT_RUN);
    run.Tick(IDT_RUN);
    EXPECT_EQ(host.Clicks(),
              (std::vector<std::string>{"move 8,9", "down left", "up left", "move 8,9", "down left",
                                        "up left", "move 8,9", "down left", "up left"}));
}

TEST_F(RunTest, ACaptureDuringARunIsReachedByTheCycle) {
    CaptureAt(1, 1);
    CaptureAt(2, 2);
    run.Start();        // slot 0
    run.Tick(IDT_RUN);  // slot 1
    CaptureAt(3, 3);    // count 3, r stays 1: the cycle is now at slot 2
    // The slot is the count less r: 3 - 1 = 2. The cycle therefore counts as being at its end, and
    // the next three ticks go to slots 0, 1 and 2.
    run.Tick(IDT_RUN);
    run.Tick(IDT_RUN);
    run.Tick(IDT_RUN);
    EXPECT_EQ(host.Clicks(), (std::vector<std::string>{
                                 "move 1,1", "down left", "up left", "move 2,2", "down left",
                                 "up left", "move 1,1", "down left", "up left", "move 2,2",
                                 "down left", "up left", "move 3,3", "down left", "up left"}));
}

TEST_F(RunTest, ButtonSettingIsTakenAtEachTick) {
    CaptureAt(4, 4);
    run.Start();
    host.controls.button = 1;
    run.Tick(IDT_RUN);
    // With -1 the cursor still moves to the point, but no button is pressed.
    host.controls.button = -1;
    run.Tick(IDT_RUN);
    EXPECT_EQ(host.Clicks(),
              (std::vector<std::string>{"move 4,4", "down left", "up left", "move 4,4",
                                        "down right", "up right", "move 4,4"}));
}

TEST_F(RunTest, OtherTimersDoNothing) {
    CaptureAt(4, 4);
    run.Start();
    host.log.clear();
    run.Tick(IDT_RUN + 1);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(run.m_nClickCount, 1u);
}

// The run ends with the click that reaches the limit, not a period later.
TEST_F(RunTest, ClickLimitEndsTheRunWithItsLastClick) {
    for (std::uint32_t limit : {1u, 3u}) {
        SCOPED_TRACE(limit);
        // Both limits share one fixture, so points and records from the first pass must go before
        // the second.
        ClearPoints();
        host.log.clear();
        host.enableCalls.clear();
        CaptureAt(6, 7);
        SetStopClicks(limit);
        host.clock = 100;
        run.Start();
        // Start made click one, so the loop begins at two and does not run at all for a limit of
        // one.
        for (std::uint32_t click = 2; click <= limit; ++click) {
            EXPECT_TRUE(run.IsRunning()) << "before click " << click;
            host.clock += 1;
            run.Tick(IDT_RUN);
        }
        EXPECT_FALSE(run.IsRunning());
        EXPECT_EQ(Presses(host.log), static_cast<int>(limit));
        EXPECT_EQ(host.controls.clickCount, limit);
        // Only ticks write the elapsed text, so a limit of one leaves it empty. With a limit of
        // three, two ticks one second apart give "00:00:02", which shows that the final tick still
        // updates it.
        EXPECT_EQ(host.controls.elapsed, limit == 1 ? "" : "00:00:0" + std::to_string(limit - 1));
        EXPECT_EQ(host.timers.count(IDT_RUN), 0u);
        EXPECT_TRUE(host.runControlsEnabled);
        // A limit of one never starts the timer or takes the controls away.
        if (limit == 1) {
            EXPECT_EQ(host.log, (std::vector<std::string>{"move 6,7", "down left", "up left"}));
            EXPECT_TRUE(host.enableCalls.empty());
        }
    }
}

TEST_F(RunTest, MinuteLimitEndsTheRunAtTheFirstTickWithThatManyWholeMinutes) {
    struct Case {
        std::uint32_t minutes;
        std::int64_t lastRunningTick;  // seconds since start
        std::int64_t stoppingTick;
    };
    // At 59 seconds no whole minute has passed, and at 60 one has. The largest limit is still far
    // off after 1000000 seconds, or 16666 whole minutes; its stopping tick of 0 means the test
    // stops that run by hand.
    for (const Case& c : {Case{1, 59, 60}, Case{60, 3599, 3600}, Case{4294967295u, 1000000, 0}}) {
        SCOPED_TRACE(c.minutes);
        ClearPoints();
        CaptureAt(6, 7);
        SetStopMinutes(c.minutes);
        host.clock = 1000;
        run.Start();
        host.clock = 1000 + c.lastRunningTick;
        run.Tick(IDT_RUN);
        EXPECT_TRUE(run.IsRunning());
        if (c.stoppingTick == 0) {
            run.Stop();
            continue;
        }
        host.log.clear();
        host.clock = 1000 + c.stoppingTick;
        run.Tick(IDT_RUN);
        EXPECT_FALSE(run.IsRunning());
        EXPECT_EQ(Presses(host.log), 0);
        // The two clicks are from Start and the last running tick; time is checked before
        // clicking, so the stopping tick adds none.
        EXPECT_EQ(host.controls.clickCount, 2u);
    }
}

TEST_F(RunTest, ElapsedTextFollowsTheTicksAndStopKeepsTheLastPushedValues) {
    CaptureAt(6, 7);
    host.clock = 100;
    run.Start();
    EXPECT_EQ(host.controls.elapsed, "");
    host.clock = 165;
    run.Tick(IDT_RUN);
    EXPECT_EQ(host.controls.elapsed, "00:01:05");
    run.m_nClickCount = 99;  // a stop takes the fields back from the controls
    run.Stop();
    EXPECT_EQ(run.m_nClickCount, 2u);
    EXPECT_EQ(run.m_strElapsed, "00:01:05");
}

TEST_F(RunTest, PauseThenStartResumesOnTheSameSlotWithCountAndStartTime) {
    CaptureAt(1, 1);
    CaptureAt(2, 2);
    CaptureAt(3, 3);
    host.clock = 10;
    run.Start();        // slot 0
    run.Tick(IDT_RUN);  // slot 1
    run.Pause();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, std::nullopt);
    EXPECT_EQ(host.boxes[0].icon, BoxIcon::None);
    host.log.clear();
    host.clock = 200;
    // Resuming clicks slot 1 again rather than moving on to slot 2, and the count goes from 2 to
    // 3.
    run.Start();
    EXPECT_EQ(host.Clicks(), (std::vector<std::string>{"move 2,2", "down left", "up left"}));
    EXPECT_EQ(host.controls.clickCount, 3u);
    run.Tick(IDT_RUN);
    // The start time survives the pause and the paused time counts: 200 - 10 = 190 seconds, or
    // 3:10.
    EXPECT_EQ(host.controls.elapsed, "00:03:10");
}

TEST_F(RunTest, StopAfterPauseStillResumesButStopAloneStartsAfresh) {
    CaptureAt(1, 1);
    CaptureAt(2, 2);
    run.Start();
    run.Tick(IDT_RUN);
    run.Stop();
    host.log.clear();
    run.Start();  // fresh: slot 0, count 1
    EXPECT_EQ(host.Clicks().front(), "move 1,1");
    EXPECT_EQ(host.controls.clickCount, 1u);
    run.Pause();
    run.Stop();
    host.log.clear();
    run.Start();  // resumes
    EXPECT_EQ(host.Clicks().front(), "move 1,1");
    // Slot 0 would be clicked by a fresh start too; the count of 2 is what proves that the run
    // resumed.
    EXPECT_EQ(host.controls.clickCount, 2u);
}

// A stray Pause before any run (it is global) leaves the next Start a fresh one: the elapsed
// time counts from that Start, and a minute limit counts from there too.
TEST_F(RunTest, APauseBeforeAnyRunIsNoPauseOfARun) {
    CaptureAt(1, 1);
    CaptureAt(2, 2);
    SetStopMinutes(1);
    host.clock = 43200;  // 12:00:00 of the first day
    run.Pause();
    EXPECT_FALSE(run.IsPaused());
    host.clock = 43230;
    run.Start();
    host.clock = 43260;
    run.Tick(IDT_RUN);
    EXPECT_TRUE(run.IsRunning());
    EXPECT_EQ(host.controls.elapsed, "00:00:30");
    EXPECT_EQ(host.controls.clickCount, 2u);
    EXPECT_EQ(host.Clicks(), (std::vector<std::string>{"move 1,1", "down left", "up left",
                                                       "move 2,2", "down left", "up left"}));

    // A Pause after that run, once it was stopped, still resumes it.
    run.Stop();
    run.Pause();
    EXPECT_TRUE(run.IsPaused());
    host.log.clear();
    run.Start();
    EXPECT_EQ(host.Clicks().front(), "move 2,2");
    EXPECT_EQ(host.controls.clickCount, 3u);
}

TEST_F(RunTest, StopOrPauseArrivingInsideThePauseBoxFindTheRunStopped) {
    CaptureAt(1, 1);
    run.Start();
    // The hook calls back into the controller while the box is open. The run must already be
    // marked as stopped by then, or the inner Pause would show a second box.
    host.duringBox = [this] {
        run.Stop();
        run.Pause();
    };
    run.Pause();
    EXPECT_FALSE(run.IsRunning());
    EXPECT_TRUE(run.IsPaused());
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_TRUE(host.runControlsEnabled);
}

// The cycle stays within the table whatever happens to it between ticks.
TEST_F(RunTest, CycleStaysWithinTheTable) {
    CaptureAt(1, 1);
    CaptureAt(2, 2);
    CaptureAt(3, 3);

    // Pause while idle before any run, then Start: the cycle begins at slot 0.
    run.Pause();
    // Paused is set here without any cycle to resume, so Start must still find a valid slot.
    run.Start();
    EXPECT_EQ(host.Clicks().front(), "move 1,1");

    // A clear and new captures during a run: the next tick restarts at slot 0.
    run.Tick(IDT_RUN);  // slot 1
    run.Tick(IDT_RUN);  // slot 2, r = 1
    run.Tick(IDT_RUN);  // slot 0, r = 3
    // The count drops to 1 while r is still 3, and 1 - 3 would give slot -2, so the next tick has
    // to begin the cycle anew.
    ClearPoints();
    CaptureAt(7, 7);
    host.log.clear();
    run.Tick(IDT_RUN);
    run.Tick(IDT_RUN);
    EXPECT_EQ(host.Clicks(), (std::vector<std::string>{"move 7,7", "down left", "up left",
                                                       "move 7,7", "down left", "up left"}));

    // A clear during a pause: the resume begins at the first new point.
    run.Pause();
    ClearPoints();
    CaptureAt(9, 9);
    host.log.clear();
    run.Start();
    EXPECT_EQ(host.Clicks().front(), "move 9,9");
}

TEST_F(RunTest, ATickWithAnEmptyTableClicksNothingAndEndsTheRun) {
    CaptureAt(1, 1);
    run.Start();
    // Start's check for a point has already passed, so the tick must notice the empty table itself
    // rather than click at (0, 0).
    ClearPoints();
    host.log.clear();
    run.Tick(IDT_RUN);
    EXPECT_TRUE(host.Clicks().empty());
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(host.timers.count(IDT_RUN), 0u);
    EXPECT_TRUE(host.runControlsEnabled);
}

TEST(ElapsedText, FormatsHoursMinutesSecondsWithoutDays) {
    // Hours wrap at 24, so 90000 seconds, or 25 hours, show as 01:00:00. Negative times divide
    // towards zero and each part keeps its sign: -65 gives -1 minute and -5 seconds.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"},    {59, "00:00:59"},    {61, "00:01:01"},
        {3661, "01:01:01"}, {86399, "23:59:59"}, {90000, "01:00:00"},
        {-5, "00:00:-5"},   {-65, "00:-1:-5"},   {-3725, "-1:-2:-5"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatElapsed(seconds), text) << seconds;
}

}  // namespace
