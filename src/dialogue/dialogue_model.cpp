/*
 * Runs a conversation as a queue of speech, choice and response items. loadChapter() fills it from
 * a parsed chapter, speak() feeds the next item's text to the typing engine, and choose() records
 * the pick that the following response is read with. Feeding goes from line to piece to word,
 * sending tags to the speaker and pauses to the engine on the way. A goto empties the queue in the
 * middle of a step, so text needed past a jump is moved or copied out first. prepare() looks ahead
 * without feeding the engine, but does carry out jumps.
 */
#include "dialogue/dialogue_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dlg {

namespace {

// Empty pieces are kept: "+b+" split at + gives "", "b", "", and feedPiece() relies on that to
// find marked text at odd indexes. The pieces point into s, which must outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

std::string_view secondWord(std::string_view s) {
    auto words = split(s, ' ');
    return words.size() > 1 ? words[1] : std::string_view{};
}

bool isPauseWord(std::string_view w) { return w.find('@') != std::string_view::npos; }
bool isTagWord(std::string_view w) { return !w.empty() && w[0] == '#'; }

std::string stripBreaks(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\n') out.push_back(c);
    return out;
}

}  // namespace

void DialogueModel::reset() {
    buffer_.clear();
    visited_.clear();
    engine_.reset();
    engine_.setTextColor(1, 1, 1);
}

bool DialogueModel::loadFromFile(const std::string& dir, const std::string& name) {
    bool ok = dialogue_.loadFromFile(dir, name);
    for (const std::string& w : dialogue_.warnings()) speaker_.warn(name + ": " + w);
    return ok;
}

// Appends to the queue; jump() clears it beforehand. Conditions are checked here, so a later
// change of affinity does not touch entries already queued. True can still mean that nothing was
// queued, when no condition held.
bool DialogueModel::loadChapter(const std::string& key) {
    const Chapter* c = dialogue_.chapter(key);
    if (!c) return false;
    chapter_ = key;
    if (std::find(visited_.begin(), visited_.end(), key) == visited_.end()) visited_.push_back(key);
    for (const Entry& e : *c) {
        if (!e.cond.holds(speaker_.getAffinity())) continue;
        if (e.type == Entry::Type::Npc) say(e.text);
        else choice(e.choices, e.answers);
    }
    return true;
}

void DialogueModel::say(std::vector<SpeechLine> lines, int at) {
    Item it;
    it.type = Item::Type::Speech;
    it.lines = std::move(lines);
    if (at < 0 || size_t(at) >= buffer_.size()) buffer_.push_back(std::move(it));
    else buffer_.insert(buffer_.begin() + at, std::move(it));
}

// The response directly follows its choice, and others count on that: choose() removes the choice
// to reach it, prepare() reads index 1.
void DialogueModel::choice(std::vector<std::string> choices, std::vector<std::vector<std::string>> answers) {
    Item c;
    c.type = Item::Type::Choice;
    c.choices = std::move(choices);
    Item r;
    r.type = Item::Type::Response;
    r.answers = std::move(answers);
    buffer_.push_back(std::move(c));
    buffer_.push_back(std::move(r));
}

// speak() can run inside itself through feedLine(), so only the outermost step resets the jump
// count. Reset at each level, a goto cycle would recurse without end.
void DialogueModel::beginStep() {
    if (depth_++ == 0) jumps_ = 0;
}
void DialogueModel::endStep() { --depth_; }

bool DialogueModel::jump(std::string_view gotoText, bool tellSpeaker) {
    // Cleared before the checks, so a failed jump leaves an empty queue, and a speak() loop that
    // goes on from there reports the end.
    buffer_.clear();
    if (tellSpeaker) speaker_.changedChapters();
    if (++jumps_ > MAX_JUMPS_PER_STEP) {
        speaker_.warn("goto cycle stopped after " + std::to_string(MAX_JUMPS_PER_STEP) + " jumps at \"" +
                      std::string(gotoText) + "\"");
        return false;
    }
    std::string key(secondWord(gotoText));
    if (key.empty()) {
        speaker_.warn("goto without a chapter");
        return false;
    }
    if (!hasChapter(key)) {
        speaker_.warn("goto to missing chapter \"" + key + "\" in chapter \"" + chapter_ + "\"");
        return false;
    }
    // A loop through a shown line is the file's own; it is kept, but said.
    if (std::find(visited_.begin(), visited_.end(), key) != visited_.end() && jumps_ == 1)
        speaker_.warn("chapter \"" + key + "\" comes back to itself: it repeats until the talk is left");
    return loadChapter(key);
}

// Expects the choice at the front: removing it leaves its response there, which speak() reads with
// choice_.
Shown DialogueModel::choose(int index) {
    choice_ = index;
    if (!buffer_.empty()) buffer_.pop_front();
    return speak();
}

void DialogueModel::next() {
    if (!buffer_.empty()) buffer_.pop_front();
}

// Gives the next text, CHOICE for a choice, or nothing when the queue runs out or a jump fails.
// With a choiceIndex and a choice in front, it reads the response as if that option had been
// picked.
std::optional<std::string> DialogueModel::prepare(int choiceIndex) {
    beginStep();
    std::optional<std::string> out;
    while (true) {
        const bool answering = choiceIndex >= 0 && buffer_.size() > 1 && buffer_.front().type == Item::Type::Choice;
        if (buffer_.empty()) break;
        const Item& it = buffer_[answering ? 1 : 0];
        if (it.type == Item::Type::Choice) {
            out = CHOICE;
            break;
        }
        if (it.type == Item::Type::Speech) {
            std::string joined;
            for (const SpeechLine& l : it.lines) joined += l.text;
            if (joined.starts_with("goto")) {
                if (!jump(joined, true)) break;
                // The index belonged to the queue just thrown away; kept, it would pick an answer
                // from a choice at the start of the new chapter.
                choiceIndex = -1;
                continue;
            }
            out = joined;
            break;
        }
        // A response: the answer of the choice made, or about to be made.
        int idx = choiceIndex >= 0 ? choiceIndex : choice_.value_or(-1);
        const std::vector<std::string>* list =
            idx >= 0 && size_t(idx) < it.answers.size() && !it.answers[size_t(idx)].empty() ? &it.answers[size_t(idx)]
                                                                                           : nullptr;
        if (!list || (*list)[0] == EMPTY_ANSWER || (*list)[0] == NEXT) {
            // Nothing to show for this answer: the choice is made here and
            // the conversation goes on with the entry after it.
            if (answering) {
                choice_ = idx;
                buffer_.pop_front();
            }
            buffer_.pop_front();
            choiceIndex = -1;
            continue;
        }
        if ((*list)[0].starts_with("goto")) {
            // Copied because jump() clears the queue that owns the text and reads the text
            // afterwards.
            std::string g = (*list)[0];
            if (!jump(g, true)) break;
            choiceIndex = -1;
            continue;
        }
        out = (*list)[0];
        break;
    }
    endStep();
    return out;
}

Shown DialogueModel::speak() {
    beginStep();
    engine_.setTextVisible(true);
    engine_.setTurbo(false);
    Shown s;
    while (true) {
        if (buffer_.empty()) {
            engine_.reset();
            s.kind = Shown::Kind::End;
            break;
        }
        Item& front = buffer_.front();
        if (front.type == Item::Type::Choice) {
            s.kind = Shown::Kind::Choice;
            // Copied, not taken: the choice stays at the front until choose() or next() removes
            // it, so another speak() shows it again.
            s.item = front;
            break;
        }
        if (front.type == Item::Type::Speech) {
            s.kind = Shown::Kind::Speech;
            // Taken out before display(), which may meet a goto line and clear the queue.
            s.item = std::move(front);
            buffer_.pop_front();
            display(s.item.lines);
            break;
        }
        Item r = std::move(front);
        buffer_.pop_front();
        int idx = choice_.value_or(-1);
        if (idx < 0 || size_t(idx) >= r.answers.size() || r.answers[size_t(idx)].empty() ||
            r.answers[size_t(idx)][0] == EMPTY_ANSWER)
            continue;
        const std::vector<std::string>& list = r.answers[size_t(idx)];
        if (list[0] == NEXT) break;  // nothing shown
        if (list[0].starts_with("goto")) {
            // Show what the jump lands on, a new choice included.
            jump(list[0], false);
            continue;
        }
        // The rest of the answer goes in at the front, last line first, to keep its order: for A,
        // B, C it inserts C, then B, and A is shown now.
        for (size_t i = list.size(); i-- > 1;) say(list[i], 0);
        s.kind = Shown::Kind::Speech;
        s.item.type = Item::Type::Speech;
        s.item.lines = {{list[0], std::nullopt}};
        display(s.item.lines);
        break;
    }
    endStep();
    return s;
}

void DialogueModel::display(const std::vector<SpeechLine>& lines) {
    if (lines.empty()) return;
    if (lines[0].text != NEXT) engine_.reset();
    for (const SpeechLine& l : lines)
        if (!feedLine(l)) return;  // a jump spoke in its place
    engine_.start();
}

bool DialogueModel::feedLine(const SpeechLine& line) {
    const double speed = line.speed.value_or(NORMAL);
    if (line.text.starts_with("goto")) {
        jump(line.text, false);
        speak();
        return false;
    }
    std::string wrapped = newline(line.text);
    if (wrapped != lastBuffed_ && !wrapped.starts_with(NEXT)) engine_.labelReset();
    engine_.append(std::string_view(&LINE_FRAME, 1), std::nullopt);
    fullString_.clear();
    // Speed and pause positions count visible characters from the start of this line.
    fullVisible_ = 0;
    if (wrapped != NEXT) lastBuffed_ = wrapped;
    feedPiece(wrapped, speed, SpeedMode::Normal);
    engine_.trimEnd();
    engine_.append(std::string_view(&LINE_FRAME, 1), std::nullopt);
    return true;
}

void DialogueModel::feedPiece(std::string_view text, double speed, SpeedMode mode) {
    engine_.setSpeedMode(fullVisible_, mode);
    // Markers work in pairs: "a +b+ c" splits into "a ", "b" and " c", and index 1 is the fast
    // piece. A marker without a partner holds to the end of the text given. The recursion ends
    // because the pieces no longer contain the marker they were split at.
    for (char marker : {'+', '_'}) {
        if (text.find(marker) == std::string_view::npos) continue;
        auto parts = split(text, marker);
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].empty()) continue;
            if (i % 2 == 0) feedPiece(parts[i], speed, SpeedMode::Normal);
            else if (marker == '+') feedPiece(parts[i], FAST, SpeedMode::Fast);
            else feedPiece(parts[i], SLOW, SpeedMode::Slow);
        }
        return;
    }
    auto words = split(text, ' ');
    for (size_t i = 0; i < words.size(); ++i) feedWord(words[i], speed, i == 0);
}

void DialogueModel::feedWord(std::string_view word, double speed, bool firstWord) {
    size_t nl = word.find('\n');
    if (nl != std::string_view::npos) {
        // The wrap may join a tag or pause word to its neighbour: each half
        // keeps its own meaning and the break stays between them.
        std::string_view before = word.substr(0, nl), after = word.substr(nl + 1);
        // newline() puts a break in place of a space, so "Hi #wave" can arrive as one word that
        // does not start with #, and the tag would be typed as text.
        if (isTagWord(before) || isPauseWord(before) || isTagWord(after) || isPauseWord(after)) {
            feedWord(before, speed, firstWord);
            engine_.append("\n", std::nullopt);
            feedWord(after, speed, false);
            return;
        }
    }
    if (isTagWord(word)) {
        // The tag reaches the speaker while the line is being fed, not when the typing gets to it.
        speaker_.callTag(std::string(word.substr(1)));
        return;
    }
    if (isPauseWord(word)) {
        pauseWord(word);
        return;
    }
    if (word.empty()) return;
    feedText(word, speed, firstWord);
}

void DialogueModel::pauseWord(std::string_view word) {
    if (word[0] != '@') {
        speaker_.warn("pause word \"" + std::string(word) + "\" does not start with @: no silence");
        return;
    }
    std::string num(word.substr(1));
    char* end = nullptr;
    double secs = std::strtod(num.c_str(), &end);
    // "@0.5" gives half a second; "@1s", "@inf", "@nan" and "@-1" end in the warning.
    if (num.empty() || end != num.c_str() + num.size() || !std::isfinite(secs) || secs < 0.0) {
        speaker_.warn("pause word \"" + std::string(word) + "\" has no number: no silence");
        return;
    }
    engine_.appendSilence(secs);
}

void DialogueModel::feedText(std::string_view word, double speed, bool firstWord) {
    std::string vis = visibleText(word, true);
    std::string fed(word);
    if (!vis.empty() && vis.back() != '\n') {
        fed.push_back(' ');
        vis.push_back(' ');
    }
    engine_.append(fed, speed);
    const int P = fullVisible_;
    // Breaks are taken out so that indexes into T match fullVisible_, which does not count them
    // either.
    const std::string T = stripBreaks(vis);
    auto at = [&](size_t p) { engine_.addPause(P + int(p)); };
    size_t p;
    // Two-mark forms are tested first so the pause falls on the second mark. With P = 6 and
    // "Wait...", the dots start at 4 and the pause goes to 6 + 4 + 2 = 12, the last dot.
    if ((p = T.rfind("!?")) != std::string::npos) at(p + 1);
    else if ((p = T.rfind("?!")) != std::string::npos) at(p + 1);
    else if ((p = T.rfind('!')) != std::string::npos) at(p);
    else if ((p = T.rfind('?')) != std::string::npos) at(p);
    else if ((p = T.rfind("...")) != std::string::npos && p > 0) at(p + 2);
    else if ((p = T.find('.')) != std::string::npos) at(p);
    if ((p = T.find(',')) != std::string::npos) at(p);
    // T normally ends in the added space, so size - 2 is the last character before it: "well^"
    // gives "well ", size 5, index 3. A caret that opens a piece sets no pause.
    if (word.find('^') != std::string_view::npos && !(firstWord && word[0] == '^') && T.size() >= 2)
        at(T.size() - 2);
    fullString_ += fed;
    fullVisible_ += visibleLength(fed);  // counted once, so a long line costs the same per glyph
}

// Unlike visibleText(), this counts the trailing space that feedText() adds: "Hi " is 3 here,
// while visibleText() would return just "Hi".
int DialogueModel::visibleLength(std::string_view fed) {
    int n = 0;
    for (char ch : fed) {
        auto c = static_cast<unsigned char>(ch);
        if (isEffectCode(c) || c == '`' || c == '^' || c == '+' || c == '_' || c == '\n') continue;
        ++n;
    }
    return n;
}

// At width 97 the limit is 970. In "hello world" the first word and its space bring running to
// 582; 582 + 485 is over the limit, so the space before "world" becomes a break.
std::string DialogueModel::newline(std::string_view text) const {
    if (width <= 0.0) return std::string(text);
    // Whole tenths of a pixel, so that 9.7 px characters add up exactly.
    const long limit = std::lround(width * 10.0);
    constexpr long kChar = 97;
    std::string out;
    long running = 0;
    for (std::string_view w : split(text, ' ')) {
        if (!w.empty() && w[0] == '@') {
            out.append(w);
            out.push_back(' ');
            continue;
        }
        long ww = long(visibleText(w, true).size()) * kChar;
        if (ww > limit) {
            // A word wider than the box breaks where the line is full, so
            // no line, and no box sized to it, grows past the wrap width.
            if (!out.empty() && out.back() == ' ') out.pop_back();
            out.push_back('\n');
            // At least one character per line, even when the box is narrower than a single one.
            const long perLine = std::max(1L, limit / kChar);
            long onLine = 0;
            for (char ch : w) {
                const auto c = static_cast<unsigned char>(ch);
                const bool shown = !(isEffectCode(c) || c == '`' || c == '^' || c == '+' || c == '_');
                // Never inside a character's bytes.
                if (shown && (c & 0xC0) != 0x80 && onLine >= perLine) {
                    out.push_back('\n');
                    onLine = 0;
                }
                out.push_back(ch);
                if (shown) ++onLine;
            }
            out.push_back(' ');
            running = (onLine + 1) * kChar;
            continue;
        }
        // running includes the spaces after earlier words but ww leaves out its own, so a word may
        // end exactly at the limit: 582 + 388 = 970 still fits.
        if (running + ww > limit) {
            if (!out.empty() && out.back() == ' ') out.pop_back();
            out.push_back('\n');
            running = ww + kChar;
        } else {
            running += ww + kChar;
        }
        out.append(w);
        out.push_back(' ');
    }
    return out;
}

// Counts bytes, so a two-byte character outside the effect codes counts twice; tag and pause words
// add nothing.
double DialogueModel::getWidthOfString(std::string_view text) const {
    return double(visibleText(text, true).size()) * GLYPH_WIDTH;
}

}  // namespace dlg
