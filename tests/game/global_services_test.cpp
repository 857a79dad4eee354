// The running game's services over the global node: rim light, the light
// test, the talk zoom and the relays of remarks and events to the overlay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "support/silent_overlay.hpp"
#include "engine/camera.hpp"
#include "engine/scene_tree.hpp"
#include "game/camera_api.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"
#include "game/object_api.hpp"
#include "state/global.hpp"
#include "support/global_fixture.hpp"
#include "support/fake_player.hpp"

using namespace state;

namespace {

// Keeps the events and remarks that reach it, so a test can tell a relayed call from a dropped
// one. The event keys are not recorded.
struct Overlay : eng::Node, support::SilentOverlay {
    Overlay() : eng::Node("static") {}
    std::vector<std::string> events;
    std::vector<std::pair<std::string, double>> said;
    void emitEvent(const std::string& e, const EventKey&, const EventKey&) override { events.push_back(e); }
    void playerSpeak(const std::string& m, double d) override { said.emplace_back(m, d); }
};

using Player = FakePlayer;

// A real camera node that is also the game's camera interface. Zooms and moves are written down
// instead of carried out, so tests read the request itself without running any frames.
struct Cam : eng::Camera2D, game::CameraApi {
    explicit Cam(std::string n = "camera") : eng::Camera2D(std::move(n)) {}
    bool animating = false;
    double z = 1.0;
    std::vector<std::pair<double, double>> zooms;
    eng::Vec2 target;
    bool shake(double, double, double, bool, bool) override { return true; }
    bool isAnimating() const override { return animating; }
    void setAnimating(bool on) override { animating = on; }
    void setTalkSmoothing(bool on, double) override { set_smoothing_enabled(on); }
    double currentZoom() const override { return z; }
    double defaultZoom() const override { return 1.0; }
    // The request is stored but z stays as it was, so currentZoom keeps answering 1.0 after a
    // zoom.
    void zoomTo(double zoom, double t) override { zooms.emplace_back(zoom, t); }
    // moveTo and animateTo write the same field, so the target tells where the camera was sent but
    // not by which of the two.
    void moveTo(eng::Vec2 w) override { target = w; }
    void animateTo(eng::Vec2 w) override { target = w; }
    eng::Vec2 screenCenter() const override { return get_camera_screen_center(); }
};

// Counts how often it is told that it stands in light.
struct Lit : eng::Node, game::LitObject {
    int pings = 0;
    void inLight() override { ++pings; }
};

TEST_F(GlobalFixture, RimLight) {
    eng::Node* level = addLevel();
    Player* p = level->make_child<Player>();
    // The box stays at the origin, so the player's position gives both the distance and the
    // direction of the light.
    auto* root = level->make_child<eng::Node2D>("box");
    root->material = std::make_shared<eng::Material>();
    struct C { const char* what; eng::Vec2 at; bool on; double intensity; double width; eng::Vec2 dir; };
    // The expected strength is 300 / distance, held to at most 2: at 150 it is 2, at 50 it would
    // be 6 and is cut to 2. The width is twice that strength less 2, so it is 2 at the cap and
    // about 0.007 at 299. The direction points from the box to the player with a length of 1.3.
    const C cases[] = {
        {"at max distance: off", {300, 0}, false, 0, 0, {}},
        {"half: doubled", {150, 0}, true, 2.0, 2.0, {1.3, 0}},
        {"nearer: doubled", {50, 0}, true, 2.0, 2.0, {1.3, 0}},
        {"just inside: width near 0", {299, 0}, true, 1.0 * 300 / 299, 2.0 * 300 / 299 - 2, {1.3, 0}},
        {"90 degrees", {0, 100}, true, 2.0, 2.0, {0, 1.3}},
        {"-90 degrees", {0, -100}, true, 2.0, 2.0, {0, -1.3}},
        {"-180 degrees", {-100, 0}, true, 2.0, 2.0, {-1.3, 0}},
    };
    for (const C& c : cases) {
        p->set_position(c.at);
        game::services().setRimLight(true, root, root, 1.0, 1.0);
        const eng::Material& m = *root->material;
        // The switch is stored in the material as a number, where anything but 0 means on.
        EXPECT_EQ(m.get_double("enabled") != 0.0, c.on) << c.what;
        // Once the light is off, the other parameters are not checked, as the row gives no
        // meaningful values for them.
        if (!c.on) continue;
        EXPECT_NEAR(m.get_double("intensity"), c.intensity, 1e-9) << c.what;
        EXPECT_NEAR(m.get_double("width"), c.width, 1e-9) << c.what;
        auto dir = std::get<eng::Vec2>(m.params.at("direction"));
        EXPECT_NEAR(dir.x, c.dir.x, 1e-9) << c.what;
        EXPECT_NEAR(dir.y, c.dir.y, 1e-9) << c.what;
    }
    // Throttled between 0 and 0.1 s.
    g->game.timeSinceRimLightUpdate = 0.05;
    // At 300 the light would go off, as the first row shows. It stays on from the last row because
    // the call falls within the throttle time and changes nothing.
    p->set_position({300, 0});
    game::services().setRimLight(true, root, root, 1.0, 1.0);
    EXPECT_NE(root->material->get_double("enabled"), 0.0);
    // Light off and not spectral: off.
    g->game.timeSinceRimLightUpdate = 0;
    // The player is only 10 away here, so it is the missing light and not the distance that turns
    // the rim off.
    g->game.playerLight = false;
    p->set_position({10, 0});
    game::services().setRimLight(true, root, root, 1.0, 1.0);
    EXPECT_EQ(root->material->get_double("enabled"), 0.0);
    // A spectral player lights the rim even with the light still out.
    p->spectral = true;
    game::services().setRimLight(true, root, root, 1.0, 1.0);
    EXPECT_NE(root->material->get_double("enabled"), 0.0);
}

// The question has a side effect: asking whether the object has light also calls its inLight, once
// per call here.
TEST_F(GlobalFixture, HasLightPingsTheObject) {
    Lit lit;
    EXPECT_TRUE(game::services().hasLight(&lit));
    EXPECT_EQ(lit.pings, 1);
}

TEST_F(GlobalFixture, TalkZoomAndItsReset) {
    eng::Node* level = addLevel();
    Player* p = level->make_child<Player>();
    p->set_position({100, 100});
    Cam* c = p->make_child<Cam>();
    c->make_current();
    // A reset counts only after a zoom has set shouldReset; before that it must not send the
    // camera a request.
    game::services().resetZoom();  // nothing to undo
    EXPECT_TRUE(c->zooms.empty());
    game::services().zoomTo({200, 300});
    EXPECT_TRUE(g->shouldReset);
    EXPECT_TRUE(c->animating);
    // The target is halfway between the player at [100, 100] and the given point [200, 300]: (100
    // + 200) / 2 = 150 and (100 + 300) / 2 = 200.
    EXPECT_EQ(c->target.x, 150);
    EXPECT_EQ(c->target.y, 200);
    ASSERT_EQ(c->zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(c->zooms[0].first, 0.85);
    // The reset sends the camera back to its default zoom of 1.0, ends the animating state and
    // clears the flag, so the next talk starts afresh.
    game::services().resetZoom();
    EXPECT_FALSE(c->animating);
    EXPECT_DOUBLE_EQ(c->zooms.back().first, 1.0);
    EXPECT_FALSE(g->shouldReset);
}

TEST_F(GlobalFixture, RelaysReachTheOverlayButNotInArcade) {
    eng::Node* level = addLevel();
    Overlay* o = level->make_child<Overlay>();
    game::services().emitEvent("cleared");
    game::services().playerSpeak("hm", 0.5);
    EXPECT_EQ(o->events, std::vector<std::string>{"cleared"});
    ASSERT_EQ(o->said.size(), 1u);
    // The overlay is still in the tree, so the unchanged count below comes from the mode alone.
    g->game.mode = Mode::Arcade;
    game::services().emitEvent("cleared");
    EXPECT_EQ(o->events.size(), 1u);
}

}  // namespace
