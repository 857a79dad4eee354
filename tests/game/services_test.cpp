/*
 * Checks how game code reaches its services and makes its nodes. Calls go through one installed
 * services object, which a scoped double can replace for a while, and kinds are made by looking up
 * a registered name.
 */
#include <gtest/gtest.h>

#include "game/kinds.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "support/fake_services.hpp"

namespace {

TEST(Services, WithoutAGlobalNodeEveryCallAnswersQuietly) {
    game::Services& s = game::services();
    EXPECT_EQ(s.getLevel(), nullptr);
    EXPECT_EQ(s.level(), nullptr);
    EXPECT_EQ(s.overlay(), nullptr);
    s.playSound("gore");
    s.emitEvent("restart");
    EXPECT_GT(s.timeScale(), 0.0);
    EXPECT_FALSE(s.save());
}

TEST(ServicesDeathTest, AskingBeforeAnyAreInstalledStopsTheProgram) {
    // The statement runs in a child process, so taking the services away there leaves them in
    // place for the other tests.
    EXPECT_DEATH(
        {
            game::installServices(nullptr);
            game::services();
        },
        "before any services were installed");
}

TEST(Services, AnInstalledDoubleAnswersForItsScopeOnly) {
    game::Services* before = &game::services();
    {
        // The double is declared before the scope that installs it, so it is destroyed after the
        // former services are back.
        FakeServices fake;
        game::ScopedServices use(fake);
        game::services().playSound("hit");
        EXPECT_EQ(fake.sounds, std::vector<std::string>{"hit"});
        EXPECT_EQ(&game::services(), &fake);
    }
    EXPECT_EQ(&game::services(), before);
}

TEST(Kinds, AnUnregisteredKindMakesNothingAndARegisteredOneIsMade) {
    EXPECT_FALSE(game::hasKind("Scenes/test/none"));
    EXPECT_EQ(game::makeKind("Scenes/test/none"), nullptr);
    // The registration outlasts this test, so the name checked as absent above is a different one.
    game::registerKind("Scenes/test/node", [] { return std::make_unique<eng::Node>("made"); });
    auto n = game::makeKind("Scenes/test/node");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->name(), "made");
}

TEST(KillCall, BuildersSetTheFlagsEachDeathNeeds) {
    eng::Node killer;
    game::Kill k = game::Kill::by(&killer).sawing();
    EXPECT_TRUE(k.force);
    EXPECT_EQ(k.trap, &killer);
    EXPECT_TRUE(k.saw);
    // Nobody asks for the explosion directly; it comes with the sawing.
    EXPECT_TRUE(k.explode);
    EXPECT_FALSE(k.burn);
}

}  // namespace
