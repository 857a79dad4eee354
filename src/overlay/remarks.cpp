/*
 * Turns game events and direct requests into spoken lines. emitEvent() matches an event against
 * the message table and either voices the line at once or queues the record with a countdown;
 * playerSpeak() queues a line of its own in the same slot. step() runs that countdown and hands
 * the line to voice(). There is one slot, so a newer delayed remark replaces the waiting one.
 */
#include "overlay/remarks.hpp"

#include <algorithm>
#include <cmath>

#include "game/dialogue_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace overlay {

namespace {
eng::Rng& odds() { return game::services().rng(game::Stream::Gameplay); }
int steps(double seconds) { return int(std::lround(seconds * Remarks::STEPS_PER_SECOND)); }
}  // namespace

void Remarks::emitEvent(const std::string& event, const state::EventKey& key, const state::EventKey& key2) {
    game::Services& s = game::services();
    state::GameState& g = s.game();
    state::MatchInput in;
    in.event = event;
    in.key = key;
    in.key2 = key2;
    in.scriptPointer = g.scriptPointer;
    in.arcade = g.mode == state::Mode::Arcade;
    in.portraitOnScreen = portraitShown_();
    in.heldBack = preventPlayerDialogue_;
    const auto& records = s.tables().playerMessages;
    std::vector<int>& seen = g.seenPlayerMessages;
    // Noted before the match so that the duplicate search below covers the older entries and not
    // the one just appended.
    const size_t before = seen.size();
    state::MessageMatch m = state::matchPlayerMessage(
        records, seen, in, [] { return odds().randf(); },
        [](int n) { return int(odds().randi_below(n)); });
    if (!m) return;
    // Each index is kept once, or the save would grow with every remark.
    if (seen.size() > before && std::find(seen.begin(), seen.begin() + long(before), m.index) != seen.begin() + long(before))
        seen.pop_back();
    if (m.delay > 0.0) {
        queuedMsg_ = records[size_t(m.index)];
        remarkLength_ = steps(m.delay);
        remarkSteps_ = remarkLength_;
    } else {
        voice(m.line);
    }
}

void Remarks::playerSpeak(const std::string& line, double delay) {
    state::PlayerMessage r;
    r.action = "playerSpeak";
    r.messages = {line};
    queuedMsg_ = r;
    // The length is remembered for later calls without a delay: after a delay of 2.0 (120 steps),
    // a call with 0 also waits 120. With no earlier length the fallback gives 0.1 * 60 = 6 steps.
    if (delay > 0.0) remarkLength_ = steps(delay);
    // No earlier countdown to repeat: a short pause rather than none.
    else if (remarkLength_ <= 0) remarkLength_ = steps(PLAYER_SPEAK_FALLBACK_DELAY);
    remarkSteps_ = std::max(1, remarkLength_);
}

void Remarks::step() {
    if (remarkSteps_ < 0) return;
    if (--remarkSteps_ > 0) return;
    remarkSteps_ = -1;
    if (!queuedMsg_) return;
    // While the player chooses an answer the remark waits for a later countdown.
    if (portraitShown_()) return;
    // A remark that falls due while the player is silenced is dropped, since the reset below runs
    // either way.
    if (!preventPlayerDialogue_ && !queuedMsg_->messages.empty()) {
        int n = int(queuedMsg_->messages.size());
        voice(queuedMsg_->messages[size_t(std::clamp(int(odds().randi_below(n)), 0, n - 1))]);
    }
    queuedMsg_.reset();
}

void Remarks::reset() {
    preventPlayerDialogue_ = false;
    queuedMsg_.reset();
    remarkSteps_ = -1;
}

void Remarks::voice(const std::string& line) {
    lastVoiced_ = line;
    game::DialogueViewApi* view = view_();
    if (!view) return;
    view->say(line, false);
    view->talk();
}

}  // namespace overlay
