/*
 * Turns dialogue text into a map from chapter keys to entries, and holds markup helpers that
 * DialogueModel also uses. loadFromFile() hands the bytes to parse(), which cuts them into
 * numbered lines and then walks those once, gathering entries until a header or the end of input
 * stores them under the current key. Choices and answers collect in an open block, which becomes
 * one entry when a line without a leading tab arrives. parse() clears the warnings, so
 * loadFromFile() adds its own afterwards.
 */
#include "dialogue/dialogue_file.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>

namespace dlg {

// An unset bound passes, so an empty condition holds for any number. The range leaves out both
// ends: "><2,5" holds for 3 and 4 but not for 2 or 5.
bool Condition::holds(int a) const {
    if (la && !(a < *la)) return false;
    if (ga && !(a > *ga)) return false;
    if (lea && !(a <= *lea)) return false;
    if (gea && !(a >= *gea)) return false;
    if (ral && rau && !(a > *ral && a < *rau)) return false;
    return true;
}

namespace {

// The whole piece must be a number: from_chars() takes no leading space or plus sign, "12a" stops
// short of the end, and a value too big for int sets ec.
std::optional<int> toInt(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Splits a conditional speech line. A prefix with no colon or a number that
// is not whole leaves the line as plain text (false) so the rest survives.
bool readSpeech(std::string_view line, Entry& e) {
    e.type = Entry::Type::Npc;
    e.cond = {};
    // Filled as plain, unconditional speech first, so a return of false further down leaves a
    // usable entry with the whole line as its text.
    e.text = std::string(line);
    if (line.empty() || (line[0] != '<' && line[0] != '>')) return true;
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    auto num = [&](size_t from) { return toInt(line.substr(from, colon - from)); };
    Condition c;
    // Two-character prefixes are tested before the single ones: taken as "<", the line "<=3:Hi"
    // would offer "=3" as its number and fail.
    if (line.starts_with("<=")) {
        c.lea = num(2);
        if (!c.lea) return false;
    } else if (line.starts_with(">=")) {
        c.gea = num(2);
        if (!c.gea) return false;
    } else if (line.starts_with("><")) {
        std::string_view body = line.substr(2, colon - 2);
        size_t comma = body.find(',');
        if (comma == std::string_view::npos) return false;
        c.ral = toInt(body.substr(0, comma));
        c.rau = toInt(body.substr(comma + 1));
        if (!c.ral || !c.rau) return false;
    } else if (line[0] == '<') {
        c.la = num(1);
        if (!c.la) return false;
    } else {
        c.ga = num(1);
        if (!c.ga) return false;
    }
    e.cond = c;
    e.text = std::string(line.substr(colon + 1));
    return true;
}

}  // namespace

void Dialogue::parse(std::string_view bytes) {
    chapters_.clear();
    warnings_.clear();
    struct Line {
        std::string text;
        int number;
    };
    std::vector<Line> lines;
    std::string cur;
    int lineNo = 1;
    auto endLine = [&] {
        if (!cur.empty() && cur.back() == '\r') cur.pop_back();
        // Dropping blank lines lets the loop below read line[0] unchecked; lineNo still counts
        // them for the warnings.
        if (!cur.empty()) lines.push_back({std::move(cur), lineNo});
        cur.clear();
    };
    for (char c : bytes) {
        if (c == '\n') {
            endLine();
            ++lineNo;
        } else {
            cur.push_back(c);
        }
    }
    endLine();

    std::string key;
    Chapter tree;
    bool blockOpen = false;
    std::vector<std::string> choices;
    std::vector<std::vector<std::string>> answers;
    int choiceNo = -1;
    Condition cond;
    auto warn = [&](int n, const std::string& what) { warnings_.push_back("line " + std::to_string(n) + ": " + what); };

    auto closeBlock = [&] {
        if (!blockOpen) return;
        // Only the last choice can still lack answers here, since each new choice fills the gap of
        // the one before, so one push makes both lists equally long.
        if (answers.size() < choices.size()) answers.push_back({EMPTY_ANSWER});
        Entry e;
        e.type = Entry::Type::Choice;
        e.choices = std::move(choices);
        e.answers = std::move(answers);
        e.cond = cond;
        tree.push_back(std::move(e));
        choices.clear();
        answers.clear();
        choiceNo = -1;
        blockOpen = false;
    };

    for (const Line& l : lines) {
        const std::string& line = l.text;
        if (line[0] != '\t') closeBlock();
        if (line.starts_with("###")) {
            // A chapter without entries is not stored at a header, and a key used again replaces
            // the earlier chapter.
            if (!tree.empty()) {
                chapters_[key] = tree;
                tree.clear();
            }
            size_t sp = line.find(' ');
            if (sp == std::string::npos) {
                warn(l.number, "header without a space opens the chapter \"\"");
                key.clear();
            } else {
                size_t end = line.find(' ', sp + 1);
                key = line.substr(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1);
            }
        } else if (line.starts_with("\t\t")) {
            if (choiceNo < 0) {
                warn(l.number, "answer with no choice before it, dropped");
                continue;
            }
            while (int(answers.size()) < choiceNo + 1) answers.emplace_back();
            answers[size_t(choiceNo)].push_back(line.substr(2));
        } else if (line[0] == '\t') {
            blockOpen = true;
            ++choiceNo;
            // With choices A and B and no answer under A, B has choiceNo 1 while answers is empty,
            // so slot 0 gets EMPTY_ANSWER and B's answers land at index 1.
            if (choiceNo > int(answers.size())) {
                while (int(answers.size()) < choiceNo) answers.emplace_back();
                answers[size_t(choiceNo - 1)] = {EMPTY_ANSWER};
            }
            choices.push_back(line);
        } else {
            Entry e;
            if (!readSpeech(line, e)) warn(l.number, "malformed condition, read as plain speech");
            // Kept for a choice block that may follow: closeBlock() gives it the condition of the
            // speech line read last.
            cond = e.cond;
            tree.push_back(std::move(e));
        }
    }
    closeBlock();
    // Stored even when empty, unlike at a header, so the map holds at least one chapter after a
    // parse.
    chapters_[key] = tree;
}

bool Dialogue::loadFromFile(const std::string& dir, const std::string& name) {
    std::string path = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + name + ".txt";
    // Only a regular file is read: opening a FIFO or a device would wait for good.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        parse("");
        warnings_.push_back((std::filesystem::exists(path, ec) ? "not a regular file: " : "cannot open ") + path);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        parse("");
        warnings_.push_back("cannot open " + path);
        return false;
    }
    // Dialogue files are small; a runaway file is cut at 4 MB, and says so.
    constexpr size_t kMaxBytes = 4u << 20;
    std::string bytes;
    // One byte beyond the limit tells a file of exactly 4 MB from a longer one.
    bytes.resize(kMaxBytes + 1);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    const bool cut = bytes.size() > kMaxBytes;
    if (cut) bytes.resize(kMaxBytes);
    parse(bytes);
    if (cut) warnings_.push_back(path + " is longer than 4 MB: read up to there");
    return true;
}

int Dialogue::chapterArrayCount(const std::string& key) const {
    std::string prefix = key + ":";
    int n = 0;
    // The map is sorted, so keys with the prefix stand together from lower_bound() on; the colon
    // keeps "key2" out of the count for "key".
    for (auto it = chapters_.lower_bound(prefix); it != chapters_.end() && it->first.starts_with(prefix); ++it) ++n;
    return n;
}

// The pointer leads into the map and lasts until the next parse(), which clears it.
const Chapter* Dialogue::chapter(const std::string& key) const {
    auto it = chapters_.find(key);
    return it == chapters_.end() ? nullptr : &it->second;
}

bool isEffectCode(unsigned char c) {
    for (unsigned char k : EFFECT_CODES)
        if (c == k) return true;
    return false;
}

std::string visibleText(std::string_view markup, bool keepLineBreaks) {
    std::string out;
    out.reserve(markup.size());
    size_t start = 0;
    bool first = true;
    while (true) {
        size_t sp = markup.find(' ', start);
        std::string_view word = markup.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start);
        bool drop = !word.empty() && (word[0] == '#' || word[0] == '@');
        if (!drop) {
            if (!first) out.push_back(' ');
            // Cleared only by a kept word, so "#wave Hi there" gives "Hi there" with no leading
            // space.
            first = false;
            for (char ch : word) {
                auto c = static_cast<unsigned char>(ch);
                if (isEffectCode(c) || c == '`' || c == '^' || c == '+' || c == '_') continue;
                if (c == '\n' && !keepLineBreaks) continue;
                out.push_back(ch);
            }
        }
        if (sp == std::string_view::npos) break;
        start = sp + 1;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace dlg
