// The story scenes wait on their characters' tags: the hub's door opens on
// "open", the bed only leads into the dream after "point:bedroom", and so
// on. Each row names a chapter and the tags a scene waits for; the walk
// follows every road through the chapter (each answer of each choice, at
// every affinity a run can have, through its jumps) and fails on a road
// that never sends one of them, where the player would be left standing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogue/dialogue_file.hpp"

namespace {

struct Row {
    const char* file;
    const char* chapter;
    std::vector<std::string> waitsFor;  // "command" or "command:value"
};

const Row kRows[] = {
    // The hub: the mother's and the caretaker's chapters.
    {"mother", "foundartifact", {"point:caretaker"}},
    {"caretaker", "foundartifact", {"point:bedroom"}},
    {"mother", "afterboss1", {"open"}},
    {"mother", "afterboss2", {"point:bedroom"}},
    {"mother", "afterslaughter", {"open"}},
    {"mother", "finalartifact", {"scene:present", "point:bedroom"}},
    {"mother", "mothertransform", {"scene:transformation", "end"}},
    // The bedroom: the blade's talk settles which side the player is on.
    {"bedroomblade", "afterboss2-done", {"ending"}},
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
    // The visions: the voices the scene stages, and the struggle that leaves
    // the memory; the office ends on its own.
    {"bladebacks", "subway", {"persona:oldman", "persona:mugger", "scene:guncock", "scene:struggle"}},
    {"bladebacks", "forest", {"persona:granny", "persona:collector", "scene:struggle"}},
    {"bladebacks", "library", {"persona:kid", "persona:bully1", "persona:bully2", "persona:bully3", "scene:struggle"}},
    {"bladebacks", "office", {"persona:assistant", "persona:ceo", "scene:execute1", "scene:execute2", "scene:execute3", "end"}},
};

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> tagsOf(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        std::string w = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (w.size() > 1 && w[0] == '#' && w != "#next") out.push_back(w.substr(1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

bool sends(const std::set<std::string>& sent, const std::string& wanted) {
    for (const std::string& t : sent)
        if (t == wanted || t.starts_with(wanted + ":")) return true;
    return false;
}

// Every road through a chapter: the tags it sends, and how it was taken.
struct Road {
    std::set<std::string> tags;
    std::string taken;
};

class Walker {
public:
    Walker(const dlg::Dialogue& d, int affinity) : d_(d), affinity_(affinity) {}

    std::vector<Road> walk(const std::string& chapter) {
        roads_.clear();
        follow(chapter, 0, {}, "", 0);
        return roads_;
    }

private:
    static constexpr int kMaxJumps = 8;

    // A line of speech or an answer: a jump ends this chapter's road and goes on in the other.
    bool line(const std::string& text, Road& r, int jumps) {
        if (text.starts_with("goto ")) {
            if (jumps < kMaxJumps) follow(text.substr(5), 0, r.tags, r.taken + " goto " + text.substr(5), jumps + 1);
            return false;
        }
        for (const std::string& t : tagsOf(text)) r.tags.insert(t);
        return true;
    }

    void follow(const std::string& chapter, size_t from, std::set<std::string> tags, std::string taken, int jumps) {
        const dlg::Chapter* c = d_.chapter(chapter);
        Road r{std::move(tags), std::move(taken)};
        if (!c) {
            roads_.push_back(r);
            return;
        }
        for (size_t i = from; i < c->size(); ++i) {
            const dlg::Entry& e = (*c)[i];
            if (!e.cond.empty() && !e.cond.holds(affinity_)) continue;
            if (e.type == dlg::Entry::Type::Npc) {
                if (!line(e.text, r, jumps)) return;
                continue;
            }
            // Each answer of a choice is a road of its own that rejoins after the block.
            for (size_t k = 0; k < e.answers.size(); ++k) {
                Road branch = r;
                branch.taken += " choice " + std::to_string(k + 1);
                bool onward = true;
                for (const std::string& a : e.answers[k])
                    if (a != dlg::EMPTY_ANSWER && !(onward = line(a, branch, jumps))) break;
                if (onward) follow(chapter, i + 1, branch.tags, branch.taken, jumps);
            }
            return;
        }
        roads_.push_back(r);
    }

    const dlg::Dialogue& d_;
    int affinity_;
    std::vector<Road> roads_;
};

TEST(ChapterTags, EveryRoadThroughAChapterSendsTheTagsItsSceneWaitsFor) {
    const std::filesystem::path text = std::filesystem::path(CLING_SOURCE_DIR) / "Assets" / "text";
    std::map<std::string, dlg::Dialogue> files;
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.file) + " / " + row.chapter);
        dlg::Dialogue& d = files[row.file];
        if (d.chapters().empty()) d.parse(readAll(text / (std::string(row.file) + ".txt")));
        ASSERT_TRUE(d.hasChapter(row.chapter)) << "the chapter is missing";
        // Affinity is minus the cultists slaughtered: a spared temple, one dead, all dead.
        for (int affinity : {0, -1, -3}) {
            for (const Road& road : Walker(d, affinity).walk(row.chapter)) {
                for (const std::string& wanted : row.waitsFor)
                    EXPECT_TRUE(sends(road.tags, wanted))
                        << "at affinity " << affinity << ", the road" << (road.taken.empty() ? " straight through" : road.taken)
                        << " never sends #" << wanted;
            }
        }
    }
}

// The walk itself: a road that skips the tag through a choice, a condition
// or a jump is found.
TEST(ChapterTags, TheWalkFindsTheRoadThatSkipsATag) {
    dlg::Dialogue d;
    d.parse(
        "### choice\nHello.\n\tYes.\n\t\t#open\n\tNo.\n\t\tThen stay.\nBye.\n"
        "### cond\n<0:#open\n>=0:Stay.\n"
        "### jump\nHello.\n\tGo.\n\t\tgoto door\n\tStay.\n\t\tgoto nothing\n### door\n#open\n### nothing\nStay.\n");
    auto missing = [&](const std::string& chapter, int affinity) {
        int n = 0;
        for (const Road& r : Walker(d, affinity).walk(chapter)) n += !sends(r.tags, "open");
        return n;
    };
    EXPECT_EQ(missing("choice", 0), 1);
    EXPECT_EQ(missing("cond", -1), 0);
    EXPECT_EQ(missing("cond", 0), 1);
    EXPECT_EQ(missing("jump", 0), 1);
}

}  // namespace
