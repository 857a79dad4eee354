// Playback: queueing by affinity, looking ahead, speaking, choices and
// jumps, and what each line's markup asks of the typing engine.
#include <gtest/gtest.h>

#include "dialogue/dialogue_model.hpp"

using dlg::DialogueModel;
using dlg::Shown;
using dlg::SpeedMode;

namespace {

// Records what the model asks of the typing engine. The two resets clear different things: reset()
// empties the typed text, labelReset() empties the modes and pauses, and neither touches calls, so
// a test that speaks twice and checks the order must clear calls itself.
struct RecordingEngine : dlg::TypingEngine {
    std::string typed;  // appended text, frames and silences shown as "§" and "{0.5}"
    // Positions are zero-based places in the visible text, with the frame and the markup left out.
    // In "Hi there you" the t of "there" is 3 and the y of "you" is 9.
    std::vector<std::pair<int, SpeedMode>> modes;
    std::vector<int> pauses;
    std::vector<std::string> calls;  // in order, for ordering checks
    int resets = 0, labelResets = 0, starts = 0;
    // turbo starts on and visible off, the opposite of what speak() must leave behind, so an
    // untouched flag fails the test.
    bool turbo = true, visible = false;

    void reset() override {
        ++resets;
        typed.clear();
    }
    void setTextColor(float, float, float) override {}
    // The frame arrives as the single byte 0xa7, which is no valid UTF-8 by itself, so typed gets
    // the readable sign instead. calls keeps the raw byte, and the ordering test filters on that.
    void append(std::string_view t, std::optional<double>) override {
        typed += t == "\xa7" ? std::string("§") : std::string(t);
        calls.push_back("text:" + std::string(t));
    }
    void appendSilence(double s) override {
        char buf[32];
        // %g drops trailing zeros, so a silence of 0.6 s reads "{0.6}" in the expected strings.
        std::snprintf(buf, sizeof buf, "{%g}", s);
        typed += buf;
    }
    // Takes off trailing spaces alone: a line break or a recorded silence at the end stops the
    // loop. An empty text is left as it is.
    void trimEnd() override {
        while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    }
    void start() override { ++starts; }
    void setTextVisible(bool on) override { visible = on; }
    void setTurbo(bool on) override { turbo = on; }
    void labelReset() override {
        ++labelResets;
        modes.clear();
        pauses.clear();
    }
    void setSpeedMode(int p, SpeedMode m) override { modes.push_back({p, m}); }
    void addPause(int p) override { pauses.push_back(p); }
};

// Plays the speaking side: affinity is what the test sets, and tags, warnings and jumps collect
// what the model reports.
struct RecordingSpeaker : dlg::Speaker {
    int affinity = 0;
    std::vector<std::string> tags;
    std::vector<std::string> warnings;
    // When set, each tag is also written to the engine's calls, which puts tags and text into one
    // list whose order can be compared. Null leaves that out.
    RecordingEngine* engine = nullptr;
    int jumps = 0;
    int getAffinity() override { return affinity; }
    void callTag(const std::string& t) override {
        tags.push_back(t);
        if (engine) engine->calls.push_back("tag:" + t);
    }
    // Counts the jumps made by goto. A plain loadChapter() is not expected to raise it: the choice
    // test loads twice, jumps once and finds 1.
    void changedChapters() override { ++jumps; }
    void warn(const std::string& w) override { warnings.push_back(w); }
};

class ModelTest : public ::testing::Test {
protected:
    RecordingEngine engine;
    RecordingSpeaker speaker;
    // The model is built from references to the speaker and the engine, so it must be declared
    // after them: members are constructed in this order and destroyed in reverse.
    DialogueModel model{speaker, engine};
    void SetUp() override { speaker.engine = &engine; }
    // Speaks the next item and answers what was typed (frames stripped).
    std::string speakText() {
        // speak() uses up the front item unless that is a choice, so two calls in a row give two
        // different lines. The other three kinds return fixed marker words, which keeps a failed
        // comparison readable.
        Shown s = model.speak();
        if (s.kind == Shown::Kind::End) return "<end>";
        if (s.kind == Shown::Kind::Choice) return "<choice>";
        if (s.kind == Shown::Kind::Nothing) return "<nothing>";
        std::string t;
        for (char c : engine.typed) t += c;
        std::string out;
        for (size_t i = 0; i < t.size(); ++i) {
            // The frame sign is two bytes in typed: this skips the second and the loop's own step
            // the first, so "§Go.§" gives "Go.". Silences and line breaks stay in the result.
            // compare() shortens its range at the end of the string, so the last byte is no
            // special case.
            if (t.compare(i, 2, "§") == 0) {
                ++i;
                continue;
            }
            out += t[i];
        }
        return out;
    }
};

TEST_F(ModelTest, ChaptersQueueByAffinity) {
    // The form with two numbers leaves out both ends: "><-3,0" holds for -2 and -1 but not for -3
    // or 0. "<=-3" does take -3, so "stained" and "drenched" never queue together.
    model.parse("### c\nalways\n<0:cruel\n>=0:clean\n><-3,0:stained\n<=-3:drenched\n");
    struct Case {
        int affinity;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0, {"always", "clean"}},
        {-1, {"always", "cruel", "stained"}},
        {-2, {"always", "cruel", "stained"}},
        {-3, {"always", "cruel", "drenched"}},
    };
    for (const Case& c : cases) {
        // Conditions are decided while the chapter is being queued, so the affinity has to be set
        // before loadChapter(). reset() empties the queue of the last case but keeps the parsed
        // chapters, which is why one parse serves the whole loop.
        speaker.affinity = c.affinity;
        model.reset();
        EXPECT_TRUE(model.loadChapter("c"));
        std::vector<std::string> got;
        for (const auto& it : model.buffer()) got.push_back(it.lines.at(0).text);
        EXPECT_EQ(got, c.lines) << "affinity " << c.affinity;
    }
    EXPECT_FALSE(model.loadChapter("nowhere"));
}

TEST_F(ModelTest, ChoiceLeadsToItsAnswerThenTheRest) {
    // Depth is given by tabs: one for a choice, two for its answer, none for a line that follows
    // whichever answer was picked.
    model.parse("### c\nWho are you?\n\tA friend\n\t\tThen stay close.\n\t\tAnd keep quiet.\n\tNobody\n\t\tgoto other\n"
                "The door is cold.\n### other\nNobody will miss you.\n");
    model.loadChapter("c");
    // prepare() looks ahead without using the line up: the next call still speaks the same words.
    EXPECT_EQ(model.prepare(), "Who are you?");
    EXPECT_EQ(speakText(), "Who are you?");
    EXPECT_EQ(model.prepare(), DialogueModel::CHOICE);
    // Speaking a choice leaves it at the front of the queue, so prepare(0) below can still look
    // into its answers.
    EXPECT_EQ(model.speak().kind, Shown::Kind::Choice);
    EXPECT_EQ(model.prepare(0), "Then stay close.") << "looking ahead finds the chosen answer";
    Shown s = model.choose(0);
    EXPECT_EQ(s.kind, Shown::Kind::Speech);
    EXPECT_EQ(model.prepare(), "And keep quiet.") << "the answer's other lines come next";
    EXPECT_EQ(speakText(), "And keep quiet.");
    EXPECT_EQ(speakText(), "The door is cold.");
    EXPECT_EQ(speakText(), "<end>");

    model.reset();
    model.loadChapter("c");
    // Speaks the question, which brings the choice to the front for prepare(1).
    model.speak();
    // The jump is carried out by the look-ahead itself, not by a later speak(): the jump is
    // counted and the choice is gone before anything more is spoken.
    EXPECT_EQ(model.prepare(1), "Nobody will miss you.") << "a goto answer jumps";
    EXPECT_EQ(speaker.jumps, 1);
    EXPECT_FALSE(model.choicePending());
    EXPECT_EQ(speakText(), "Nobody will miss you.");
    EXPECT_EQ(speakText(), "<end>") << "the rest of the first chapter was dropped";
}

// The jump lands on a new choice: it is offered, not answered with the index
// of the choice that led there.
TEST_F(ModelTest, AnswerGotoIntoAChapterThatOpensWithAChoiceOffersIt) {
    model.parse("### c\n\tFollow\n\t\tgoto fork\n\tStay\n\t\tAlone, then.\n"
                "### fork\n\tLeft\n\t\tThe cold way.\n\tRight\n\t\tThe dark way.\n");
    model.loadChapter("c");
    // Index 0 is used up by "Follow". Were it carried on into "fork", this would give "The cold
    // way." instead of the new choice.
    EXPECT_EQ(model.prepare(0), DialogueModel::CHOICE);
    EXPECT_TRUE(model.choicePending());
    EXPECT_EQ(model.speak().kind, Shown::Kind::Choice);
    EXPECT_EQ(model.prepare(1), "The dark way.");
    EXPECT_EQ(model.choose(1).kind, Shown::Kind::Speech);
    EXPECT_EQ(model.lastChoice(), 1);

    // Chosen without looking ahead first: the new choice shows all the same.
    model.reset();
    model.loadChapter("c");
    EXPECT_EQ(model.choose(0).kind, Shown::Kind::Choice);
    ASSERT_TRUE(model.choicePending());
    ASSERT_EQ(model.buffer().front().choices.size(), 2u);
    // Compares the ending because a choice's text may still carry its leading tab.
    EXPECT_TRUE(model.buffer().front().choices[0].ends_with("Left"));
}

TEST_F(ModelTest, AnswersThatShowNothingGoOnAfterTheChoice) {
    // Two ways to show nothing: no answer lines under "Stay", or an answer made of "#next" alone.
    for (const char* answer : {"", "\t\t#next\n"}) {
        model.reset();
        model.parse(std::string("### c\n\tStay\n") + answer + "\tGo\n\t\tFine.\nAfter.\n");
        model.loadChapter("c");
        EXPECT_EQ(model.prepare(), DialogueModel::CHOICE);
        EXPECT_EQ(model.prepare(0), "After.") << "answer [" << answer << "]";
        EXPECT_FALSE(model.choicePending()) << "the choice is made and never offered again";
        // The pick is still recorded, although none of its own lines was shown.
        EXPECT_EQ(model.lastChoice(), 0);
        EXPECT_EQ(speakText(), "After.");
        EXPECT_EQ(speakText(), "<end>");
    }
    // An empty answer at the end of a chapter ends the talk.
    model.reset();
    model.parse("### c\n\tStay\n\tGo\n");
    model.loadChapter("c");
    EXPECT_EQ(model.prepare(1), std::nullopt);
    EXPECT_EQ(speakText(), "<end>");
}

TEST_F(ModelTest, GotoCyclesAreCapped) {
    model.parse("### a\ngoto b\n### b\ngoto a\n");
    model.loadChapter("a");
    // Neither chapter shows a line between its jumps, so without a cap this look-ahead would never
    // return. It gives up with no line, an empty queue and one warning.
    EXPECT_EQ(model.prepare(), std::nullopt);
    EXPECT_TRUE(model.buffer().empty());
    ASSERT_EQ(speaker.warnings.size(), 1u);
    EXPECT_NE(speaker.warnings[0].find("goto cycle"), std::string::npos);
    EXPECT_EQ(speakText(), "<end>");
    // A jump to a missing chapter ends the talk at the next step, and says
    // which chapter is missing and which one jumped there.
    speaker.warnings.clear();
    // "lost" stands after the goto and must not be spoken, even though the jump finds no chapter.
    model.parse("### a\ngoto nowhere\nlost\n");
    model.loadChapter("a");
    EXPECT_EQ(model.prepare(), std::nullopt);
    EXPECT_EQ(speakText(), "<end>");
    // prepare() and speak() both came past the failed jump, yet it is reported once.
    ASSERT_EQ(speaker.warnings.size(), 1u);
    EXPECT_EQ(speaker.warnings[0], "goto to missing chapter \"nowhere\" in chapter \"a\"");
}

// A chapter that comes back to itself through a shown line is what the file
// says: it goes on, but the loop is reported.
TEST_F(ModelTest, AChapterThatLoopsThroughAShownLineKeepsGoingAndIsReported) {
    model.parse("### door\nIt will not open.\ngoto door\n");
    model.loadChapter("door");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(speakText(), "It will not open.") << i;
    // The number of warnings is left open: at least one must come, and each must have the same
    // wording.
    ASSERT_FALSE(speaker.warnings.empty());
    for (const std::string& w : speaker.warnings)
        EXPECT_EQ(w, "chapter \"door\" comes back to itself: it repeats until the talk is left");
    // A fresh talk starts with a clean path.
    model.reset();
    model.parse("### a\nOne.\ngoto b\n### b\nTwo.\n");
    // Cleared after the parse, so that the check below covers playback alone.
    speaker.warnings.clear();
    model.loadChapter("a");
    EXPECT_EQ(speakText(), "One.");
    EXPECT_EQ(speakText(), "Two.");
    EXPECT_TRUE(speaker.warnings.empty());
}

TEST_F(ModelTest, TagsFireBeforeTheFirstGlyph) {
    model.say("Look #blink here");
    model.speak();
    EXPECT_EQ(speaker.tags, std::vector<std::string>{"blink"});
    // The tag reached the owner before any text of the line was appended.
    std::vector<std::string> order;
    for (const auto& c : engine.calls)
        if (c != "text:\xa7") order.push_back(c);
    // Words are appended one at a time, each with a trailing space, and the tag is called at its
    // own place between them.
    EXPECT_EQ(order, (std::vector<std::string>{"text:Look ", "tag:blink", "text:here "}));
    EXPECT_EQ(speakText(), "<end>");
    engine.calls.clear();
    model.say("#wave:2 Hello");
    model.speak();
    ASSERT_GE(engine.calls.size(), 2u);
    // calls[0] is the opening frame, so a leading tag has index 1. Its argument stays part of the
    // name: "wave:2" arrives whole.
    EXPECT_EQ(engine.calls[1], "tag:wave:2") << "a leading tag fires before the first glyph";
}

TEST_F(ModelTest, SpeedAndPausePositions) {
    struct Case {
        const char* line;
        std::vector<std::pair<int, SpeedMode>> modes;
        std::vector<int> pauses;
    };
    // Pauses fall on a punctuation mark: in "No, never." the comma is at 2 and the dot at 9. A run
    // of marks gives one pause, on its last mark in "Wait...", at 6. A caret holds after the
    // letter before it, and at the start of a line it gives none. The percent sign takes no place,
    // so the dot of "12% done." is at 7, not 8. A line with marked speed gets a second Normal at
    // 0, then the mode at the word and Normal again after the word's space.
    const Case cases[] = {
        {"Wait... what?!", {{0, SpeedMode::Normal}}, {6, 13}},
        {"Hi +there+ you", {{0, SpeedMode::Normal}, {0, SpeedMode::Normal}, {3, SpeedMode::Fast}, {9, SpeedMode::Normal}}, {}},
        {"so _slow_ now", {{0, SpeedMode::Normal}, {0, SpeedMode::Normal}, {3, SpeedMode::Slow}, {8, SpeedMode::Normal}}, {}},
        {"No, never.", {{0, SpeedMode::Normal}}, {2, 9}},
        {"Why? Now!", {{0, SpeedMode::Normal}}, {3, 8}},
        {"wait^ here", {{0, SpeedMode::Normal}}, {3}},
        {"^first", {{0, SpeedMode::Normal}}, {}},
        {"12% done.", {{0, SpeedMode::Normal}}, {7}},
        {"...and then", {{0, SpeedMode::Normal}}, {0}},
    };
    for (const Case& c : cases) {
        model.say(c.line);
        model.speak();
        EXPECT_EQ(engine.modes, c.modes) << c.line;
        EXPECT_EQ(engine.pauses, c.pauses) << c.line;
    }
}

TEST_F(ModelTest, SilencesAndFrames) {
    // Zero width turns wrapping off, so the typed text holds no line breaks.
    model.width = 0;
    model.say("Cold. @0.6 Dark.");
    model.speak();
    EXPECT_EQ(engine.typed, "§Cold. {0.6}Dark.§");
    // A silence must be a word of its own that starts with @ and goes on with a number. Both of
    // these fail that: each is dropped whole and warned about.
    model.say("bad @x and x@1 words");
    model.speak();
    EXPECT_EQ(engine.typed, "§bad and words§");
    EXPECT_EQ(speaker.warnings.size(), 2u);
}

TEST_F(ModelTest, WrapAtTheWidths) {
    // Each character is 9.7 wide. The first four words take 23 characters, 223.1; a fifth would
    // make 29, or 281.3, which is over the default width.
    EXPECT_EQ(model.newline("aaaaa bbbbb ccccc ddddd eeeee fffff"), "aaaaa bbbbb ccccc ddddd\neeeee fffff ");
    EXPECT_DOUBLE_EQ(model.getWidthOfString("aaaaa "), 48.5) << "one trailing space is not measured";
    EXPECT_DOUBLE_EQ(model.getWidthOfString("#tag a @1 b"), 3 * 9.7);
    std::string wide(30, 'w');
    // 25 characters, 242.5, fit on a line and a 26th, at 252.2, does not, so 30 letters split into
    // 25 and 5.
    EXPECT_EQ(model.newline(wide + " x"), "\n" + wide.substr(0, 25) + "\nwwwww x ")
        << "a first word too wide starts with a break, and breaks where its line is full";
    EXPECT_EQ(model.newline("ab " + wide), "ab\n" + wide.substr(0, 25) + "\nwwwww ");
    EXPECT_EQ(model.newline("+" + wide + "+"), "\n+" + wide.substr(0, 25) + "\nwwwww+ ") << "markup takes no room";
    // The two-byte letter counts as one character: 24 and one more fill the line, and the second
    // goes to the next line whole.
    EXPECT_EQ(model.newline(std::string(24, 'w') + "\xc3\xa9\xc3\xa9"), "\n" + std::string(24, 'w') + "\xc3\xa9\n\xc3\xa9 ")
        << "never inside a character's bytes";
    EXPECT_EQ(model.newline("a #tag @0.5 b"), "a #tag @0.5 b ") << "tags and pauses have no width";
    EXPECT_EQ(model.newline("two  spaces"), "two  spaces ");
    model.width = 0;
    // With wrapping off the text comes back unchanged, without the trailing space that wrapped
    // text gets.
    EXPECT_EQ(model.newline("aaaaa bbbbb ccccc ddddd eeeee fffff"), "aaaaa bbbbb ccccc ddddd eeeee fffff");
    model.width = 100;  // ten characters and a bit
    // "abcd efghi" is 97.0 wide and fits in 100. With " jk" it would be 126.1.
    EXPECT_EQ(model.newline("abcd efghi jk"), "abcd efghi\njk ");
}

TEST_F(ModelTest, WrappedPauseAndTagWordsKeepTheirMeaning) {
    model.width = 100;
    model.say("abcd efghi @0.5 jk #tick");
    model.speak();
    // The silence has no width and stays on the first line, and the break falls before the word
    // that did not fit.
    EXPECT_EQ(engine.typed, "§abcd efghi {0.5}\njk§");
    EXPECT_EQ(speaker.tags, std::vector<std::string>{"tick"});
}

TEST_F(ModelTest, NextLinesAddToTheText) {
    model.say("First.");
    model.say("#next");
    model.say("Second.");
    EXPECT_EQ(speakText(), "First.");
    // Taken after the first line, so the comparison shows whether speaking "#next" caused another
    // reset.
    int resets = engine.resets;
    EXPECT_EQ(model.prepare(), "#next");
    model.speak();
    EXPECT_EQ(engine.resets, resets) << "a #next line keeps the text shown";
    EXPECT_EQ(speaker.tags, std::vector<std::string>{"next"});
    EXPECT_EQ(speakText(), "Second.");
}

TEST_F(ModelTest, SayAndManuallySayPlaceTheirItems) {
    model.say("b");
    // manuallySay() puts its item at the head of the queue, while say() without a place adds at
    // the end. Index 0 then goes ahead of both.
    model.manuallySay("a");
    model.say("c");
    model.say("front", 0);
    std::vector<std::string> got;
    for (const auto& it : model.buffer()) got.push_back(it.lines[0].text);
    EXPECT_EQ(got, (std::vector<std::string>{"front", "a", "b", "c"}));
    // Drops the front item without speaking it.
    model.next();
    EXPECT_EQ(model.buffer().front().lines[0].text, "a");
    model.reset();
    EXPECT_TRUE(model.buffer().empty());
}

TEST_F(ModelTest, SpeakSwitchesTurboOffAndShowsTheText) {
    engine.turbo = true;
    model.say("x");
    model.speak();
    EXPECT_FALSE(engine.turbo);
    EXPECT_TRUE(engine.visible);
    EXPECT_EQ(engine.starts, 1);
}

}  // namespace

namespace {
// A line of 64,000 words once took most of a minute in one step: the count of
// what was fed is kept as it grows, so every pause still lands exactly.
TEST_F(ModelTest, AVeryLongLineFeedsEveryWordAndPlacesEveryPause) {
    model.width = 0.0;  // no wrapping: the positions are plain to read
    std::string line;
    constexpr int kWords = 64000;
    for (int i = 0; i < kWords; ++i) line += "ab, ";
    model.say(line);
    EXPECT_EQ(model.speak().kind, Shown::Kind::Speech);
    // An assertion that stops the test, since the loop below indexes the list. The last pause it
    // looks at is at 4 x 63,999 + 2 = 255,998.
    ASSERT_EQ(engine.pauses.size(), size_t(kWords));
    // The frame glyph comes first; each "ab, " adds four visible characters.
    for (int i : {0, 1, kWords / 2, kWords - 1}) EXPECT_EQ(engine.pauses[size_t(i)], 4 * i + 2) << i;
}
}  // namespace
