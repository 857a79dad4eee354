#pragma once
// The few things the level's files ask of the running game that are more
// than one call to game::services(): events with text keys, pooled effects
// of a level without a global node, the level's item odds, a wall ray, the
// overlay's label texts and the view's size.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "state/level_record.hpp"

namespace lvl::calls {

void emitEvent(const std::string& event, const std::optional<std::string>& key = {},
               const std::optional<std::string>& key2 = {});
// A pooled effect from the creator of that name ("createSoul", "createExplosion",
// "createSmoke", "createGas", "createDustCloud", "createFlashbang"), under parent;
// null when no such effect exists yet.
eng::Node2D* createPooled(const std::string& creator, eng::Node* parent);
std::vector<state::ItemOdds> itemOdds();
// Where a ray from `from` to `to` first meets something on `mask`.
std::optional<eng::Vec2> rayToWall(eng::Node* level, eng::Vec2 from, eng::Vec2 to, uint32_t mask);
// Sets the text of a label node (the overlay's parts).
void setText(eng::Node* label, const std::string& text);
std::string getText(eng::Node* label);
// The view's size in pixels.
eng::Vec2 viewSize();

}  // namespace lvl::calls
