#include "monsters/register_kinds.hpp"

#include "game/kinds.hpp"
#include "monsters/monster_scene.hpp"
#include "monsters/soul.hpp"
#include "state/pools.hpp"

namespace monsters {

void registerKinds() {
    for (const MonsterSettings& s : builtKinds())
        game::registerKind(s.scene, [s]() -> std::unique_ptr<eng::Node> { return MonsterScene::build(s); });
    auto soul = []() -> std::unique_ptr<eng::Node> { return std::make_unique<Soul>(); };
    game::registerKind("Scenes/Soul2", soul);
    state::registerPoolFactory(state::PoolKind::Soul, soul);
}

}  // namespace monsters
