/*
 * Speaks a chapter through an unseen node, switching portraits as tags arrive. It never starts by
 * proximity: the approach area is off, so hello() must be called, which loads the current chapter
 * and talks. Tags met on the way reach takeTag, which acts on them and, for those listed in
 * resumes(), restarts the text at once or after a delay.
 */
#include "characters/persona_narrator.hpp"

#include "game/camera_api.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace characters {

// Names are matched exactly, case included. An unknown name gives null, and takeTag then leaves
// the queued portrait as it was.
const char* PersonaNarrator::portraitOf(const std::string& persona) {
    static const struct {
        const char* name;
        const char* texture;
    } kPersonas[] = {
        {"collector", "Assets/Maps/forest/collector.png"},     {"granny", "Assets/Maps/forest/granny.png"},
        {"kid", "Assets/Maps/library/kid.png"},                 {"bully1", "Assets/Maps/library/bully_01.png"},
        {"bully2", "Assets/Maps/library/bully_02.png"},         {"bully3", "Assets/Maps/library/bully_03.png"},
        {"oldman", "Assets/NPCs/homeless_man/hobo_chat.png"},  {"mugger", "Assets/NPCs/personas/robber.png"},
        {"subwayVictim", "Assets/NPCs/personas/woman.png"},    {"assistant", "Assets/NPCs/personas/assistant.png"},
        {"ceo", "Assets/NPCs/personas/ceo.png"},
    };
    for (const auto& p : kPersonas)
        if (persona == p.name) return p.texture;
    return nullptr;
}

PersonaNarrator::PersonaNarrator() : SpeakerBase("personaNPC") {
    npcID = "blade";  // a name only: the file is always "bladebacks"
    body_->visible = false;
    area_->set_monitoring(false);
}

void PersonaNarrator::_ready() {
    view()->setPortrait("");
    // Only the file is loaded here; the chapter waits for hello(), so it is the one current when
    // the talk starts.
    view()->loadFromFile("bladebacks");
}

void PersonaNarrator::hello() {
    game::Services& s = game::services();
    if (auto* cam = s.camera()) cam->startShifting();
    view()->loadChapter(s.getChapter());
    view()->talk();
}

void PersonaNarrator::doneSpeaking() {
    if (auto* cam = game::services().camera()) cam->stopShifting();
}

// "delay" and "end" are handled by takeTag but absent here, so takeTag does not restart the text
// after them.
bool PersonaNarrator::resumes(const Tag& t) const {
    static const char* const kResume[] = {"persona", "wait", "chapter", "next", "hideportrait",
                                          "showportrait", "scene", "zoom", "sound"};
    for (const char* r : kResume)
        if (t.command == r) return true;
    return false;
}

bool PersonaNarrator::takeTag(const Tag& t) {
    game::Services& s = game::services();
    eng::Node* root = s.getLevel();
    const std::string& c = t.command;
    if (c == "persona") {
        if (auto* story = game::api<game::StorySceneApi>(root)) story->switchedPersona(t.value);
        if (const char* tex = portraitOf(t.value)) view()->queuedPortrait = tex;
        // "persona" and "wait" return early so that the resumeSoon() at the bottom is not called
        // on top of their own delay.
        resumeAfter(1.0);
        return true;
    }
    if (c == "wait") {
        resumeAfter(t.number());
        return true;
    }
    if (c == "delay") {
        if (auto* ov = s.overlay()) ov->setPortraitVisibility(false);
    } else if (c == "chapter") {
        s.game().chapter = t.value;
    } else if (c == "scene") {
        passToScene(root, t);
    } else if (c == "end") {
        if (auto* sc = game::api<game::SceneController>(root)) sc->end();
    } else if (c == "zoom") {
        s.zoomTo(get_global_position());
    } else if (c == "sound") {
        // A tag without a branch of its own is refused only if resumes() does not list it: "next"
        // does nothing but resume and returns true, while an unlisted command returns false.
        s.playSound(t.value);
    } else if (!resumes(t)) {
        return false;
    }
    if (resumes(t)) resumeSoon();
    return true;
}

}  // namespace characters
