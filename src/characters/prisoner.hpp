#pragma once
// A caged prisoner ("Scenes/prisoner") in the spawn room's corner. It talks
// when the player comes near, breaks free when he dashes into its cage, and
// by the story chapter thanks him (the first two count as rescued) or
// bursts, some releasing a screamer, an egg, a gas cloud or an explosion.
#include <string>

#include "characters/speaker_base.hpp"
#include "game/object_api.hpp"

namespace characters {

class Prisoner : public SpeakerBase, public game::PlacedApi {
public:
    static constexpr int BURST_DELAY_STEPS = 30;       // 0.5 s
    static constexpr int CLUE_BURST_STEPS = 7 * 60;    // 7 s
    static constexpr int FLASH_STEPS = 60;             // the "flash" before a burst
    static constexpr int FIRST_TALK_IDLE_STEPS = 3 * 60;
    static constexpr int TALK_IDLE_SPAN_STEPS = 16 * 60;
    static constexpr double BREAK_RADIUS = 30;         // px
    static constexpr uint32_t DEAD_LAYER = 524288;     // broken crates' layer
    static constexpr const char* const PORTRAITS[3] = {"Assets/NPCs/Prisoners/prisoner_01.png",
                                                        "Assets/NPCs/Prisoners/prisoner_02.png",
                                                        "Assets/NPCs/Prisoners/prisoner3_chat.png"};

    int prisonerType = 0;
    bool approachedOnce = false;
    bool broken = false;
    bool exploded = false;
    std::string explosionSpawn;
    eng::NodeRef<eng::Node> destroyOnReset;
    double cageRotation = 0;

    Prisoner();

    bool takeTag(const Tag& t) override;
    void doneSpeaking() override;
    void hidePrisoner() override;
    void reset() override;
    void applyPlacement(const gen::PlacedObject& o) override;
    // The burst: at once, after delaySteps, or after the "flash".
    void explode(const std::string& spawn = "", bool flash = false, int delaySteps = -1);
    // An area entered the cage's "break" area; tests call it directly.
    void breakEntered(eng::Node* owner);

    eng::AnimatedSprite* cage() const { return cage_.get(); }
    eng::AnimatedSprite* head() const { return head_.get(); }
    eng::Area2D* breakArea() const { return break_.get(); }
    int burstStepsLeft() const { return burstSteps_; }

    void _ready() override;
    void _physics_process(double delta) override;

protected:
    bool resumes(const Tag& t) const override;
    void approached() override;
    eng::Color standInColour() const override { return {0.8f, 0.7f, 0.55f, 1.0f}; }

private:
    void breakReaction();
    void rescue(const char* first, const char* second);
    void burstNow();
    void release(const std::string& spawn);
    void turnAreaOff(eng::Area2D* a);

    eng::NodeRef<eng::AnimatedSprite> head_;
    eng::NodeRef<eng::AnimatedSprite> cage_;
    eng::NodeRef<eng::Area2D> break_;
    eng::NodeRef<eng::AnimatedSprite> explode_;
    int burstSteps_ = -1;   // a pending burst's countdown
    bool flashing_ = false;
    int talkIdleSteps_ = 0, talkIdleWait_ = FIRST_TALK_IDLE_STEPS;
};

}  // namespace characters
