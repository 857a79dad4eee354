#pragma once
// The dialogue view every speaker carries as its child "dialogue", and what
// talking characters answer. The view reports to its owner (the root of the
// scene that holds it) through SceneController's setDone, callTag and
// doneSpeaking.
#include <optional>
#include <string>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "engine/node2d.hpp"

namespace game {

struct DialogueViewApi {
    virtual ~DialogueViewApi() = default;
    // An action line waits for its owner, who clears it and talks on.
    virtual bool actionQueued() const = 0;
    virtual void setActionQueued(bool on) = 0;
    virtual bool talking() const = 0;
    virtual void loadFromFile(const std::string& file) = 0;
    virtual bool loadChapter(const std::string& chapter) = 0;
    virtual bool hasChapter(const std::string& chapter) const = 0;
    // pressed: the overlay's talk button advanced the conversation.
    virtual void talk(bool pressed = false) = 0;
    // The overlay's leave button.
    virtual void exit() {}
    // The overlay's choice button index (0..2), after its animation.
    virtual void choose(int /*index*/) {}
    virtual void stopThrob() {}
    // Queues a line; a passive line (activeTalker false) shows without a talk
    // button or a freeze and closes by itself.
    virtual void say(const std::string& /*text*/, bool /*activeTalker*/ = true) {}
    // Whether its text box is up (on the screen or sliding).
    virtual bool boxShown() const { return false; }
    // Where its text box stands on the screen (view pixels) while it shows.
    virtual std::optional<eng::Rect2> boxOnScreen() const { return std::nullopt; }
};

// A character that talks (characters, prisoners, cultists, the blade,
// persona narrators, notes).
struct TalkerApi {
    virtual ~TalkerApi() = default;
    virtual void hello() {}
    // While set, the end of its next talk neither offers the talk bubble nor
    // greets again; that end clears it. Kinds that never greet again ignore it.
    virtual bool doNothingWhenDone() const { return false; }
    virtual void setDoNothingWhenDone(bool /*on*/) {}
    // Whether the hub walker turns his head toward it.
    virtual bool playerLooksAt() const { return true; }
    virtual void say(const std::string& /*line*/) {}
    // Whether the start gate's figure turns to the character.
    virtual bool playerFaces() const { return true; }
    // Where the gate's figure turns to it and its talk bubble floats (its
    // "center" mark), world; none where it has no such mark.
    virtual std::optional<eng::Vec2> centerPoint() const { return std::nullopt; }
    virtual void hidePrisoner() {}
    virtual void reset() {}
    // The start gate's execution of the spawn room's character.
    virtual void die() {}
    // The chapter whose "-done" lines a finished talk plays next (a scene
    // rebuilt after a side trip carries it back in).
    virtual void setDoneChapter(const std::string& /*chapter*/) {}
    // Whether its dialogue box is on the screen.
    virtual bool boxShown() const { return false; }
};

// Where to look at someone who talks: its center mark, else where it stands.
inline eng::Vec2 centerOf(const eng::Node2D& n) {
    auto* t = dynamic_cast<const TalkerApi*>(&n);
    std::optional<eng::Vec2> c = t ? t->centerPoint() : std::nullopt;
    return c ? *c : n.get_global_position();
}

// A talking character as a story scene stages it: its body's animations and
// the manner of its talk (the cult hub's cultist, the lab's doctors and mate).
struct StagedTalkerApi {
    virtual ~StagedTalkerApi() = default;
    // Plays a body animation from its first frame; false when the body lacks it.
    virtual bool playBodyAnimation(const std::string& anim) = 0;
    virtual void setBodyVisible(bool on) = 0;
    // Off: a one-shot body animation holds its last frame instead of going back to "default".
    virtual void setDefaultToDefault(bool on) = 0;
    // Off: the view's own talk button beside the box advances the talk.
    virtual void setUsesDedicatedTalkButton(bool on) = 0;
    // Killed in a scene: it stops walking and idling for good.
    virtual void markDead() = 0;
};

// A note behind a door.
struct NoteApi {
    virtual ~NoteApi() = default;
    // Readable without its door open.
    virtual bool alwaysActive() const = 0;
    virtual void setAlwaysActive(bool on) = 0;
    // Its read button stays up when the note resets.
    virtual bool dontDeactivate() const = 0;
    virtual void setDontDeactivate(bool on) = 0;
    virtual void activate() = 0;
    virtual void reset() = 0;
};

}  // namespace game
