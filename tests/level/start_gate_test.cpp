// The start gate held for a character of the spawn room: the blade presents
// itself in the figure's hands and greets once; other characters are faced.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "game/dialogue_api.hpp"
#include "level/start_gate.hpp"
#include "level_fixture.hpp"
#include "state/tables.hpp"

namespace lvltest {
namespace {

struct FakeCharacter : eng::Node2D, game::TalkerApi {
    FakeCharacter(std::string name, bool faces) : eng::Node2D(std::move(name)), faces_(faces) {}
    std::string get_class() const override { return "NPC"; }
    bool playerFaces() const override { return faces_; }
    void hello() override { ++hellos; }
    void die() override { ++deaths; }
    bool doNothingWhenDone() const override { return doNothingWhenDone_; }
    void setDoNothingWhenDone(bool on) override { doNothingWhenDone_ = on; }
    int hellos = 0;
    int deaths = 0;

private:
    bool faces_;
    bool doNothingWhenDone_ = false;
};

// The first story entry that carries the blade and plays the plain intro.
std::optional<int> bladeEntry() {
    static const state::Tables t = state::buildTables();
    for (size_t i = 0; i < t.scripts.size(); ++i) {
        const state::LevelSpec& s = t.scripts[i];
        const state::Value* v = s.find(state::Key::hasBlade);
        const bool* blade = v ? v->get<bool>() : nullptr;
        if (blade && *blade && !s.holds(state::Key::bladebackLevel) && !s.holds(state::Key::startAnim))
            return int(i);
    }
    return std::nullopt;
}

class HeldGate : public LevelFixture {
protected:
    // A gate and a character under abovecontainer2 (found, not the level's own "npc").
    void buildWith(const std::string& name, bool faces) {
        build([&](lvl::Level& l) {
            gate = addStartGate(l);
            auto c = std::make_unique<FakeCharacter>(name, faces);
            c->set_position({192, 300});
            character = c.get();
            l.get_node("abovecontainer2")->add_child(std::move(c));
        });
    }
    eng::AnimatedSprite* figure() const { return gate->get_node_as<eng::AnimatedSprite>("player"); }

    lvl::StartGate* gate = nullptr;
    FakeCharacter* character = nullptr;
};

TEST_F(HeldGate, TheBladePresentsItselfAndGreetsOnce) {
    std::optional<int> entry = bladeEntry();
    ASSERT_TRUE(entry.has_value());
    game::services().game().mode = state::Mode::Story;
    game::services().game().scriptPointer = *entry;
    buildWith("npc", /*faces=*/false);

    ASSERT_GT(stepsUntil([&] { return gate->ended; }, 600), 0);
    eng::AnimatedSprite* fig = figure();
    EXPECT_EQ(fig->get_animation(), "present");
    EXPECT_LE(fig->get_frame(), 1);
    EXPECT_TRUE(fig->visible);
    EXPECT_FALSE(fig->get_node_as<eng::Node2D>("Sprite")->visible);
    EXPECT_FALSE(gate->rotatingPlayer) << "the figure turned toward the blade";
    double facing = fig->get_rotation();
    EXPECT_EQ(character->hellos, 1);
    EXPECT_TRUE(character->doNothingWhenDone());

    // The presentation holds its last frame and breathes there.
    steps(150);
    EXPECT_EQ(fig->get_frame(), fig->get_frame_count() - 1);
    EXPECT_EQ(fig->get_rotation(), facing);
    bool breathed = false;
    for (int i = 0; i < 60 && !breathed; ++i, tree.step()) breathed = fig->get_scale().x != 1.0;
    EXPECT_TRUE(breathed);

    // The dash-in after the greeting ends the intro again without a second hello.
    gate->animationPlayer()->play("start2");
    steps(40);
    EXPECT_EQ(character->hellos, 1);
    EXPECT_FALSE(fig->visible);
}

TEST_F(HeldGate, AShopkeeperIsFacedAndGreetsOnce) {
    buildWith("sknpc", /*faces=*/true);
    ASSERT_GT(stepsUntil([&] { return gate->ended; }, 600), 0);
    EXPECT_EQ(gate->npc.get(), character);
    // The figure turns toward the shopkeeper and stops there.
    double before = figure()->get_rotation();
    steps(120);
    EXPECT_NE(figure()->get_rotation(), before);
    EXPECT_FALSE(gate->rotatingPlayer);
    EXPECT_NE(figure()->get_animation(), "present");
    EXPECT_EQ(character->hellos, 1);
    EXPECT_TRUE(character->doNothingWhenDone());
    gate->animationPlayer()->play("start2");
    steps(40);
    EXPECT_EQ(character->hellos, 1);
}

// The execution's blow reaches the character through its talker.
TEST_F(HeldGate, TheExecutionKillsTheCharacterThroughItsTalker) {
    buildWith("sknpc", /*faces=*/true);
    ASSERT_GT(stepsUntil([&] { return gate->ended; }, 600), 0);
    ASSERT_EQ(gate->npc.get(), character);
    gate->executeNPC();
    EXPECT_EQ(character->deaths, 1);
}

}  // namespace
}  // namespace lvltest
