#pragma once
// A typewriter: a buffer of text pieces and silences typed out into its
// label one glyph at a time, at a pace per speed mode, with pauses at chosen
// glyph positions and a reveal transition for each glyph as it comes in.
//
//     Typewriter* t = parent->make_child<Typewriter>("engine");
//     t->append("Cold stone. "); t->append_silence(0.6); t->append("Dark.");
//     t->add_pause(10);                 // after the "."
//     t->start();                       // output_done fires when all is typed
//
// Markup characters set with set_toggle_code open and close a named span of
// the label (its effects draw it) and are never shown; set_hidden_char
// characters are dropped. Positions count shown glyphs since reset().
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/label.hpp"
#include "engine/node2d.hpp"
#include "engine/signal.hpp"

namespace eng {

struct RevealTransition;

class Typewriter : public Node2D {
public:
    enum class Speed { Normal, Slow, Fast };

    explicit Typewriter(std::string name = "Typewriter");
    std::string get_class() const override { return "Typewriter"; }

    // Glyphs a second in each mode, and the seconds of one pause.
    double normalRate = 42.0;
    double slowRate = 12.0;
    double fastRate = 120.0;
    double pauseTime = 0.3;

    Label* label() const { return label_; }

    // ---- markup ----
    void set_toggle_code(char32_t c, const std::string& span);
    void set_hidden_char(char32_t c);

    // ---- the buffer ----
    // Empties the buffer and clears the text shown (marks stay; see reset_marks).
    void reset();
    // speed: a per-piece rate override in glyphs a second; absent or 0 keeps the mode's.
    void append(std::string_view utf8, std::optional<double> speed = std::nullopt);
    void append_silence(double seconds);
    // Drops trailing spaces of the buffered text.
    void trim_end();
    // Types out what the buffer holds beyond what is already shown.
    void start();
    // Turbo off: at most one glyph a step, however far behind the pace.
    void set_turbo(bool on) { turbo_ = on; }
    bool turbo() const { return turbo_; }
    void set_typing_sound(bool on) { sound_ = on; }
    bool typing_sound() const { return sound_; }
    // An unknown name keeps the current transition.
    void set_transition(const std::string& name);
    const std::string& transition() const { return transition_name_; }

    // ---- marks by glyph position ----
    void reset_marks();
    void set_speed_mode(int position, Speed mode);
    void add_pause(int position);
    // Everything typed at once (transitions still play); output_done follows at the next step.
    void reveal_all();

    // ---- answers ----
    int glyph_count() const { return int(rich_.text.size()) - breaks_; }
    int revealed() const { return revealed_; }
    bool outputting() const { return outputting_; }
    // Typed and every transition ended.
    bool settled() const;
    std::string shown_text() const;  // the typed glyphs, UTF-8, line breaks kept

    Signal<> output_done;   // the whole buffer is typed
    Signal<> reveal_done;   // ... and its last glyph's transition has ended
    Signal<char32_t> typed; // each glyph that is not blank, while the typing sound is on

    void _physics_process(double delta) override;

private:
    struct Piece {
        std::u32string text;
        double rate = 0.0;
        double silence = -1.0;  // a silence when >= 0
    };
    void rebuild();
    void reveal_one();
    double rate_at(int glyph) const;

    Label* label_ = nullptr;
    std::unordered_map<char32_t, std::string> toggles_;
    std::unordered_set<char32_t> hidden_;
    std::vector<Piece> pieces_;
    RichText rich_;
    int breaks_ = 0;
    std::vector<double> glyphRate_;              // per glyph: its piece's override (0: none)
    std::vector<std::pair<int, double>> silences_;  // before glyph index, seconds
    size_t nextSilence_ = 0;
    std::vector<std::pair<int, Speed>> modes_;
    std::unordered_set<int> pauses_;
    std::vector<double> revealedAt_;             // clock time each glyph was typed
    int revealed_ = 0;
    bool outputting_ = false;
    bool outputDonePending_ = false;
    bool revealDonePending_ = false;
    bool turbo_ = false;
    bool sound_ = true;
    double budget_ = 0.0;
    double wait_ = 0.0;
    double clock_ = 0.0;
    const RevealTransition* transition_ = nullptr;
    std::string transition_name_ = "none";
};

}  // namespace eng
