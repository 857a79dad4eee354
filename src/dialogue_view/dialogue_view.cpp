/*
 * Runs a conversation on screen: it asks the dialogue model what comes next, fits a box to it and
 * has the typewriter spell it out. The entries are queued first, by loadChapter() or say(), and
 * talk() then moves on by one step. talk() only looks ahead and sizes the box through
 * sizeBoxFor(); boxReady() has the model feed the line. Signals from the typewriter come back
 * through outputDone(), which sets a countdown for talkers that do not hold the player. exit()
 * returns the overlay, the owner and the player to their state outside a talk.
 */
#include "dialogue_view/dialogue_view.hpp"

#include "engine/texture_cache.hpp"

#include <algorithm>
#include <cmath>

#include "dialogue_view/dialogue_box.hpp"
#include "dialogue_view/speech_effects.hpp"
#include "dialogue_view/talk_button.hpp"
#include "engine/files.hpp"
#include "engine/font.hpp"
#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/typewriter.hpp"
#include "engine/view_scaler.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace dlg_view {

namespace {

// True for a line that is a lone tag: "#door" passes, while "#", "#door opens" and "#next" do not.
// Such a line has nothing to show, so the box makes way for it.
bool isActionLine(const std::optional<std::string>& t) {
    return t && t->size() > 1 && (*t)[0] == '#' && t->find(' ') == std::string::npos && *t != dlg::DialogueModel::NEXT;
}

void removeAll(std::string& s, char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }

}  // namespace

DialogueView::DialogueView() : eng::CanvasLayer("dialogue", 30) {
    portraitHolder_ = make_child<eng::Node2D>("portraitHolder");
    portraitHolder_->set_position({PORTRAIT_SHIFT_X, 0});
    backdrop_ = portraitHolder_->make_child<PortraitBackdrop>();
    portrait_ = portraitHolder_->make_child<eng::Sprite>("portrait");
    standIn_ = portrait_->make_child<PortraitStandIn>();
    box_ = make_child<DialogueBox>();
    smoke_ = box_->make_child<eng::Particles2D>("smoke");
    smoke_->set_emitting(false);
    smoke_->visible = false;
    smoke_->emission_shape = eng::Particles2D::EmissionShape::Box;
    smoke_->lifetime = 1.6;
    smoke_->gravity = {0, -12};
    smoke_->initial_velocity = 6;
    smoke_->spread = 180;
    engine_ = box_->make_child<eng::Typewriter>("engine");
    engine_->set_position({3, 12});
    eng::Label* l = engine_->label();
    l->set_font_size(FONT_SIZE);
    l->set_autowrap(false);
    // The spacing is what is left after the face's own height, so that lines advance by
    // LINE_HEIGHT; sizeBoxFor() counts on that advance.
    l->set_line_spacing(int(LINE_HEIGHT) - eng::FontLibrary::get().metrics(FONT_SIZE).height);
    installSpeechMarkup(*engine_);
    talkBtn_ = make_child<TalkButton>(*this);
    talkBtn_->visible = false;
    adapter_ = std::make_unique<TypingAdapter>(*engine_);
    model_ = std::make_unique<dlg::DialogueModel>(*this, *adapter_, labelWidth);
    engine_->output_done.connect([this] { outputDone(); }, this);
    engine_->reveal_done.connect([this] { onAnimationEnded(); }, this);
    engine_->typed.connect(
        [this](char32_t) {
            // Characters typed while the cooldown runs make no sound, so fast text does not pile
            // up clicks.
            if (typeSoundCooldown_ > 0) return;
            typeSoundCooldown_ = 0.05;
            game::services().playSound("typewriter", -6.0, 1.0);
        },
        this);
    box_->visible = false;
    portrait_->visible = false;
}

DialogueView::~DialogueView() = default;

eng::Node2D* DialogueView::box() const { return box_; }
bool DialogueView::boxShown() const { return box_ && box_->visible; }
eng::Node2D* DialogueView::backdrop() const { return backdrop_; }
eng::Node2D* DialogueView::talkButton() const { return talkBtn_; }
std::string DialogueView::shownText() const { return engine_->shown_text(); }

// The options are read here, so they have to be set before the view enters the tree. hideBox comes
// after useOldBox and wins over its alpha. Hiding works through alpha because show() turns the
// visible flags back on.
void DialogueView::_ready() {
    backdrop_->visible = true;
    if (useOldBox) box_->colour.a = 0.8f;
    if (hidePortrait) portrait_->modulate.a = 0.0f;
    if (hideBox) box_->colour.a = 0.0f;
    boxHeight_ = 0;
    box_->visible = false;
    portrait_->visible = false;
    engine_->set_typing_sound(playSounds);
    engine_->set_transition(transitionEffect);
    model_->width = labelWidth;
    if (!portrait.empty()) setPortrait(portrait);
    else standIn_->setSpeaker(speakerName(""));
    placeBox();
}

// ---- owners' operations ------------------------------------------------------------------------

void DialogueView::loadFromFile(const std::string& name) {
    // Kept for the log messages, which name the file.
    file_ = name;
    model_->loadFromFile(eng::files::asset_path("text"), name);
    model_->reset();
}

bool DialogueView::loadChapter(const std::string& key) {
    bool found = model_->loadChapter(key);
    if (!found) eng::log_error("--- DIALOGUE \"" + file_ + "\" HAS NO CHAPTER \"" + key + "\" ---");
    return found;
}

// Remembers what the overlay shows now, so that exit() can put it back. Call it before the first
// talk(), which hides the item and the action for an active talker.
void DialogueView::setUp(bool showExit) {
    savedItem_ = overlayItemShown();
    savedAction_ = overlayActionShown();
    leaveWanted_ = showExit;
}

// Queues the text behind whatever the model still holds, and shows nothing until talk() runs.
// Clearing autoSteps_ stops a countdown left by an earlier line from skipping ahead.
void DialogueView::say(const std::string& text, bool activeTalker_) {
    autoSteps_ = -1;
    savedItem_ = overlayItemShown();
    active = talking_ = true;
    if (killPlayerDialogue) {
        if (game::OverlayApi* ov = overlay()) {
            auto* remarks = ov->remarksView();
            if (remarks && remarks->talking()) remarks->exit();
        }
    }
    activeTalker = usesDedicatedTalkButton = activeTalker_;
    model_->say(text);
}

void DialogueView::talk(bool pressed) {
    game::OverlayApi* ov = overlay();
    if (pressed && !typing && !shrink_ && usesDedicatedTalkButton) game::services().playSound("wetclick", TALK_SOUND_DB);
    // The choice was set up while the overlay's portrait was hidden. This call only clears the box
    // away and brings that portrait up; the model is not asked for anything, so the choice stays
    // at the front of the queue.
    if (pendingChoice_) {
        pendingChoice_ = false;
        startSlideOut();
        showOverlayTalk(false);
        if (ov) ov->setPortraitVisibility(true);
        return;
    }
    if (killPlayerDialogue && ov) {
        auto* remarks = ov->remarksView();
        // The view may itself be the overlay's remarks view, and without the comparison it would
        // end its own talk here.
        if (remarks && remarks != static_cast<game::DialogueViewApi*>(this) && remarks->talking()) remarks->exit();
        ov->preventPlayerDialogue(true);
    }
    resetFlag_ = false;
    // An active talker holds the player still; otherwise the player is merely noted. Once
    // fetchedPlayer_ is true the || keeps it so, and exit() reads it to decide whether to
    // unfreeze.
    if (activeTalker) freezePlayer();
    else fetchedPlayer_ = fetchedPlayer_ || game::services().getPlayer();
    if (ov) ov->dialogueHandler(this);
    show();

    // A press in the middle of a line does not advance. It reveals the text, and if the box is
    // still changing size it ends that change and feeds the line at once. A call that is not a
    // press passes by and goes on to the next entry.
    if (pressed && (typing || shrink_)) {
        engine_->reveal_all();
        if (shrink_) {
            shrink_ = false;
            boxReady();
            if (!usesDedicatedTalkButton) {
                // Replaces the place boxReady() has just given the button, 270 px in from the
                // box's right edge, with one 40 px in.
                talkBtn_->set_position({box_->size.x - 40, -5});
                placeOwnButtonBack_ = true;
            }
        }
        return;
    }

    typing = true;
    active = talking_ = true;
    // Stays false until boxReady() feeds the new line, so a late signal about the old one is
    // ignored by outputDone().
    lineSpoken_ = false;
    talkBtn_->visible = false;
    if (activeTalker) {
        if (leaveWanted_) showOverlayExitTalk(true);
        showOverlayItem(false);
        showOverlayAction(false);
    }

    // A negative choice_ means no answer is wanted. Otherwise this yields the text of the chosen
    // answer, which boxReady() later shows through choose().
    prepared_ = model_->prepare(choice_);
    // A choice whose answer shows nothing was made while looking ahead.
    if (choice_ >= 0 && !model_->choicePending()) choice_ = -1;

    // speak() takes the "#next" off the queue and the inner call handles the entry after it.
    // typing is already true here, so an inner call that counted as a press would stop at the
    // reveal branch above.
    if (prepared_ && *prepared_ == dlg::DialogueModel::NEXT) {
        model_->speak();
        talk();
        engine_->visible = true;
        return;
    }

    engine_->visible = false;
    // For a tag line the box leaves the screen, and actionQueued_ keeps sizeBoxFor() from bringing
    // it back and boxReady() from showing the text.
    const bool action = isActionLine(prepared_);
    if (action) {
        actionQueued_ = true;
        if (!offscreen_) startSlideOut();
        else placeBox();
    }

    // Neither the end nor a choice has text to measure, so both are taken from the model at once,
    // without a box size or boxReady().
    if (!prepared_ || *prepared_ == dlg::DialogueModel::CHOICE) {
        dlg::Shown shown = model_->speak();
        if (shown.kind == dlg::Shown::Kind::End) {
            exit();
            return;
        }
        if (prepared_ && activeTalker && shown.kind == dlg::Shown::Kind::Choice) {
            if (!offscreen_) startSlideOut();
            // Cleared before the call because setUpChoice() may set it again.
            pendingChoice_ = false;
            setUpChoice(shown);
            showOverlayTalk(false);
            if (ov) ov->setPortraitVisibility(true);
        }
        return;
    }

    if (ov) ov->setPortraitVisibility(false);
    sizeBoxFor(*prepared_, action);
}

// Sets the target size for a line and decides how the box gets there. A tag line gets a height of
// 0 with a target of 1, so there is no open box to resize from.
void DialogueView::sizeBoxFor(const std::string& text, bool actionLine) {
    if (actionLine) {
        boxHeight_ = 0;
        targetHeight_ = 1;
        return;
    }
    std::string wrapped = model_->newline(text);
    int lines = 1;
    double widest = 0;
    size_t start = 0;
    // Measures each piece between line breaks. "ab\ncde" gives two lines, and the second sets the
    // width. Text without a break, or empty text, still counts as one line.
    while (true) {
        size_t nl = wrapped.find('\n', start);
        widest = std::max(widest, model_->getWidthOfString(std::string_view(wrapped).substr(start, nl == std::string::npos ? std::string::npos : nl - start)));
        if (nl == std::string::npos) break;
        ++lines;
        start = nl + 1;
    }
    // The box keeps within the view: no wider than the room right of its
    // place, no taller than the room about its line. Lines past that are
    // not drawn, so a runaway line costs only what the box shows.
    const eng::Vec2 view = eng::view_scaler().view_size_f();
    const double roomW = centerBox ? view.x : view.x - ON_SCREEN_X;
    // The view's own talk button needs 50 px beside the text, the overlay's only 5. The minimum
    // width applies before that margin and the room on screen after it, so a narrow view wins over
    // minWidth.
    targetWidth_ = std::min(std::max(widest, minWidth) + (usesDedicatedTalkButton ? 5 : 50), roomW);
    // Growing about its line, the box reaches the nearer edge first, so the smaller of the two
    // distances, doubled, is the height it may take.
    const double halfRoom = std::min(BOTTOM_LINE, view.y - BOTTOM_LINE);  // the box is centred on its line
    const int maxLines = std::max(1, int((2 * halfRoom - LINES_EXTRA) / LINE_HEIGHT));
    lines = std::min(lines, maxLines);
    engine_->label()->set_max_lines(maxLines);
    if (lines == 1) {
        targetHeight_ = ONE_LINE_HEIGHT;
        engine_->set_position({engine_->get_position().x, 12});
    } else {
        targetHeight_ = LINE_HEIGHT * lines + LINES_EXTRA;
        // The lines stand in the middle of the box: the face's line box is
        // taller than the slot it is given, and set lower the last line of a
        // tall box sits on its rim.
        const int face = eng::FontLibrary::get().metrics(FONT_SIZE).height;
        // Text of n lines is the face's height plus n - 1 advances of LINE_HEIGHT, and the box is
        // n advances plus LINES_EXTRA. The space left is LINE_HEIGHT + LINES_EXTRA - face whatever
        // n is, and half of it goes above. With 30 px left the text starts at 15.
        engine_->set_position({engine_->get_position().x, std::max(1.0, std::floor((LINE_HEIGHT + LINES_EXTRA - face) / 2.0))});
    }
    // An open box changes from its present size to the new one; one without height is put in place
    // directly.
    if (boxHeight_ > 0) shrink_ = true;
    else placeBox();
    // A box still sliding out would hide this line, and the talk button with
    // it, when the slide ends: it comes back like a box off screen.
    if ((offscreen_ || outro_ > 0) && !actionQueued_) {
        show();
        if (introBox) startSlideIn();
        else outro_ = 0;
        offscreen_ = false;
        placeBox();
    }
}

// Takes the target size as reached and has the model feed the prepared line. Everything the
// feeding may look at is set first: typing is already off when a tag line reaches its owner, and
// lineSpoken_ is already on should output_done come during the feeding.
void DialogueView::boxReady() {
    boxHeight_ = targetHeight_;
    // Marks that no target height is waiting.
    targetHeight_ = -100;
    typing = !actionQueued_;
    if (usesDedicatedTalkButton) {
        if (activeTalker && !actionQueued_) showOverlayTalk(true);
    } else {
        talkBtn_->visible = true;
        talkBtn_->set_position({box_->size.x - 270, -5});
    }
    engine_->visible = !actionQueued_;
    engine_->set_turbo(true);
    lineSpoken_ = !actionQueued_;
    // The same entry that prepare() looked at: the chosen answer if there is an index, else the
    // front of the queue. The index is used up afterwards.
    if (choice_ >= 0) model_->choose(choice_);
    else model_->speak();
    choice_ = -1;
}

// Puts the choices into the overlay's slots. Slots count from 1 and choices from 0, and a slot
// without a choice is emptied and hidden.
void DialogueView::setUpChoice(const dlg::Shown& shown) {
    game::OverlayApi* ov = overlay();
    if (!overlayPortraitShown()) pendingChoice_ = true;
    if (ov) ov->dialogueHandler(this);
    const auto& choices = shown.item.choices;
    auto caption = [&](int slot, const std::string& text) {
        if (ov) ov->setChoiceText(slot, text);
    };
    auto colour = [&](int slot, eng::Color c) {
        if (ov) ov->setChoiceColour(slot, c);
    };
    for (int slot = 1; slot <= 2; ++slot) {
        if (size_t(slot) > choices.size()) {
            caption(slot, "");
            showOverlayChoice(slot, false);
            continue;
        }
        std::string text = choices[size_t(slot - 1)];
        eng::Color c{1, 1, 1, 1};
        // The first mark found in the order *, $, ~ sets the colour, and only that mark is
        // removed. "*Fight*" becomes a red "Fight", while "$Pay*" is red too and keeps its dollar
        // sign.
        if (text.find('*') != std::string::npos) {
            removeAll(text, '*');
            c = {1, 0, 0, 1};
        } else if (text.find('$') != std::string::npos) {
            removeAll(text, '$');
            c = {0, 1, 0.5f, 1};
        } else if (text.find('~') != std::string::npos) {
            removeAll(text, '~');
            c = {0, 1, 1, 1};
        }
        colour(slot, c);
        // The model counts one byte per character, so the conversion is left to the moment the
        // text goes to the overlay.
        caption(slot, bytesToUtf8(text));
    }
    // The third slot is filled but never offered.
    if (choices.size() >= 3) {
        std::string text = choices[2];
        // Here the star counts only at the front, and the other two marks are neither coloured nor
        // removed.
        if (!text.empty() && text[0] == '*') {
            removeAll(text, '*');
            colour(3, {1, 0, 0, 1});
        }
        caption(3, bytesToUtf8(text));
    }
    showOverlayChoice(3, false);
}

void DialogueView::choose(int index) {
    freezePlayer();
    // Left true, it would make the talk() below stop at its first branch, before the answer is
    // looked up.
    pendingChoice_ = false;
    choice_ = index;
    talk();
    for (int slot = 1; slot <= 3; ++slot) showOverlayChoice(slot, false);
}

// Ends the talk. The saved overlay state is put back before it is cleared, and doneSpeaking()
// comes last, so an owner that starts a new talk from it finds the queue empty and the flags down,
// and nothing after it wipes what it sets.
void DialogueView::exit() {
    game::OverlayApi* ov = overlay();
    autoSteps_ = -1;
    game::services().resetZoom();
    engine_->reset_marks();
    if (ov) ov->setPortraitVisibility(false);
    talkBtn_->visible = false;
    if (ov) ov->preventPlayerDialogue(false);
    showOverlayExitTalk(false);
    showOverlayItem(savedItem_);
    showOverlayAction(savedAction_);
    game::SceneController* o = owner();
    if (o) o->setDone(true);
    choice_ = -1;
    shrink_ = false;
    // With no height left, the next line's box is placed afresh instead of resized from this one.
    boxHeight_ = 0;
    targetHeight_ = 0;
    if (fetchedPlayer_) unfreezePlayer();
    if (!offscreen_) startSlideOut();
    showOverlayTalk(false);
    model_->reset();
    savedItem_ = savedAction_ = false;
    typing = false;
    active = talking_ = false;
    if (o) o->doneSpeaking();
}

// Drops the queue and the state of the line without ending the talk: the overlay, the player and
// the owner are not told. The next talk() that gets past a pending choice clears resetFlag_.
void DialogueView::reset() {
    resetFlag_ = true;
    boxHeight_ = 0;
    actionQueued_ = false;
    model_->reset();
    typing = false;
}

// Who a stand-in portrait stands for: the missing picture's name, else the
// speaker that carries this view.
std::string DialogueView::speakerName(const std::string& texture) const {
    if (!texture.empty()) return texture;
    const eng::Node* p = get_parent();
    return p ? p->get_class() + "/" + p->name() : std::string();
}

void DialogueView::setPortrait(const std::string& texture) {
    portrait_->set_texture(texture);
    // An empty name counts as no art, just like a texture the cache had to replace.
    hasArt_ = !texture.empty() && !eng::textures().is_stand_in(texture);
    standIn_->setSpeaker(speakerName(texture));
    // Starts the glitch, its length turned from steps into seconds. It runs for each call, even
    // with the same texture.
    changingPort = double(GLITCH_STEPS) / STEPS_PER_SECOND;
}

// Can narrow the wrapping but not widen it past labelWidth. _ready() sets the full width again, so
// call this afterwards.
void DialogueView::setWidth(double w) { model_->width = std::min(labelWidth, w); }

// Called by the model while it feeds a line. With "#door" prepared and queued, the tag "door" is a
// line of its own; a tag within spoken text is not, and the talk goes on after it by itself. A tag
// line waits for its owner to resume.
void DialogueView::callTag(const std::string& tag) {
    const bool actionLine = actionQueued_ && prepared_ && *prepared_ == "#" + tag;
    game::SceneController* o = owner();
    if (!o || !o->callTag(tag)) unknownTag(tag);
    if (o && (!actionLine || o->answersTag(tag))) return;
    if (!actionLine) return;
    // Nobody will resume this conversation: go on by ourselves.
    eng::log_error("--- DIALOGUE \"" + file_ + "\": NO OWNER RESUMES \"#" + tag + "\", GOING ON ---");
    // Only a flag, because the model is still in the middle of feeding this line and talk() would
    // ask it for the next one.
    resumeNext_ = true;
}

void DialogueView::unknownTag(const std::string& tag) {
    // "#next" is the model's own word: every owner lets it pass.
    if (tag == "next" || tag.starts_with("next:")) return;
    warn("unknown tag \"#" + tag + "\" in chapter \"" + model_->chapter() + "\", ignored");
}

// Zero or below as long as the count is not negative: three slaughtered give -3.
int DialogueView::getAffinity() { return 0 - game::services().game().cultistsSlaughtered; }

void DialogueView::warn(const std::string& line) {
    // The key holds the file and the message, so the same complaint about another file is still
    // logged.
    eng::log_once("dialogue:" + file_ + ":" + line, "--- DIALOGUE \"" + file_ + "\": " + line + " ---");
}

void DialogueView::show() {
    portrait_->visible = true;
    box_->visible = true;
}

// Also takes the overlay's talk button away. show() does not bring it back; boxReady() does that
// when a line is ready.
void DialogueView::hide() {
    portrait_->visible = false;
    box_->visible = false;
    if (usesDedicatedTalkButton) showOverlayTalk(false);
}

// For a talker that does not hold the player, sets how long the finished line stays. A line with
// no visible width gets no countdown.
void DialogueView::outputDone() {
    if (!lineSpoken_) return;
    engine_->reveal_all();
    if (!activeTalker && prepared_ && model_->getWidthOfString(*prepared_) > 0) {
        const double secs = double(prepared_->size()) / AUTO_CHARS_PER_SECOND;
        // The time counts the raw bytes, markup included. The tiny subtraction keeps a rounding
        // error from adding a step: 90.00000000000001 gives 90, not 91.
        autoSteps_ = int(std::ceil(secs * STEPS_PER_SECOND - 1e-9));
    }
}

void DialogueView::ownTalkPressed() {
    talkBtn_->resetOutlines();
    // The press replaces the automatic advance; left running, the countdown could skip the line
    // that follows.
    autoSteps_ = -1;
    talk(true);
}

void DialogueView::_input(const eng::InputEvent& e) {
    if (!e.is_press() || !talkBtn_->visible || !talkBtn_->hits(e.position)) return;
    // Marked before acting, so the same press does not reach other controls as well.
    if (get_tree()) get_tree()->set_input_as_handled();
    ownTalkPressed();
}

// ---- neighbours ------------------------------------------------------------------------------------

game::OverlayApi* DialogueView::overlay() const { return game::services().overlay(); }

// The overlay's controls the view shows, hides and asks about; nothing
// without an overlay.
void DialogueView::showOverlayTalk(bool on) const {
    if (auto* ov = overlay()) ov->setTalkShown(on);
}
void DialogueView::showOverlayExitTalk(bool on) const {
    if (auto* ov = overlay()) ov->setExitTalkShown(on);
}
void DialogueView::showOverlayItem(bool on) const {
    if (auto* ov = overlay()) ov->setItemShown(on);
}
void DialogueView::showOverlayAction(bool on) const {
    if (auto* ov = overlay()) ov->setActionShown(on);
}
void DialogueView::showOverlayChoice(int slot, bool on) const {
    if (auto* ov = overlay()) ov->setChoiceShown(slot, on);
}
bool DialogueView::overlayItemShown() const {
    auto* ov = overlay();
    return ov && ov->itemShown();
}
bool DialogueView::overlayActionShown() const {
    auto* ov = overlay();
    return ov && ov->actionShown();
}
bool DialogueView::overlayPortraitShown() const {
    auto* ov = overlay();
    return ov && ov->portraitShown();
}

// The root of the scene that holds the view: its parent (a character, a
// boss, the intro, the overlay).
game::SceneController* DialogueView::owner() const { return game::api<game::SceneController>(get_parent()); }

// Tries the usual player first, then the hub's. If neither is there, fetchedPlayer_ keeps its
// value.
void DialogueView::freezePlayer() {
    game::Services& s = game::services();
    if (game::PlayerApi* p = s.player()) {
        fetchedPlayer_ = true;
        p->freezeInput();
    } else if (auto* h = game::api<game::HubPlayerApi>(s.getPlayer())) {
        fetchedPlayer_ = true;
        h->freezeInput();
    }
}

// Looks the player up anew instead of keeping a pointer from freezePlayer(), so one replaced
// during the talk is the one released. The order of the two kinds has to match freezePlayer().
void DialogueView::unfreezePlayer() {
    game::Services& s = game::services();
    if (game::PlayerApi* p = s.player()) p->unfreezeInput();
    else if (auto* h = game::api<game::HubPlayerApi>(s.getPlayer())) h->unfreezeInput();
}

}  // namespace dlg_view
