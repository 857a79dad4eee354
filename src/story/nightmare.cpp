/*
 * Wakes the three hunters on entry and starts a one-shot timer, then measures in each physics step
 * how far the living hunters are from the player. The timer running out advances the story, a
 * hunter in reach reloads the dream, and both end in changeScene(), where the first request wins.
 */
#include "story/nightmare.hpp"

#include "engine/scene_tree.hpp"
#include "engine/timer.hpp"
#include "game/overlay_api.hpp"
#include "game/monster_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace story {

namespace {
constexpr const char* kHunters[] = {"Monster", "Monster2", "Monster3"};
}

Nightmare::Nightmare() : StoryScene("nightmarelevel") {
    for (const char* n : {"static", "Player", "timer", "Monster", "Monster2", "Monster3"}) requireNode(n);
}

void Nightmare::enter() {
    for (const char* n : kHunters)
        if (auto* m = game::api<game::MonsterApi>(get_node(n))) m->activate();
    if (game::OverlayApi* o = overlay()) o->setSpectralShown(false);
    hideSanityDisplay();
    if (eng::SceneTree* t = get_tree()) t->set_paused(false);
    // A quit in the dream comes back to the dream.
    saveSoon();
    auto* timer = get_node_as<eng::Timer>("timer");
    timer->one_shot = true;
    timer->timeout.connect([this] { advanceStory(); }, this);
    timer->start();
}

void Nightmare::playerCaught() { changeScene("nightmare"); }

// A hunter without a MonsterApi still counts as alive here. The reach is inclusive: at exactly 26
// px the dream restarts, and the remaining hunters are not looked at.
void Nightmare::step(double /*delta*/) {
    auto* player = get_node_as<eng::Node2D>("Player");
    for (const char* n : kHunters) {
        auto* m = get_node_as<eng::Node2D>(n);
        auto* api = game::api<game::MonsterApi>(m);
        if (!m || (api && api->dead())) continue;
        if ((m->get_global_position() - player->get_global_position()).length() <= CATCH_REACH) {
            playerCaught();
            return;
        }
    }
}

}  // namespace story
