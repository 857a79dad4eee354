#pragma once
// A cultist standing in the spawn room ("Scenes/gamecultist"), and the
// in-level caretaker ("Scenes/gamecaretaker", npcID "lostcaretaker") that
// shares its behaviour. It faces the player, talks when he comes near,
// pleads in "cultdeadend", and dies by the start gate's execution, which
// counts it among the slaughtered and so lowers every later affinity.
#include "characters/speaker_base.hpp"
#include "game/object_api.hpp"

namespace characters {

class Cultist : public SpeakerBase, public game::PlacedApi {
public:
    static constexpr int FIRST_TALK_IDLE_STEPS = 3 * 60;
    static constexpr int TALK_IDLE_SPAN_STEPS = 16 * 60;

    bool pivotToPlayer = true;
    bool approachedOnce = false;
    bool pleading = false;
    bool dead = false;

    explicit Cultist(std::string file = "cultist");

    bool takeTag(const Tag& t) override;
    void doneSpeaking() override;
    void hidePrisoner() override;
    void die() override;
    void applyPlacement(const gen::PlacedObject& o) override;

    void _ready() override;
    void _physics_process(double delta) override;

protected:
    bool resumes(const Tag& t) const override { return characterTagResumes(t); }
    void approached() override;
    eng::Color standInColour() const override { return {0.35f, 0.1f, 0.4f, 1.0f}; }

private:
    void frameEvent();
    int talkIdleSteps_ = 0, talkIdleWait_ = FIRST_TALK_IDLE_STEPS;
};

}  // namespace characters
