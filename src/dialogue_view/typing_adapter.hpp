#pragma once
// The model's typing engine on the platform's typewriter. The model speaks
// in bytes (one character each, as the files are read); the typewriter
// draws UTF-8. Each byte becomes the character of its Latin-1 code, except
// that a well-formed UTF-8 sequence of bytes that are not effect codes
// becomes the one character it spells (so an em dash written in a file
// shows as one). Invalid bytes show the replacement character; nothing
// here can fail on bad input. Positions from the model count visible bytes
// of the current line and are moved onto glyphs.
#include <optional>
#include <string>
#include <string_view>

#include "dialogue/dialogue_model.hpp"

namespace eng {
class Typewriter;
}

namespace dlg_view {

// The bytes as the glyphs they stand for, UTF-8; `visible` and `glyphs`
// count what shows (effect codes and markers excluded).
std::string bytesToUtf8(std::string_view bytes, int* visible = nullptr, int* glyphs = nullptr);

class TypingAdapter : public dlg::TypingEngine {
public:
    explicit TypingAdapter(eng::Typewriter& t) : t_(t) {}

    void reset() override;
    void setTextColor(float r, float g, float b) override;
    void append(std::string_view text, std::optional<double> speed) override;
    void appendSilence(double seconds) override;
    void trimEnd() override;
    void start() override;
    void setTextVisible(bool on) override;
    void setTurbo(bool on) override;
    void labelReset() override;
    void setSpeedMode(int position, dlg::SpeedMode mode) override;
    void addPause(int position) override;

private:
    int glyphAt(int position) const { return base_ + position - shift_; }
    eng::Typewriter& t_;
    int base_ = 0;        // glyph where the current line starts
    int shift_ = 0;       // visible bytes beyond glyphs so far on this line
    bool inLine_ = false;
};

}  // namespace dlg_view
