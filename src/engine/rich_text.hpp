#pragma once
// Rich text: bbcode-like tags parsed into plain characters and named spans.
//
//   [color=red]..[/color]  [color=#ff8800]  [color=#f80c]   colour of the span
//   [b]..[/b]                                              bold face
//   [wave amp=4 freq=5]..[/wave]  [shake rate=20 level=2]  moving letters
//   [anything k=v k2="a b"]..[/anything]                   a named span kept
//                                                          for an effect hook
//   [lb] [rb]                                              literal [ and ]
//
// A closing tag ends the latest open span of its name and every span opened
// inside it. Spans left open run to the end. Anything that is not a well-formed
// tag (a lone "[", "[]", "[3]", "[/x]" with no open x, an over-long tag) stays
// as text. Span positions count characters of the text without line breaks,
// the same numbering as the label's glyph records.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.hpp"

namespace eng {

struct GlyphRecord;

struct Span {
    std::string name;   // "color", "b", "wave", or any effect name
    std::string value;  // the part after "=" in [name=value]
    std::map<std::string, std::string> params;
    int start = 0;      // first glyph index
    int end = 0;        // one past the last glyph index
    int depth = 0;      // spans open around it when it opened

    bool contains(int index) const { return index >= start && index < end; }
    bool has(const std::string& key) const { return params.count(key) != 0; }
    // The parameter as a number (def when absent or not a number).
    double number(const std::string& key, double def) const;
    std::string text(const std::string& key, const std::string& def = {}) const;
};

struct RichText {
    std::u32string text;      // what shows, line breaks kept
    std::vector<Span> spans;  // in the order they opened
};

// Never fails: malformed markup stays as text.
RichText parse_bbcode(std::string_view utf8);
// Plain text as a RichText (no tags read).
RichText plain_rich_text(std::string_view utf8);

// "red", "white", ... or hex "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (the '#'
// optional). False, leaving `out` alone, when it is neither.
bool parse_color(std::string_view s, Color& out);

// A per-character effect: called each frame for every shown glyph of a span with
// its name, with the label's time in seconds. It may move, scale, turn,
// recolour, hide or swap the glyph's drawn character.
using GlyphEffect = std::function<void(GlyphRecord&, double time, const Span&)>;

// Effects known to every label ("wave" and "shake" are built in). A label's
// own effects (Label::add_effect) come first.
class RichTextEffects {
public:
    static RichTextEffects& get();
    void add(const std::string& name, GlyphEffect fn);
    void remove(const std::string& name);
    const GlyphEffect* find(const std::string& name) const;

private:
    RichTextEffects();
    std::unordered_map<std::string, GlyphEffect> effects_;
};

}  // namespace eng
