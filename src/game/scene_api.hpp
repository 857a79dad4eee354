#pragma once
// What scene roots answer, each as far as it has it: the level, arenas and
// story scenes. Called by the dialogue view, the talking characters and the
// overlay; a root that lacks an operation keeps the default.
#include <string>

#include "engine/math.hpp"

namespace eng {
class AudioPlayer;
class Node;
class Node2D;
class TileMap;
}  // namespace eng

namespace game {

struct OverlayApi;

// The scene's music and the film grain over its view, which the overlay's
// covering fades and its grain jitters; null where the scene has none. The
// level and story scenes answer both, the main menu its music.
struct SceneMedia {
    virtual ~SceneMedia() = default;
    virtual eng::AudioPlayer* music() const { return nullptr; }
    virtual eng::Node2D* grain() const { return nullptr; }
};

struct SceneController : SceneMedia {
    // A tag of the owner's dialogue, or a "scene:" value a character passes
    // on; false: the owner has no use for it (the view logs it once).
    virtual bool callTag(const std::string& /*tag*/) { return false; }
    // Whether the owner knows this tag's command and, for an action line,
    // will resume the conversation after it. A dialogue view resumes by
    // itself (and logs) when the owner answers false.
    virtual bool answersTag(const std::string& /*tag*/) const { return true; }
    // extraDelay: seconds before the level ends; mute: the covering
    // transition mutes the bus. Story scenes ignore both.
    virtual void end(double /*extraDelay*/ = 0.0, bool /*mute*/ = true) {}
    virtual void exit() {}
    virtual void doneSpeaking() {}
    // Whether the root answers exit (the map and the nightmare do not).
    virtual bool answersExit() const { return true; }
    // A conversation ended; only talkers keep it.
    virtual bool done() const { return false; }
    virtual void setDone(bool /*on*/) {}

    // ---- the layers others place things in or read ---------------------------------
    // Where pickups and spawned things go, the wall map, the floor map; null
    // where the scene has none.
    virtual eng::Node2D* container() const { return nullptr; }
    virtual eng::TileMap* walls() const { return nullptr; }
    virtual eng::Node2D* floor() const { return nullptr; }
    // The overlay ("static"), where the scene has one.
    virtual OverlayApi* overlay() const { return nullptr; }
};

// The same asked of a node that may be a scene root; null when it is none.
eng::Node2D* containerOf(eng::Node* root);
eng::TileMap* wallsOf(eng::Node* root);
eng::Node2D* floorOf(eng::Node* root);

// Called by the overlay's covering and uncovering transitions.
struct TransitionListener {
    virtual ~TransitionListener() = default;
    virtual void dotsShown() {}
    virtual void dotsHidden() {}
};

// Story scenes only.
struct StorySceneApi {
    virtual ~StorySceneApi() = default;
    virtual void point(const std::string& /*target*/) {}
    virtual void hidepointer() {}
    virtual void openDoor() {}
    virtual void switchedPersonas() {}
    // The persona narrator's new voice, and a named pointer to hide; by
    // default they fall back on the plain calls.
    virtual void switchedPersona(const std::string& /*persona*/) { switchedPersonas(); }
    virtual void hidePointer(const std::string& /*target*/) { hidepointer(); }
    virtual void dartThrown() {}
    // The talk bubble was pressed (story scenes' own hook).
    virtual void helloPressed() {}
};

}  // namespace game
