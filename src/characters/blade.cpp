/*
 * Builds a talking character whose body is set up in the constructor and whose chapter is loaded
 * on entering the scene. The talk runs from hello, which also starts the camera shift, to
 * doneSpeaking, which stops it and emits finishedTalking with the current chapter. Tags met on the
 * way go through takeTag.
 */
#include "characters/blade.hpp"

#include "game/camera_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace characters {

Blade::Blade() : SpeakerBase("npc") {
    npcID = "blade";  // how a hand-off finds it; the file is always "blade"
    addBodyAnimations({"default", "talk"}, "blade");
    body_->play("default");
    auto* m = body_->make_child<eng::Node2D>("marker");
    m->visible = false;
}

void Blade::_ready() {
    view()->loadFromFile("blade");
    view()->loadChapter(game::services().getChapter());
}

void Blade::hello() {
    approached = true;
    view()->talk();
    if (auto* cam = game::services().camera()) cam->startShifting();
}

bool Blade::resumes(const Tag& t) const { return characterTagResumes(t); }

bool Blade::takeTag(const Tag& t) {
    if (t.command == "corrupt") {
        if (game::PlayerApi* p = playerApi()) p->corrupt();
    } else if (t.command == "ending") {
        // A value other than blade clears the flag, so the last ending tag decides.
        game::services().game().loyalToBlade = t.value == "blade";
    } else {
        return characterTag(t, false);
    }
    return true;
}

void Blade::doneSpeaking() {
    game::Services& s = game::services();
    if (auto* cam = s.camera()) cam->stopShifting();
    s.emitEvent("finishedTalking", state::EventKey(std::string("blade")), state::EventKey(s.getChapter()));
}

}  // namespace characters
