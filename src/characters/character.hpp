#pragma once
// The generic talking character ("NPC"): the figures of the hub, the temple
// and the lab, the mother and the caretaker, and the level's shop keeper.
// It offers itself through the overlay's talk bubble (or talks at once when
// passive), picks the chapter of its file that fits the story, patrols
// between its "position0".."position9" children and rests, answers its
// tags, and with a "shop" child sells three items for sanity.
//
//     auto c = std::make_unique<characters::Character>("shopkeeper", true);
//     c->npcID = "shopkeeper"; c->applyPlacement(placed);  // walkTime, shopItems
#include <string>
#include <vector>

#include "characters/speaker_base.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/label.hpp"
#include "game/object_api.hpp"

namespace characters {

class Character : public SpeakerBase, public game::PlacedApi, public game::StagedTalkerApi {
public:
    // ---- settings ------------------------------------------------------------------------------
    bool activeTalker = true;
    std::string forceChapter;
    std::string portrait;
    bool facePlayerOnLoad = false;
    double maxMod = 1.7;
    bool showLeaveButton = false;
    bool zoomInOnTalk = false;
    bool showTalkBtnWhenDone = true;
    double lightRadius = 3.0;
    double lightStrength = 0.1;

    // ---- tunables ------------------------------------------------------------------------------
    static constexpr double WALK_SPEED = 0.5, TURN_SPEED = 0.2;  // px a step
    static constexpr double TURN_ANIM_SCALE = 0.4;
    static constexpr double WAYPOINT_REACHED = 10;  // px
    static constexpr double TURN_RATE = 1.5;        // of the remaining angle a second
    static constexpr int FIRST_WALK_MIN = 5, FIRST_WALK_SPAN = 15;  // whole seconds
    static constexpr int WALK_MIN = 15, WALK_SPAN = 25;             // walks and rests
    static constexpr double BRIGHTNESS_FALLOFF = 500;               // px for one unit
    static constexpr double MIN_BRIGHTNESS = 0.5;
    static constexpr int TALK_IDLE_SPAN_STEPS = 16 * STEPS_PER_SECOND;
    static constexpr int SHOP_FADE_IN_STEPS = 9, SHOP_FADE_OUT_STEPS = 21;  // 0.15 s, 0.35 s
    static constexpr int SHOP_SLOTS = 3;
    static constexpr double LABEL_WIDTH = 325;
    // The panel is drawn on the screen, over the dialogue box, its top this
    // far below the view's top edge.
    static constexpr int SHOP_LAYER = 31;
    static constexpr double SHOP_TOP = 150;

    // ---- state -----------------------------------------------------------------------------------
    std::string doneChapter, currentChapter;
    bool loaded = false;
    int maxDefaults = 1;
    bool dead = false;
    bool defaultToDefault = true;
    bool usesDedicatedTalkButton = true;
    std::vector<int> shopItems;
    std::vector<eng::NodeRef<SpeakerBase>> handedOff;

    Character(std::string name = "npc", bool withShop = false);

    // ---- what callers use ----------------------------------------------------------------------------
    void hello() override;
    void say(const std::string& line) override;
    void unqueueAction(bool force = false) override;
    bool takeTag(const Tag& t) override;
    void doneSpeaking() override;
    void screenShake();
    void forgetGreeting() override { loaded = false; }
    void applyPlacement(const gen::PlacedObject& o) override;
    void setDoneChapter(const std::string& chapter) override { doneChapter = chapter; }
    bool doNothingWhenDone() const override { return doNothingWhenDone_; }
    void setDoNothingWhenDone(bool on) override { doNothingWhenDone_ = on; }
    // The camera zooms back to 1 when a talk ends.
    bool zoomOut() const { return zoomOut_; }
    void setZoomOut(bool on) { zoomOut_ = on; }
    // The numbered variant of a chapter it plays; negative: a random one.
    int chapterArrayIndex() const { return chapterArrayIndex_; }
    void setChapterArrayIndex(int index) { chapterArrayIndex_ = index; }
    // The end of a talk is reported to the scene's root.
    bool callDoneSpeaking() const { return callDoneSpeaking_; }
    void setCallDoneSpeaking(bool on) { callDoneSpeaking_ = on; }

    // ---- staged by story scenes ------------------------------------------------------------------
    bool playBodyAnimation(const std::string& anim) override { return playBody(anim); }
    void setBodyVisible(bool on) override { body()->visible = on; }
    void setDefaultToDefault(bool on) override { defaultToDefault = on; }
    void setUsesDedicatedTalkButton(bool on) override;
    void markDead() override { dead = true; }
    // Scene kinds add the body animations their scenes play.
    using SpeakerBase::addBodyAnimations;

    // The chapter the next greeting plays (and the bookkeeping it does).
    std::string chooseChapter();

    // ---- the shop ------------------------------------------------------------------------------------
    bool hasShop() const { return shop_.get() != nullptr; }
    eng::Node2D* shopPanel() const { return shop_.get(); }
    bool shopShown() const;
    std::string sanityCaption() const;
    std::string slotText(int slot, const std::string& part) const;
    bool slotShown(int slot) const;
    void openShop();
    void buy(int slot);
    void closeShop();
    // Where a slot ("slot0".."slot2") or the panel's "cancel" button stands
    // on the screen; a tap there buys or closes.
    eng::Rect2 shopButtonRect(const std::string& part) const;

    // ---- patrol, for tests --------------------------------------------------------------------------
    int walkSteps() const { return walkSteps_; }
    int restSteps() const { return restSteps_; }
    bool resting() const { return resting_; }
    size_t waypointCount() const { return waypoints_.size(); }

    void _ready() override;
    void _physics_process(double delta) override;
    void _input(const eng::InputEvent& e) override;

protected:
    bool resumes(const Tag& t) const override;
    void approached() override;
    void departed() override;
    eng::Color standInColour() const override;

private:
    void fillShop();
    void patrol(double delta);
    void present(double delta);
    void turnToward(eng::Vec2 target, double delta);
    void countDefaults();
    void bodyAnimationFinished();
    eng::Label* slotLabel(int slot, const std::string& part) const;

    void placeShop();

    eng::NodeRef<eng::CanvasLayer> shopLayer_;
    eng::NodeRef<eng::Node2D> shop_;
    std::vector<eng::NodeRef<eng::Node>> shopInstances_;
    std::vector<eng::Vec2> waypoints_;
    size_t currentWaypoint_ = 0;
    bool placed_ = false;     // start-up draws came from the generator
    int walkSteps_ = 0;       // walking time left before a rest
    int restSteps_ = 0;       // rest left
    bool resting_ = false;
    int stepsSinceSkip_ = 1 << 20;
    int talkIdleSteps_ = 0, talkIdleWait_ = 0;
    bool wasBoxShown_ = false;
    int shopFade_ = 0;        // >0 fading in, <0 fading out (steps left)
    std::string waitingAnim_; // "anim": resume when this animation ends
    bool lastTalkQueued_ = false;  // the last greeting found something to say
    bool doNothingWhenDone_ = false;
    bool zoomOut_ = true;
    int chapterArrayIndex_ = -1;
    bool callDoneSpeaking_ = true;
};

}  // namespace characters
