// The walkable story scenes' ambience: fog on the player, the swaying
// ceiling light, and the music and zoom that sink while he sleeps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "story/story_scene.hpp"

namespace {

// These tests call three ambience steps of the story scene directly, with no scene tree, no
// running clock and no scene object. Each step gets the nodes it changes plus a size, a time or a
// delta, so results can be compared with exact formulas. The using declarations make the three
// names public here.
struct Ambience : story::StoryScene {
    Ambience() : StoryScene("ambiencelevel") {}
    using StoryScene::duckForSleep;
    using StoryScene::followFog;
    using StoryScene::swayLight;
};

TEST(StoryAmbience, FogCentresOnThePlayerAndFeedsItsShader) {
    eng::Node2D fog("Fog");
    Ambience::followFog(fog, {100, 50}, {800, 400});
    EXPECT_EQ(fog.get_position(), (eng::Vec2{-300, -150}));
    ASSERT_TRUE(fog.material);
    auto pos = std::get<eng::Vec2>(fog.material->params.at("glob_pos"));
    EXPECT_DOUBLE_EQ(pos.x, 100.0 / 800.0 / 0.5);
    EXPECT_DOUBLE_EQ(pos.y, 50.0 / 400.0);
    // Same fog node again, now with a zero size: the shader position must stay finite, where a
    // plain 10 / 0 would give infinity.
    Ambience::followFog(fog, {10, 10}, {0, 0});  // a fog of no size divides by nothing
    EXPECT_TRUE(std::isfinite(std::get<eng::Vec2>(fog.material->params.at("glob_pos")).x));
}

TEST(StoryAmbience, TheCeilingLightSwaysOnTheWallClock) {
    struct Case { double base, t; };
    // At 2500 * pi / 2 the alpha sine peaks, so base 0.5 becomes 0.5 + 1/7, about 0.643; at 9900 *
    // pi / 2 the height peaks at 200.
    for (Case c : {Case{0.5, 0.0}, Case{0.5, 2500.0 * M_PI / 2}, Case{0.2, 9900.0 * M_PI / 2}, Case{0.2, 123456.0}}) {
        eng::Node2D light("light");
        Ambience::swayLight(light, c.base, c.t);
        EXPECT_NEAR(light.modulate.a, c.base + std::sin(c.t / 2500.0) / 7.0, 1e-6) << c.t;
        EXPECT_DOUBLE_EQ(light.get_position().y, std::sin(c.t / 9900.0) * 200.0) << c.t;
    }
}

TEST(StoryAmbience, SleepSinksTheMusicAndZoomAndWakingBringsThemBack) {
    eng::AudioPlayer music("music");
    eng::Camera2D cam("camera");
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 60; ++i) Ambience::duckForSleep(&music, &cam, true, dt);
    EXPECT_NEAR(music.get_volume_db(), -5.0, 1e-9) << "5 dB a second";
    EXPECT_LT(cam.get_zoom().x, 1.0);
    EXPECT_GT(cam.get_zoom().x, 0.7);
    // Volume carries over between the loops, so their order matters: ten more seconds would reach
    // -55 dB without the floor.
    for (int i = 0; i < 60 * 10; ++i) Ambience::duckForSleep(&music, &cam, true, dt);
    EXPECT_DOUBLE_EQ(music.get_volume_db(), -15.0) << "no lower than -15 dB";
    // Half a second awake at 20 dB a second lifts -15 to -5.
    for (int i = 0; i < 30; ++i) Ambience::duckForSleep(&music, &cam, false, dt);
    EXPECT_NEAR(music.get_volume_db(), -5.0, 1e-9) << "20 dB a second back up";
    for (int i = 0; i < 60; ++i) Ambience::duckForSleep(&music, &cam, false, dt);
    EXPECT_DOUBLE_EQ(music.get_volume_db(), 0.0) << "no higher than 0 dB";
    Ambience::duckForSleep(nullptr, nullptr, true, dt);  // a scene without music or camera
}

}  // namespace
