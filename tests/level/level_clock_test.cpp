// Every clock of the level in seconds ends on the exact 60 Hz step its time
// gives, in the order the step runs its tasks: no drift, no tolerance.
#include <functional>

#include "engine/animation_player.hpp"
#include "engine/sprite.hpp"
#include "level/start_gate.hpp"
#include "level/tracks.hpp"
#include "level_fixture.hpp"

namespace lvltest {
namespace {

class LevelClock;

// A clock started after the level has settled, the outcome that ends it,
// and the step (counted from the one after the start) it must come on.
struct ClockCase {
    const char* name;
    std::function<void(LevelClock&)> start;
    std::function<bool(LevelClock&)> done;
    int step;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class LevelClock : public LevelFixture, public ::testing::WithParamInterface<ClockCase> {
public:
    lvl::Level* lv() const { return level; }
    FakePlayer* pl() const { return player; }
    lvl::RoomDoor* dr() const { return door; }
    bool left() const { return hasLeft(); }
    bool isShown(lvl::Part part) const { return shown(part); }
    void killedBy(lvl::RoomDoor* d) { addMonster(d, nullptr, {100, 100})->die(); }
    lvl::EndGate* gate() {
        if (!gate_) gate_ = addEndGate();
        return gate_;
    }
    // The flicker's player, with the animation it plays.
    eng::AnimationPlayer* flicker() {
        if (!flicker_) {
            flicker_ = level->make_child<eng::AnimationPlayer>("anim");
            flicker_->add_animation("flicker", 0.5);
        }
        return flicker_;
    }

private:
    lvl::EndGate* gate_ = nullptr;
    eng::AnimationPlayer* flicker_ = nullptr;
};

bool isIdle(double v) { return v == lvl::Countdowns::IDLE; }

const ClockCase kClocks[] = {
    // The end countdown leaves on the step after it reaches 0.
    {"end_countdown_2s", [](LevelClock& t) { t.lv()->end(); }, [](LevelClock& t) { return t.left(); }, 121},
    {"exit_gate_end_2_25s", [](LevelClock& t) { t.lv()->end(0.25, false); },
     [](LevelClock& t) { return t.left(); }, 136},
    // The death screen: the reset without a tap on the step after 5 s; the
    // texts once below 2 s and 1 s are left (exactly 2 s left is not below).
    {"death_screen_reset_5s", [](LevelClock& t) { t.lv()->playerCaught(); },
     [](LevelClock& t) { return t.lv()->resetCount() == 1; }, 301},
    {"death_text_vozozid", [](LevelClock& t) { t.lv()->playerCaught(); },
     [](LevelClock& t) { return t.isShown(lvl::Part::DeathTitle); }, 181},
    {"death_text_zavazad", [](LevelClock& t) { t.lv()->playerCaught(); },
     [](LevelClock& t) { return t.isShown(lvl::Part::DeathLine); }, 241},
    // The victory screen: "conquered" once more than 1 s has passed, fully
    // opaque at 3.5 s, the end countdown on the step after 7 s.
    {"victory_conquered", [](LevelClock& t) { t.lv()->victory(); },
     [](LevelClock& t) { return t.isShown(lvl::Part::Conquered); }, 61},
    {"victory_opaque_3_5s", [](LevelClock& t) { t.lv()->victory(); },
     [](LevelClock& t) { return t.lv()->overlayPart(lvl::Part::VictoryScreen)->modulate.a >= 1.0f; }, 210},
    {"victory_ends_7s", [](LevelClock& t) { t.lv()->victory(); },
     [](LevelClock& t) { return !isIdle(t.lv()->countdowns().winScreen()); }, 421},
    // The boss death's last step calls victory.
    {"boss_death_5s",
     [](LevelClock& t) {
         t.lv()->make_child<eng::Node2D>("boss");
         t.lv()->bossDefeated();
     },
     [](LevelClock& t) { return !isIdle(t.lv()->countdowns().victoryScreen()); }, 300},
    // The hit-stop counts a quarter second of real time, slowed or not.
    {"hit_stop_slowed_0_25s", [](LevelClock& t) { t.lv()->slightPause(true); },
     [](LevelClock& t) { return isIdle(t.lv()->countdowns().pausedTime()); }, 15},
    {"hit_stop_0_25s", [](LevelClock& t) { t.lv()->slightPause(false); },
     [](LevelClock& t) { return isIdle(t.lv()->countdowns().pausedTime()); }, 15},
    // The chase track: in over 1 s, out over 2 s (stopped at the end).
    {"chase_in_1s", [](LevelClock& t) { t.lv()->setFadeInStealth(1.0); },
     [](LevelClock& t) { return t.lv()->fadeInStealth() == 0.0; }, 60},
    {"chase_out_2s",
     [](LevelClock& t) {
         lvl::track::play(t.lv()->get_node("stealth"));
         t.lv()->resetMusic();
     },
     [](LevelClock& t) { return !lvl::track::isPlaying(t.lv()->get_node("stealth")); }, 120},
    // A timed item effect runs out, then is dropped 4 s later.
    {"effect_runs_out_1s",
     [](LevelClock& t) {
         t.pl()->invisible = true;
         lvl::EffectRecord e;
         e.time = 1.0;
         e.effect = "invisibility";
         t.lv()->addEffect(e);
     },
     [](LevelClock& t) { return !t.pl()->invisible; }, 60},
    {"effect_dropped_4s_later",
     [](LevelClock& t) {
         lvl::EffectRecord e;
         e.time = 1.0;
         t.lv()->addEffect(e);
     },
     [](LevelClock& t) { return t.lv()->timedEffects().empty(); }, 300},
    // The lights flicker once the wait has passed (10 s drawn as the least).
    {"flicker_after_10s",
     [](LevelClock& t) {
         t.lv()->flickerLights(10.0);
         t.flicker();
     },
     [](LevelClock& t) { return t.flicker()->is_playing(); }, 601},
    // Doors: the unlock a second after the room's last monster died, and a
    // dashing player's report 0.2 s after he came into the lock area.
    {"door_unlock_1s", [](LevelClock& t) { t.killedBy(t.dr()); }, [](LevelClock& t) { return !t.dr()->locked(); },
     60},
    {"door_dash_report_0_2s", [](LevelClock& t) { t.dr()->enteredInDashCount = 0.2; },
     [](LevelClock& t) { return t.dr()->inLockArea; }, 12},
    // The exit gate opens 1 s after it is asked to.
    {"exit_gate_opens_1s", [](LevelClock& t) { t.gate()->open(false); }, [](LevelClock& t) { return t.gate()->isOpen(); },
     60},
};

TEST_P(LevelClock, EndsOnItsExactStep) {
    const ClockCase& c = GetParam();
    build();
    steps(2);
    c.start(*this);
    int at = stepsUntil([&] { return c.done(*this); }, 1000);
    EXPECT_EQ(at, c.step);
}

INSTANTIATE_TEST_SUITE_P(Level, LevelClock, ::testing::ValuesIn(kClocks),
                         [](const auto& i) { return std::string(i.param.name); });

using Clocks = LevelFixture;

// A thrown copy's trail lasts a quarter second: made and faded on the throw's
// step, gone on the 15th. It copies the item's picture.
TEST_F(Clocks, TrailFadesInAQuarterSecond) {
    build();
    steps(2);
    auto* item = level->make_child<FakeThrowable>();
    item->setTexture("rockthrow");
    item->set_position({100, 100});
    lvl::ThrownRecord rec;
    rec.item = item;
    rec.destination = {100, 5000};
    level->heldItems().launch(rec);
    steps(1);
    ASSERT_EQ(level->heldItems().trails().size(), 1u);
    auto* trail = dynamic_cast<eng::Sprite*>(level->heldItems().trails().front().get());
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->texture, "rockthrow");
    item->set_position(rec.destination);  // it lands: no more trails
    int n = stepsUntil([&] { return level->heldItems().trails().empty(); });
    EXPECT_EQ(n + 1, 15);
}

// The vision departure leaves past 3 s: on the step after 3 s exactly.
TEST_F(Clocks, VisionDepartureLeavesPastThreeSeconds) {
    lvl::StartGate* gate = nullptr;
    build([&](lvl::Level& l) {
        gate = addStartGate(l);
    });
    steps(2);
    gate->bladebackIntro = 0.0;
    int n = stepsUntil([&] { return level->countdowns().winScreen() != lvl::Countdowns::IDLE; });
    EXPECT_EQ(n, 181);
    EXPECT_EQ(gate->bladebackIntro, 99.0);
}

}  // namespace
}  // namespace lvltest
