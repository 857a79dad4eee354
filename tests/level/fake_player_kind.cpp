// The level's tests make their player as the level makes any: by the kind
// "Scenes/Player", here a fake with the camera and the sound the level looks for.
#include <gtest/gtest.h>

#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "game/kinds.hpp"
#include "support/fake_player.hpp"

namespace {

class FakePlayerKind : public ::testing::Environment {
public:
    void SetUp() override {
        game::registerKind("Scenes/Player", [] {
            auto p = std::make_unique<FakePlayer>();
            p->make_child<eng::Camera2D>("camera");
            p->make_child<eng::AudioPlayer>("audio");
            return p;
        });
    }
};

const ::testing::Environment* const kPlayerKind = ::testing::AddGlobalTestEnvironment(new FakePlayerKind);

}  // namespace
