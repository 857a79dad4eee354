#pragma once
// Reads dialogue text files: chapters of speech and choice entries.
// Files are read byte by byte (each byte one character), lines end at a bare
// line feed, and the last byte of the file is taken to be the final line feed.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dlg {

struct Condition {
    std::optional<int> la, ga, lea, gea, ral, rau;
    bool holds(int affinity) const;
    bool empty() const { return !la && !ga && !lea && !gea && !ral && !rau; }
};

struct Entry {
    enum class Type { Npc, Choice };
    Type type = Type::Npc;
    std::string text;                               // speech
    std::vector<std::string> choices;               // choice lines, leading tab kept
    std::vector<std::vector<std::string>> answers;  // parallel to choices; {"%EMPTY%"} when none
    Condition cond;
};

using Chapter = std::vector<Entry>;

class Dialogue {
public:
    // Parses file bytes, replacing what was held.
    void parse(std::string_view bytes);
    // Reads "<dir>/<name>.txt"; a missing or empty file leaves only the empty chapter "".
    bool loadFromFile(const std::string& dir, const std::string& name);

    bool hasChapter(const std::string& key) const { return chapters_.count(key) > 0; }
    bool hasChapterArray(const std::string& key) const { return chapterArrayCount(key) > 0; }
    int chapterArrayCount(const std::string& key) const;
    const Chapter* chapter(const std::string& key) const;
    const std::map<std::string, Chapter>& chapters() const { return chapters_; }

private:
    std::map<std::string, Chapter> chapters_;
};

// The text a reader sees of a line of markup: tag words ("#...") and pause
// words ("@...") dropped, effect codes and the markers ` ^ + _ removed, one
// trailing space removed, line breaks removed unless kept.
std::string visibleText(std::string_view markup, bool keepLineBreaks = false);
bool isEffectCode(unsigned char c);

}  // namespace dlg
