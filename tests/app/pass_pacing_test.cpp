// Pacing and idling: the wait planned after each pass, the pace's schedule and its keys, and the loop
// waiting for a message while the picture stands still.
#include "app/pass_pacing.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "app/main_loop.h"
#include "session.h"

using namespace quorvex;
using namespace std::chrono_literals;

namespace {

const SteadyTime T0 = SteadyTime{} + 1000s;

} // namespace

TEST(PassPacing, PlansThePauseThePaceOrAWaitForInput)
{
    PassPacing unpaced, paced, recording;
    paced.passesPerSecond = 50;
    recording.passesPerSecond = 25;
    recording.keepDrawing = true;
    PacingClock clock;
    clock.nextPass = T0 + 20ms;
    struct Case {
        const char* name;
        const PassPacing& pacing;
        bool still;
        std::optional<SteadyTime> shownChangesAt;
        PassWaitKind kind;
        std::optional<SteadyTime> until;
    };
    const Case cases[] = {
        {"unpaced and moving: the described pause", unpaced, false, std::nullopt, PassWaitKind::Pause, {}},
        {"paced and moving: until the next pass is due", paced, false, std::nullopt, PassWaitKind::Until,
         T0 + 20ms},
        {"still: for input, however paced", paced, true, std::nullopt, PassWaitKind::ForEvent, {}},
        {"still with the hint showing: for input or the hint's end", unpaced, true, T0 + 5s,
         PassWaitKind::ForEvent, T0 + 5s},
        {"a recording keeps drawing at its pace", recording, true, std::nullopt, PassWaitKind::Until,
         T0 + 20ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PassWait wait = PlanPassWait(c.pacing, clock, c.still, c.shownChangesAt);
        EXPECT_EQ(wait.kind, c.kind);
        EXPECT_EQ(wait.until, c.until);
    }
}

TEST(PassPacing, PassesAreDueOnePeriodApartAndALateOneStartsAfresh)
{
    PassPacing pacing;
    pacing.passesPerSecond = 100;
    PacingClock clock;
    NotePassStart(clock, pacing, T0);
    EXPECT_EQ(clock.nextPass, T0 + 10ms);
    NotePassStart(clock, pacing, T0 + 10ms + 300us); // woken a little late: the schedule holds
    EXPECT_EQ(clock.nextPass, T0 + 20ms);
    NotePassStart(clock, pacing, T0 + 25ms); // a slow pass, under a period late: still no burst owed
    EXPECT_EQ(clock.nextPass, T0 + 30ms);
    NotePassStart(clock, pacing, T0 + 200ms); // far behind (a wait for input): from now
    EXPECT_EQ(clock.nextPass, T0 + 210ms);
    pacing.passesPerSecond.reset();
    NotePassStart(clock, pacing, T0 + 215ms);
    EXPECT_FALSE(clock.nextPass);
}

TEST(PassPacing, PageKeysDoubleAndHalveThePaceWithinItsRange)
{
    PacingClock clock;
    PassPacing pacing;
    // Unpaced, the keys start from the rate measured over the passes, not counting waits of a second
    // or more.
    NotePassStart(clock, pacing, T0);
    for (int i = 1; i <= 50; ++i)
        NotePassStart(clock, pacing, T0 + i * 5ms);
    NotePassStart(clock, pacing, T0 + 250ms + 3s);
    EXPECT_NEAR(clock.measuredRate, 200.0, 1.0);
    EXPECT_EQ(ChangePace(pacing, clock, 0.5), 100.0);
    EXPECT_EQ(ChangePace(pacing, clock, 0.5), 50.0);
    EXPECT_EQ(ChangePace(pacing, clock, 2.0), 100.0);

    pacing.passesPerSecond = 700;
    EXPECT_EQ(ChangePace(pacing, clock, 2.0), MAX_PACE);
    pacing.passesPerSecond = 1.5;
    EXPECT_EQ(ChangePace(pacing, clock, 0.5), MIN_PACE);
}

namespace {

// A window as the loop sees it: records every wait, and a message arrives whenever the loop waits for
// one (Esc here, so the run ends).
struct RecordingIo {
    std::vector<PassWaitKind> waits;
    std::deque<WindowEvent> queue;
    void Show(const ClientArea&) {}
    void Wait(const PassWait& wait)
    {
        waits.push_back(wait.kind);
        if (wait.kind == PassWaitKind::ForEvent)
            queue.push_back(WindowEvent{WindowEventKind::KeyDown, VK_ESCAPE});
    }
    void ChooseModel(Viewer&) {}
    void OpenModel(Viewer&) {}
    void OpenDropped(Viewer&, const std::vector<std::string>&) {}
    void SaveSnapshot(const ClientArea&) {}
    std::optional<WindowEvent> Poll()
    {
        if (queue.empty())
            return std::nullopt;
        const WindowEvent event = queue.front();
        queue.pop_front();
        return event;
    }
};

std::vector<PassWaitKind> WaitsOfARun(test::Session& run, const char* script, std::size_t passesBeforeEsc)
{
    EventScript events;
    EXPECT_TRUE(ParseEventScript(script, events).ok);
    RecordingIo io;
    // Nobody presses anything while the picture moves; after some passes Esc ends a moving run.
    for (std::size_t i = 0; i < passesBeforeEsc; ++i)
        io.queue.push_back(WindowEvent{WindowEventKind::KeyDown, VK_F10});
    io.queue.push_back(WindowEvent{WindowEventKind::KeyDown, VK_ESCAPE});
    RunMainLoop(*run.viewer, events, io, std::nullopt);
    return io.waits;
}

} // namespace

TEST(PassPacing, TheLoopWaitsForInputOnlyWhileThePictureStandsStill)
{
    using enum PassWaitKind;
    {
        SCOPED_TRACE("turning: every pass pauses and draws");
        test::Session run;
        EXPECT_EQ(WaitsOfARun(run, "", 2), (std::vector{Pause, Pause, Pause, Pause}));
    }
    {
        SCOPED_TRACE("F11 stops the turning; the pass after it draws the still picture, then the loop waits");
        test::Session run;
        std::vector<PassWaitKind> waits = WaitsOfARun(run, "key F11", 100);
        ASSERT_GE(waits.size(), 3u);
        EXPECT_EQ(waits[0], Pause); // the script still had F11 to deliver
        EXPECT_EQ(waits[1], ForEvent);
    }
    const struct {
        const char* name;
        const char* script;
    } moving[] = {
        {"fading trails", "key F11\nkey F1"},
        {"a left drag held", "key F11\nldown 100 100"},
        {"a right drag held", "key F11\nrdown 100 100"},
        {"a node dragged", "key F2\nkey F2\nkey F11\nldown 512 245"},
    };
    for (const auto& m : moving) {
        SCOPED_TRACE(m.name);
        test::Session run;
        const std::vector<PassWaitKind> waits = WaitsOfARun(run, m.script, 3);
        EXPECT_EQ(std::count(waits.begin(), waits.end(), ForEvent), 0);
    }
    {
        SCOPED_TRACE("a recording keeps drawing");
        test::Session run;
        run.viewer->pacing.keepDrawing = true;
        const std::vector<PassWaitKind> waits = WaitsOfARun(run, "key F11", 3);
        EXPECT_EQ(std::count(waits.begin(), waits.end(), ForEvent), 0);
    }
}
