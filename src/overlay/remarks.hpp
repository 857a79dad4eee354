#pragma once
// The player's remarks: events matched against the remark table, said at
// once or after a delay, silenced while a conversation talks, never in
// arcade mode.
#include <functional>
#include <optional>
#include <string>

#include "state/tables.hpp"

namespace game {
struct DialogueViewApi;
}

namespace overlay {

class Remarks {
public:
    static constexpr int STEPS_PER_SECOND = 60;
    static constexpr double PLAYER_SPEAK_FALLBACK_DELAY = 0.1;

    // portraitShown: a conversation's answers are on screen (a remark waits);
    // view: the voice box the remarks are said in.
    Remarks(std::function<bool()> portraitShown, std::function<game::DialogueViewApi*()> view)
        : portraitShown_(std::move(portraitShown)), view_(std::move(view)) {}

    void emitEvent(const std::string& event, const state::EventKey& key, const state::EventKey& key2);
    void playerSpeak(const std::string& line, double delay);
    // One step of the delayed remark's countdown.
    void step();
    // The restart: nothing waits and the player may speak again.
    void reset();

    void preventPlayerDialogue(bool on) { preventPlayerDialogue_ = on; }
    bool playerDialoguePrevented() const { return preventPlayerDialogue_; }
    const std::optional<state::PlayerMessage>& queued() const { return queuedMsg_; }
    int remarkStepsLeft() const { return remarkSteps_; }
    // The last line the voice box was given.
    const std::string& lastVoiced() const { return lastVoiced_; }

private:
    void voice(const std::string& line);

    std::function<bool()> portraitShown_;
    std::function<game::DialogueViewApi*()> view_;
    std::optional<state::PlayerMessage> queuedMsg_;
    int remarkSteps_ = -1;   // remark countdown; -1 idle
    int remarkLength_ = 0;   // the last countdown's length in steps (0: none yet)
    bool preventPlayerDialogue_ = false;
    std::string lastVoiced_;
};

}  // namespace overlay
