// The player's clocks in seconds end on their exact step at 60 a second: a
// countdown of S seconds on step S x 60, a window of S seconds no longer
// holding on that step, a "more than S" test first holding on the step after.
#include <functional>

#include "engine/exact_clock.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "fixture.hpp"

namespace {

struct ClockCase {
    const char* name;
    double seconds;
    int step;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name << " " << c.seconds << " s"; }
std::string caseName(const ::testing::TestParamInfo<ClockCase>& info) {
    std::string n = std::string(info.param.name) + "_" + std::to_string(int(info.param.seconds * 1000)) + "ms";
    for (auto& ch : n)
        if (ch == ' ') ch = '_';
    return n;
}

class Clock : public fixture::Room {
protected:
    // The step (1-based) on which `ended` first holds, or -1.
    int endingStep(const std::function<bool()>& ended, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            steps(1);
            if (ended()) return i;
        }
        return -1;
    }
};

// ---- countdowns: each ends on the step its seconds fill -------------------------------------

class Countdowns : public Clock, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(Countdowns, EndOnTheirExactStep) {
    const ClockCase c = GetParam();
    const std::string name = c.name;
    giveInput();
    steps(40);  // past the first half second of the life
    std::function<bool()> ended;
    if (name == "invisibility eye") {
        // The eye's count of seconds hides when the item's time is out.
        player->becomeInvisible(c.seconds);
        auto* label = dynamic_cast<eng::Label*>(overlay->get_node("eye/Label"));
        ASSERT_NE(label, nullptr);
        ended = [label] { return !label->visible; };
    } else if (name == "shield hold") {
        player->shieldUp();
        player->drainSanity();
        ASSERT_TRUE(player->is_shielded());
        ended = [this] { return !player->is_shielded(); };
    } else if (name == "flight limit") {
        // A flight that cannot arrive (the boss-paused hang of slow time)
        // stops when DASH_MAX runs out.
        player->adjustPhysicsSpeed(true);
        player->dasher().setMaxFlight(c.seconds);
        player->dash({383.0, 400.0});
        ASSERT_TRUE(player->is_dashing());
        eng::Input::get().inject_touch(0, {200.0, 200.0}, true);
        ASSERT_TRUE(player->is_slowTime());
        ended = [this] { return !player->is_dashing(); };
    } else if (name == "head glance wait") {
        player->look().glanceIn(c.seconds);
        ended = [this] { return player->look().glanceTimeLeft() > 0.0; };
    } else if (name == "head glance") {
        player->look().glanceIn(fixture::kStep);
        steps(1);
        ASSERT_DOUBLE_EQ(player->look().glanceTimeLeft(), 0.5 - fixture::kStep);  // it turns on its first step
        ended = [this] { return eng::timeUp(player->look().glanceTimeLeft()); };
        EXPECT_EQ(endingStep(ended) + 1, c.step) << name;
        return;
    } else if (name == "floor brightening") {
        player->resetSpeed();
        ended = [this] { return eng::timeUp(player->slowTime().fadeOutLeft()); };
    } else {
        FAIL() << "no such clock " << name;
    }
    EXPECT_EQ(endingStep(ended), c.step) << name << " " << c.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Table, Countdowns,
                         ::testing::Values(ClockCase{"invisibility eye", 5.0, 300}, ClockCase{"invisibility eye", 1.0, 60},
                                           ClockCase{"invisibility eye", 0.5, 30}, ClockCase{"shield hold", 1.0, 60},
                                           ClockCase{"flight limit", 0.25, 15}, ClockCase{"flight limit", 0.5, 30},
                                           ClockCase{"flight limit", 1.0, 60}, ClockCase{"head glance wait", 4.0, 240},
                                           ClockCase{"head glance wait", 2.0, 120}, ClockCase{"head glance", 0.5, 30},
                                           ClockCase{"floor brightening", 1.0, 60}),
                         caseName);

TEST_F(Clock, TheEyeCountsWholeSecondsLeftWithoutDrift) {
    giveInput();
    player->becomeInvisible(5.0);
    auto* label = dynamic_cast<eng::Label*>(overlay->get_node("eye/Label"));
    ASSERT_NE(label, nullptr);
    // After k whole seconds the label reads 5 - k on that very step.
    for (int k = 1; k <= 4; ++k) {
        steps(60);
        EXPECT_EQ(label->get_text(), std::to_string(5 - k)) << "after " << k << " s";
    }
}

// ---- windows: a time of S seconds no longer counts on step S x 60 ---------------------------

struct WindowCase {
    const char* name;
    double seconds;
    int afterSteps;
    bool holds;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name << " after " << c.afterSteps << " steps"; }

class Windows : public Clock, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(Windows, NoLongerHoldOnTheStepThatFillsThem) {
    const WindowCase c = GetParam();
    const std::string name = c.name;
    const int n = c.afterSteps;
    giveInput();
    bool holds = false;
    if (name == "swipe") {
        // A fast drag n steps after the press is a swipe only inside the window.
        eng::Input::get().inject_touch(0, {200.0, 300.0}, true);
        steps(n);
        eng::Input::get().inject_drag(0, {200.0, 300.0 + 400.0});
        holds = player->touch().preDash();
    } else if (name == "quick retry") {
        // A swipe into his own wall is refused; one younger than the window is
        // tried again along its larger axis, down the wall: a dash.
        player->touch().forget();
        steps(n);
        player->dash(player->bodyPoint() + eng::Vec2{-40.0, 60.0});
        holds = player->is_dashing();
    } else if (name == "life grace") {
        // A catch this early in a life does nothing.
        player->reset();
        steps(n);
        player->drainSanity();
        holds = player->sanity() > 0.0;
    } else if (name == "turn back") {
        // A turn the other way waits while he stands.
        player->walker().turnedLately(1.0, 0.0);
        steps(n);
        player->walker().set_rot(1, 1, -1, player::ORIENTATION::North, player::POINTING::Right);
        holds = !player->is_turning();
    } else {
        FAIL() << "no such window " << name;
    }
    EXPECT_EQ(holds, c.holds) << name << " of " << c.seconds << " s after " << n << " steps";
}

INSTANTIATE_TEST_SUITE_P(Table, Windows,
                         ::testing::Values(WindowCase{"swipe", 2.0, 119, true}, WindowCase{"swipe", 2.0, 120, false},
                                           WindowCase{"quick retry", 0.4, 23, true},
                                           WindowCase{"quick retry", 0.4, 24, false},
                                           WindowCase{"life grace", 0.5, 29, true},
                                           WindowCase{"life grace", 0.5, 30, false},
                                           WindowCase{"turn back", 1.0, 59, true},
                                           WindowCase{"turn back", 1.0, 60, false}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             std::string n = std::string(info.param.name) + "_after_" + std::to_string(info.param.afterSteps);
                             for (auto& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// ---- "more than": the step that only reaches the time does not count -------------------------

TEST_F(Clock, StayingInSightCatchesOnceMoreThanATenthHasGathered) {
    std::vector<int> catches;
    int step = 0;
    eng::set_log_sink([&](const std::string& l) {
        if (l == "DS4") catches.push_back(step);
    });
    giveInput();
    player->corrupt();  // the catch itself does nothing: only its beat is counted
    player->heldInSight();
    for (step = 1; step <= 30; ++step) steps(1);
    eng::set_log_sink({});
    // 0.1 s gathered after 6 steps is not more: the 7th step's frame time makes it so.
    EXPECT_EQ(catches, (std::vector<int>{8, 15, 22, 29}));
}

}  // namespace
