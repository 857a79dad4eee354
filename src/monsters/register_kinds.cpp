/*
 * Fills the kind registry with factories, so that code elsewhere can ask for a node by its scene
 * name and get a newly built one.
 */
#include "monsters/register_kinds.hpp"

#include "game/kinds.hpp"
#include "monsters/egg.hpp"
#include "monsters/enemy_spawner.hpp"
#include "monsters/goo.hpp"
#include "monsters/monster_scene.hpp"
#include "monsters/slime_blob.hpp"
#include "monsters/slug_hole.hpp"
#include "monsters/soul.hpp"
#include "state/pools.hpp"

namespace monsters {

void registerKinds() {
    // Capturing s by value gives each factory its own copy of the settings, which it needs because
    // it runs long after the loop variable is gone.
    for (const MonsterSettings& s : builtKinds())
        game::registerKind(s.scene, [s]() -> std::unique_ptr<eng::Node> { return MonsterScene::build(s); });
    game::registerKind("Scenes/egg", [] { return std::unique_ptr<eng::Node>(std::make_unique<Egg>()); });
    game::registerKind("Scenes/enemySpawner",
                       [] { return std::unique_ptr<eng::Node>(std::make_unique<EnemySpawner>()); });
    game::registerKind("Scenes/slime", [] { return std::unique_ptr<eng::Node>(std::make_unique<SlimeBlob>()); });
    // A boss's tail hole, placed by its scene file.
    game::registerKind("Scenes/slugHole", [] { return std::unique_ptr<eng::Node>(std::make_unique<SlugHole>()); });
    game::registerKind("Scenes/goo", [] { return std::unique_ptr<eng::Node>(std::make_unique<Goo>()); });
    // The spelled-out return type converts the Soul pointer to a Node pointer, so the same lambda
    // serves the scene name and the pool.
    auto soul = []() -> std::unique_ptr<eng::Node> { return std::make_unique<Soul>(); };
    game::registerKind("Scenes/Soul2", soul);
    state::registerPoolFactory(state::PoolKind::Soul, soul);
}

}  // namespace monsters
