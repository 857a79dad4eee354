#include <gtest/gtest.h>

#include "dialogue/dialogue_file.hpp"

using dlg::Dialogue;
using dlg::Entry;

TEST(DialogueFile, LastByteIsTheFinalLineFeed) {
    Dialogue one, two, cut;
    one.parse("### a\nhello\n");
    two.parse("### a\nhello\n\n");
    cut.parse("### a\nhello");
    ASSERT_TRUE(one.hasChapter("a"));
    EXPECT_EQ(one.chapter("a")->at(0).text, "hello");
    EXPECT_EQ(two.chapter("a")->size(), 1u);
    EXPECT_EQ(cut.chapter("a")->at(0).text, "hell");
}

TEST(DialogueFile, Headers) {
    Dialogue d;
    d.parse("### intro extra words\nline\n###  x\nother\n### first\n### second\nthird\n### tail\n\n");
    EXPECT_TRUE(d.hasChapter("intro"));
    EXPECT_EQ(d.chapter("")->at(0).text, "other");  // two spaces: the empty key
    EXPECT_FALSE(d.hasChapter("first"));            // two headers in a row
    EXPECT_TRUE(d.hasChapter("second"));
    ASSERT_TRUE(d.hasChapter("tail"));               // an empty last chapter exists
    EXPECT_TRUE(d.chapter("tail")->empty());
}

TEST(DialogueFile, ChoicesWithoutAnswersGetEmpty) {
    Dialogue d;
    d.parse("### c\nask\n\tone\n\ttwo\n\tthree\nafter\n");
    const auto& ch = *d.chapter("c");
    ASSERT_EQ(ch.size(), 3u);
    ASSERT_EQ(ch[1].type, Entry::Type::Choice);
    EXPECT_EQ(ch[1].choices, (std::vector<std::string>{"\tone", "\ttwo", "\tthree"}));
    for (const auto& a : ch[1].answers) EXPECT_EQ(a, (std::vector<std::string>{"%EMPTY%"}));
}

TEST(DialogueFile, AnswersBelongToTheirChoice) {
    Dialogue d;
    d.parse("### c\n\tyes\n\t\tgood\n\t\tvery good\n\tno\n\t\tgoto other\n");
    const auto& e = d.chapter("c")->at(0);
    ASSERT_EQ(e.answers.size(), 2u);
    EXPECT_EQ(e.answers[0], (std::vector<std::string>{"good", "very good"}));
    EXPECT_EQ(e.answers[1], (std::vector<std::string>{"goto other"}));
}

TEST(DialogueFile, ChoiceBlockAfterHeaderTakesPreviousCondition) {
    Dialogue d;
    d.parse("### a\n<0:only the cruel\n### b\n\tpick\n");
    const auto& e = d.chapter("b")->at(0);
    ASSERT_TRUE(e.cond.la);
    EXPECT_EQ(*e.cond.la, 0);
}

TEST(DialogueFile, ConditionPrefixes) {
    struct Case {
        const char* line;
        const char* text;
        std::vector<int> passes, fails;
    };
    const Case cases[] = {
        {"<=-2:low", "low", {-2, -5}, {-1, 0}},
        {">=3: high", " high", {3, 9}, {2}},
        {"><-3,0:mid", "mid", {-2, -1}, {-3, 0}},
        {"<0:cruel", "cruel", {-1}, {0}},
        {">1:kind", "kind", {2}, {1}},
        {"plain: with colon", "plain: with colon", {-100, 100}, {}},
    };
    for (const auto& c : cases) {
        Dialogue d;
        d.parse(std::string("### k\n") + c.line + "\n");
        const auto& e = d.chapter("k")->at(0);
        EXPECT_EQ(e.text, c.text) << c.line;
        for (int a : c.passes) EXPECT_TRUE(e.cond.holds(a)) << c.line << " " << a;
        for (int a : c.fails) EXPECT_FALSE(e.cond.holds(a)) << c.line << " " << a;
    }
}

TEST(DialogueFile, MalformedLinesNeverLoseTheRest) {
    Dialogue d;
    d.parse("### k\n<no colon here\n>x:not a number\n\t\torphan answer\nlast\n");
    const auto& ch = *d.chapter("k");
    ASSERT_EQ(ch.size(), 3u);
    EXPECT_EQ(ch[0].text, "<no colon here");
    EXPECT_EQ(ch[2].text, "last");
}

TEST(DialogueFile, ChapterArrays) {
    Dialogue d;
    d.parse("### xintro:1\na\n### intro:2\nb\n### intro\nc\n");
    EXPECT_TRUE(d.hasChapterArray("intro"));
    EXPECT_EQ(d.chapterArrayCount("intro"), 2);
    EXPECT_FALSE(d.hasChapterArray("outro"));
}

TEST(DialogueFile, CarriageReturnStaysInTheKey) {
    Dialogue d;
    d.parse("### key\r\nline\n");
    EXPECT_FALSE(d.hasChapter("key"));
    EXPECT_TRUE(d.hasChapter("key\r"));
}

TEST(DialogueFile, MissingFileLeavesOnlyTheEmptyChapter) {
    Dialogue d;
    EXPECT_FALSE(d.loadFromFile("/nonexistent-dir", "player"));
    EXPECT_TRUE(d.hasChapter(""));
    EXPECT_EQ(d.chapters().size(), 1u);
}

TEST(DialogueFile, VisibleText) {
    EXPECT_EQ(dlg::visibleText("Where #zoom am @0.5 I?"), "Where am I?");
    EXPECT_EQ(dlg::visibleText("%Thank you...%"), "Thank you...");
    EXPECT_EQ(dlg::visibleText("so +fast+ now_slow_ "), "so fast nowslow");
    EXPECT_EQ(dlg::visibleText("12%"), "12");
}
