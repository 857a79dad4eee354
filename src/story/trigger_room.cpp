/*
 * Sends the player on when he steps into the trigger: bodyEntered() saves his position in the game
 * state, end() freezes his input, and the countdown leave advances the story. On the next entry
 * enter() puts him back at the saved position.
 */
#include "story/trigger_room.hpp"

#include "engine/area.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace story {

TriggerRoom::TriggerRoom() : StoryScene("triggerlevel") {
    for (const char* n : {"static", "Player", "trigger"}) requireNode(n);
}

void TriggerRoom::enter() {
    state::GameState& g = game::services().game();
    auto* trigger = get_node_as<eng::Area2D>("trigger");
    // The saved spot is where he touched the trigger, so the trigger's monitorable flag goes off
    // for this visit. The reset spends the position; a later entry without a new one starts where
    // the file puts him.
    if (g.playerPositionInTriggerRoom) {
        get_node_as<eng::Node2D>("Player")->set_global_position(*g.playerPositionInTriggerRoom);
        game::services().setMonitorable(trigger, false);
        g.playerPositionInTriggerRoom.reset();
    }
    // A story room, not a level: no sanity to watch.
    hideSanityDisplay();
    trigger->body_entered.connect([this](eng::Node* body) { bodyEntered(body); }, this);
    if (game::OverlayApi* o = overlay()) o->hideDots();
}

void TriggerRoom::bodyEntered(eng::Node* body) {
    auto* who = dynamic_cast<eng::Node2D*>(body);
    if (!who || who->get_class() != "Player") return;
    game::services().game().playerPositionInTriggerRoom = who->get_global_position();
    end();
}

void TriggerRoom::end(double /*extraDelay*/, bool /*mute*/) {
    if (auto* p = game::api<game::HubPlayerApi>(get_node("Player"))) p->freezeInput();
    leaveByCountdown(false);
}

}  // namespace story
