#include "bosses/register_kinds.hpp"

#include "bosses/bohl.hpp"
#include "game/kinds.hpp"

namespace bosses {

void registerKinds() {
    game::registerKind("Scenes/bosses/bohl", [] { return std::unique_ptr<eng::Node>(std::make_unique<Bohl>()); });
}

}  // namespace bosses
