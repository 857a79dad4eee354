#pragma once
// What the effect codes of speech markup do on the dialogue label, and the
// game's own character effects:
//
//   %  wave     trembling letters        *  blood    red and shaking
//   /  whisper  faint and slow           ~  chill    cold cyan, drifting
//   &  glow     letters flicker into symbols, vowels always
//   |  shake    the platform's shake     $  venom    sick green
//   »  ¡        loud: big and shaking    °  ¿        dim grey
//
// The line frame, the two-byte lead "Â", "`" and "^" are never shown.
#include "engine/rich_text.hpp"

namespace eng {
class Typewriter;
}

namespace dlg_view {

// Every code and effect above on the typewriter and its label.
void installSpeechMarkup(eng::Typewriter& t);
// The "glow" effect: each word keeps its first letter; any other letter is
// drawn as one of & $ ! @ * # % while sin of its clock is positive, and
// always when it is a vowel.
eng::GlyphEffect makeGlow();

}  // namespace dlg_view
