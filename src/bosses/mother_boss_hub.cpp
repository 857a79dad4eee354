/*
 * Builds the Mother shown outside the fight, from her scene file or from given text, and plays her
 * two animations. The player is looked up at each use, so without one she simply stays still.
 */
#include "bosses/mother_boss_hub.hpp"

#include "engine/animation_player.hpp"

namespace bosses {

std::unique_ptr<MotherBossHub> MotherBossHub::make() {
    auto hub = std::make_unique<MotherBossHub>();
    eng::load_scene_file(kSceneFile, *hub, *hub);
    return hub;
}

bool MotherBossHub::fillFromText(const std::string& text, const std::string& label,
                                 std::vector<std::string>* faults) {
    return eng::load_scene_text(text, label, *this, *this, faults);
}

eng::AnimationPlayer* MotherBossHub::animationPlayer() const {
    return get_node_as<eng::AnimationPlayer>("AnimationPlayer");
}

void MotherBossHub::_ready() {
    if (eng::AnimationPlayer* a = animationPlayer()) a->play("idle");
}

// Nothing in this class returns to "idle" afterwards.
void MotherBossHub::preattack() {
    if (eng::AnimationPlayer* a = animationPlayer()) a->play("preattack");
}

}  // namespace bosses
