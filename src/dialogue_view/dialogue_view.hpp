#pragma once
// The dialogue view: the conversation box every speaker carries as its child
// "dialogue" (characters, bosses, the intro, the overlay's remark voice). It
// owns a dialogue model, sizes its box to each line, stages the box (grows,
// shrinks, slides in and out from the left, the portrait beside it), types
// the text, offers choices through the overlay, advances by itself for
// passive speakers, waits at action lines until its owner resumes it, and
// reports to its owner (its parent, when that is a scene controller):
// `done`, callTag and doneSpeaking.
//
//     auto* d = character->make_child<dlg_view::DialogueView>();
//     d->loadFromFile("joe"); d->loadChapter("intro"); d->talk();
//
// Layout is in the layer's own space; the layer slides horizontally and
// stands so that the box is centred 150 px above the bottom of the view.
#include <memory>
#include <optional>
#include <string>

#include "dialogue/dialogue_model.hpp"
#include "dialogue_view/typing_adapter.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/node2d.hpp"
#include "game/dialogue_api.hpp"

namespace eng {
class Particles2D;
class Sprite;
class Typewriter;
}  // namespace eng

namespace game {
struct OverlayApi;
struct SceneController;
}  // namespace game

namespace dlg_view {

class DialogueBox;
class PortraitBackdrop;
class PortraitStandIn;
class TalkButton;

class DialogueView : public eng::CanvasLayer, public game::DialogueViewApi, public dlg::Speaker {
public:
    DialogueView();
    ~DialogueView() override;
    std::string get_class() const override { return "DialogueView"; }

    // ---- settings --------------------------------------------------------------------------
    bool introBox = true;
    bool hidePortrait = false;
    bool hideBox = false;
    bool centerBox = false;
    bool activeTalker = true;
    bool playSounds = true;
    bool usesDedicatedTalkButton = true;
    double yHeight = 300;  // -1: the box stands above the player
    std::string transitionEffect = "embers";
    bool killPlayerDialogue = true;
    bool smokeEffect = false;
    bool useOldBox = false;
    double minWidth = 0;
    double labelWidth = 250;
    std::string portrait;  // texture set on entering the scene

    // ---- layout and staging numbers -----------------------------------------------------------
    static constexpr int STEPS_PER_SECOND = 60;
    static constexpr double ON_SCREEN_X = 150, OFF_SCREEN_X = -650, SLIDE_FROM_X = -250;
    static constexpr int SLIDE_STEPS = 30;       // 0.5 s slides
    static constexpr int SLAM_STEPS = 30;        // 0.5 s portrait slam
    static constexpr int GLITCH_STEPS = 12;      // 0.2 s portrait glitch after a change
    static constexpr double BOTTOM_LINE = 150;   // px above the bottom the box is centred on
    static constexpr double ONE_LINE_HEIGHT = 32, LINE_HEIGHT = 19, LINES_EXTRA = 7;
    static constexpr double READY_WITHIN = 3;    // px
    static constexpr double GROWTH_PER_SECOND = 4;  // target heights a second
    static constexpr double AUTO_CHARS_PER_SECOND = 7;
    static constexpr double BACKDROP_FADE = 6;   // opacity a second
    static constexpr double PORTRAIT_W = 166, PORTRAIT_H = 271;
    static constexpr double OWN_BUTTON_GAP = 4;  // px between a tall box and the own talk button under it
    static constexpr int FONT_SIZE = 15;         // 9 px cells of the monospace face
    // The portrait side is drawn this far right of its layout so that it
    // stands on screen to the left of the box.
    static constexpr double PORTRAIT_SHIFT_X = 300;
    static constexpr double TALK_SOUND_DB = 3;

    // ---- for owners and the overlay ------------------------------------------------------------
    void loadFromFile(const std::string& name) override;
    bool loadChapter(const std::string& key) override;
    bool hasChapter(const std::string& key) const override { return model_->hasChapter(key); }
    bool hasChapterArray(const std::string& key) const { return model_->hasChapterArray(key); }
    int chapterArrayCount(const std::string& key) const { return model_->chapterArrayCount(key); }
    void setUp(bool showExit = false);
    void say(const std::string& text, bool activeTalker = true);
    void talk(bool pressed = false) override;
    void choose(int index) override;
    void exit() override;
    void reset();
    void setPortrait(const std::string& texture);
    std::string speakerName(const std::string& texture) const;
    void setWidth(double w);
    void callTag(const std::string& tag) override;
    // The owner does not know this tag: said once for each file, chapter and tag.
    void unknownTag(const std::string& tag);
    void changedChapters() override { choice_ = -1; }
    int getAffinity() override;
    void warn(const std::string& line) override;
    void show();
    void hide();
    void slam() { slam_ = SLAM_STEPS; }
    void onAnimationEnded() {
        if (lineSpoken_) typing = false;
    }
    void hidePortraitNow() {}
    void showPortrait() {}
    void throb() {}
    void stopThrob() override {}
    void hello() {}
    void outroIntro() {}

    // Fields owners set (see talk and the staging).
    std::string queuedPortrait;
    double changingPort = 0;  // glitch seconds left

    // ---- state, for owners and tests --------------------------------------------------------------
    bool typing = false;
    bool active = false;
    bool shrinking() const { return shrink_; }
    bool offscreen() const { return offscreen_; }
    std::optional<eng::Rect2> boxOnScreen() const override;
    bool boxShown() const override;
    bool slidingOut() const { return outro_ > 0; }
    int choiceIndex() const { return choice_; }
    bool pendingChoice() const { return pendingChoice_; }
    double boxHeight() const { return boxHeight_; }
    double targetHeight() const { return targetHeight_; }
    double targetWidth() const { return targetWidth_; }
    const std::optional<std::string>& preparedText() const { return prepared_; }
    int autoAdvanceSteps() const { return autoSteps_; }
    bool portraitShift() const { return shift_; }
    double layerX() const { return offset.x; }

    dlg::DialogueModel& model() { return *model_; }
    eng::Typewriter* engine() const { return engine_; }
    eng::Node2D* box() const;
    eng::Sprite* portraitSprite() const { return portrait_; }
    const PortraitStandIn* portraitStandIn() const { return standIn_; }
    bool portraitHasArt() const { return hasArt_; }
    eng::Node2D* backdrop() const;
    eng::Node2D* talkButton() const;
    eng::Particles2D* smoke() const { return smoke_; }
    std::string shownText() const;

    void _ready() override;
    void _physics_process(double delta) override;
    void _input(const eng::InputEvent& e) override;

    bool actionQueued() const override { return actionQueued_; }
    void setActionQueued(bool on) override { actionQueued_ = on; }
    bool talking() const override { return talking_; }

private:
    bool actionQueued_ = false;
    bool talking_ = false;
    friend class TalkButton;
    void boxReady();
    void sizeBoxFor(const std::string& text, bool actionLine);
    void setUpChoice(const dlg::Shown& shown);
    void startSlideOut();
    void startSlideIn();
    void advanceSlide();
    void placeBox();
    void stageSize();
    void outputDone();
    void ownTalkPressed();
    bool portraitOnTexture() const;
    game::OverlayApi* overlay() const;
    void showOverlayTalk(bool on) const;
    void showOverlayExitTalk(bool on) const;
    void showOverlayItem(bool on) const;
    void showOverlayAction(bool on) const;
    void showOverlayChoice(int slot, bool on) const;
    bool overlayItemShown() const;
    bool overlayActionShown() const;
    bool overlayPortraitShown() const;
    game::SceneController* owner() const;
    void ownerDone();
    void freezePlayer();
    void unfreezePlayer();

    std::unique_ptr<TypingAdapter> adapter_;
    std::unique_ptr<dlg::DialogueModel> model_;
    std::string file_;

    DialogueBox* box_ = nullptr;
    eng::Node2D* portraitHolder_ = nullptr;
    PortraitBackdrop* backdrop_ = nullptr;
    eng::Sprite* portrait_ = nullptr;
    PortraitStandIn* standIn_ = nullptr;
    bool hasArt_ = false;  // the portrait's picture exists; else the stand-in draws
    TalkButton* talkBtn_ = nullptr;
    eng::Typewriter* engine_ = nullptr;
    eng::Particles2D* smoke_ = nullptr;

    bool shrink_ = false;
    int choice_ = -1;
    double boxHeight_ = 0;
    double targetHeight_ = -100;
    double targetWidth_ = 0;
    bool offscreen_ = true;
    int intro_ = 0, outro_ = 0;  // slide steps left
    bool introFirstStep_ = false;  // a queued portrait loads at a slide-in's first step
    int slam_ = 0;
    bool pendingChoice_ = false;
    std::optional<std::string> prepared_;
    int autoSteps_ = -1;         // passive advance, steps left; -1: none
    bool resetFlag_ = false;
    bool leaveWanted_ = false;
    bool savedItem_ = false, savedAction_ = false;
    bool fetchedPlayer_ = false;
    bool resumeNext_ = false;    // an action line nobody resumes: resume at the next step
    bool placeOwnButtonBack_ = false;
    bool shift_ = false;
    bool lineSpoken_ = false;    // the engine types this step's line (its events count)
    double backdropAlpha_ = 0;
    double slamOffset_ = 0;
    eng::Color slamTint_{1, 1, 1, 1};
    double typeSoundCooldown_ = 0;
};

}  // namespace dlg_view
