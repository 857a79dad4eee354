#pragma once
// Reads dialogue text files: chapters of speech and choice entries.
//
// Files are read byte by byte, each byte one character (0..255); multi-byte
// text arrives as several characters. Lines end at a bare line feed; a
// carriage return before it is dropped, so CRLF files read like LF files.
// Every byte is read: a file whose last line has no line feed keeps it whole.
//
//   ### key            a chapter header (text up to the next space)
//   <tab>choice        a choice of the open choice block
//   <tab><tab>answer   an answer of the block's latest choice
//   <=N: >=N: ><A,B: <N: >N:   an affinity condition before a speech line
//
// Malformed lines never stop the reader: an answer with no choice before it
// is dropped, a conditional prefix with no colon or a number that is not
// whole is read as plain speech; each leaves a warning.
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

inline constexpr const char* EMPTY_ANSWER = "%EMPTY%";

class Dialogue {
public:
    // Parses file bytes, replacing what was held.
    void parse(std::string_view bytes);
    // Reads "<dir>/<name>.txt"; a missing or empty file leaves only the empty chapter "".
    bool loadFromFile(const std::string& dir, const std::string& name);

    bool hasChapter(const std::string& key) const { return chapters_.count(key) > 0; }
    // Numbered variants "key:1", "key:2"...: keys that start with key and ":".
    bool hasChapterArray(const std::string& key) const { return chapterArrayCount(key) > 0; }
    int chapterArrayCount(const std::string& key) const;
    const Chapter* chapter(const std::string& key) const;
    const std::map<std::string, Chapter>& chapters() const { return chapters_; }
    // What the last parse found malformed, one line each ("line 4: ...").
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    std::map<std::string, Chapter> chapters_;
    std::vector<std::string> warnings_;
};

// The characters that switch a text effect in speech markup. "\xB0" (the
// degree sign) is one code; "\xC2" is a code so that a two-byte sequence
// led by it shows nothing.
inline constexpr unsigned char EFFECT_CODES[] = {'%', '/', '&', '*', '~', '|', '$', 0xBB, 0xA1, 0xB0, 0xBF, 0xA7, 0xC2};
bool isEffectCode(unsigned char c);
// The frame the typing engine gets around every line.
inline constexpr char LINE_FRAME = char(0xA7);

// The text a reader sees of a line of markup: tag words ("#...") and pause
// words ("@...") dropped, effect codes and the markers ` ^ + _ removed, one
// trailing space removed, line breaks removed unless kept.
std::string visibleText(std::string_view markup, bool keepLineBreaks = false);

}  // namespace dlg
