#pragma once
// What every talking kind shares: the dialogue view child "dialogue", the
// tag split, resuming an action line, the approach area that only the
// player's areas count in, the light it was last touched by, and the
// stand-in body it is drawn as. Kind name "NPC".
#include <string>

#include "dialogue_view/dialogue_view.hpp"
#include "engine/animated_sprite.hpp"
#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "game/dialogue_api.hpp"
#include "game/scene_api.hpp"
#include "game/object_api.hpp"

namespace game {
struct PlayerApi;
}

namespace characters {

inline constexpr int STEPS_PER_SECOND = 60;
constexpr int stepsOf(double seconds) { return int(seconds * STEPS_PER_SECOND + 0.5); }

// A tag "command:value:value2"; missing parts are empty.
struct Tag {
    std::string command, value, value2;
    static Tag split(const std::string& tag);
    double number(double fallback = 0.0) const;
};

class SpeakerBase : public eng::Node2D,
                    public game::SceneController,
                    public game::TalkerApi,
                    public game::LitObject {
public:
    static constexpr double APPROACH_RADIUS = 90;  // px
    // The spawn room's caged and standing speakers hold the player frozen at
    // the gate until they have talked, so their reach takes in the gate.
    static constexpr double GATE_REACH_RADIUS = 150;  // px
    static constexpr uint32_t APPROACH_MASK = 5;   // the player's "detectable" and body
    static constexpr uint64_t LIT_WITHIN_MS = 100;

    explicit SpeakerBase(std::string name, double approachRadius = APPROACH_RADIUS);
    std::string get_class() const override { return "NPC"; }

    // The file it reads (where it has one) and its name for hand-offs.
    std::string npcID;
    int currentDefault = -1;  // a hand-off passes its default chapter on
    // A hand-off's or a leave's: it greets anew next time.
    virtual void forgetGreeting() {}

    bool done() const override { return done_; }
    void setDone(bool on) override { done_ = on; }
    // Holds the player still while it talks (the level sets it for the
    // spawn room's speakers).
    bool freezes() const { return freezes_; }
    void setFreezes(bool on) { freezes_ = on; }
    bool playerLooksAt() const override { return playerLooksAt_; }
    bool boxShown() const override { return view() && view()->boxShown(); }
    std::optional<eng::Vec2> centerPoint() const override;

    dlg_view::DialogueView* view() const { return view_.get(); }
    eng::AnimatedSprite* body() const { return body_.get(); }
    eng::Area2D* approachArea() const { return area_.get(); }

    // Resumes an action line: clears actionQueued and talks on.
    virtual void unqueueAction(bool force = false);
    void inLight() override;
    bool litRecently() const;
    // Eases the tint toward how the player's light finds it: brighter when
    // lit lately and close, dim otherwise.
    void easeLightTint();
    bool answersTag(const std::string& tag) const override { return resumes(Tag::split(tag)); }
    // Hands the tag to the kind; false for one it does not know, which its
    // view reports, so a typo in a dialogue file shows in the console.
    bool callTag(const std::string& tag) final;
    // "#scene:value": the value goes to the scene's root; one the root has
    // no use for is reported like an unknown tag.
    void passToScene(eng::Node* root, const Tag& t);

    // The player's area entered or left (the area's owner is the node named
    // "Player"); tests call them directly.
    void playerEntered(eng::Node* owner);
    void playerLeft(eng::Node* owner);

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

protected:
    // Whether the owner resumes an action line of this command.
    virtual bool resumes(const Tag& t) const = 0;
    // Carries out a tag; false when the command is not one of this kind's.
    virtual bool takeTag(const Tag& t) = 0;
    virtual void approached() {}
    virtual void departed() {}
    virtual eng::Color standInColour() const { return {0.6f, 0.6f, 0.6f, 1.0f}; }
    // Tags fire while the view feeds a line: resume at the next step, when
    // the view has finished that step.
    void resumeSoon() { resumeSteps_ = 1; }
    void resumeAfter(double seconds) { resumeSteps_ = std::max(1, stepsOf(seconds)); }
    // The tag set of cultists, the in-level caretaker and the blade; true
    // when the command is one of it. markerMoves: "marker" puts the marker
    // at its cultist spot first.
    bool characterTag(const Tag& t, bool markerMoves);
    bool characterTagResumes(const Tag& t) const;
    eng::Node2D* marker() const;
    // "think": the player says value2 (with "-" as spaces) after value seconds.
    static void think(const Tag& t);
    // The body turns its back art to the player: looks at him, then half a turn.
    void faceAwayArt(eng::Node2D* part) const;
    // A body animation (only when it has it), from frame 0.
    bool playBody(const std::string& anim) const;
    game::PlayerApi* playerApi() const;
    eng::Node2D* playerNode() const;
    double distanceToPlayer() const;
    void addBodyAnimations(std::initializer_list<const char*> names, const std::string& folder,
                           std::initializer_list<const char*> once = {});

    eng::NodeRef<dlg_view::DialogueView> view_;
    eng::NodeRef<eng::AnimatedSprite> body_;
    eng::NodeRef<eng::Area2D> area_;
    int playerAreas_ = 0;
    uint64_t lastLit_ = 0;
    bool everLit_ = false;
    int resumeSteps_ = 0;  // steps until a pending resume; 0: none

private:
    bool done_ = false;
    bool freezes_ = false;
    bool playerLooksAt_ = true;
};

}  // namespace characters
