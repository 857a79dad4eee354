#include "bosses/register_kinds.hpp"

#include "bosses/arena.hpp"
#include "bosses/bohl.hpp"
#include "bosses/boss_eye.hpp"
#include "bosses/deredido.hpp"
#include "engine/scene_tree.hpp"
#include "game/kinds.hpp"

namespace bosses {

void registerKinds(const LevelMaker& makeLevel) {
    game::registerKind("Scenes/Bosses/eye", [] { return std::unique_ptr<eng::Node>(std::make_unique<BossEye>()); });
    game::registerKind("Scenes/Bosses/deredido",
                       [] { return std::unique_ptr<eng::Node>(std::make_unique<Deredido>()); });
    eng::SceneRegistry::get().add("boss1arena", [makeLevel]() -> std::unique_ptr<eng::Node> {
        auto level = makeLevel();
        if (!level || !Arena::fill(*level, "Assets/scenes/boss1arena.json", Deredido::needs())) return nullptr;
        return level;
    });
    game::registerKind("Scenes/Bosses/bohl", [] { return std::unique_ptr<eng::Node>(std::make_unique<Bohl>()); });
    // The second boss answers its own animations' keys; the arena's only set properties.
    eng::SceneRegistry::get().add("boss2arena", [makeLevel]() -> std::unique_ptr<eng::Node> {
        auto level = makeLevel();
        if (!level || !Arena::fill(*level, "Assets/scenes/boss2arena.json", BossNeeds{{}, {"room", "beginning", "boss"}}))
            return nullptr;
        return level;
    });
}

}  // namespace bosses
