/*
 * Ties the speech markup codes to named label effects and builds the effects that need their own
 * drawing. A code and its effect meet through the name string alone, so a name given to the
 * typewriter must match the one added to the label. "wave" and "shake" are not added here; they
 * are looked up in the shared registry, and some effects below wrap them.
 */
#include "dialogue_view/speech_effects.hpp"

#include <cmath>
#include <memory>

#include "engine/label.hpp"
#include "engine/typewriter.hpp"

namespace dlg_view {

eng::GlyphEffect makeGlow() {
    // Held by shared pointer so that copies of the effect see one flag. It describes the glyph
    // handled just before, so glyphs must come in text order.
    auto lastWasSpace = std::make_shared<bool>(false);
    return [lastWasSpace](eng::GlyphRecord& g, double time, const eng::Span& span) {
        static const char32_t kSymbols[7] = {U'&', U'$', U'!', U'@', U'*', U'#', U'%'};
        const char32_t c = g.ch;
        const bool space = c == U' ';
        if (g.index != span.start && !space && !*lastWasSpace) {
            const double t = (time + double(c) * 10.2 + double(g.index) * 2.0) * 4.3;
            const bool vowel = c == U'a' || c == U'e' || c == U'i' || c == U'o' || c == U'u' || c == U'A' ||
                               c == U'E' || c == U'I' || c == U'O' || c == U'U';
            // The symbol follows the clock: 'a' at index 3 and time 0 gives t = (989.4 + 6) * 4.3
            // = 4280.22, whose remainder by 7 is 3.22, so '@' is drawn. Only draw_ch changes; g.ch
            // keeps the real letter.
            if (vowel || std::sin(t) > 0.0) g.draw_ch = kSymbols[int(std::fmod(t, 7.0))];
        }
        *lastWasSpace = space;
    };
}

void installSpeechMarkup(eng::Typewriter& t) {
    t.set_toggle_code(U'%', "wave");
    t.set_toggle_code(U'/', "whisper");
    t.set_toggle_code(U'&', "glow");
    t.set_toggle_code(U'*', "blood");
    t.set_toggle_code(U'~', "chill");
    t.set_toggle_code(U'|', "shake");
    t.set_toggle_code(U'$', "venom");
    t.set_toggle_code(U'\u00bb', "loud");
    t.set_toggle_code(U'\u00a1', "loud");
    t.set_toggle_code(U'\u00b0', "dim");
    t.set_toggle_code(U'\u00bf', "dim");
    for (char32_t c : {U'\u00a7', U'\u00c2', U'`', U'^'}) t.set_hidden_char(c);

    eng::Label& l = *t.label();
    l.add_effect("glow", makeGlow());
    // Either lookup may find nothing; the wrappers then hold an empty function, test it, and apply
    // just their colour or scale.
    const eng::GlyphEffect* shake = eng::RichTextEffects::get().find("shake");
    const eng::GlyphEffect* wave = eng::RichTextEffects::get().find("wave");
    eng::GlyphEffect shakeFn = shake ? *shake : eng::GlyphEffect{};
    eng::GlyphEffect waveFn = wave ? *wave : eng::GlyphEffect{};
    l.add_effect("blood", [shakeFn](eng::GlyphRecord& g, double time, const eng::Span& s) {
        g.color = {0.9f, 0.05f, 0.05f, g.color.a};
        if (shakeFn) shakeFn(g, time, s);
    });
    l.add_effect("chill", [waveFn](eng::GlyphRecord& g, double time, const eng::Span& s) {
        g.color = {0.3f, 1.0f, 1.0f, g.color.a};
        if (waveFn) waveFn(g, time * 0.5, s);
    });
    l.add_effect("venom", [](eng::GlyphRecord& g, double, const eng::Span&) { g.color = {0.0f, 1.0f, 0.5f, g.color.a}; });
    l.add_effect("whisper", [](eng::GlyphRecord& g, double time, const eng::Span&) {
        // Multiplies the alpha, between 0.30 and 0.60, so a fade already on the glyph is kept.
        g.color.a *= float(0.45 + 0.15 * std::sin(time * 2.0 + g.index));
    });
    l.add_effect("dim", [](eng::GlyphRecord& g, double, const eng::Span&) {
        g.color = {0.55f, 0.55f, 0.55f, g.color.a};
    });
    l.add_effect("loud", [shakeFn](eng::GlyphRecord& g, double time, const eng::Span& s) {
        g.scale = {1.25, 1.25};
        if (shakeFn) shakeFn(g, time, s);
    });
}

}  // namespace dlg_view
