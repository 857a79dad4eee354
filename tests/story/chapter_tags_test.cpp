// Each story scene waits for tags from the chapters its characters talk: a
// gate of the story that only a dialogue tag opens. Walks every such chapter
// of the game's dialogue files and fails when a scene would wait for a tag
// (in that order) that its chapter never sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/dialogue_file.hpp"

namespace {

struct Row {
    const char* file;
    const char* chapter;
    std::vector<std::string> waits;  // in the order the scene needs them
};

// The tag words of a chapter, in the order the conversation reaches them
// (a choice's answers in the order they are listed).
std::vector<std::string> tagPath(const dlg::Chapter& c) {
    std::vector<std::string> out;
    auto scan = [&](const std::string& text) {
        size_t i = 0;
        while ((i = text.find('#', i)) != std::string::npos) {
            size_t e = text.find_first_of(" \t\n", i);
            out.push_back(text.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1));
            i = e == std::string::npos ? text.size() : e;
        }
    };
    for (const dlg::Entry& e : c) {
        scan(e.text);
        for (const auto& answers : e.answers)
            for (const std::string& a : answers) scan(a);
    }
    return out;
}

const std::vector<Row> kRows = {
    // The cult hub: the dream is queued by the cultist's pointer; "wakeup"
    // is carried by his tags from the mat to the end.
    {"templecultist", "afterboss1", {"point:bedroom"}},
    {"templecultist", "afterdoorlocked", {"point:bedroom"}},
    {"templecultist", "mothertruth", {"point:bedroom"}},
    {"templecultist", "wakeup", {"scene:getup", "scene:execute", "scene:fadeout", "end"}},
    // The lab: the flashbacks that do not end with the talk end on tags.
    {"labdoctor", "flashback2", {"scene:flashback2-2", "end"}},
    {"labdoctor", "flashback4", {"scene:flashback4"}},
    {"labmate", "flashback4", {"scene:flashback4-2"}},
    {"labdoctor", "flashback5", {"scene:flashback5"}},
    // The visions: the struggle leaves the memory; the office ends on its own.
    {"bladebacks", "subway", {"persona:oldman", "persona:mugger", "scene:struggle"}},
    {"bladebacks", "forest", {"persona:granny", "persona:collector", "scene:struggle"}},
    {"bladebacks", "library", {"persona:kid", "persona:bully1", "persona:bully2", "persona:bully3", "scene:struggle"}},
    {"bladebacks", "office", {"persona:assistant", "scene:execute1", "scene:execute2", "scene:execute3", "end"}},
};

TEST(ChapterTags, EveryTagAStorySceneWaitsForIsSentByItsChapterInOrder) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(std::string(r.file) + " / " + r.chapter);
        dlg::Dialogue d;
        ASSERT_TRUE(d.loadFromFile(std::string(CLING_SOURCE_DIR) + "/Assets/text", r.file));
        const dlg::Chapter* c = d.chapter(r.chapter);
        ASSERT_NE(c, nullptr) << "the chapter is missing";
        const std::vector<std::string> path = tagPath(*c);
        size_t at = 0;
        for (const std::string& want : r.waits) {
            while (at < path.size() && path[at] != want) ++at;
            EXPECT_LT(at, path.size()) << "the scene waits for #" << want << ", which never comes (or comes too early)";
            if (at < path.size()) ++at;
        }
    }
}

TEST(ChapterTags, TheWalkFindsTagsInSpeechAndInAnswers) {
    dlg::Dialogue d;
    d.parse("### c\nHello. #scene:a\n\tAsk\n\t\tAnswer #point:bedroom #end\n#wait:2\n");
    EXPECT_EQ(tagPath(*d.chapter("c")), (std::vector<std::string>{"scene:a", "point:bedroom", "end", "wait:2"}));
}

}  // namespace
