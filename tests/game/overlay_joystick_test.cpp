// The real joystick taking the overlay's drawn stand-in's place, as the hub
// walker's level and the action player each ask for it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/node2d.hpp"
#include "game/overlay_api.hpp"
#include "support/silent_overlay.hpp"

namespace {

// This differs from the rest spot in both coordinates, so a joystick's position shows which of the
// two places it was given.
constexpr eng::Vec2 kStandInSpot{120.0, 500.0};
// Nothing in this overlay holds this spot; it is the place installJoystick must choose by itself.
constexpr eng::Vec2 kRestSpot{300.0, 638.0};

// An overlay whose parts stand where its path table says.
struct JoyOverlay : eng::Node2D, support::SilentOverlay {
    explicit JoyOverlay(bool standIn) : eng::Node2D("static") {
        make_child<eng::Node2D>("sanity");
        if (standIn) make_child<eng::Node2D>("Joystick")->set_position(kStandInSpot);
        make_child<eng::Node2D>("pause");
        make_child<eng::Node2D>("dialogue");
    }
    // The part is looked up by path on each call, so after an install it finds whichever node then
    // bears the joystick's name.
    eng::Node2D* levelPart(game::LevelPart p) override { return get_node_as<eng::Node2D>(game::levelPartPath(p)); }
    void emitEvent(const std::string&, const state::EventKey&, const state::EventKey&) override {}
    void playerSpeak(const std::string&, double) override {}
};

struct Case {
    const char* what;
    game::JoystickSpot spot;
    bool standIn;
    eng::Vec2 at;
    int index;  // among the overlay's children
};

TEST(OverlayJoystick, TakesTheStandInsPlaceWhereEachCallerWantsIt) {
    using S = game::JoystickSpot;
    const Case cases[] = {
        {"walker's level: at the stand-in, over everything", S::StandIn, true, kStandInSpot, 4},
        {"action player: at rest, just above the stand-in", S::Rest, true, kRestSpot, 2},
        {"walker's level, no stand-in: at rest, last", S::StandIn, false, kRestSpot, 3},
        {"action player, no stand-in: at rest, last", S::Rest, false, kRestSpot, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JoyOverlay ov(c.standIn);
        eng::Node2D* stand = ov.levelPart(game::LevelPart::Joystick);
        eng::Node2D* j = ov.installJoystick(std::make_unique<eng::Node2D>("made"), c.spot);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->name(), "Joystick");
        EXPECT_EQ(ov.levelPart(game::LevelPart::Joystick), j);
        EXPECT_EQ(j->get_position(), c.at);
        EXPECT_EQ(j->get_index(), c.index);
        if (stand) {
            EXPECT_EQ(ov.get_node("JoystickStandIn"), stand);
            EXPECT_FALSE(stand->visible);
        }
    }
}

TEST(OverlayJoystick, WithNoneMadeOnlyTheStandInGoes) {
    JoyOverlay ov(true);
    eng::Node2D* stand = ov.levelPart(game::LevelPart::Joystick);
    EXPECT_EQ(ov.installJoystick(nullptr, game::JoystickSpot::StandIn), nullptr);
    EXPECT_EQ(ov.levelPart(game::LevelPart::Joystick), nullptr);
    EXPECT_EQ(ov.get_node("JoystickStandIn"), stand);
    EXPECT_FALSE(stand->visible);
    EXPECT_EQ(ov.get_child_count(), 4);
}

}  // namespace
