#pragma once
// Pixel sizes of the large decorations, which the large-decoration placer
// needs to fit them into a room. The stand-in art is drawn at these sizes.
#include <string_view>

namespace gen {

struct DecoSize {
    int w = 32;
    int h = 32;
};

// The size of a texture path or of a "Scenes/<name>" decoration scene; a
// name not in the table counts as one cell.
DecoSize decoSize(std::string_view textureOrScene);

}  // namespace gen
