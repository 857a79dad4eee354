/*
 * Shows one queued line at a time in a small box. say() stores the text, talk() moves it into the
 * label and opens the box, and the physics step types it, holds it and closes through exit().
 * talk() with nothing queued changes nothing, so say() comes first.
 */
#include "overlay/remark_box.hpp"

#include <cmath>

#include "overlay/screen_rect.hpp"

namespace overlay {

RemarkBox::RemarkBox(std::string name) : eng::Node2D(std::move(name)) {
    box_ = make_child<ScreenRect>("box", eng::Rect2{0, 0, 300, 44}, eng::Color{0.02f, 0.03f, 0.02f, 0.88f});
    box_->frame = {0.0f, 1.0f, 0.5f, 0.6f};
    box_->visible = false;
    label_ = box_->make_child<eng::Label>("label");
    label_->set_position({10, 6});
    label_->set_size({280, 32});
    label_->set_autowrap(true);
    label_->set_font_size(13);
    label_->set_color({0.75f, 0.95f, 0.82f, 1.0f});
}

void RemarkBox::setWidth(double w) {
    box_->rect.size.x = w;
    label_->set_size({w - 20, 32});
}

bool RemarkBox::boxShown() const { return box_->visible; }

void RemarkBox::say(const std::string& text, bool) { queued_ = text; }

void RemarkBox::talk(bool) {
    if (queued_.empty()) return;
    shown_ = queued_;
    queued_.clear();
    typed_ = 0;
    // The hold is counted in physics steps: 14 bytes of text give 14 / 7 * 60 = 120 steps, after
    // 28 steps of typing.
    holdSteps_ = int(std::lround(double(shown_.size()) / CHARS_PER_SECOND * 60.0));
    label_->set_text(shown_);
    label_->set_visible_characters(0);
    box_->visible = true;
    talking_ = true;
}

void RemarkBox::exit() {
    box_->visible = false;
    talking_ = false;
    shown_.clear();
}

void RemarkBox::_physics_process(double) {
    if (!box_->visible) return;
    int total = int(shown_.size()) * STEPS_PER_CHAR;
    if (typed_ < total) {
        ++typed_;
        label_->set_visible_characters(typed_ / STEPS_PER_CHAR);
        return;
    }
    label_->set_visible_characters(-1);
    if (holdSteps_-- > 0) return;
    exit();
    // Runs after exit(), so a next line started from the callback is not closed again.
    if (onDone) onDone();
}

}  // namespace overlay
