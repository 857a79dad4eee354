// The dialogue view's staging, every physics step: the box grows and
// shrinks to its target, the layer slides in and out, the portrait breathes,
// glitches and slams, the backdrop fades, the talk button and the smoke
// follow the box. Slides and the slam count whole steps at 60 Hz.
#include <algorithm>
#include <cmath>

#include "dialogue_view/dialogue_box.hpp"
#include "dialogue_view/dialogue_view.hpp"
#include "dialogue_view/talk_button.hpp"
#include "engine/label.hpp"
#include "engine/particles.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/typewriter.hpp"
#include "engine/view_scaler.hpp"
#include "engine/view_scaler.hpp"
#include "game/camera_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"

namespace dlg_view {

namespace {
constexpr double kViewW = eng::kBaseViewSize.x;
}

// A slide that starts while the other way's is under way turns back from
// where the layer stands, so nothing jumps; a slide-out already under way
// goes on. Each takes one step at the least, so its end always comes.
void DialogueView::startSlideOut() {
    if (outro_ == 0) outro_ = intro_ > 0 ? std::max(1, SLIDE_STEPS - intro_) : SLIDE_STEPS;
    intro_ = 0;
}

void DialogueView::startSlideIn() {
    // A box already off screen comes the whole way, whatever slide-out was
    // asked of it while hidden.
    intro_ = !offscreen_ && outro_ > 0 ? std::max(1, SLIDE_STEPS - outro_) : SLIDE_STEPS;
    outro_ = 0;
    introFirstStep_ = true;
}

void DialogueView::advanceSlide() {
    if (box_->visible && outro_ > 0) {
        --outro_;
        offset.x = SLIDE_FROM_X + (ON_SCREEN_X - SLIDE_FROM_X) * double(outro_) / SLIDE_STEPS;
        if (outro_ == 0) {
            offscreen_ = true;
            if (usesDedicatedTalkButton) showOverlayTalk(false);
            box_->visible = false;
            portrait_->visible = false;
            if (!queuedPortrait.empty()) {
                show();
                offscreen_ = false;
                if (introBox) startSlideIn();
            }
        }
    } else if (box_->visible && intro_ > 0) {
        if (introFirstStep_ && !queuedPortrait.empty()) {
            setPortrait(queuedPortrait);
            queuedPortrait.clear();
        }
        introFirstStep_ = false;
        --intro_;
        offset.x = ON_SCREEN_X - (ON_SCREEN_X - SLIDE_FROM_X) * double(intro_) / SLIDE_STEPS;
        if (intro_ == 0) {
            offscreen_ = false;
            if (usesDedicatedTalkButton) showOverlayTalk(true);
        }
    }
}

void DialogueView::placeBox() {
    if (intro_ == 0 && outro_ == 0) offset.x = offscreen_ ? OFF_SCREEN_X : ON_SCREEN_X;
    if (!shrink_) box_->size.x = targetWidth_;
    if (centerBox) offset.x = kViewW / 2 - box_->size.x / 2;

    // Vertical: the box centred on its line, or above the player.
    const bool targetSet = targetHeight_ > 0;
    double half = targetSet && targetHeight_ == std::floor(targetHeight_) ? std::floor(targetHeight_ / 2)
                                                                          : (targetSet ? targetHeight_ : boxHeight_) / 2;
    // The view's height follows the window: the box keeps to its bottom.
    const double viewH = eng::view_scaler().view_size_f().y;
    if (yHeight == -1) {
        double y = viewH / 2;
        if (game::PlayerApi* p = game::services().player()) {
            y = p->worldPosition().y;
            if (game::CameraApi* c = game::services().camera()) y += viewH / 2 - c->screenCenter().y;
        }
        offset.y = y - boxHeight_ - 65;
    } else {
        offset.y = viewH - BOTTOM_LINE - half;
    }

    // The portrait stands left of the box and moves with it.
    eng::Vec2 tex = hasArt_ ? portrait_->get_texture_size() : eng::Vec2{PORTRAIT_W, PORTRAIT_H};
    double left = tex.x > PORTRAIT_W ? std::floor((tex.x - PORTRAIT_W) / 2) : 0;
    double down = tex.y > PORTRAIT_H ? std::floor(std::floor((tex.y - PORTRAIT_H) / 2) / 2) : 0;
    portrait_->set_position({-385 - left, 195 - (140 - half) + slamOffset_ + down});
    backdrop_->set_position({-385 - left, portrait_->get_position().y - 116 - down});
}

std::optional<eng::Rect2> DialogueView::boxOnScreen() const {
    if (!box_->visible || offscreen_ || box_->size.y <= 0) return std::nullopt;
    const eng::Transform2D t = get_transform();
    const eng::Vec2 a = t.xform(box_->get_position()), b = t.xform(box_->get_position() + box_->size);
    return eng::Rect2{a, b - a};
}

void DialogueView::stageSize() {
    if (targetHeight_ <= 0) return;
    const double stepGrowth = targetHeight_ * GROWTH_PER_SECOND / STEPS_PER_SECOND;
    if (shrink_) {
        boxHeight_ -= stepGrowth;
        if (boxHeight_ < READY_WITHIN) {
            boxHeight_ = 0;
            shrink_ = false;
        }
    } else if (std::abs(boxHeight_ - targetHeight_) <= READY_WITHIN) {
        boxReady();
    } else {
        boxHeight_ += stepGrowth;
    }
}

void DialogueView::_physics_process(double delta) {
    game::Services& s = game::services();
    const bool paused = get_tree() && get_tree()->is_paused();
    scale = paused || !box_->visible ? eng::Vec2{0.001, 0.001} : eng::Vec2{1, 1};

    // The backdrop fades in behind a showing portrait.
    const bool wantBackdrop = portrait_->visible && outro_ == 0 && !offscreen_ && !useOldBox;
    backdropAlpha_ = std::clamp(backdropAlpha_ + (wantBackdrop ? 1 : -1) * BACKDROP_FADE * delta, 0.0, 1.0);
    backdrop_->modulate.a = float(backdropAlpha_);

    // The slam: up and red for its first half, back for its second.
    if (slam_ > 0) {
        --slam_;
        const double k = std::min(1.0, 30.0 * delta);
        const bool rising = slam_ >= SLAM_STEPS / 2;
        const double toY = rising ? -20.0 : 0.0;
        const eng::Color toTint = rising ? eng::Color{1.8f, 0, 0, 1} : eng::Color{1, 1, 1, 1};
        slamOffset_ += (toY - slamOffset_) * k;
        slamTint_ = slamTint_.lerp(toTint, float(k));
        if (slam_ == 0) {
            slamOffset_ = 0;
            slamTint_ = {1, 1, 1, 1};
        }
        portrait_->self_modulate = slamTint_;
    }

    engine_->set_turbo(true);

    // The portrait breathes.
    const double ms = double(s.ticksMsec());
    const double vs = 0.99 + std::sin(ms / 500.0) / 100.0;
    portrait_->set_scale({1.0, vs});
    portrait_->offset.y = (0.75 - vs) * PORTRAIT_H * 0.75;
    portrait_->set_rotation(std::sin(ms / 1000.0) / 40.0);

    if (box_->visible) {
        changingPort -= delta;
        shift_ = changingPort > 1e-9 || (std::llround(ms / 100.0) % 100) == 50;
        standIn_->glitch = shift_;
        standIn_->figure = !hasArt_;
        standIn_->set_position({standIn_->get_position().x, portrait_->offset.y});
        engine_->label()->set_size({targetWidth_, boxHeight_});
        advanceSlide();
        placeBox();
        if (usesDedicatedTalkButton) {
            talkBtn_->visible = intro_ == 0 && outro_ == 0 && !offscreen_;
            // A tall box reaches down past its place beside the portrait: it
            // then stands under the box's corner instead of over the text.
            talkBtn_->set_position({-12, std::max(backdrop_->get_position().y + 117, boxHeight_ + OWN_BUTTON_GAP)});
        } else {
            // Without the dedicated button its third outline is not drawn.
            talkBtn_->hideOutline(2);
            if (talkBtn_->visible && !placeOwnButtonBack_) talkBtn_->set_position({box_->size.x - 270, -5});
        }
        placeOwnButtonBack_ = false;
        if (smokeEffect) {
            smoke_->visible = true;
            smoke_->resume_emitting();
            smoke_->set_position({box_->size.x / 2, boxHeight_ / 2 - 5});
            smoke_->emission_rect_extents = {boxHeight_ - 20, box_->size.x + 25};
            smoke_->amount = std::max(1, int(boxHeight_ / 25 * 300));
        } else {
            smoke_->visible = false;
            smoke_->set_emitting(false);
        }
    } else {
        talkBtn_->visible = false;
    }
    box_->size.y = boxHeight_;

    stageSize();
    box_->size.y = boxHeight_;

    // Passive speakers move on by themselves.
    if (autoSteps_ > 0 && --autoSteps_ == 0) {
        autoSteps_ = -1;
        if (!resetFlag_) {
            typing = false;
            talk();
        }
    }
    if (resumeNext_) {
        resumeNext_ = false;
        if (actionQueued_) {
            actionQueued_ = false;
            talk();
        }
    }
    if (typeSoundCooldown_ > 0) typeSoundCooldown_ -= delta;
}

}  // namespace dlg_view
