#pragma once
// Drawn stand-ins for decoration textures that have no file: the picture is
// chosen from the texture's name (blood, books, swords, stones, chains,
// bones, barrels, carpets, circles, trapdoors, flags, plants), sized by the
// generator's table of large decorations.
#include <string>

#include "engine/draw_list.hpp"

namespace world::amb {

// The local rectangle a decoration texture covers.
eng::Rect2 decoRect(const std::string& texture, bool centered);
// Draws the stand-in for `texture` into r.
void drawDecoStandIn(eng::DrawList& list, const std::string& texture, eng::Rect2 r);

}  // namespace world::amb
