// The travel map: every route of the story walks from its place to its
// destination the right way round, the trail and the perspective follow the
// marker, and the story moves on once the destination's name has shown.
#include "engine/animation_player.hpp"
#include "engine/camera.hpp"
#include "engine/sprite.hpp"
#include "game/overlay_api.hpp"
#include "game/types.hpp"
#include "story/travel_map.hpp"
#include "story_fixture.hpp"

namespace storytest {
namespace {

using story::TravelMap;

class MapTest : public StoryTest {
protected:
    TravelMap* openMap(const std::string& chapter) {
        at(entryOf(tables(), "map"));
        game->game().chapter = chapter;  // the route under test, whichever entry names it
        game->open("map");
        return game->scene<TravelMap>();
    }
    eng::Node2D* marker(TravelMap* m) { return m->get_node_as<eng::Node2D>("marker"); }
};

TEST_F(MapTest, EveryRouteWalksFromItsPlaceToItsDestination) {
    for (const story::MapRoute& r : story::mapRoutes()) {
        SCOPED_TRACE(r.chapter);
        TravelMap* m = openMap(r.chapter);
        ASSERT_NE(m, nullptr);
        const story::MapPlace* from = story::mapPlace(r.from);
        const story::MapPlace* to = story::mapPlace(r.to);
        EXPECT_EQ(marker(m)->get_position(), *from->markerStart);
        EXPECT_EQ(m->currentChapter(), r.animation);
        EXPECT_EQ(m->reverse(), r.reverse);
        EXPECT_EQ(m->label(), m->get_node(r.to));
        eng::NodeRef<TravelMap> ref(m);

        game->steps(framesFor(TravelMap::START_IN));
        ASSERT_TRUE(m->started());
        auto* anim = m->get_node_as<eng::AnimationPlayer>("anim");
        EXPECT_EQ(anim->current_animation(), r.animation);
        EXPECT_EQ(anim->get_playing_speed() < 0.0, r.reverse);
        EXPECT_EQ(m->allDots().size(), 1u) << "the first dot at the start";

        // The walk ends on the destination (nuke has no start of its own: the route's end).
        int walked = game->stepsUntil([&] { return m->exitIn() > 0.0; }, framesFor(30.0));
        ASSERT_GT(walked, 0);
        if (to->markerStart) {
            EXPECT_NEAR(marker(m)->get_position().distance_to(*to->markerStart), 0.0, 1e-6);
        }
        EXPECT_GT(m->allDots().size(), 4u) << "a trail behind the marker";
        auto* cam = m->get_node_as<eng::Camera2D>("camera");
        EXPECT_LT(cam->get_position().distance_to(to->cameraTarget), eng::Vec2{}.distance_to(to->cameraTarget))
            << "the camera glided toward the destination";
        EXPECT_LT(std::abs(cam->get_zoom().x - to->zoom), 1.0 - to->zoom + 1e-9);

        int before = game->game().scriptPointer;
        game->stepsUntil([&] { return !ref; }, framesFor(TravelMap::ARRIVAL + 1.0));
        EXPECT_FALSE(ref) << "the map left";
        expectAdvancedFrom(before);
    }
}

TEST_F(MapTest, TheNameFadesInOnlyAfterTheWalkAndTheCoveringStartsTwoSecondsBeforeTheEnd) {
    TravelMap* m = openMap("hubToForest");
    eng::NodeRef<TravelMap> ref(m);
    eng::Node2D* name = m->label();
    int walk = game->stepsUntil([&] {
        EXPECT_EQ(name->modulate.a, 0.0f);
        return m->exitIn() > 0.0;
    }, framesFor(30.0));
    ASSERT_GT(walk, 0);
    auto* overlay = game::api<game::OverlayApi>(m->get_node("static"));
    // 3.5 s of arrival: the covering starts at 2.0 left (after 90 steps), the change at 0 (after 210).
    game->steps(89);
    EXPECT_FALSE(overlay->dotsShowing());
    EXPECT_FLOAT_EQ(name->modulate.a, 1.0f) << "fully shown after the first second";
    game->steps(1);
    EXPECT_TRUE(overlay->dotsShowing());
    game->steps(119);
    EXPECT_TRUE(ref);
    game->steps(1);
    EXPECT_FALSE(ref);
}

TEST_F(MapTest, PerspectiveAndTrail) {
    EXPECT_DOUBLE_EQ(TravelMap::perspective(135.0), 1.0);
    EXPECT_DOUBLE_EQ(TravelMap::dotEndScale(135.0), 0.6);
    EXPECT_DOUBLE_EQ(TravelMap::perspective(-250.0), 0.5);
    EXPECT_DOUBLE_EQ(TravelMap::dotEndScale(-250.0), 0.3);

    // A route from high on the map down to low: dots lie 12 x s apart, closer where higher.
    TravelMap* m = openMap("cultToRuins");
    game->stepsUntil([&] { return m->exitIn() > 0.0; }, framesFor(30.0));
    game->steps(framesFor(0.5));  // the last dots finish growing
    const auto& dots = m->allDots();
    ASSERT_GT(dots.size(), 10u);
    for (size_t i = 0; i < dots.size(); ++i) {
        eng::Sprite* d = dots[i].get();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->texture, "Assets/Intermap/dot.png");
        EXPECT_NEAR(d->get_scale().x, TravelMap::dotEndScale(d->get_position().y), 1e-9) << "dot " << i;
    }
    auto gap = [&](size_t i) { return dots[i + 1].get()->get_position().distance_to(dots[i].get()->get_position()); };
    double high = gap(1), low = gap(dots.size() - 3);
    EXPECT_LT(high, low) << "closer together high on the map";
    double y = dots[1].get()->get_position().y;
    EXPECT_NEAR(high, TravelMap::DOT_GAP * TravelMap::perspective(y), 1.5);
}

TEST_F(MapTest, ThePauseMenusLeaveGoesToTheMainMenuWhilePaused) {
    TravelMap* m = openMap("hubToRuins");
    eng::NodeRef<TravelMap> ref(m);
    game->steps(30);
    game->tree->set_paused(true);
    m->exit();
    game->steps(kCoverSteps);
    EXPECT_TRUE(ref) << "never before the covering is complete";
    game->steps(1);
    EXPECT_EQ(game->sceneName(), "mainmenu");
    EXPECT_FALSE(game->tree->is_paused()) << "the change lifted the pause";
}

}  // namespace
}  // namespace storytest
