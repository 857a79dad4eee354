// The typewriter: pace per mode, silences, pauses, turbo, markup codes,
// reveal-all and the transitions, stepped at 60 Hz.
#include <gtest/gtest.h>

#include "engine/draw_list.hpp"
#include "engine/reveal_transition.hpp"
#include "engine/typewriter.hpp"

namespace {

// Seconds per step. Expected times are counted in these steps, so 0.25 s is 15 of them and 0.5 s
// is 30.
constexpr double kStep = 1.0 / 60.0;

// gtest builds a new fixture for each test, so the counters start at zero there. A reset() inside
// a test leaves them running on.
struct TypewriterTest : ::testing::Test {
    eng::Typewriter tw;
    int done = 0, settled = 0, typedCount = 0;
    void SetUp() override {
        tw.normalRate = 60.0;  // one glyph a step
        // Rates are glyphs a second: at 60 Hz slow types one glyph every two steps and fast two in
        // each step.
        tw.slowRate = 30.0;
        tw.fastRate = 120.0;
        tw.pauseTime = 0.25;
        tw.set_turbo(true);
        tw.output_done.connect([this] { ++done; });
        tw.reveal_done.connect([this] { ++settled; });
        tw.typed.connect([this](char32_t) { ++typedCount; });
    }
    // Steps until every glyph shows; the steps taken (-1 past limit).
    int stepsToType(int limit = 600) {
        // The check comes after the step, so the answer is at least 1, even when everything
        // already shows. Steps are counted from this call, not from start().
        for (int i = 1; i <= limit; ++i) {
            tw._physics_process(kStep);
            if (tw.revealed() == tw.glyph_count()) return i;
        }
        return -1;
    }
    // The step at which glyph `index` was typed.
    int stepOf(int index, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            tw._physics_process(kStep);
            // `index` is zero-based: glyph 2 shows once three are revealed.
            if (tw.revealed() > index) return i;
        }
        return -1;
    }
};

TEST_F(TypewriterTest, TypesAtItsPaceAndReportsTheEnd) {
    tw.append("abcdef");
    tw.start();
    // start() types nothing by itself; the first glyph comes with the first step, so six glyphs
    // take six steps.
    EXPECT_EQ(tw.revealed(), 0);
    EXPECT_EQ(stepsToType(), 6);
    EXPECT_EQ(done, 1) << "output done in the step of the last glyph";
    EXPECT_EQ(typedCount, 6);
    EXPECT_EQ(tw.shown_text(), "abcdef");
    tw._physics_process(kStep);
    EXPECT_EQ(done, 1);
}

TEST_F(TypewriterTest, SilencesAndPausesHoldWholeSteps) {
    tw.append("ab");
    tw.append_silence(0.5);
    tw.append("cd");
    tw.start();
    EXPECT_EQ(stepOf(2), 2 + 30 + 1) << "c waits the 30 steps of the silence";
    tw.reset();
    tw.append("x. y");
    tw.add_pause(1);
    tw.start();
    // Glyph 2 is the space: "x." takes 2 steps, the pause set at the dot's position holds 15, and
    // the space comes at step 18.
    EXPECT_EQ(stepOf(2), 2 + 15 + 1) << "a 0.25 s pause after the dot";
}

TEST_F(TypewriterTest, SpeedModesFromPositions) {
    tw.append("aaaabbbbcc");
    // A mode holds from its position up to the next one set: glyphs 0-3 normal, 4-7 fast, 8-9
    // slow.
    tw.set_speed_mode(0, eng::Typewriter::Speed::Normal);
    tw.set_speed_mode(4, eng::Typewriter::Speed::Fast);
    tw.set_speed_mode(8, eng::Typewriter::Speed::Slow);
    tw.start();
    // 4 normal steps, 4 fast glyphs in 2 steps, 2 slow glyphs of 2 steps each.
    EXPECT_EQ(stepsToType(), 4 + 2 + 4);
}

TEST_F(TypewriterTest, TurboOffTypesAtMostOneGlyphAStep) {
    tw.fastRate = 240.0;
    tw.append("abcdefgh");
    tw.set_speed_mode(0, eng::Typewriter::Speed::Fast);
    tw.start();
    tw.set_turbo(false);
    EXPECT_EQ(stepsToType(), 8);
    tw.reset();
    tw.append("abcdefgh");
    tw.start();
    tw.set_turbo(true);
    // The fast mode is not set again after reset(), so it has to outlive it: 240 a second is 4
    // glyphs a step, 8 in 2 steps. At the normal rate this would take 8.
    EXPECT_EQ(stepsToType(), 2);
}

TEST_F(TypewriterTest, MarkupCodesOpenSpansAndHideThemselves) {
    tw.set_toggle_code(U'%', "wave");
    tw.set_hidden_char(U'\u00a7');
    tw.append("\u00a7say %soft%ly\u00a7");
    tw.start();
    EXPECT_EQ(tw.glyph_count(), 10);
    const auto& spans = tw.label()->rich_text().spans;
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].name, "wave");
    // Span positions count glyphs left after the codes are taken out, and the end is exclusive:
    // "soft" is glyphs 4 to 7 of "say softly".
    EXPECT_EQ(spans[0].start, 4);
    EXPECT_EQ(spans[0].end, 8);
    stepsToType();
    EXPECT_EQ(tw.shown_text(), "say softly");
}

TEST_F(TypewriterTest, RevealAllThenDoneAtTheNextStep) {
    tw.append("a long line of words");
    tw.start();
    tw._physics_process(kStep);
    tw.reveal_all();
    EXPECT_EQ(tw.revealed(), tw.glyph_count());
    // reveal_all() does not emit output_done itself; listeners hear it from the following step.
    EXPECT_EQ(done, 0);
    tw._physics_process(kStep);
    EXPECT_EQ(done, 1);
}

TEST_F(TypewriterTest, TrimEndAndAppendingKeepsWhatShows) {
    tw.append("First.   ");
    tw.trim_end();
    tw.start();
    stepsToType();
    EXPECT_EQ(tw.shown_text(), "First.");
    tw.append(" More");
    // Starting again without reset() keeps the six glyphs shown and types only the five new ones.
    tw.start();
    EXPECT_EQ(tw.revealed(), 6) << "appended text types on from what shows";
    stepsToType();
    EXPECT_EQ(tw.shown_text(), "First. More");
}

TEST_F(TypewriterTest, EmbersRiseAndCoolThenSettle) {
    tw.set_transition("embers");
    // An unknown name leaves the current transition in place.
    tw.set_transition("no such transition");
    EXPECT_EQ(tw.transition(), "embers");
    // White has full blue, so the low blue checked below can only come from the transition, and
    // the settled colour can be compared exactly.
    tw.label()->set_color({1, 1, 1, 1});
    tw.append("ab");
    tw.start();
    tw._physics_process(kStep);
    const auto& g = tw.label()->glyphs();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_TRUE(g[0].visible);
    EXPECT_FALSE(g[1].visible);
    EXPECT_GT(g[0].offset.y, 0.0);
    EXPECT_LT(g[0].color.b, 0.5f) << "a fresh glyph glows like an ember";
    const double dur = eng::RevealTransitions::get().find("embers")->duration;
    // The second glyph is typed a step after the first and settles later; the two extra steps
    // cover that and the fraction int() cuts off.
    for (int i = 0; i < int(dur * 60) + 2; ++i) tw._physics_process(kStep);
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(tw.label()->glyphs()[1].offset.y, 0.0);
    EXPECT_EQ(tw.label()->glyphs()[1].color, (eng::Color{1, 1, 1, 1}));
}

// A single word of 200,000 letters, typing: each frame's effects, reveal
// transition and drawing cover the glyphs typed so far, not the whole line.
TEST_F(TypewriterTest, ALongWordCostsWhatIsTyped) {
    constexpr int kLong = 200000;
    int effectCalls = 0, transitionCalls = 0;
    // The duration outlasts the 20 steps run here (a third of a second), so no typed glyph settles
    // and drops out of the count.
    eng::RevealTransitions::get().add("counted", {1.0, [&](eng::GlyphRecord&, double) { ++transitionCalls; }});
    tw.set_transition("counted");
    tw.set_toggle_code(U'%', "shiver");
    tw.label()->add_effect("shiver", [&](eng::GlyphRecord& g, double, const eng::Span&) {
        ++effectCalls;
        g.offset.x = 1.0;
    });
    tw.append("%" + std::string(kLong, 'w') + "%");
    tw.start();
    ASSERT_EQ(tw.glyph_count(), kLong);
    for (int step = 1; step <= 20; ++step) {
        // Counts are per frame: at step 5 each must be 5, neither the running sum 15 nor the full
        // 200,000.
        effectCalls = transitionCalls = 0;
        tw._physics_process(kStep);
        tw.label()->_process(kStep);
        eng::DrawList list;
        tw.label()->draw(list);
        ASSERT_EQ(tw.revealed(), step);
        EXPECT_EQ(effectCalls, step) << "step " << step;
        EXPECT_EQ(transitionCalls, step) << "step " << step;
        EXPECT_EQ(list.commands().size(), size_t(step)) << "one command per moved glyph, typed ones only";
    }
}

TEST_F(TypewriterTest, TypingSoundOffIsSilent) {
    tw.set_typing_sound(false);
    tw.append("a b");
    tw.start();
    stepsToType();
    EXPECT_EQ(typedCount, 0);
    tw.set_typing_sound(true);
    tw.reset();
    tw.append("a b");
    tw.start();
    stepsToType();
    // The first run added nothing, so 2 is the second run alone: three glyphs, of which the space
    // emits no typed signal.
    EXPECT_EQ(typedCount, 2) << "no sound for the space";
}

TEST_F(TypewriterTest, InvalidBytesNeverCrash) {
    // 0xff is never valid UTF-8, 0xc3 lacks its continuation byte because "(" follows, and 0x80 is
    // a continuation with no lead. Three replacements and the "(" make four glyphs.
    tw.append(std::string("\xff\xc3(\x80", 4));
    tw.start();
    // A positive count means typing finished; stepsToType() gives -1 at its limit.
    EXPECT_GT(stepsToType(), 0);
    EXPECT_EQ(tw.glyph_count(), 4) << "each invalid byte one replacement glyph";
}

}  // namespace
