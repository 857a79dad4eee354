// The death screen of a generated level as a player sees it: its two texts
// stand inside the view, large enough to read on a phone, and cover neither
// the player's body nor the gate beside it, at the base view, a wide window
// and a short one, dying at the start gate and at the exit gate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/label.hpp"
#include "engine/renderer.hpp"
#include "engine/sprite.hpp"
#include "engine/view_scaler.hpp"
#include "level/end_gate.hpp"
#include "level/level.hpp"
#include "level/start_gate.hpp"
#include "level_scene_fixture.hpp"
#include "player/player.hpp"

namespace {

struct DeathView {
    const char* name;
    int w, h;
    bool atExit;  // the player dies by the exit gate, not where he came in
};
void PrintTo(const DeathView& v, std::ostream* os) { *os << v.w << "x" << v.h << (v.atExit ? " at the exit" : " at the start"); }

class DeathScreenTexts : public AllKindsLevelTest, public ::testing::WithParamInterface<DeathView> {
protected:
    void TearDown() override {
        eng::view_scaler().set_window_size(eng::ViewScaler::kBaseWidth, eng::ViewScaler::kBaseHeight);
        AllKindsLevelTest::TearDown();
    }
    player::Player* player() const { return level() ? dynamic_cast<player::Player*>(level()->getPlayerNode()) : nullptr; }
    bool introOver() const {
        lvl::Level* l = level();
        return l && l->startGate() && l->startGate()->ended && player() && !player()->is_frozen();
    }
    // A node-local rect as the camera shows it.
    eng::Rect2 onView(const eng::Node2D* n, eng::Rect2 r) const {
        auto* cam = eng::Camera2D::get_current(&tree);
        eng::Vec2 a = cam->world_to_screen(n->to_global(r.position));
        eng::Vec2 b = cam->world_to_screen(n->to_global(r.end()));
        eng::Vec2 c = cam->world_to_screen(n->to_global({r.end().x, r.position.y}));
        eng::Vec2 d = cam->world_to_screen(n->to_global({r.position.x, r.end().y}));
        eng::Vec2 lo{std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y})};
        eng::Vec2 hi{std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
        return {lo, hi - lo};
    }
    // The gate's leaf and its picture in the wall.
    std::vector<eng::Rect2> gateOnView(const eng::Node2D* gate, eng::Rect2 leaf, const char* picture) const {
        std::vector<eng::Rect2> out{onView(gate, leaf)};
        if (auto* s = gate->get_node_as<eng::Sprite>(picture); s && !s->texture.empty())
            out.push_back(onView(s, s->get_rect()));
        return out;
    }
    eng::Rect2 labelRect(const eng::Label* l) const {
        eng::Vec2 at = l->get_global_position();
        return {at, l->get_size()};
    }
};

TEST_P(DeathScreenTexts, ReadableInsideTheViewAndClearOfTheBodyAndTheGate) {
    const DeathView& c = GetParam();
    eng::view_scaler().set_window_size(c.w, c.h);
    global->game.mode = state::Mode::Arcade;
    global->game.theme = 0;
    global->game.currentSeed = 4242;
    ASSERT_TRUE(tree.change_scene("proc"));
    tree.step();
    for (int i = 0; i < kIntroSteps && !introOver(); ++i) tree.step();
    ASSERT_TRUE(introOver());
    lvl::Level* l = level();
    player::Player* p = player();
    const eng::Node2D* gate = nullptr;
    std::vector<eng::Rect2> gateRects;
    if (c.atExit) {
        lvl::EndGate* e = l->endGate();
        ASSERT_NE(e, nullptr);
        // Standing on the wall face in front of the exit.
        p->set_global_position(e->to_global({0.0, 24.0}));
        gate = e;
    } else {
        gate = l->startGate();
    }

    l->playerCaught();
    // Both texts are up 4 s in, the camera settled on the body.
    for (int i = 0; i < 245; ++i) tree.step();
    auto* title = dynamic_cast<eng::Label*>(l->overlayPart(lvl::Part::DeathTitle));
    auto* line = dynamic_cast<eng::Label*>(l->overlayPart(lvl::Part::DeathLine));
    ASSERT_TRUE(title && line);
    ASSERT_TRUE(title->is_visible_in_tree() && line->is_visible_in_tree());
    EXPECT_EQ(title->get_text(), "YOU DIED");

    if (c.atExit)
        gateRects = gateOnView(gate, {-48, -32, 96, 32}, "Sprite");
    else
        gateRects = gateOnView(gate, {-48, lvl::StartGate::WALL_FACE, 96, 32}, "wall");
    eng::Rect2 body = onView(p, {-32, -32, 64, 64});
    eng::Vec2 view = eng::view_scaler().view_size_f();
    eng::Rect2 viewRect{0, 0, view.x, view.y};
    ASSERT_TRUE(viewRect.intersects(body)) << "the camera lost the body";

    for (const eng::Label* lab : {title, line}) {
        SCOPED_TRACE(lab->name());
        eng::Rect2 r = labelRect(lab);
        // The text's own extent lies inside its rect, and the rect inside the view.
        EXPECT_LE(lab->get_content_size().x, r.size.x);
        EXPECT_LE(lab->get_content_size().y, r.size.y + 1.0);
        EXPECT_GE(r.position.x, 0.0);
        EXPECT_GE(r.position.y, 0.0);
        EXPECT_LE(r.end().x, view.x);
        EXPECT_LE(r.end().y, view.y);
        EXPECT_FALSE(r.intersects(body)) << "covers the body";
        for (const eng::Rect2& g : gateRects) EXPECT_FALSE(r.intersects(g)) << "covers the gate";
    }
    // Read on a phone at the base view's scale: no smaller than the sizes
    // the base view gives them.
    EXPECT_GE(title->get_font_size(), 44);
    EXPECT_GE(line->get_font_size(), 22);
    // The texts stand on a dark band, drawn beneath them: the title shows in
    // its own bright colour.
    auto* band = l->overlayNode()->get_node_as<eng::Node2D>("deathScreen/band");
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->visible);
    auto r = eng::Renderer::create_headless(int(view.x), int(view.y));
    r->render(tree);
    eng::Image im = r->read_pixels();
    ASSERT_FALSE(im.empty());
    // For a look at it: CLING_SHOT_DIR keeps the frame.
    if (const char* dir = std::getenv("CLING_SHOT_DIR"); dir && *dir) {
        EXPECT_TRUE(r->screenshot(std::string(dir) + "/death_texts_" + c.name + ".png"));
    }
    eng::Rect2 t = labelRect(title);
    int brightest = 0;
    for (int y = int(t.position.y); y < int(t.end().y); ++y)
        for (int x = int(t.position.x); x < int(t.end().x); ++x)
            brightest = std::max(brightest, int((im.at(x, y) >> 16) & 0xffu));
    EXPECT_GT(brightest, 200) << "the title is dimmed";
}

INSTANTIATE_TEST_SUITE_P(Views, DeathScreenTexts,
                         ::testing::Values(DeathView{"base_at_start", 416, 825, false},
                                           DeathView{"wide_at_start", 1200, 700, false},
                                           DeathView{"short_at_start", 416, 600, false},
                                           DeathView{"base_at_exit", 416, 825, true},
                                           DeathView{"wide_at_exit", 1200, 700, true},
                                           DeathView{"short_at_exit", 416, 600, true}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
