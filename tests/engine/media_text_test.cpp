// Text: fonts, glyph layout, typewriter reveal, rich-text tags and effects.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/font.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/rich_text.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"

using namespace eng;

namespace {

// Turns decoded code points back into bytes, so parser results can be compared with ordinary
// string literals.
std::string utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) utf8_append(out, c);
    return out;
}

// The text of each line as laid out, without the spaces that ended wrapped lines.
std::vector<std::string> lines_of(const Label& l) {
    // Sizing from the line count first keeps blank lines as empty strings. The resize below covers
    // a glyph whose line lies past that count, so a mismatch shows up as a failed comparison and
    // not as an out-of-range write.
    std::vector<std::string> out(size_t(l.get_line_count()));
    for (const GlyphRecord& g : l.layout_glyphs()) {
        if (g.wrap_space) continue;
        if (g.line >= int(out.size())) out.resize(size_t(g.line) + 1);
        utf8_append(out[size_t(g.line)], g.ch);
    }
    return out;
}

// Every Text command's text, concatenated.
std::string drawn_text(Label& l) {
    // Draws into a fresh list, so the result holds what this one draw emitted. Line breaks, wrap
    // spaces and hidden glyphs leave no trace in it, which is why expected strings run lines
    // together.
    DrawList dl;
    l.draw(dl);
    std::string s;
    for (auto& c : dl.commands()) {
        EXPECT_EQ(c.kind, DrawCommand::Kind::Text);
        s += c.text;
    }
    return s;
}

// Measures one cell at size 16, the size the labels here use without setting it. Expected
// positions are written as multiples of `adv` and `lh`, so the tests do not depend on the pixel
// size the font happens to give.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so without the font the layout
        // tests stop here and do not go on with zero metrics.
        ASSERT_TRUE(FontLibrary::get().available()) << "DejaVu Sans Mono should be installed";
        adv = FontLibrary::get().advance(U'M', 16);
        lh = FontLibrary::get().metrics(16).height;
        ASSERT_GT(adv, 0);
    }
    int adv = 0, lh = 0;
};

}  // namespace

TEST_F(TextTest, MonospaceRunIsLaidOutCellByCell) {
    Label l;
    l.set_text("ab c");
    const auto& g = l.layout_glyphs();
    // Fatal, because the loop below indexes four records.
    ASSERT_EQ(g.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g[size_t(i)].index, i);
        EXPECT_DOUBLE_EQ(g[size_t(i)].position.x, double(i * adv));
        EXPECT_DOUBLE_EQ(g[size_t(i)].position.y, 0.0);
        EXPECT_TRUE(g[size_t(i)].visible);
    }
    EXPECT_EQ(l.get_line_count(), 1);
    EXPECT_DOUBLE_EQ(l.get_content_size().x, 4.0 * adv);
    EXPECT_DOUBLE_EQ(l.get_content_size().y, double(lh));
    // Bold DejaVu Sans Mono keeps the same cell.
    EXPECT_EQ(FontLibrary::get().advance(U'M', 16, FontFace::Bold), adv);
}

TEST_F(TextTest, LineBreaksAreNotGlyphsAndMakeLines) {
    Label l;
    l.set_line_spacing(3);
    // Three breaks make four lines: the double break leaves an empty line, and the final one opens
    // another. The break characters get no record, so 'c' has index 2 although it is the fifth
    // byte.
    l.set_text("ab\n\ncd\n");
    const auto& g = l.layout_glyphs();
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(l.get_line_count(), 4);  // "ab", "", "cd", ""
    EXPECT_EQ(g[2].ch, U'c');
    EXPECT_EQ(g[2].index, 2);
    EXPECT_EQ(g[2].line, 2);
    EXPECT_DOUBLE_EQ(g[2].position.x, 0.0);
    // Two lines lie above 'c', and each takes its height plus the spacing of 3.
    EXPECT_DOUBLE_EQ(g[2].position.y, 2.0 * (lh + 3));
    // Spacing goes between lines and not after the last, so four lines have three gaps.
    EXPECT_DOUBLE_EQ(l.get_content_size().y, 4.0 * lh + 3.0 * 3);

    // A label whose text was never set has no lines at all, unlike the blank line that a trailing
    // break makes.
    Label empty;
    EXPECT_EQ(empty.get_line_count(), 0);
    EXPECT_TRUE(empty.layout_glyphs().empty());
    EXPECT_EQ(drawn_text(empty), "");
}

TEST_F(TextTest, AutowrapTable) {
    struct Case {
        const char* text;
        double width_cells;  // 0: no width
        bool autowrap;
        std::vector<std::string> lines;
    };
    // Half cells keep the widths away from the exact limit: "hello world" needs 11 cells, so it
    // breaks at 10.5 and fits at 11.5. The row with width 5.0 tests the limit itself: "hi" and
    // three spaces fill 5 cells exactly, the third space becomes the wrap space, and two stay on
    // the line.
    const Case cases[] = {
        {"hello world again", 10.5, true, {"hello", "world", "again"}},
        {"hello world again", 11.5, true, {"hello world", "again"}},
        {"hello world again", 11.5, false, {"hello world again"}},
        {"hello world again", 0.0, true, {"hello world again"}},
        {"abcdefghij", 4.5, true, {"abcd", "efgh", "ij"}},          // a word too long breaks where it must
        {"ab\ncdef gh", 5.5, true, {"ab", "cdef", "gh"}},           // breaks and wraps together
        {"hi   there", 5.0, true, {"hi  ", "there"}},                // only the last space that fits ends the line
        {"a b", 1.0, true, {"a", "b"}},                              // narrower than a word and its space
    };
    for (const Case& c : cases) {
        Label l;
        l.set_autowrap(c.autowrap);
        // A width of 0 means unlimited, so the row with 0.0 stays on one line even with autowrap
        // on.
        l.set_size({c.width_cells * adv, 0});
        l.set_text(c.text);
        EXPECT_EQ(lines_of(l), c.lines) << c.text << " @" << c.width_cells;
        // Every character but a line break keeps its record, in order.
        int i = 0;
        // Wrap spaces must keep their index too. Spans and the visible-character count use the
        // same numbering, so dropping a record at a wrap would shift everything after it.
        for (const GlyphRecord& g : l.layout_glyphs()) EXPECT_EQ(g.index, i++);
    }
}

TEST_F(TextTest, WrappedLineStartsAtLeftAndSpaceIsHidden) {
    Label l;
    l.set_autowrap(true);
    l.set_size({10.5 * adv, 0});
    l.set_text("hello world");
    const auto& g = l.layout_glyphs();
    ASSERT_EQ(g.size(), 11u);
    // The space at index 5 keeps its record and is merely flagged, so 'w' is still index 6 and
    // starts the next line at x 0 without a leading gap.
    EXPECT_TRUE(g[5].wrap_space);
    EXPECT_EQ(g[6].line, 1);
    EXPECT_DOUBLE_EQ(g[6].position.x, 0.0);
    EXPECT_DOUBLE_EQ(g[6].position.y, double(lh));
    EXPECT_EQ(drawn_text(l), "helloworld");
}

TEST_F(TextTest, HorizontalAndVerticalAlignment) {
    struct Case {
        Label::Align a;
        const char* text;
        double first_x_cells;
    };
    // The box is 20 cells wide. Four glyphs leave 16 free: all of it goes to the left for Right,
    // half of it for Center. If the two trailing spaces counted, the fourth row would start at 14.
    const Case cases[] = {
        {Label::Align::Left, "abcd", 0},
        {Label::Align::Center, "abcd", 8},
        {Label::Align::Right, "abcd", 16},
        {Label::Align::Right, "abcd  ", 16},  // trailing spaces do not count
        {Label::Align::Center, "abc", 8},     // half cells round down
    };
    for (const Case& c : cases) {
        Label l;
        l.set_size({20.0 * adv, 0});
        l.set_align(c.a);
        l.set_text(c.text);
        double expect = c.first_x_cells * adv;
        // Three glyphs leave 17 cells, and half of that is 8.5 cells, so the table's 8 is
        // replaced. Rounding is to whole pixels: with an advance of 10, (200 - 30) / 2 gives 85,
        // not 80.
        if (std::string(c.text) == "abc") expect = std::floor((20.0 * adv - 3.0 * adv) / 2.0);
        EXPECT_DOUBLE_EQ(l.layout_glyphs()[0].position.x, expect) << c.text;
    }
    // Each line of a block is aligned on its own; width 0 aligns to the widest line.
    Label l;
    l.set_align(Label::Align::Right);
    l.set_text("abcd\nab");
    // Index 4 is the 'a' of "ab", since the break has no record. The widest line is 4 cells, which
    // leaves 2 cells before it.
    EXPECT_DOUBLE_EQ(l.layout_glyphs()[4].position.x, 2.0 * adv);

    Label v;
    v.set_size({100, 100});
    v.set_valign(Label::VAlign::Center);
    v.set_text("x");
    EXPECT_DOUBLE_EQ(v.layout_glyphs()[0].position.y, std::floor((100.0 - lh) / 2.0));
    // The layout was already read with Center, so this also checks that changing the alignment
    // makes the label lay out again.
    v.set_valign(Label::VAlign::Bottom);
    EXPECT_DOUBLE_EQ(v.layout_glyphs()[0].position.y, 100.0 - lh);
}

TEST_F(TextTest, VisibleCharactersRevealInOrder) {
    Label l;
    l.set_text("ab cd\nef");
    EXPECT_EQ(l.get_total_character_count(), 7);  // the line break is not a character
    EXPECT_EQ(drawn_text(l), "ab cdef");

    // The limit takes in 'a', 'b' and the space. The space counts as revealed, but a space at the
    // end of a run is not drawn, hence "ab" below.
    l.set_visible_characters(3);
    const auto& g = l.glyphs();
    for (const GlyphRecord& r : g) EXPECT_EQ(r.visible, r.index < 3) << r.index;
    EXPECT_EQ(drawn_text(l), "ab");
    EXPECT_NEAR(l.get_percent_visible(), 3.0 / 7.0, 1e-9);

    l.set_visible_characters(0);
    EXPECT_EQ(drawn_text(l), "");
    // Half of 7 characters is 3.5, which is cut to 3.
    l.set_percent_visible(0.5);
    EXPECT_EQ(l.get_visible_characters(), 3);
    // A full reveal is stored as -1, the value for no limit, and not as the count 7.
    l.set_percent_visible(1.0);
    EXPECT_EQ(l.get_visible_characters(), -1);
    EXPECT_EQ(drawn_text(l), "ab cdef");
    // Out-of-range values are held in range.
    l.set_visible_characters(-5);
    EXPECT_EQ(l.get_visible_characters(), -1);
    // A limit beyond the 7 characters simply shows the whole text.
    l.set_visible_characters(100);
    EXPECT_EQ(drawn_text(l), "ab cdef");
}

TEST_F(TextTest, DrawMergesPlainRunsAndSplitsOnColour) {
    Label l;
    l.set_bbcode_enabled(true);
    l.set_text("abc [color=red]def[/color]\nxy");
    DrawList dl;
    // The list's transform and modulate apply to what is drawn while they are set: origins shift
    // by (100, 50), and a label alpha of 1 becomes 0.5.
    dl.set_transform(Transform2D::make({100, 50}, 0.0));
    dl.set_modulate(Color(1, 1, 1, 0.5f));
    l.draw(dl);
    const auto& cmds = dl.commands();
    // The colour change ends the first run and the new line ends the second.
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].text, "abc");
    EXPECT_EQ(cmds[1].text, "def");
    EXPECT_EQ(cmds[2].text, "xy");
    EXPECT_EQ(cmds[1].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(cmds[0].color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(cmds[0].font_size, 16);
    // Text commands carry the face name in `texture`. It is empty for the regular face and "bold"
    // for the bold one, as checked further down.
    EXPECT_EQ(cmds[0].texture, "");
    // The space before "def" is missing from the first command's text but still takes up its cell,
    // so "def" starts at cell 4 and not 3.
    EXPECT_DOUBLE_EQ(cmds[1].xform.origin.x, 100.0 + 4 * adv);
    EXPECT_DOUBLE_EQ(cmds[2].xform.origin.y, 50.0 + lh);

    Label b;
    b.set_bbcode_enabled(true);
    b.set_text("a[b]b[/b]");
    DrawList db;
    b.draw(db);
    // The colour is the same throughout, so the change of face alone splits the run.
    ASSERT_EQ(db.commands().size(), 2u);
    EXPECT_EQ(db.commands()[1].texture, "bold");
    EXPECT_EQ(face_from_name(db.commands()[1].texture), FontFace::Bold);
}

TEST_F(TextTest, EffectHooksMoveRecolourAndSwapGlyphs) {
    Label l;
    l.set_bbcode_enabled(true);
    l.set_text("ab[jump h=5]cd[/jump]");
    int calls = 0;
    // The hook runs once for each shown glyph inside the span. The offset becomes -(5 + 1) = -6
    // from the tag's h and the effect time of 1.
    l.add_effect("jump", [&](GlyphRecord& g, double time, const Span& s) {
        ++calls;
        EXPECT_EQ(s.name, "jump");
        g.offset.y -= s.number("h", 0) + time;
        if (g.ch == U'd') g.draw_ch = U'#';
        g.color = Color(0, 1, 0);
    });
    l.set_effect_time(1.0);
    // `glyphs()` returns records with the effects applied, while `layout_glyphs()` returns the
    // plain layout. Code that needs resting positions must read the latter.
    const auto& g = l.glyphs();
    EXPECT_EQ(calls, 2);
    EXPECT_DOUBLE_EQ(g[2].offset.y, -6.0);
    EXPECT_DOUBLE_EQ(g[0].offset.y, 0.0);
    EXPECT_EQ(g[3].draw_ch, U'#');
    EXPECT_EQ(l.layout_glyphs()[3].draw_ch, U'd');  // the layout itself is untouched
    // Same time: effects are not run again.
    (void)l.glyphs();
    EXPECT_EQ(calls, 2);

    DrawList dl;
    l.draw(dl);
    // 'c' and 'd' move by the same amount and share a colour, yet moved glyphs are not merged into
    // a run.
    ASSERT_EQ(dl.commands().size(), 3u);  // "ab" as a run, then one command per moved glyph
    EXPECT_EQ(dl.commands()[0].text, "ab");
    EXPECT_EQ(dl.commands()[2].text, "#");
    EXPECT_NEAR(dl.commands()[1].xform.origin.y, -6.0, 1e-9);
    EXPECT_NEAR(dl.commands()[1].xform.origin.x, 2.0 * adv, 1e-9);
    EXPECT_EQ(dl.commands()[1].color, Color(0, 1, 0));

    // Unknown span names with no hook draw plainly.
    Label u;
    u.set_bbcode_enabled(true);
    u.set_text("[nobody]x[/nobody]");
    EXPECT_EQ(drawn_text(u), "x");
}

// Effects run over the shown glyphs only; a glyph an earlier pass moved
// goes back to its layout, hidden, once it is no longer shown.
TEST_F(TextTest, EffectsTouchOnlyTheShownGlyphs) {
    Label l;
    l.set_bbcode_enabled(true);
    l.set_text("[jump]abcdefgh[/jump]");
    int calls = 0;
    l.add_effect("jump", [&](GlyphRecord& g, double, const Span&) {
        ++calls;
        g.offset.y = -3.0;
    });
    // The order of steps matters. Going from 5 to 2 hides glyphs 2 to 4 after they were moved, so
    // their offsets must fall back from -3 to 0; going from 8 to 3 repeats this after a full
    // reveal.
    struct Step {
        int visible;  // visible_characters
        int calls;    // glyphs the pass touches
    } steps[] = {{0, 0}, {5, 5}, {2, 2}, {-1, 8}, {3, 3}};
    for (const Step& st : steps) {
        calls = 0;
        l.set_visible_characters(st.visible);
        const auto& g = l.glyphs();
        EXPECT_EQ(calls, st.calls) << "visible " << st.visible;
        ASSERT_EQ(g.size(), 8u);
        const int shown = st.visible < 0 ? 8 : st.visible;
        for (const GlyphRecord& r : g) {
            EXPECT_EQ(r.visible, r.index < shown) << st.visible << " at " << r.index;
            EXPECT_EQ(r.offset.y, r.index < shown ? -3.0 : 0.0) << st.visible << " at " << r.index;
        }
    }
}

// A line cap bounds the per-frame work: lines past it are neither filtered
// nor drawn, however much text lies there or how much of it is revealed.
TEST_F(TextTest, LinesPastTheCapAreNeitherFilteredNorDrawn) {
    Label l;
    std::string text = "ab\ncd\nef";
    // Three short lines and 2000 more give the 2003 lines checked at the end.
    for (int i = 0; i < 2000; ++i) text += "\nghij";
    l.set_text(text);
    int filtered = 0;
    // Unlike an effect, the filter needs no span, so it runs on plain text too.
    l.set_glyph_filter([&](GlyphRecord&) { ++filtered; });
    // The tighter of the two limits wins: a cap of 2 lines allows 4 glyphs, but with 3 visible
    // only "abc" is drawn. A cap of 0 means no cap, so 6 visible characters reach the third line.
    struct Case {
        int cap, visible;
        const char* drawn;
        int filtered;
    } cases[] = {{2, -1, "abcd", 4}, {2, 3, "abc", 3}, {0, 6, "abcdef", 6}, {1, 0, "", 0}};
    for (const Case& c : cases) {
        l.set_max_lines(c.cap);
        l.set_visible_characters(c.visible);
        // The filter runs during the draw below, so the counter is cleared before it and read
        // after it.
        filtered = 0;
        EXPECT_EQ(drawn_text(l), c.drawn) << "cap " << c.cap << ", visible " << c.visible;
        EXPECT_EQ(filtered, c.filtered) << "cap " << c.cap << ", visible " << c.visible;
    }
    l.set_max_lines(2);
    l.set_visible_characters(-1);
    EXPECT_EQ(l.get_line_count(), 2003) << "the cap hides lines, it does not drop them";
}

TEST_F(TextTest, LabelClockDrivesSharedEffects) {
    SceneTree tree;
    auto* l = tree.root()->make_child<Label>();
    l->set_bbcode_enabled(true);
    l->set_text("[wave amp=4 freq=5]abc[/wave] [shake]d[/shake]");
    tree.step();
    double y1 = l->glyphs()[0].offset.y;
    // Index 4 is the 'd': three letters and the space come before it. The offset is copied, so
    // later steps cannot change it.
    Vec2 s1 = l->glyphs()[4].offset;
    for (int i = 0; i < 7; ++i) tree.step();
    // One step before the samples and seven after make 8, each advancing the label's clock by 1/60
    // second.
    EXPECT_NEAR(l->get_effect_time(), 8.0 / 60.0, 1e-9);
    EXPECT_NE(l->glyphs()[0].offset.y, y1);
    EXPECT_LE(std::fabs(l->glyphs()[0].offset.y), 4.0);
    EXPECT_FALSE(l->glyphs()[4].offset == s1);
    // Shake is a function of time: the same moment shakes the same way.
    Label again;
    again.set_bbcode_enabled(true);
    // `get_text()` has to give back the markup and not the stripped text, or this label would have
    // no shake span to compare.
    again.set_text(l->get_text());
    // This label is in no tree, so nothing advances its clock and the time is set by hand.
    again.set_effect_time(l->get_effect_time());
    EXPECT_EQ(again.glyphs()[4].offset, l->glyphs()[4].offset);
}

// ---------------------------------------------------------------- parsing

TEST(RichTextParse, TagsBecomeSpans) {
    // Spans come in the order their tags open, with `end` one past the last character: "bold" is 0
    // to 4, the space is 4, and "r" is 5 to 6.
    RichText rt = parse_bbcode("[b]bold[/b] [color=#ff0000]r[/color] [wave amp=3 freq=2.5]hi[/wave]");
    EXPECT_EQ(utf8(rt.text), "bold r hi");
    ASSERT_EQ(rt.spans.size(), 3u);
    EXPECT_EQ(rt.spans[0].name, "b");
    EXPECT_EQ(rt.spans[0].start, 0);
    EXPECT_EQ(rt.spans[0].end, 4);
    EXPECT_EQ(rt.spans[1].name, "color");
    // What follows the tag name directly after '=' goes to `value`, while named attributes are
    // read through `number()` or `text()`, with the given default when absent.
    EXPECT_EQ(rt.spans[1].value, "#ff0000");
    EXPECT_EQ(rt.spans[1].start, 5);
    EXPECT_EQ(rt.spans[1].end, 6);
    EXPECT_EQ(rt.spans[2].name, "wave");
    EXPECT_DOUBLE_EQ(rt.spans[2].number("amp", 0), 3.0);
    EXPECT_DOUBLE_EQ(rt.spans[2].number("freq", 0), 2.5);
    EXPECT_DOUBLE_EQ(rt.spans[2].number("missing", 7), 7.0);
}

TEST(RichTextParse, NestingQuotesAndLineBreaks) {
    RichText rt = parse_bbcode("[b][wave]ab[/wave]c[/b]");
    ASSERT_EQ(rt.spans.size(), 2u);
    EXPECT_EQ(rt.spans[0].depth, 0);
    // The outer span comes first although it closes last: it covers "abc", and the inner one at
    // depth 1 covers "ab".
    EXPECT_EQ(rt.spans[0].end, 3);
    EXPECT_EQ(rt.spans[1].depth, 1);
    EXPECT_EQ(rt.spans[1].end, 2);

    // Closing an outer span closes what was opened inside it.
    rt = parse_bbcode("[b][i]ab[/b]c[/i]");
    ASSERT_EQ(rt.spans.size(), 2u);
    EXPECT_EQ(rt.spans[0].end, 2);
    EXPECT_EQ(rt.spans[1].end, 2);
    EXPECT_EQ(utf8(rt.text), "abc[/i]");  // [/i] no longer has an open span

    rt = parse_bbcode("[glow who=\"the blade\" n=2]x[/glow]");
    ASSERT_EQ(rt.spans.size(), 1u);
    // Quotes let a value contain a space, which would otherwise end the attribute.
    EXPECT_EQ(rt.spans[0].text("who"), "the blade");
    EXPECT_EQ(rt.spans[0].text("n"), "2");

    // Spans count characters without line breaks, like glyph records.
    rt = parse_bbcode("a\n\n[b]c[/b]");
    ASSERT_EQ(rt.spans.size(), 1u);
    // 'c' is the fourth character of `rt.text`, but its span starts at 1 because the two breaks
    // are not counted. Span positions therefore cannot index `rt.text` directly when it has line
    // breaks.
    EXPECT_EQ(rt.spans[0].start, 1);
    EXPECT_EQ(rt.spans[0].end, 2);

    rt = parse_bbcode("[wave]open to the end");
    ASSERT_EQ(rt.spans.size(), 1u);
    // An unclosed tag runs to the end of the text, here 15 characters.
    EXPECT_EQ(rt.spans[0].end, 15);

    rt = parse_bbcode("[b]\xC3\xA9t\xC3\xA9[/b]");
    EXPECT_EQ(rt.text, U"\u00E9t\u00E9");
    // Positions count code points: these are five bytes but three characters.
    EXPECT_EQ(rt.spans[0].end, 3);
}

TEST(RichTextParse, MalformedTagsStayAsText) {
    struct Case {
        const char* in;
        const char* text;
        size_t spans;
    };
    // A '[' that opens no valid tag is kept, and parsing goes on right after it, so "[[b]x[/b]"
    // still yields one span. An unclosed quote hides the closing bracket, so that tag never ends.
    // [lb] and [rb] give literal brackets, and the "[b]" they form is not parsed again.
    const Case cases[] = {
        {"[", "[", 0},
        {"a[b", "a[b", 0},
        {"[]", "[]", 0},
        {"[3]", "[3]", 0},
        {"[/b]x", "[/b]x", 0},
        {"[ b]x", "[ b]x", 0},
        {"[b =1]x", "[b =1]x", 0},
        {"[x a=\"open]y", "[x a=\"open]y", 0},
        {"[[b]x[/b]", "[x", 1},
        {"[b]]", "]", 1},
        {"[b\n]x", "[b\n]x", 0},
        {"[lb]b[rb]", "[b]", 0},
        {"1 [2] 3", "1 [2] 3", 0},
    };
    for (const Case& c : cases) {
        RichText rt = parse_bbcode(c.in);
        EXPECT_EQ(utf8(rt.text), c.text) << c.in;
        EXPECT_EQ(rt.spans.size(), c.spans) << c.in;
    }
    // Over-long tags are text.
    std::string big = "[x" + std::string(2000, 'y') + "]z";
    EXPECT_EQ(utf8(parse_bbcode(big).text), big);
}

TEST(RichTextParse, RandomMarkupNeverBreaksInvariants) {
    // Bytes are picked singly, so the two bytes of the accented letter often turn up apart and
    // feed the parser invalid UTF-8.
    const char alphabet[] = "[]/=ab \"'\n\xC3\xA9#1";
    // The fixed seed gives the same strings on each run, and the span checks print the string that
    // failed.
    Rng rng(42);
    for (int n = 0; n < 3000; ++n) {
        std::string s;
        int len = int(rng.randi_below(40));
        // The -1 leaves out the literal's terminating zero.
        for (int i = 0; i < len; ++i) s.push_back(alphabet[rng.randi_below(sizeof(alphabet) - 1)]);
        RichText rt = parse_bbcode(s);
        int glyphs = 0;
        for (char32_t c : rt.text) glyphs += c != U'\n';
        for (const Span& sp : rt.spans) {
            ASSERT_LE(0, sp.start) << s;
            // Empty spans are allowed, as "[b][/b]" makes one.
            ASSERT_LE(sp.start, sp.end) << s;
            ASSERT_LE(sp.end, glyphs) << s;
        }
        Label l;
        l.set_bbcode_enabled(true);
        l.set_autowrap(true);
        l.set_size({50, 0});
        l.set_text(s);
        DrawList dl;
        l.draw(dl);
        // Narrow wrapping may move glyphs to other lines, but it must not add or drop a record.
        ASSERT_EQ(int(l.layout_glyphs().size()), glyphs);
    }
}

TEST(RichTextParse, Colours) {
    struct Case {
        const char* in;
        bool ok;
        Color c;
    };
    // Short forms double each digit: the 8 in "#f008" becomes hex 88, or 136. Four digits include
    // alpha, so "#ff00" is yellow with alpha 0. Five digits fit no form, the '#' is optional, and
    // names ignore case.
    const Case cases[] = {
        {"red", true, {1, 0, 0}},
        {"WHITE", true, {1, 1, 1}},
        {"#00ff80", true, {0, 1, 128 / 255.0f}},
        {"00ff80", true, {0, 1, 128 / 255.0f}},
        {"#f00", true, {1, 0, 0}},
        {"#ff000080", true, {1, 0, 0, 128 / 255.0f}},
        {"#f008", true, {1, 0, 0, 136 / 255.0f}},
        {"#ff00", true, {1, 1, 0, 0}},
        {"#ggg", false, {}},
        {"#12345", false, {}},
        {"", false, {}},
        {"reddish", false, {}},
    };
    for (const Case& c : cases) {
        // No row expects this grey, so a failed parse that wrote to the output would be noticed.
        Color out(0.25f, 0.25f, 0.25f, 0.25f);
        EXPECT_EQ(parse_color(c.in, out), c.ok) << c.in;
        if (c.ok) {
            EXPECT_NEAR(out.r, c.c.r, 1e-6) << c.in;
            EXPECT_NEAR(out.g, c.c.g, 1e-6) << c.in;
            EXPECT_NEAR(out.b, c.c.b, 1e-6) << c.in;
            EXPECT_NEAR(out.a, c.c.a, 1e-6) << c.in;
        } else {
            EXPECT_EQ(out, Color(0.25f, 0.25f, 0.25f, 0.25f)) << c.in;
        }
    }
    // A bad colour leaves the text its label colour.
    Label l;
    l.set_bbcode_enabled(true);
    l.set_color(Color(0, 0, 1));
    l.set_text("[color=nope]x[/color]");
    EXPECT_EQ(l.layout_glyphs()[0].color, Color(0, 0, 1));
}

TEST(Utf8, DecodesAndRejectsBadBytes) {
    // The sample has characters of one, two, three and four bytes. The vectors are wrapped in
    // parentheses because the preprocessor would split the macro's arguments at the commas inside
    // the braces.
    EXPECT_EQ(utf8_decode("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F600}));
    // Truncated, overlong, surrogate and stray continuation bytes become U+FFFD, one per bad byte.
    EXPECT_EQ(utf8_decode("\xC3"), (std::vector<char32_t>{0xFFFD}));
    EXPECT_EQ(utf8_decode("\xC0\xAF"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(utf8_decode("\xED\xA0\x80").front(), char32_t(0xFFFD));
    // Decoding resumes at the next byte, so one bad byte does not swallow the good character after
    // it.
    EXPECT_EQ(utf8_decode("\x80z"), (std::vector<char32_t>{0xFFFD, U'z'}));
    std::string round;
    for (char32_t c : {char32_t(U'x'), char32_t(0xE9), char32_t(0x20AC), char32_t(0x1F600)}) utf8_append(round, c);
    EXPECT_EQ(round, "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// ---------------------------------------------------------------- glyph textures

namespace {
// An off-screen renderer that draws into a memory surface, so the glyph texture tests need no
// window.
struct SoftRenderer {
    SDL_Surface* surf = nullptr;
    SDL_Renderer* r = nullptr;
    SoftRenderer() {
        surf = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        // `r` stays null if either creation fails, so a test has to check just that one pointer.
        if (surf) r = SDL_CreateSoftwareRenderer(surf);
    }
    ~SoftRenderer() {
        // The renderer draws into the surface, so it has to go first.
        if (r) SDL_DestroyRenderer(r);
        if (surf) SDL_FreeSurface(surf);
    }
};
}  // namespace

TEST(GlyphCacheTest, RunsAreCachedTintedAndBounded) {
    SoftRenderer sr;
    ASSERT_NE(sr.r, nullptr);
    {
        // SDL frees a renderer's textures along with it, so the cache lives in an inner block that
        // ends before the renderer does.
        GlyphCache cache(sr.r, 2);
        FontMetrics m = FontLibrary::get().metrics(16);
        GlyphTexture a = cache.get("abc", 16, Color(1, 0, 0, 0.5f));
        ASSERT_NE(a.texture, nullptr);
        EXPECT_EQ(a.h, m.height);
        EXPECT_NEAR(a.w, 3 * m.advance, 1);
        Uint8 r, g, b, al;
        SDL_GetTextureColorMod(a.texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(a.texture, &al);
        EXPECT_EQ(r, 255);
        EXPECT_EQ(g, 0);
        // The tint is held in the texture's colour and alpha modulation: 0.5 * 255 is 127.5,
        // rounded to 128.
        EXPECT_EQ(al, 128);
        // Same run, other colour: the same texture, re-tinted; colours above 1 are clamped.
        GlyphTexture a2 = cache.get("abc", 16, Color(0, 2, 0));
        // Because the texture is shared, this second call also changed the tint seen through `a`.
        // A run must be drawn before the same run is fetched in another colour.
        EXPECT_EQ(a2.texture, a.texture);
        SDL_GetTextureColorMod(a.texture, &r, &g, &b);
        EXPECT_EQ(g, 255);
        EXPECT_EQ(r, 0);
        // Blank runs draw nothing.
        EXPECT_EQ(cache.get("   ", 16, Color()).texture, nullptr);
        EXPECT_EQ(cache.get("", 16, Color()).texture, nullptr);
        // Bounded: the least recently used run goes.
        cache.get("abc", 16, Color());
        cache.get("def", 16, Color());
        cache.get("ghi", 20, Color(), FontFace::Bold);
        EXPECT_EQ(cache.size(), 2u);

        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Text;
        cmd.text = "ghi";
        cmd.font_size = 20;
        cmd.texture = "bold";
        // The command names the run fetched last, with its face given as a name in `texture`.
        EXPECT_NE(cache.get(cmd).texture, nullptr);
        EXPECT_EQ(cache.size(), 2u);
    }
    // Without a renderer the cache hands out null textures, which callers have to expect.
    GlyphCache none(nullptr);
    EXPECT_EQ(none.get("abc", 16, Color()).texture, nullptr);
}

TEST(MissingFont, FallsBackToBoxesWithOneLine) {
    std::vector<std::string> lines;
    // The sink is in place before the fonts are replaced, so messages about them land in `lines`.
    set_log_sink([&](const std::string& l) { lines.push_back(l); });
    log_reset_once();
    FontLibrary& lib = FontLibrary::get();
    // The library is shared by the whole process, so the change reaches the other tests unless it
    // is undone at the end.
    lib.set_font_file(FontFace::Regular, "/nonexistent/none.ttf");
    lib.set_font_file(FontFace::Bold, "/nonexistent/none-bold.ttf");
    EXPECT_FALSE(lib.available());
    EXPECT_EQ(lib.font(16), nullptr);
    // Metrics stay positive with no font loaded, so layout and wrapping still work. At 5.5 cells,
    // two words need 7 and each goes on its own line.
    FontMetrics m = lib.metrics(16);
    EXPECT_GT(m.height, 0);
    EXPECT_GT(m.advance, 0);

    Label l;
    l.set_autowrap(true);
    l.set_size({5.5 * m.advance, 0});
    l.set_text("abc def ghi");
    EXPECT_EQ(l.get_line_count(), 3);
    EXPECT_EQ(drawn_text(l), "abcdefghi");

    SoftRenderer sr;
    ASSERT_NE(sr.r, nullptr);
    {
        GlyphCache cache(sr.r);
        // Repeated fetches would add more lines to the log if the message were not limited to one
        // per face.
        for (int i = 0; i < 5; ++i) {
            GlyphTexture t = cache.get("a b", 16, Color());
            ASSERT_NE(t.texture, nullptr);  // hollow boxes
            EXPECT_EQ(t.w, 3 * m.advance);
        }
        EXPECT_NE(cache.get("x", 16, Color(), FontFace::Bold).texture, nullptr);
    }
    int missing = 0;
    for (auto& s : lines) missing += s.find("FONT MISSING") != std::string::npos;
    EXPECT_EQ(missing, 2);  // one line per face, however often text is drawn

    lib.set_font_file(FontFace::Regular, "");
    lib.set_font_file(FontFace::Bold, "");
    // The sink refers to the local `lines`, so it must be removed before the test returns.
    set_log_sink(nullptr);
    EXPECT_TRUE(lib.available());
}

TEST_F(TextTest, SpansBuiltByCallerWorkLikeParsedOnes) {
    // The dialogue builds its own spans from its markup codes.
    RichText rt = plain_rich_text("Where am I?");
    Span red;
    red.name = "color";
    red.value = "#ff0000";
    red.start = 6;
    red.end = 11;
    Span fx;
    fx.name = "tremble";
    fx.start = 0;
    fx.end = 5;
    // The spans are not sorted by position: the one starting at 6 comes before the one starting at
    // 0.
    rt.spans = {red, fx};
    Label l;
    int seen = 0;
    l.add_effect("tremble", [&](GlyphRecord& g, double, const Span&) {
        ++seen;
        g.visible = g.index % 2 == 0;  // effects may hide glyphs too
    });
    // Takes the spans as given, so markup parsing does not need to be enabled.
    l.set_rich_text(rt);
    EXPECT_EQ(l.get_text(), "Where am I?");
    EXPECT_EQ(l.layout_glyphs()[6].color, Color(1, 0, 0));
    EXPECT_EQ(l.layout_glyphs()[5].color, Color());
    // The space at index 5 is visible but missing here as well: the colour changes after it, so it
    // ends its run.
    EXPECT_EQ(drawn_text(l), "Weeam I?");  // "h" and "r" hidden by the effect
    EXPECT_EQ(seen, 5);
    // Setting the same characters as plain text drops the spans.
    l.set_text("Where am I?");
    EXPECT_EQ(l.layout_glyphs()[6].color, Color());
}
