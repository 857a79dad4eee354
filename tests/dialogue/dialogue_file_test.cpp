// The dialogue reader: a table of fixture texts, then the chapter queries.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dialogue/dialogue_file.hpp"

using dlg::Dialogue;
using dlg::Entry;

namespace {

// One speech entry's text per chapter entry, choices shown as "[c1|c2]".
std::vector<std::string> texts(const Dialogue& d, const std::string& key) {
    std::vector<std::string> out;
    const dlg::Chapter* c = d.chapter(key);
    // A missing chapter gives a marker entry, so it can't be mistaken for a chapter that exists
    // but is empty, which gives an empty list.
    if (!c) return {"<missing>"};
    for (const Entry& e : *c) {
        if (e.type == Entry::Type::Npc) {
            out.push_back(e.text);
            continue;
        }
        // A whole choice block is one entry, so it becomes one string. Choices keep their leading
        // tab, which is why the table below expects "[\tone|\ttwo]".
        std::string s = "[";
        for (size_t i = 0; i < e.choices.size(); ++i) s += (i ? "|" : "") + e.choices[i];
        out.push_back(s + "]");
    }
    return out;
}

}  // namespace

TEST(DialogueFile, FixtureTable) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string key;
        std::vector<std::string> expect;
    };
    // Each row parses its bytes and lists the one chapter named by its key. The key runs from
    // after "### " to the next space, so "### intro extra words" opens "intro" and a second space
    // at once gives the empty key. Lines ahead of the first header also land under the empty key.
    const Case cases[] = {
        {"one final line feed", "### a\nhello\n", "a", {"hello"}},
        {"two final line feeds", "### a\nhello\n\n", "a", {"hello"}},
        {"no final line feed keeps every byte", "### a\nhello", "a", {"hello"}},
        {"CRLF endings match their keys", "### a\r\nhello\r\nthere\r\n", "a", {"hello", "there"}},
        {"a lone CR line is empty", "### a\r\n\r\nhi\n", "a", {"hi"}},
        {"lines before a header", "first\n### a\nx\n", "", {"first"}},
        {"header with more words", "### intro extra words\nline\n", "intro", {"line"}},
        {"two spaces after ### open the empty key", "###  x\nother\n", "", {"other"}},
        {"a line of spaces is speech", "### a\n   \n", "a", {"   "}},
        {"plain line keeps its colons", "### a\nnote: it is: cold\n", "a", {"note: it is: cold"}},
        {"key with a colon", "### joe:2\nhey\n", "joe:2", {"hey"}},
        {"choices without answers", "### c\nask\n\tone\n\ttwo\n", "c", {"ask", "[\tone|\ttwo]"}},
        {"conditional without colon is plain speech", "### a\n<3 hearts\n", "a", {"<3 hearts"}},
        {"bad number is plain speech", "### a\n<x:nope\n>1.5:half\n", "a", {"<x:nope", ">1.5:half"}},
        {"orphan answer is dropped", "### a\nsay\n\t\tlost\nafter\n", "a", {"say", "after"}},
        {"invalid bytes survive", std::string("### a\n\xff\xc3(\x80 ok\n"), "a", {"\xff\xc3(\x80 ok"}},
    };
    for (const Case& c : cases) {
        Dialogue d;
        d.parse(c.bytes);
        EXPECT_EQ(texts(d, c.key), c.expect) << c.name;
    }
}

TEST(DialogueFile, ChaptersAndHeaders) {
    Dialogue d;
    // A header followed at once by another leaves no chapter behind, while the end of the text
    // does store the open one, even with no lines in it.
    d.parse("### first\n### second\nthird\n### tail\n");
    EXPECT_FALSE(d.hasChapter("first")) << "two headers in a row: the first chapter does not exist";
    EXPECT_TRUE(d.hasChapter("second"));
    ASSERT_TRUE(d.hasChapter("tail")) << "an empty last chapter exists";
    EXPECT_TRUE(d.chapter("tail")->empty());
    d.parse("### k\none\n### k\ntwo\n");
    EXPECT_EQ(texts(d, "k"), std::vector<std::string>{"two"}) << "the later chapter of a key wins";
    // Parsing replaces what the object held: the chapters of the previous call are gone and just
    // the empty key is left.
    d.parse("");
    EXPECT_EQ(d.chapters().size(), 1u);
    EXPECT_TRUE(d.hasChapter(""));
}

TEST(DialogueFile, MalformedLinesWarn) {
    Dialogue d;
    // The four warnings come from "###intro" (no space after the marks), the answer with no choice
    // above it, "<3 hearts" (no colon) and ">x:bad" (no number). The first two lines are dropped,
    // the other two stay as speech. As "###intro" opens no chapter, everything falls under the
    // empty key.
    d.parse("###intro\nsay\n\t\torphan\n<3 hearts\n>x:bad\nfine\n");
    EXPECT_EQ(d.warnings().size(), 4u);
    EXPECT_EQ(texts(d, ""), (std::vector<std::string>{"say", "<3 hearts", ">x:bad", "fine"}));
    // Warnings belong to the latest parse, so a clean text on the same object clears the earlier
    // four.
    d.parse("### ok\nfine\n");
    EXPECT_TRUE(d.warnings().empty());
}

TEST(DialogueFile, AnswersBelongToTheirChoice) {
    Dialogue d;
    // One tab starts a choice and two tabs add an answer to the choice above. The answers list
    // runs parallel to the choices, so "maybe", with no answer of its own, still gets a slot
    // holding the placeholder.
    d.parse("### c\n\tyes\n\t\tgood\n\t\tvery good\n\tno\n\t\tgoto other\n\tmaybe\n");
    const auto& e = d.chapter("c")->at(0);
    ASSERT_EQ(e.answers.size(), 3u);
    EXPECT_EQ(e.answers[0], (std::vector<std::string>{"good", "very good"}));
    EXPECT_EQ(e.answers[1], (std::vector<std::string>{"goto other"}));
    EXPECT_EQ(e.answers[2], (std::vector<std::string>{"%EMPTY%"}));
    d.parse("### c\n\tone\n\ttwo\n\tthree\nafter\n");
    for (const auto& a : d.chapter("c")->at(0).answers) EXPECT_EQ(a, (std::vector<std::string>{"%EMPTY%"}));
    // The late answer goes to "two" alone; "one" was already closed by the next choice and keeps
    // its placeholder.
    d.parse("### c\n\tone\n\ttwo\n\t\tlate\n");
    EXPECT_EQ(d.chapter("c")->at(0).answers,
              (std::vector<std::vector<std::string>>{{"%EMPTY%"}, {"late"}}));
}

TEST(DialogueFile, ChoiceBlocksCarryTheLastCondition) {
    Dialogue d;
    // The condition of "<0:only the cruel" in chapter a carries over the header to the block in b.
    // In c the unconditional line "plain" comes first, so the block after it, entry 1, has none.
    d.parse("\tfree\n### a\n<0:only the cruel\n### b\n\tpick\n### c\nplain\n\tagain\n");
    EXPECT_TRUE(d.chapter("")->at(0).cond.empty()) << "no speech line before it: no condition";
    const auto& b = d.chapter("b")->at(0);
    ASSERT_TRUE(b.cond.la) << "a header does not clear the condition";
    EXPECT_EQ(*b.cond.la, 0);
    EXPECT_TRUE(d.chapter("c")->at(1).cond.empty()) << "a plain line clears it";
}

TEST(DialogueFile, ConditionPrefixes) {
    struct Case {
        const char* line;
        const char* text;
        std::vector<int> passes, fails;
    };
    // "<=" and ">=" include their bound, and "><-3,0" leaves out both, so -2 and -1 pass while -3
    // and 0 fail. The first colon ends the condition: "<0:a: b" speaks "a: b", and a space after
    // that colon stays in the text.
    const Case cases[] = {
        {"<=-2:low", "low", {-2, -5}, {-1, 0}},
        {">=3: high", " high", {3, 9}, {2}},
        {"><-3,0:mid", "mid", {-2, -1}, {-3, 0, -4, 1}},
        {"<0:cruel", "cruel", {-1}, {0}},
        {">1:kind", "kind", {2}, {1}},
        {"<0:a: b", "a: b", {-1}, {0}},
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

TEST(DialogueFile, ChapterArraysMatchThePrefix) {
    Dialogue d;
    // A variant is a key that starts with the name plus a colon. For "joe" that is joe:1 and
    // joe:2, but not joe or joe-done; "oe" finds nothing, though "joe:1" contains "oe:".
    d.parse("### joe:1\na\n### joe:2\nb\n### bigjoe:1\nc\n### joe-done\nd\n### joe\ne\n");
    EXPECT_TRUE(d.hasChapterArray("joe"));
    EXPECT_EQ(d.chapterArrayCount("joe"), 2) << "bigjoe:1 is not a variant of joe";
    EXPECT_EQ(d.chapterArrayCount("bigjoe"), 1);
    EXPECT_FALSE(d.hasChapterArray("oe"));
    EXPECT_FALSE(d.hasChapterArray("joe-done"));
}

TEST(DialogueFile, MissingFileLeavesTheEmptyChapter) {
    Dialogue d;
    // Loading over a filled object shows that a failed read also discards the old chapters.
    d.parse("### a\nx\n");
    EXPECT_FALSE(d.loadFromFile("/nonexistent-dir", "nobody"));
    EXPECT_EQ(d.chapters().size(), 1u);
    EXPECT_TRUE(d.hasChapter(""));
    EXPECT_FALSE(d.hasChapter("a"));
}

TEST(DialogueFile, OnlyRegularFilesAreReadAndARunawayFileSaysWhereItWasCut) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("cling_dialogue_files_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A FIFO would block the open until a writer came.
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    Dialogue d;
    EXPECT_FALSE(d.loadFromFile(dir.string(), "pipe"));
    EXPECT_TRUE(d.hasChapter(""));
    ASSERT_FALSE(d.warnings().empty());
    EXPECT_NE(d.warnings().back().find("not a regular file"), std::string::npos);

    {
        // The inner block closes the stream, so every byte is on disk before the load below reads
        // the file.
        std::ofstream big(dir / "big.txt", std::ios::binary);
        // 5u << 20 is 5,242,880 bytes in a single line, past the 4 MB limit. The load still
        // succeeds with the chapter in place, and the cut shows only as a warning.
        big << "### long\n" << std::string(5u << 20, 'a') << "\n";
    }
    EXPECT_TRUE(d.loadFromFile(dir.string(), "big"));
    ASSERT_TRUE(d.hasChapter("long"));
    ASSERT_FALSE(d.warnings().empty());
    EXPECT_NE(d.warnings().back().find("longer than 4 MB"), std::string::npos);
    fs::remove_all(dir);
}

TEST(DialogueFile, VisibleText) {
    // Words starting with # or @ vanish along with one space, the marks + _ % ^ go but leave their
    // words, and the trailing space is dropped.
    EXPECT_EQ(dlg::visibleText("Hi #wave there @0.5 +fast+ _slow_ %you%^ "), "Hi there fast slow you");
    EXPECT_EQ(dlg::visibleText("12% done"), "12 done");
    // Line feeds survive only when the second argument is true; otherwise they go with no space in
    // their place.
    EXPECT_EQ(dlg::visibleText("a\nb", true), "a\nb");
    EXPECT_EQ(dlg::visibleText("a\nb"), "ab");
    // Runs of spaces in the text are kept, so removing a tag must not collapse spaces elsewhere.
    EXPECT_EQ(dlg::visibleText("two  spaces"), "two  spaces");
    EXPECT_EQ(dlg::visibleText("\xc2\xbbquote\xc2\xbb"), "quote") << "a two-byte code shows nothing";
}
