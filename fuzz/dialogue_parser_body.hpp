#pragma once
// The dialogue fuzz body: any bytes are read as a dialogue file, then every
// chapter is played through the model to its end, taking each choice's
// answers in turn, with a typing engine that checks what it is fed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dialogue/dialogue_model.hpp"

namespace fuzzing {

struct CheckingEngine : dlg::TypingEngine {
    long fed = 0;
    void reset() override {}
    void setTextColor(float, float, float) override {}
    void append(std::string_view t, std::optional<double>) override { fed += long(t.size()); }
    void appendSilence(double s) override {
        if (!(s >= 0.0)) std::abort();
    }
    void trimEnd() override {}
    void start() override {}
    void setTextVisible(bool) override {}
    void setTurbo(bool) override {}
    void labelReset() override {}
    void setSpeedMode(int p, dlg::SpeedMode) override {
        if (p < 0) std::abort();
    }
    void addPause(int p) override {
        if (p < 0) std::abort();
    }
};

struct QuietSpeaker : dlg::Speaker {
    int affinity = 0;
    int getAffinity() override { return affinity; }
};

inline void dialogueInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckingEngine engine;
    QuietSpeaker speaker;
    dlg::DialogueModel model(speaker, engine);
    model.parse(bytes);
    int played = 0;
    for (const auto& [key, chapter] : model.dialogue().chapters()) {
        if (++played > 64) break;
        for (int pick = 0; pick < 3; ++pick) {
            speaker.affinity = pick - 1;
            model.reset();
            model.loadChapter(key);
            // A talk may loop for good ("line", "goto" itself), but every step returns.
            for (int steps = 0; steps < 200; ++steps) {
                std::optional<std::string> next = model.prepare();
                if (next && *next == dlg::DialogueModel::CHOICE) {
                    model.prepare(pick);
                    if (model.choicePending()) model.choose(pick);
                    continue;
                }
                if (model.speak().kind == dlg::Shown::Kind::End) break;
            }
            (void)model.newline(chapter.empty() || chapter[0].text.empty() ? key : chapter[0].text);
        }
    }
}

}  // namespace fuzzing
