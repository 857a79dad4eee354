/*
 * Ties the names used by scene files and the scene registry to the code that builds each boss,
 * part and arena. Single nodes go through game::registerKind(); the four arenas go to the scene
 * registry and start from a level made by the caller's makeLevel, which Arena::fill() then fills
 * from a file. registerKinds() itself only hands over makers, so its caller must run it before any
 * of these names is asked for.
 */
#include "bosses/register_kinds.hpp"

#include "bosses/arena.hpp"
#include "bosses/bohl.hpp"
#include "bosses/boss_eye.hpp"
#include "bosses/deredido.hpp"
#include "bosses/mother.hpp"
#include "bosses/mother_segment.hpp"
#include "bosses/mother_arm_controller.hpp"
#include "bosses/mother_arms.hpp"
#include "bosses/mother_boss_hub.hpp"
#include "bosses/zivhos.hpp"
#include "engine/scene_tree.hpp"
#include "game/kinds.hpp"
#include "sight/vision.hpp"

namespace bosses {

namespace {
// A feeler's cone: narrow and short, so the swell of the vision attack reads.
std::unique_ptr<eng::Node> makeFeelerVision() {
    sight::VisionShape shape;
    shape.rays = 11;
    shape.halfAngle = 0.32;
    // The length appears twice, here and as maxDistance below; change both to keep them equal.
    shape.rootLength = 150.0;
    auto v = std::make_unique<sight::Vision>("vision", shape);
    v->maxDistance = 150.0;
    return v;
}
}  // namespace

void registerKinds(const LevelMaker& makeLevel) {
    game::registerKind("Scenes/Bosses/eye", [] { return std::unique_ptr<eng::Node>(std::make_unique<BossEye>()); });
    game::registerKind("Scenes/Bosses/deredido",
                       [] { return std::unique_ptr<eng::Node>(std::make_unique<Deredido>()); });
    // makeLevel is captured by value, because the maker can run after registerKinds() has returned
    // and its reference parameter is gone.
    eng::SceneRegistry::get().add("boss1arena", [makeLevel]() -> std::unique_ptr<eng::Node> {
        auto level = makeLevel();
        // An arena that cannot be filled is dropped whole and the caller gets null, unlike a boss,
        // which is handed out bare. The last argument tells the fill what this boss needs from the
        // scene.
        if (!level || !Arena::fill(*level, "Assets/scenes/boss1arena.json", Deredido::needs())) return nullptr;
        return level;
    });
    game::registerKind("Scenes/Bosses/bohl", [] { return std::unique_ptr<eng::Node>(std::make_unique<Bohl>()); });
    // The second boss answers its own animations' keys; the arena's only set properties.
    eng::SceneRegistry::get().add("boss2arena", [makeLevel]() -> std::unique_ptr<eng::Node> {
        auto level = makeLevel();
        // The needs are spelled out here, while the other arenas take theirs from the boss class.
        // The first list is empty because this arena's animations call no methods.
        if (!level || !Arena::fill(*level, "Assets/scenes/boss2arena.json", BossNeeds{{}, {"room", "beginning", "boss"}}))
            return nullptr;
        return level;
    });
    game::registerKind("Scenes/Bosses/feelerVision", makeFeelerVision);
    // The return type is written out so that the boss pointer converts to the base node on return.
    game::registerKind("Scenes/Bosses/zivhos", []() -> std::unique_ptr<eng::Node> {
        auto boss = std::make_unique<Zivhos>();
        boss->fill("Assets/scenes/zivhos.json");  // faults go to the console; the boss stays bare
        return boss;
    });
    eng::SceneRegistry::get().add("boss3arena", [makeLevel]() -> std::unique_ptr<eng::Node> {
        auto level = makeLevel();
        if (!level || !Arena::fill(*level, "Assets/scenes/boss3arena.json", Zivhos::needs())) return nullptr;
        return level;
    });
    game::registerKind("Scenes/Bosses/motherSegment",
                       [] { return std::unique_ptr<eng::Node>(std::make_unique<MotherSegment>()); });
    // Placed by the last arena's file and, in a level, by the generator.
    game::registerKind("Scenes/MotherBoss", []() -> std::unique_ptr<eng::Node> {
        auto boss = std::make_unique<Mother>();
        boss->fill("Assets/scenes/mother.json");  // faults go to the console; the boss stays bare
        return boss;
    });
    eng::SceneRegistry::get().add("boss4arena", [makeLevel]() -> std::unique_ptr<eng::Node> {
        auto level = makeLevel();
        // Same rule as for the other arenas: no level or a failed fill gives null.
        if (!level || !Arena::fill(*level, "Assets/scenes/boss4arena.json", Mother::needs())) return nullptr;
        return level;
    });
    // From here on the names come from the classes' own kKind, so a renamed kind needs no change
    // here.
    game::registerKind(MotherBossArmController::kKind,
                       [] { return std::unique_ptr<eng::Node>(std::make_unique<MotherBossArmController>()); });
    game::registerKind(MotherBossArms::kKind, [] { return std::unique_ptr<eng::Node>(MotherBossArms::make()); });
    // make() loads the scene file itself, so no fill step is needed.
    game::registerKind(MotherBossHub::kKind, [] { return std::unique_ptr<eng::Node>(MotherBossHub::make()); });
}

}  // namespace bosses
