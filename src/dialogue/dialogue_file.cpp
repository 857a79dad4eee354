#include "dialogue/dialogue_file.hpp"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace dlg {

bool Condition::holds(int a) const {
    if (la && !(a < *la)) return false;
    if (ga && !(a > *ga)) return false;
    if (lea && !(a <= *lea)) return false;
    if (gea && !(a >= *gea)) return false;
    if (ral && rau && !(a > *ral && a < *rau)) return false;
    return true;
}

namespace {

std::optional<int> toInt(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Splits a conditional speech line; a prefix with no colon or a number that
// is not whole is read as plain text so the rest of the file survives.
void readSpeech(std::string_view line, Entry& e) {
    e.type = Entry::Type::Npc;
    e.cond = {};
    e.text = std::string(line);
    if (line.empty() || (line[0] != '<' && line[0] != '>')) return;
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view text = line.substr(colon + 1);
    auto num = [&](size_t from) { return toInt(line.substr(from, colon - from)); };
    if (line.starts_with("<=")) {
        if (auto n = num(2)) { e.cond.lea = n; e.text = std::string(text); }
    } else if (line.starts_with(">=")) {
        if (auto n = num(2)) { e.cond.gea = n; e.text = std::string(text); }
    } else if (line.starts_with("><")) {
        std::string_view body = line.substr(2, colon - 2);
        size_t comma = body.find(',');
        if (comma != std::string_view::npos) {
            auto a = toInt(body.substr(0, comma));
            auto b = toInt(body.substr(comma + 1));
            if (a && b) { e.cond.ral = a; e.cond.rau = b; e.text = std::string(text); }
        }
    } else if (line[0] == '<') {
        if (auto n = num(1)) { e.cond.la = n; e.text = std::string(text); }
    } else {
        if (auto n = num(1)) { e.cond.ga = n; e.text = std::string(text); }
    }
}

}  // namespace

void Dialogue::parse(std::string_view bytes) {
    chapters_.clear();
    std::vector<std::string> lines;
    std::string cur;
    // The last byte is the final line feed and is not read.
    size_t n = bytes.empty() ? 0 : bytes.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        char c = bytes[i];
        if (c == '\n') {
            if (!cur.empty()) lines.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) lines.push_back(std::move(cur));

    std::string key;
    Chapter tree;
    bool blockOpen = false;
    std::vector<std::string> choices;
    std::vector<std::vector<std::string>> answers;
    int choiceNo = -1;
    Condition cond;

    auto closeBlock = [&] {
        if (!blockOpen) return;
        if (answers.size() < choices.size()) answers.push_back({"%EMPTY%"});
        Entry e;
        e.type = Entry::Type::Choice;
        e.choices = choices;
        e.answers = answers;
        e.cond = cond;
        tree.push_back(std::move(e));
        choices.clear();
        answers.clear();
        choiceNo = -1;
        blockOpen = false;
    };

    for (const std::string& line : lines) {
        if (line[0] != '\t') closeBlock();
        if (line.starts_with("###")) {
            if (!tree.empty()) {
                chapters_[key] = tree;
                tree.clear();
            }
            size_t sp = line.find(' ');
            if (sp == std::string::npos) {
                key.clear();  // a header without a space names the empty key
            } else {
                size_t end = line.find(' ', sp + 1);
                key = line.substr(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1);
            }
        } else if (line.starts_with("\t\t")) {
            if (choiceNo < 0) continue;  // an answer with no choice to belong to is dropped
            blockOpen = true;
            while (int(answers.size()) < choiceNo + 1) answers.emplace_back();
            answers[size_t(choiceNo)].push_back(line.substr(2));
        } else if (line[0] == '\t') {
            blockOpen = true;
            ++choiceNo;
            if (choiceNo > int(answers.size())) {
                while (int(answers.size()) < choiceNo) answers.emplace_back();
                answers[size_t(choiceNo - 1)] = {"%EMPTY%"};
            }
            choices.push_back(line);
        } else {
            Entry e;
            readSpeech(line, e);
            cond = e.cond;
            tree.push_back(std::move(e));
        }
    }
    closeBlock();
    chapters_[key] = tree;
}

bool Dialogue::loadFromFile(const std::string& dir, const std::string& name) {
    std::string path = dir + "/" + name + ".txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "--- DIALOGUE FILE MISSING: %s ---\n", path.c_str());
        parse("");
        return false;
    }
    // Dialogue files are small; a runaway file is cut at 4 MB.
    std::string bytes;
    bytes.resize(4u << 20);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    parse(bytes);
    return true;
}

int Dialogue::chapterArrayCount(const std::string& key) const {
    std::string needle = key + ":";
    int n = 0;
    for (const auto& [k, v] : chapters_)
        if (k.find(needle) != std::string::npos) ++n;
    return n;
}

const Chapter* Dialogue::chapter(const std::string& key) const {
    auto it = chapters_.find(key);
    return it == chapters_.end() ? nullptr : &it->second;
}

bool isEffectCode(unsigned char c) {
    static const unsigned char codes[] = {'%', '/', '&', '*', '~', '|', '$', 0xBB, 0xA1, 0xB0, 0xBF, 0xA7, 0xC2};
    for (unsigned char k : codes)
        if (c == k) return true;
    return false;
}

std::string visibleText(std::string_view markup, bool keepLineBreaks) {
    std::string joined;
    size_t start = 0;
    bool first = true;
    while (true) {
        size_t sp = markup.find(' ', start);
        std::string_view word = markup.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start);
        bool drop = !word.empty() && (word[0] == '#' || word[0] == '@');
        if (!drop) {
            if (!first) joined.push_back(' ');
            joined.append(word);
            first = false;
        }
        if (sp == std::string_view::npos) break;
        start = sp + 1;
    }
    std::string out;
    for (char ch : joined) {
        auto c = static_cast<unsigned char>(ch);
        if (isEffectCode(c) || c == '`' || c == '^' || c == '+' || c == '_') continue;
        if (c == '\n' && !keepLineBreaks) continue;
        out.push_back(ch);
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace dlg
