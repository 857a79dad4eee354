#pragma once
// The dialogue model: the parsed dialogue of one speaker and a queue of what
// is still to be said (the line buffer). The view asks it what comes next
// (prepare), has it shown (speak / choose), and the model turns each speech
// line's markup into calls on a typing engine:
//
//   goto key        (a whole line or answer) jump: the queue is replaced by that chapter
//   #next           (a whole line) go on at once, adding to the text shown
//   #tag            a tag for the owner, fired when the line is fed
//   @1.5            a silence of that many seconds
//   +fast+ _slow_   speed changes
//   word^           a pause at the word's last character
//   ! ? ... . ,     automatic pauses
//   % / & * ~ | $ and a few Latin-1 codes: effect switches passed through
//
// Text is bytes, one character per byte, as the reader gives it. Widths are
// those of the dialogue face: 9.7 px a character.
#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue_file.hpp"

namespace dlg {

enum class SpeedMode { Normal, Slow, Fast };

// What the model asks of the typewriter and its label. Positions count
// visible characters of the current line.
struct TypingEngine {
    virtual ~TypingEngine() = default;
    virtual void reset() = 0;  // empty the buffer and clear the text shown
    virtual void setTextColor(float r, float g, float b) = 0;
    // speed: absent for the line frame and the text next to a pause word.
    virtual void append(std::string_view text, std::optional<double> speed) = 0;
    virtual void appendSilence(double seconds) = 0;
    virtual void trimEnd() = 0;
    virtual void start() = 0;
    virtual void setTextVisible(bool on) = 0;
    virtual void setTurbo(bool on) = 0;
    virtual void labelReset() = 0;
    virtual void setSpeedMode(int position, SpeedMode mode) = 0;
    virtual void addPause(int position) = 0;
};

// The view that owns the model.
struct Speaker {
    virtual ~Speaker() = default;
    virtual int getAffinity() = 0;
    virtual void callTag(const std::string& /*tag*/) {}
    virtual void changedChapters() {}
    virtual void warn(const std::string& /*line*/) {}
};

struct SpeechLine {
    std::string text;
    std::optional<double> speed;
};

struct Item {
    enum class Type { Speech, Choice, Response };
    Type type = Type::Speech;
    std::vector<SpeechLine> lines;                  // speech
    std::vector<std::string> choices;               // choice
    std::vector<std::vector<std::string>> answers;  // response, parallel to the choices
};

// What speak showed.
struct Shown {
    enum class Kind { Nothing, End, Speech, Choice, Response };
    Kind kind = Kind::Nothing;
    Item item;
};

class DialogueModel {
public:
    static constexpr double GLYPH_WIDTH = 9.7;     // px, every visible character
    static constexpr double NORMAL = 0.0, FAST = 0.0, SLOW = 0.0;
    static constexpr int MAX_JUMPS_PER_STEP = 16;  // goto cycles end here
    static constexpr const char* CHOICE = "%CHOICE%";
    static constexpr const char* NEXT = "#next";

    DialogueModel(Speaker& speaker, TypingEngine& engine, double width = 250.0)
        : width(width), speaker_(speaker), engine_(engine) {}

    double width;  // wrap width in px; 0: no wrapping

    void reset();
    bool loadFromFile(const std::string& dir, const std::string& name);
    void parse(std::string_view bytes) { dialogue_.parse(bytes); }
    const Dialogue& dialogue() const { return dialogue_; }
    bool hasChapter(const std::string& k) const { return dialogue_.hasChapter(k); }
    bool hasChapterArray(const std::string& k) const { return dialogue_.hasChapterArray(k); }
    int chapterArrayCount(const std::string& k) const { return dialogue_.chapterArrayCount(k); }

    // Queues the entries whose condition holds at the end; false for a missing key.
    bool loadChapter(const std::string& key);
    // One speech item; at = -1 appends.
    void say(const std::string& text, int at = -1) { say(std::vector<SpeechLine>{{text, std::nullopt}}, at); }
    void say(std::vector<SpeechLine> lines, int at = -1);
    void manuallySay(const std::string& text) { say(text, 0); }
    void choice(std::vector<std::string> choices, std::vector<std::vector<std::string>> answers);

    Shown choose(int index);
    void next();
    // What comes next, unshown: a text, "%CHOICE%", or nothing. With a choice
    // index, the answer of that choice; an answer that shows nothing (empty,
    // "#next") is consumed with its choice and the entry after it looked at.
    std::optional<std::string> prepare(int choiceIndex = -1);
    Shown speak();
    void display(const std::vector<SpeechLine>& lines);

    std::string newline(std::string_view text) const;
    double getWidthOfString(std::string_view text) const;
    static std::string getTrimmedString(std::string_view text, bool keepLineBreaks = false) {
        return visibleText(text, keepLineBreaks);
    }
    // Visible characters of fed text, spaces kept, line breaks not counted.
    static int visibleLength(std::string_view fed);

    const std::deque<Item>& buffer() const { return buffer_; }
    bool choicePending() const { return !buffer_.empty() && buffer_.front().type == Item::Type::Choice; }
    std::optional<int> lastChoice() const { return choice_; }
    const std::string& fullString() const { return fullString_; }
    // The chapter last loaded (by its key or a goto).
    const std::string& chapter() const { return chapter_; }

private:
    bool jump(std::string_view gotoText, bool tellSpeaker);
    bool feedLine(const SpeechLine& line);
    void feedPiece(std::string_view text, double speed, SpeedMode mode);
    void feedWord(std::string_view word, double speed, bool firstWord);
    void feedText(std::string_view word, double speed, bool firstWord);
    void pauseWord(std::string_view word);
    void beginStep();
    void endStep();

    Speaker& speaker_;
    TypingEngine& engine_;
    Dialogue dialogue_;
    std::deque<Item> buffer_;
    std::optional<int> choice_;
    std::string fullString_;
    int fullVisible_ = 0;  // visibleLength(fullString_), kept as it grows
    std::optional<std::string> lastBuffed_;
    int jumps_ = 0;
    int depth_ = 0;
    std::string chapter_;                 // the chapter last loaded, for messages
    std::vector<std::string> visited_;    // chapters entered since the talk began
};

}  // namespace dlg
