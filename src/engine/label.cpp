/*
 * Turns plain or marked-up text into positioned glyphs and then into draw commands, working lazily
 * in two cached stages. Setters only record a change; the first getter or draw that needs the
 * result makes relayout rebuild base_, the plain layout. apply_effects then copies the shown part
 * of base_ into glyphs_ and runs the span effects and the filter on that copy, again when the
 * clock has moved. draw reads glyphs_ and joins neighbouring unmoved glyphs into as few text
 * commands as it can.
 */
#include "engine/label.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace eng {

Label::Label(std::string name) : Node2D(std::move(name)) {}

// ---------------------------------------------------------------- setters

void Label::set_text(const std::string& utf8) {
    // After set_rich_text, text_ holds only the flattened characters, so an equal string must
    // still be parsed again to replace the spans that came with the rich text.
    if (utf8 == text_ && !from_rich_) return;
    from_rich_ = false;
    text_ = utf8;
    rich_ = bbcode_ ? parse_bbcode(text_) : plain_rich_text(text_);
    mark_dirty();
}

void Label::set_bbcode_enabled(bool on) {
    if (on == bbcode_) return;
    bbcode_ = on;
    rich_ = bbcode_ ? parse_bbcode(text_) : plain_rich_text(text_);
    mark_dirty();
}

void Label::set_rich_text(RichText rt) {
    rich_ = std::move(rt);
    from_rich_ = true;
    text_.clear();
    for (char32_t c : rich_.text) utf8_append(text_, c);
    mark_dirty();
}

void Label::set_font_size(int px) {
    px = std::clamp(px, 1, 512);
    if (px != font_size_) { font_size_ = px; mark_dirty(); }
}
void Label::set_face(FontFace f) {
    if (f != face_) { face_ = f; mark_dirty(); }
}
void Label::set_color(Color c) {
    if (!(c == color_)) { color_ = c; mark_dirty(); }
}
void Label::set_size(Vec2 s) {
    s = {std::max(0.0, s.x), std::max(0.0, s.y)};
    if (!(s == size_)) { size_ = s; mark_dirty(); }
}
void Label::set_autowrap(bool on) {
    if (on != autowrap_) { autowrap_ = on; mark_dirty(); }
}
void Label::set_align(Align a) {
    if (a != align_) { align_ = a; mark_dirty(); }
}
void Label::set_valign(VAlign a) {
    if (a != valign_) { valign_ = a; mark_dirty(); }
}
void Label::set_line_spacing(int px) {
    if (px != line_spacing_) { line_spacing_ = px; mark_dirty(); }
}

void Label::set_max_lines(int n) {
    n = std::max(0, n);
    if (n != max_lines_) { max_lines_ = n; mark_dirty(); }
}

void Label::set_visible_characters(int n) {
    if (n < -1) n = -1;
    if (n != visible_chars_) {
        visible_chars_ = n;
        // The number of shown characters changes no position, so only the effects pass is redone;
        // revealing text step by step does not lay it out again.
        effects_dirty_ = true;
    }
}

void Label::set_percent_visible(double p) {
    // NaN is the one value that differs from itself; it is dropped here because converting it to
    // int below would be undefined.
    if (!(p == p)) return;
    if (p >= 1.0) {
        set_visible_characters(-1);
        return;
    }
    int total = get_total_character_count();
    // Rounds down: 0.55 of 10 characters shows 5. The result is stored as a count, so text set
    // later does not rescale it. Line breaks are not counted, as they have no glyph record.
    set_visible_characters(int(std::max(0.0, p) * total));
}

double Label::get_percent_visible() const {
    int total = get_total_character_count();
    if (visible_chars_ < 0 || total == 0) return 1.0;
    return std::min(1.0, double(visible_chars_) / total);
}

int Label::get_total_character_count() const {
    relayout();
    return int(base_.size());
}

int Label::get_line_count() const {
    relayout();
    return line_count_;
}

int Label::get_line_height() const {
    relayout();
    return line_height_;
}

Vec2 Label::get_content_size() const {
    relayout();
    return content_size_;
}

const std::vector<GlyphRecord>& Label::layout_glyphs() const {
    relayout();
    return base_;
}

const std::vector<GlyphRecord>& Label::glyphs() const {
    apply_effects();
    return glyphs_;
}

void Label::add_effect(const std::string& name, GlyphEffect fn) {
    // An empty function unregisters the name, so apply_effects can call whatever it finds in
    // effects_ without checking it.
    if (fn) effects_[name] = std::move(fn);
    else effects_.erase(name);
    effects_dirty_ = true;
}

void Label::remove_effect(const std::string& name) {
    effects_.erase(name);
    effects_dirty_ = true;
}

void Label::set_glyph_filter(GlyphFilter fn) {
    filter_ = std::move(fn);
    effects_dirty_ = true;
}

void Label::_process(double delta) { time_ += delta; }

// ---------------------------------------------------------------- layout

int Label::shown_count() const {
    // Both limits apply: drawn_end_ cuts at the line limit and visible_chars_ can only shorten
    // that further. The values are current only after relayout has run.
    const int n = std::min(int(base_.size()), drawn_end_);
    return visible_chars_ < 0 ? n : std::min(n, visible_chars_);
}

void Label::relayout() const {
    if (!dirty_) return;
    dirty_ = false;
    // glyphs_ is derived from base_, so a new layout always forces a new effects pass.
    effects_dirty_ = true;
    FontLibrary& lib = FontLibrary::get();
    const FontMetrics m = lib.metrics(font_size_, face_);
    line_height_ = m.height + line_spacing_;

    // Characters, and the glyph index each line break comes before.
    base_.clear();
    base_.reserve(rich_.text.size());
    // Newlines get no record of their own: "ab\ncd" yields four glyphs and breaks = {2}, meaning a
    // new line starts before glyph 2.
    std::vector<int> breaks;
    for (char32_t c : rich_.text) {
        if (c == U'\n') {
            breaks.push_back(int(base_.size()));
            continue;
        }
        GlyphRecord g;
        g.ch = g.draw_ch = c;
        g.index = int(base_.size());
        g.color = color_;
        g.face = face_;
        base_.push_back(g);
    }

    // Spans that change layout: colour and bold. Later (inner) spans win.
    has_effect_spans_ = false;
    for (const Span& s : rich_.spans) {
        // Clamping keeps a span that reaches outside the text from indexing past base_; if nothing
        // is left, the loops below do not run.
        int a = std::max(0, s.start), b = std::min(int(base_.size()), s.end);
        if (s.name == "color") {
            Color c;
            if (parse_color(s.value, c))
                for (int i = a; i < b; ++i) base_[size_t(i)].color = c;
        } else if (s.name == "b") {
            for (int i = a; i < b; ++i) base_[size_t(i)].face = FontFace::Bold;
        } else {
            // Set for any other span name, whether or not an effect is registered under it;
            // apply_effects skips the unknown ones.
            has_effect_spans_ = true;
        }
    }
    const int space_adv = lib.advance(U' ', font_size_, face_);
    // Measured after the spans are applied, because bold glyphs can have a different advance. A
    // tab is as wide as four spaces of the label's own face.
    for (GlyphRecord& g : base_) g.advance = g.ch == U'\t' ? space_adv * 4 : lib.advance(g.ch, font_size_, g.face);

    // Lines: [first glyph, one past the last).
    struct Line {
        int a, b;
    };
    std::vector<Line> lines;
    const bool wrap = autowrap_ && size_.x > 0.0;
    const double width = size_.x;
    const int n = int(base_.size());
    int start = 0;
    double x = 0.0;
    int last_space = -1;  // last space of the current line
    size_t bi = 0;
    // Runs one step past the last glyph so that a break at the very end is seen: "ab\n" gives the
    // lines [0, 2) and [2, 2), the second one empty. The inner loop is a while because consecutive
    // newlines share one index.
    for (int i = 0; i <= n; ++i) {
        while (bi < breaks.size() && breaks[bi] == i) {
            lines.push_back({start, i});
            start = i;
            x = 0.0;
            last_space = -1;
            ++bi;
        }
        if (i == n) break;
        GlyphRecord& g = base_[size_t(i)];
        const bool is_space = g.ch == U' ' || g.ch == U'\t';
        // Blanks never cause a wrap, they hang over the edge. i > start leaves at least one glyph
        // on each wrapped line, even when a single glyph is wider than the box. With width 50 and
        // advances of 10, "aaa bbb" overflows at the second b (50 + 10 > 50); the line becomes [0,
        // 4) and the next starts at glyph 4.
        if (wrap && !is_space && i > start && x + g.advance > width) {
            if (last_space >= start) {
                // Break after the last space; it stays as an invisible end of line.
                base_[size_t(last_space)].wrap_space = true;
                lines.push_back({start, last_space + 1});
                start = last_space + 1;
            } else {
                // No space to break at, so the word itself is split before the glyph that does not
                // fit.
                lines.push_back({start, i});
                start = i;
            }
            x = 0.0;
            // Glyphs of the unfinished word move down with it, so their widths must count on the
            // new line; in the example above x restarts at 10 for the first b.
            for (int k = start; k < i; ++k) x += base_[size_t(k)].advance;
            last_space = -1;
        }
        if (is_space) last_space = i;
        x += g.advance;
    }
    lines.push_back({start, n});

    // Widths without trailing blanks, then placement.
    std::vector<double> widths(lines.size(), 0.0);
    double widest = 0.0;
    for (size_t l = 0; l < lines.size(); ++l) {
        int e = lines[l].b;
        // Trailing blanks are left out so that centred and right-aligned lines are placed by their
        // visible text. A line of blanks has width 0.
        while (e > lines[l].a) {
            const GlyphRecord& g = base_[size_t(e - 1)];
            if (g.ch == U' ' || g.ch == U'\t' || g.wrap_space) --e;
            else break;
        }
        double w = 0.0;
        for (int i = lines[l].a; i < e; ++i) w += base_[size_t(i)].advance;
        widths[l] = w;
        widest = std::max(widest, w);
    }
    // The loop above yields one empty line even for empty text, hence the special case for 0.
    // Lines past max_lines_ still count here and in content_size_; only drawn_end_ stops at the
    // first glyph of the first line left out.
    line_count_ = rich_.text.empty() ? 0 : int(lines.size());
    drawn_end_ = max_lines_ > 0 && int(lines.size()) > max_lines_ ? lines[size_t(max_lines_)].a : n;
    // Without a set width the widest line serves as the box, so the shorter lines align against
    // it.
    const double box_w = size_.x > 0.0 ? size_.x : widest;
    // Spacing goes between lines only: three lines of height 20 with spacing 4 take 60 + 8 = 68.
    const double text_h = line_count_ > 0 ? double(line_count_) * m.height + double(line_count_ - 1) * line_spacing_ : 0.0;
    content_size_ = {widest, text_h};
    double y0 = 0.0;
    if (size_.y > 0.0) {
        // Text taller than the box gives a negative y0 and sticks out at both ends: 68 in a box of
        // 50 starts at -9. floor keeps the start on a whole unit.
        if (valign_ == VAlign::Center) y0 = std::floor((size_.y - text_h) / 2.0);
        else if (valign_ == VAlign::Bottom) y0 = size_.y - text_h;
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        double x0 = 0.0;
        if (align_ == Align::Center) x0 = std::floor((box_w - widths[l]) / 2.0);
        else if (align_ == Align::Right) x0 = box_w - widths[l];
        double xx = x0;
        double yy = y0 + double(l) * line_height_;
        for (int i = lines[l].a; i < lines[l].b; ++i) {
            GlyphRecord& g = base_[size_t(i)];
            g.line = int(l);
            g.position = {xx, yy};
            xx += g.wrap_space ? 0 : g.advance;
        }
    }
    // Every record of the effects' copy is stale until the next pass.
    glyphs_.resize(base_.size());
    touched_ = int(base_.size());
}

void Label::apply_effects() const {
    relayout();
    // With effects or a filter the result holds for one value of time_ only; without them it holds
    // until something is marked dirty.
    if (!effects_dirty_ && ((!has_effect_spans_ && !filter_) || effects_time_ == time_)) return;
    effects_dirty_ = false;
    effects_time_ = time_;
    // Effects run over the shown glyphs only, so a long text half typed
    // costs what is typed. What lies past them is plain and hidden; only
    // records an earlier pass touched need putting back.
    const int n = shown_count();
    for (int i = n; i < touched_; ++i) {
        glyphs_[size_t(i)] = base_[size_t(i)];
        glyphs_[size_t(i)].visible = false;
    }
    // Each pass starts from the untouched layout; otherwise an effect that shifts a glyph by 2
    // would have shifted it by 4 after the second pass.
    std::copy(base_.begin(), base_.begin() + n, glyphs_.begin());
    touched_ = n;
    if (filter_ && !has_effect_spans_) {
        for (int i = 0; i < n; ++i) filter_(glyphs_[size_t(i)]);
        return;
    }
    if (!has_effect_spans_) return;
    const RichTextEffects& shared = RichTextEffects::get();
    for (const Span& s : rich_.spans) {
        const GlyphEffect* fn = nullptr;
        // An effect added to this label takes precedence over a shared one of the same name.
        auto it = effects_.find(s.name);
        if (it != effects_.end()) fn = &it->second;
        else fn = shared.find(s.name);
        if (!fn) continue;
        int a = std::max(0, s.start), b = std::min(n, s.end);
        for (int i = a; i < b; ++i) (*fn)(glyphs_[size_t(i)], time_, s);
    }
    // The filter runs last, so it sees and can override what the effects did.
    if (filter_)
        for (int i = 0; i < n; ++i) filter_(glyphs_[size_t(i)]);
}

// ---------------------------------------------------------------- drawing

void Label::draw(DrawList& list) {
    // This call must come before shown_count(), since it brings the layout and its counts up to
    // date.
    const auto& all = glyphs();
    // Past the shown glyphs nothing is drawn: they are not looked at.
    const std::span<const GlyphRecord> gs(all.data(), size_t(shown_count()));
    if (gs.empty()) return;
    const int size = font_size_;
    const double cell_h = FontLibrary::get().metrics(size, face_).height;
    const Transform2D base = list.transform();
    const Color mod = list.modulate();
    auto plain = [](const GlyphRecord& g) {
        return g.offset.x == 0.0 && g.offset.y == 0.0 && g.scale.x == 1.0 && g.scale.y == 1.0 && g.rotation == 0.0;
    };
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.font_size = size;
    cmd.blend = list.blend();
    auto flush = [&]() {
        while (!cmd.text.empty() && cmd.text.back() == ' ') cmd.text.pop_back();
        // Also makes flush harmless when no run is open, so it can be called at every boundary.
        if (cmd.text.empty()) return;
        list.commands().push_back(cmd);
        cmd.text.clear();
    };
    const GlyphRecord* prev = nullptr;  // last glyph of the open run
    Color run_color;
    for (const GlyphRecord& g : gs) {
        // The exact comparison works because it repeats the addition relayout used to place the
        // glyph; a glyph whose position an effect changed ends the run.
        const bool contiguous = prev && g.line == prev->line && g.face == prev->face &&
                                g.position.x == prev->position.x + prev->advance;
        if (!g.visible || g.is_blank() || g.color.a <= 0.0f) {
            // A plain space inside a run keeps it going: one command for the words around it.
            if (contiguous && g.visible && g.draw_ch == U' ' && !g.wrap_space && plain(g)) {
                utf8_append(cmd.text, U' ');
                prev = &g;
                continue;
            }
            flush();
            prev = nullptr;
            continue;
        }
        if (plain(g)) {
            // A run has a single colour, face and transform, all taken from its first glyph; later
            // glyphs only append their character. Spaces join above without a colour check, as
            // they show none.
            if (!(contiguous && g.color == run_color)) {
                flush();
                run_color = g.color;
                cmd.color = g.color * mod;
                cmd.texture = face_name(g.face);
                cmd.xform = base * Transform2D::make(g.position, 0.0);
            }
            utf8_append(cmd.text, g.draw_ch);
            prev = &g;
            continue;
        }
        // Moved, scaled or turned: a command of its own, turned about the cell's centre.
        flush();
        prev = nullptr;
        Vec2 half{g.advance * 0.5, cell_h * 0.5};
        // Read from right to left, back moves the cell's centre to the origin, the glyph is scaled
        // and turned there, and then it goes to its place. With a cell of 10 by 20 and scale 2,
        // the top left corner lands at (-5, -10) from its old place, so growth is even on all
        // sides.
        Transform2D t = Transform2D::make(g.position + g.offset + half, g.rotation, g.scale);
        Transform2D back;
        back.origin = -half;
        // cmd.text is empty after the flush, so the copy carries just the shared settings such as
        // size and blend.
        DrawCommand one = cmd;
        one.color = g.color * mod;
        one.texture = face_name(g.face);
        one.xform = base * t * back;
        utf8_append(one.text, g.draw_ch);
        list.commands().push_back(std::move(one));
    }
    // The last run has no following glyph to close it.
    flush();
}

}  // namespace eng
