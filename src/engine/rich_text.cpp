/*
 * Turns text with square-bracket tags into plain characters plus a list of spans, and holds the
 * glyph effects that can be looked up by name. parse_bbcode() decodes to code points first, and
 * parse_tag() judges each bracketed piece; whatever is not a well-formed tag stays in the text.
 * Span ranges count glyphs without line breaks, so they are not indices into the text. Effects
 * read their settings through Span::number(), which falls back to a default.
 */
#include "engine/rich_text.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/font.hpp"
#include "engine/label.hpp"
#include "engine/rng.hpp"

namespace eng {

// ---------------------------------------------------------------- Span

double Span::number(const std::string& key, double def) const {
    // Missing, empty, non-numeric and non-finite values all give def. Trailing characters are
    // ignored, so "4px" reads as 4.
    auto it = params.find(key);
    if (it == params.end() || it->second.empty()) return def;
    const char* s = it->second.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s || !std::isfinite(v)) return def;
    return v;
}

// A key that is present but empty returns the empty string here, whereas number() would return its
// default.
std::string Span::text(const std::string& key, const std::string& def) const {
    auto it = params.find(key);
    return it == params.end() ? def : it->second;
}

// ---------------------------------------------------------------- colours

namespace {
int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Tries the names in any letter case, then 3, 4, 6 or 8 hex digits with or without "#". On failure
// out is left untouched.
bool parse_color(std::string_view s, Color& out) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named kNamed[] = {
        {"white", {1, 1, 1}},        {"black", {0, 0, 0}},       {"red", {1, 0, 0}},
        {"green", {0, 1, 0}},        {"blue", {0, 0, 1}},        {"yellow", {1, 1, 0}},
        {"cyan", {0, 1, 1}},         {"aqua", {0, 1, 1}},        {"magenta", {1, 0, 1}},
        {"fuchsia", {1, 0, 1}},      {"gray", {0.5f, 0.5f, 0.5f}}, {"grey", {0.5f, 0.5f, 0.5f}},
        {"orange", {1, 0.65f, 0}},   {"purple", {0.5f, 0, 0.5f}}, {"pink", {1, 0.75f, 0.8f}},
        {"lime", {0.2f, 0.8f, 0.2f}}, {"teal", {0, 0.5f, 0.5f}},  {"transparent", {1, 1, 1, 0}},
    };
    std::string lower;
    // The cast matters: tolower() is undefined for negative char values, which non-ASCII bytes can
    // be.
    for (char c : s) lower.push_back(char(std::tolower((unsigned char)c)));
    for (const auto& n : kNamed)
        if (lower == n.name) {
            out = n.c;
            return true;
        }
    std::string_view h = s;
    if (!h.empty() && h.front() == '#') h.remove_prefix(1);
    if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
    for (char c : h)
        if (hexval(c) < 0) return false;
    // Alpha stays 1 when only three channels are given.
    float v[4] = {1, 1, 1, 1};
    if (h.size() <= 4) {
        // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88, and f becomes 255.
        for (size_t i = 0; i < h.size(); ++i) v[i] = float(hexval(h[i]) * 17) / 255.0f;
    } else {
        for (size_t i = 0; i < h.size() / 2; ++i) v[i] = float(hexval(h[2 * i]) * 16 + hexval(h[2 * i + 1])) / 255.0f;
    }
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
}

// ---------------------------------------------------------------- parsing

namespace {

// Longest tag content in characters. It bounds the search for a closing bracket, so a stray "[" in
// long text stays cheap.
constexpr size_t kMaxTag = 512;

bool name_start(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool name_char(char32_t c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-'; }
bool space(char32_t c) { return c == ' ' || c == '\t'; }

// Encodes the half-open range a to b as UTF-8, stopping at the end of s.
std::string narrow(const std::u32string& s, size_t a, size_t b) {
    std::string out;
    for (size_t i = a; i < b && i < s.size(); ++i) utf8_append(out, s[i]);
    return out;
}

struct Tag {
    bool closing = false;
    std::string name, value;
    std::map<std::string, std::string> params;
};

// Reads a value: a quoted string, or characters up to a space (or the end).
bool read_value(const std::u32string& s, size_t& i, size_t end, std::string& out) {
    // Only the same quote character ends the value, so the other kind may appear inside; there are
    // no escapes.
    if (i < end && (s[i] == '"' || s[i] == '\'')) {
        char32_t q = s[i++];
        size_t a = i;
        while (i < end && s[i] != q) ++i;
        if (i >= end) return false;  // unterminated quote
        out = narrow(s, a, i);
        ++i;
        return true;
    }
    size_t a = i;
    while (i < end && !space(s[i])) ++i;
    out = narrow(s, a, i);
    return true;
}

// The inside of [ ... ] (without brackets). False when not a well-formed tag.
bool parse_tag(const std::u32string& s, size_t a, size_t b, Tag& t) {
    // For wave=x amp=3 the name is "wave", the value "x" and params holds amp = "3". A closing tag
    // may hold nothing but its name, not even a trailing space.
    size_t i = a;
    if (i < b && s[i] == '/') {
        t.closing = true;
        ++i;
    }
    if (i >= b || !name_start(s[i])) return false;
    size_t n0 = i;
    while (i < b && name_char(s[i])) ++i;
    t.name = narrow(s, n0, i);
    if (t.closing) return i == b;
    if (i < b && s[i] == '=') {
        ++i;
        if (!read_value(s, i, b, t.value)) return false;
    }
    while (i < b) {
        // Parts must be separated by blanks, so text directly after a closing quote makes the
        // whole tag invalid.
        if (!space(s[i])) return false;
        while (i < b && space(s[i])) ++i;
        if (i >= b) break;
        if (!name_start(s[i])) return false;
        size_t k0 = i;
        while (i < b && name_char(s[i])) ++i;
        std::string key = narrow(s, k0, i);
        std::string val;
        if (i < b && s[i] == '=') {
            ++i;
            if (!read_value(s, i, b, val)) return false;
        } else if (i < b && !space(s[i])) {
            return false;
        }
        // A key without "=" is stored with an empty value, and a repeated key keeps its last
        // value.
        t.params[key] = val;
    }
    return true;
}

}  // namespace

// Brackets stay as ordinary characters and no spans are made.
RichText plain_rich_text(std::string_view utf8) {
    RichText rt;
    auto cps = utf8_decode(utf8);
    rt.text.assign(cps.begin(), cps.end());
    return rt;
}

// Makes one pass, with a stack of open spans. "a[b]c\nd[/b]" gives the text "ac\nd" and a span b
// from 1 to 3, because the line break is not counted and end is exclusive.
RichText parse_bbcode(std::string_view utf8) {
    auto cps = utf8_decode(utf8);
    std::u32string src(cps.begin(), cps.end());
    RichText rt;
    rt.text.reserve(src.size());
    // Indices are kept rather than pointers, since rt.spans may reallocate as it grows.
    std::vector<size_t> open;  // indices into rt.spans of spans still open
    int glyphs = 0;            // characters so far, line breaks not counted
    auto put = [&](char32_t c) {
        rt.text.push_back(c);
        if (c != U'\n') ++glyphs;
    };
    size_t i = 0;
    while (i < src.size()) {
        char32_t c = src[i];
        if (c != U'[') {
            put(c);
            ++i;
            continue;
        }
        // Find the closing bracket; another "[" first means this one is text.
        size_t j = i + 1;
        while (j < src.size() && src[j] != U']' && src[j] != U'[' && src[j] != U'\n' && j - i <= kMaxTag) ++j;
        Tag t;
        // On rejection only the "[" is emitted and scanning resumes right after it, so in "[[b]"
        // the second bracket still opens a tag. The search ignores quotes, so a quoted value
        // cannot contain a square bracket.
        if (j >= src.size() || src[j] != U']' || !parse_tag(src, i + 1, j, t)) {
            put(c);
            ++i;
            continue;
        }
        // Only the bare forms stand for literal brackets; with a value or parameters they open a
        // span like any other name.
        if (!t.closing && t.value.empty() && t.params.empty() && (t.name == "lb" || t.name == "rb")) {
            put(t.name == "lb" ? U'[' : U']');
            i = j + 1;
            continue;
        }
        if (t.closing) {
            size_t k = open.size();
            while (k > 0 && rt.spans[open[k - 1]].name != t.name) --k;
            if (k == 0) {  // nothing of that name is open: the tag is text
                put(c);
                ++i;
                continue;
            }
            // Closing a tag also ends everything opened inside it: in "[a][b]x[/a]" both spans end
            // at 1, and a later "[/b]" is plain text.
            for (size_t m = k - 1; m < open.size(); ++m) rt.spans[open[m]].end = glyphs;
            open.resize(k - 1);
            i = j + 1;
            continue;
        }
        Span sp;
        sp.name = std::move(t.name);
        sp.value = std::move(t.value);
        sp.params = std::move(t.params);
        sp.start = glyphs;
        sp.end = -1;
        // Taken before the push, so an outermost span has depth 0.
        sp.depth = int(open.size());
        open.push_back(rt.spans.size());
        rt.spans.push_back(std::move(sp));
        i = j + 1;
    }
    // Tags never closed reach to the end of the text.
    for (size_t k : open) rt.spans[k].end = glyphs;
    return rt;
}

// ---------------------------------------------------------------- shared effects

RichTextEffects& RichTextEffects::get() {
    static RichTextEffects fx;
    return fx;
}

RichTextEffects::RichTextEffects() {
    // Letters bob on a sine, each a little behind the one before.
    add("wave", [](GlyphRecord& g, double time, const Span& s) {
        double amp = s.number("amp", 4.0);
        double freq = s.number("freq", 5.0);
        // The phase moves 0.6 radians per glyph, so one full wave spans about 10.5 glyphs. Adding
        // to the offset lets several effects combine.
        g.offset.y += std::sin(time * freq + g.index * 0.6) * amp;
    });
    // Letters jitter to new places `rate` times a second, the same way each run.
    add("shake", [](GlyphRecord& g, double time, const Span& s) {
        double rate = s.number("rate", 20.0);
        double level = s.number("level", 2.0);
        // At rate 20, time 0.13 gives tick 2, which holds until 0.15. Clamping at 0 is needed
        // because converting a negative double to unsigned is undefined.
        uint64_t tick = uint64_t(std::max(0.0, std::floor(time * rate)));
        // The seed depends only on glyph index and tick, so a glyph keeps its place within a tick
        // however often it is drawn. The x draw must stay before the y draw to keep the same
        // pattern.
        Rng r((uint64_t(uint32_t(g.index)) << 32) ^ (tick * 0x9E3779B97F4A7C15ULL));
        g.offset.x += r.randf_range(-level, level);
        g.offset.y += r.randf_range(-level, level);
    });
}

// Adding an empty function removes the name, so find() never returns an effect that cannot be
// called.
void RichTextEffects::add(const std::string& name, GlyphEffect fn) {
    if (fn) effects_[name] = std::move(fn);
    else effects_.erase(name);
}

void RichTextEffects::remove(const std::string& name) { effects_.erase(name); }

// The pointer survives additions of other names, but not removal of this one.
const GlyphEffect* RichTextEffects::find(const std::string& name) const {
    auto it = effects_.find(name);
    return it == effects_.end() ? nullptr : &it->second;
}

}  // namespace eng
