// The content lint: every dialogue file in Assets/text reads cleanly (no
// carriage returns, no malformed lines), every tag is a command its owner
// answers, every action line is one its owner resumes after, every goto
// lands on a chapter, and every chapter the game plays exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "dialogue/dialogue_file.hpp"

namespace fs = std::filesystem;

namespace {

fs::path root() { return fs::path(CLING_SOURCE_DIR); }

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lines of a list file, comments and blank lines left out, split at spaces.
std::vector<std::vector<std::string>> listFile(const std::string& name) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(readAll(root() / "tests" / "dialogue" / "content" / name));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (!w.empty()) out.push_back(w);
    }
    return out;
}

struct Tags {
    std::set<std::string> known, actions;
};

std::map<std::string, Tags> ownerTags() {
    std::map<std::string, Tags> t;
    for (const auto& w : listFile("owner_tags.txt")) {
        if (w.size() < 2) continue;
        t[w[0]].known.insert(w[1]);
        if (w.size() > 2 && w[2] == "action") t[w[0]].actions.insert(w[1]);
    }
    return t;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(' ', start);
        out.push_back(s.substr(start, p == std::string::npos ? p : p - start));
        if (p == std::string::npos) return out;
        start = p + 1;
    }
}

std::map<std::string, dlg::Dialogue> allFiles() {
    std::map<std::string, dlg::Dialogue> files;
    for (const auto& e : fs::directory_iterator(root() / "Assets" / "text")) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        files[e.path().stem().string()].parse(readAll(e.path()));
    }
    return files;
}

}  // namespace

TEST(ContentLint, FilesReadCleanly) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(root() / "Assets" / "text")) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        ++n;
        std::string bytes = readAll(e.path());
        EXPECT_EQ(bytes.find('\r'), std::string::npos) << e.path().filename() << " holds a carriage return";
        dlg::Dialogue d;
        d.parse(bytes);
        for (const std::string& w : d.warnings()) ADD_FAILURE() << e.path().filename() << ": " << w;
    }
    EXPECT_GT(n, 0);
}

TEST(ContentLint, TagsActionsAndJumps) {
    const auto tags = ownerTags();
    for (const auto& [file, d] : allFiles()) {
        const Tags none;
        auto it = tags.find(file);
        const Tags& own = it == tags.end() ? none : it->second;
        auto checkLine = [&](const std::string& chapter, const std::string& text) {
            const std::string where = file + " / " + chapter + ": \"" + text + "\"";
            if (text.starts_with("goto")) {
                auto w = words(text);
                EXPECT_TRUE(w.size() > 1 && d.hasChapter(w[1])) << where << " jumps nowhere";
                return;
            }
            const auto ws = words(text);
            const bool action = ws.size() == 1 && text.size() > 1 && text[0] == '#' && text != "#next";
            for (const std::string& w : ws) {
                if (w.empty() || w[0] != '#' || w == "#next") continue;
                const std::string command = w.substr(1, w.find(':') == std::string::npos ? std::string::npos : w.find(':') - 1);
                EXPECT_TRUE(own.known.count(command)) << where << ": unknown tag \"" << command << "\"";
                if (action) {
                    EXPECT_TRUE(own.actions.count(command)) << where << ": no owner resumes after it";
                }
            }
        };
        for (const auto& [key, chapter] : d.chapters())
            for (const dlg::Entry& e : chapter) {
                if (e.type == dlg::Entry::Type::Npc) {
                    checkLine(key, e.text);
                    continue;
                }
                for (const auto& answers : e.answers) {
                    for (const std::string& a : answers) {
                        if (a != dlg::EMPTY_ANSWER) checkLine(key, a);
                    }
                }
            }
    }
}

// No dead ends: every chapter speaks at least one visible line, and no
// choice hangs on an affinity condition (a block takes the condition of the
// speech line before it, so a conditional line right before a choice would
// drop the choice, and with it the way on, for some players).
TEST(ContentLint, NoDeadEnds) {
    for (const auto& [file, d] : allFiles()) {
        for (const auto& [key, chapter] : d.chapters()) {
            if (key.empty() && chapter.empty()) continue;
            bool speaks = false;
            for (const dlg::Entry& e : chapter) {
                if (e.type == dlg::Entry::Type::Npc && !dlg::visibleText(e.text).empty()) speaks = true;
                if (e.type == dlg::Entry::Type::Choice) {
                    EXPECT_TRUE(e.cond.empty()) << file << " / " << key << ": a choice under an affinity condition";
                }
            }
            EXPECT_TRUE(speaks) << file << " / " << key << " says nothing";
        }
    }
}

TEST(ContentLint, RequiredChaptersExist) {
    const auto files = allFiles();
    const auto required = listFile("required_chapters.txt");
    EXPECT_FALSE(required.empty());
    for (const auto& w : required) {
        ASSERT_EQ(w.size(), 2u) << "a line of required_chapters.txt is \"file chapter\"";
        auto it = files.find(w[0]);
        ASSERT_NE(it, files.end()) << "no dialogue file \"" << w[0] << "\"";
        EXPECT_TRUE(it->second.hasChapter(w[1])) << w[0] << " has no chapter \"" << w[1] << "\"";
    }
}
