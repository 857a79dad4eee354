#pragma once
// A text node laid out glyph by glyph, so effects can move, colour and swap
// each character, and a typewriter can reveal them one at a time.
//
// Layout is in the label's own space: the rectangle (0, 0)..size holds the
// text; alignment and autowrap use its width (0: no wrap, lines aligned to the
// widest line), vertical alignment its height. Line breaks end lines; with
// autowrap, lines break after the last space that fits (the space is kept as
// an invisible record), and a word longer than the width breaks where it must.
//
// Every character but a line break has a GlyphRecord; its index is the same
// count the rich-text spans use. visible_characters counts these records
// (spaces included): -1 shows all, 0 none.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/font.hpp"
#include "engine/node2d.hpp"
#include "engine/rich_text.hpp"

namespace eng {

struct GlyphRecord {
    char32_t ch = 0;       // the character of the text
    char32_t draw_ch = 0;  // what is drawn (an effect may swap it)
    int index = 0;         // in the whole text, line breaks not counted
    int line = 0;
    Vec2 position;         // top-left of its cell, label space
    Vec2 offset;           // moved by effects
    Vec2 scale{1.0, 1.0};  // about the cell's centre
    double rotation = 0.0; // about the cell's centre
    Color color;
    FontFace face = FontFace::Regular;
    int advance = 0;       // cell width in pixels
    bool visible = true;   // revealed (typewriter) and not hidden by an effect
    bool wrap_space = false;  // a space that ended a wrapped line: never drawn

    bool is_blank() const { return draw_ch == U' ' || draw_ch == U'\t' || draw_ch == 0x3000 || wrap_space; }
};

class Label : public Node2D {
public:
    enum class Align { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };

    explicit Label(std::string name = "Label");
    std::string get_class() const override { return "Label"; }

    // --- text ---
    // Plain text, or bbcode when bbcode is enabled.
    void set_text(const std::string& utf8);
    const std::string& get_text() const { return text_; }
    void set_bbcode_enabled(bool on);
    bool is_bbcode_enabled() const { return bbcode_; }
    // Text and spans built by the caller (the dialogue's own markup).
    void set_rich_text(RichText rt);
    const RichText& rich_text() const { return rich_; }

    // --- look ---
    void set_font_size(int px);
    int get_font_size() const { return font_size_; }
    void set_face(FontFace f);
    FontFace get_face() const { return face_; }
    void set_color(Color c);  // colour of text outside [color] spans
    Color get_color() const { return color_; }
    void set_size(Vec2 s);
    Vec2 get_size() const { return size_; }
    void set_autowrap(bool on);
    bool get_autowrap() const { return autowrap_; }
    void set_align(Align a);
    Align get_align() const { return align_; }
    void set_valign(VAlign a);
    VAlign get_valign() const { return valign_; }
    // Lines past this many are laid out but never effected nor drawn (0: all).
    void set_max_lines(int n);
    int get_max_lines() const { return max_lines_; }
    // Extra pixels between lines (may be negative).
    void set_line_spacing(int px);
    int get_line_spacing() const { return line_spacing_; }

    // --- reveal ---
    void set_visible_characters(int n);  // -1: all
    int get_visible_characters() const { return visible_chars_; }
    void set_percent_visible(double p);  // 0..1; sets visible_characters
    double get_percent_visible() const;
    int get_total_character_count() const;

    // --- layout answers ---
    int get_line_count() const;
    int get_line_height() const;  // font height plus line spacing
    // Size the text needs: widest line (trailing spaces left out) by the height of its lines.
    Vec2 get_content_size() const;
    // Records after layout and after this frame's effects.
    const std::vector<GlyphRecord>& glyphs() const;
    // Records after layout only (no effects).
    const std::vector<GlyphRecord>& layout_glyphs() const;

    // --- effects ---
    // This label's own effect for a span name; takes precedence over the shared ones.
    void add_effect(const std::string& name, GlyphEffect fn);
    void remove_effect(const std::string& name);
    // Called for every shown glyph after the span effects, each frame it is set
    // (a typewriter's reveal transition). Null removes it.
    using GlyphFilter = std::function<void(GlyphRecord&)>;
    void set_glyph_filter(GlyphFilter fn);
    // Effects are recomputed at the next query (state a filter reads changed).
    void invalidate_effects() { effects_dirty_ = true; }
    // Seconds the label has been processing (the clock effects see).
    double get_effect_time() const { return time_; }
    void set_effect_time(double t) { time_ = t; }

    void _process(double delta) override;
    void draw(DrawList& list) override;

private:
    void mark_dirty() { dirty_ = true; }
    void relayout() const;
    void apply_effects() const;
    // Glyphs from the first that visible_characters lets show.
    int shown_count() const;

    std::string text_;
    RichText rich_;
    bool bbcode_ = false;
    bool from_rich_ = false;  // rich_ came from set_rich_text, text_ only mirrors it
    int font_size_ = 16;
    FontFace face_ = FontFace::Regular;
    Color color_;
    Vec2 size_;
    bool autowrap_ = false;
    Align align_ = Align::Left;
    VAlign valign_ = VAlign::Top;
    int line_spacing_ = 0;
    int max_lines_ = 0;
    int visible_chars_ = -1;
    double time_ = 0.0;
    std::unordered_map<std::string, GlyphEffect> effects_;
    GlyphFilter filter_;

    // Layout cache, rebuilt on demand from the const accessors.
    mutable bool dirty_ = true;
    mutable bool effects_dirty_ = true;
    mutable double effects_time_ = -1.0;
    mutable std::vector<GlyphRecord> base_;
    mutable std::vector<GlyphRecord> glyphs_;
    mutable int touched_ = 0;  // leading records of glyphs_ an effects pass may have changed
    mutable int line_count_ = 0;
    mutable int drawn_end_ = 0;  // one past the last glyph of the lines drawn
    mutable int line_height_ = 0;
    mutable Vec2 content_size_;
    mutable bool has_effect_spans_ = false;
};

}  // namespace eng
