/*
 * Turns the model's bytes into UTF-8 for the typewriter and its byte positions into glyph
 * positions. Both counts come from the same conversion: append adds their difference to shift_,
 * and glyphAt takes it off again. The line frames passed to append mark where a line's positions
 * begin, so they must come in pairs.
 */
#include "dialogue_view/typing_adapter.hpp"

#include "engine/font.hpp"
#include "engine/typewriter.hpp"

namespace dlg_view {

namespace {

bool hiddenMarker(unsigned char c) { return dlg::isEffectCode(c) || c == '`' || c == '^'; }

// Length of a well-formed UTF-8 sequence at s[i] made of non-code bytes; 0 if none.
int utf8Run(std::string_view s, size_t i, char32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
    int n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC3 && b <= 0xDF ? 2 : 0;
    // Bytes from 0xF5 up passed the test for three-byte leads above, though no UTF-8 sequence
    // starts with them.
    if (b >= 0xF5) n = 0;
    if (n == 0 || i + size_t(n) > s.size()) return 0;
    char32_t v = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i + size_t(k)]);
        // An effect code inside a would-be sequence breaks it, so the code still works as a code.
        if ((c & 0xC0) != 0x80 || dlg::isEffectCode(c)) return 0;
        v = (v << 6) | (c & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF; the caller then takes the lead
    // byte alone.
    if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    cp = v;
    return n;
}

}  // namespace

std::string bytesToUtf8(std::string_view bytes, int* visible, int* glyphs) {
    std::string out;
    out.reserve(bytes.size() + 8);
    int vis = 0, gl = 0;
    for (size_t i = 0; i < bytes.size();) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(char(b));
            if (!hiddenMarker(b) && b != '\n') ++vis, ++gl;
            ++i;
            continue;
        }
        if (dlg::isEffectCode(b)) {
            eng::utf8_append(out, char32_t(b));
            ++i;
            continue;
        }
        char32_t cp = 0;
        if (int n = utf8Run(bytes, i, cp)) {
            eng::utf8_append(out, cp);
            // The model counted each byte: an em dash (E2 80 94) adds 3 to the visible bytes but 1
            // to the glyphs.
            vis += n;
            ++gl;
            i += size_t(n);
            continue;
        }
        // 0x80 to 0x9F are control codes in Latin-1, so they show as the replacement character.
        eng::utf8_append(out, b >= 0xA0 ? char32_t(b) : char32_t(0xFFFD));
        ++vis, ++gl;
        ++i;
    }
    if (visible) *visible = vis;
    if (glyphs) *glyphs = gl;
    return out;
}

void TypingAdapter::reset() {
    t_.reset();
    base_ = shift_ = 0;
    inLine_ = false;
}

void TypingAdapter::setTextColor(float r, float g, float b) { t_.label()->set_color({r, g, b, 1}); }

void TypingAdapter::append(std::string_view text, std::optional<double> speed) {
    if (text.size() == 1 && text[0] == dlg::LINE_FRAME) {
        // Lines come framed: the opening frame starts the line's positions.
        if (!inLine_) {
            // Taken before the frame itself is appended. A closing frame leaves base_ and shift_
            // alone, so positions in the finished line can still be mapped.
            base_ = t_.glyph_count();
            shift_ = 0;
        }
        inLine_ = !inLine_;
        t_.append(bytesToUtf8(text), std::nullopt);
        return;
    }
    int vis = 0, gl = 0;
    std::string utf8 = bytesToUtf8(text, &vis, &gl);
    // With base_ 40 and one em dash so far, shift_ is 2 and position 10 becomes glyph 48. The
    // shift covers all text appended to the line, so a position before a later multi-byte
    // character would land too far left.
    shift_ += vis - gl;
    // The model's speeds are all 0: the typewriter's pace per mode rules.
    t_.append(utf8, speed && *speed > 0.0 ? speed : std::nullopt);
}

void TypingAdapter::appendSilence(double seconds) { t_.append_silence(seconds); }
void TypingAdapter::trimEnd() { t_.trim_end(); }
void TypingAdapter::start() { t_.start(); }
void TypingAdapter::setTextVisible(bool on) { t_.visible = on; }
void TypingAdapter::setTurbo(bool on) { t_.set_turbo(on); }
void TypingAdapter::labelReset() { t_.reset_marks(); }

void TypingAdapter::setSpeedMode(int position, dlg::SpeedMode mode) {
    using S = eng::Typewriter::Speed;
    t_.set_speed_mode(glyphAt(position), mode == dlg::SpeedMode::Fast ? S::Fast : mode == dlg::SpeedMode::Slow ? S::Slow : S::Normal);
}

void TypingAdapter::addPause(int position) { t_.add_pause(glyphAt(position)); }

}  // namespace dlg_view
