/*
 * Takes the gate from closed to open and turns the player's contact with its trigger into the end
 * of the scene or the locked sign. A call of open only starts a delay, which _physics_process
 * counts down before it calls openNow; openImmediately skips the delay, the sound and the shake.
 * The contact handlers act only while triggerOn_ is set, and isOpen_ then decides between ending
 * the scene and the sign.
 */
#include "level/end_gate.hpp"

#include "engine/area.hpp"
#include "engine/exact_clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/shape.hpp"
#include "engine/sprite.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "level/camera_calls.hpp"
#include "level/level.hpp"
#include "level/panel.hpp"

namespace lvl {

namespace {
// Climbs from the parent upwards. A gate outside any Level gets null, and the shake, the sign and
// the camera signal are then left out.
Level* currentLevel(const eng::Node* from) {
    for (eng::Node* n = from->get_parent(); n; n = n->get_parent())
        if (auto* l = dynamic_cast<Level*>(n)) return l;
    return nullptr;
}

// The gate ends whatever scene is running (a level, an arena), not the
// level it happens to sit under. Without the global node the tree's current
// scene is the root.
void endScene(const eng::Node* gate, double addTime = 0.0, bool mute = true) {
    eng::Node* root = game::services().getLevel();
    if (!root && gate->get_tree()) root = gate->get_tree()->current_scene();
    if (auto* c = game::api<game::SceneController>(root)) c->end(addTime, mute);
}
}  // namespace

EndGate::EndGate() : eng::Node2D("end") {
    // The gate stands in the wall behind its origin (-y); the glow of the
    // open gate lies over its picture.
    make_child<eng::Sprite>("Sprite")->set_position({0.0, -32.0});
    glow_ = make_child<Panel>("glow", eng::Rect2{-48, -32, 96, 32}, eng::Color{0.2f, 1.0f, 0.6f, 0.6f});
    make_child<eng::Node2D>("longlight")->visible = false;
    make_child<eng::Node2D>("particles")->visible = false;
    trigger_ = make_child<eng::Area2D>("trigger");
    trigger_->set_collision_layer(0);
    // The mask has every bit set, so the handlers sort out the player themselves by class name.
    trigger_->set_collision_mask(0xFFFFFFFFu);
    trigger_->add_shape(eng::Shape2D::rectangle_size({96, 48}));
    trigger_->area_entered.connect(
        [this](eng::Area2D* a) {
            // The handler wants the player, not the area that is a part of him: the area's owner,
            // or its parent when it has none.
            eng::Node* o = a->get_owner() ? a->get_owner() : a->get_parent();
            onPlayerAreaEntered(o);
        },
        this);
    trigger_->area_exited.connect([this](eng::Area2D*) { onAreaExited(); }, this);
    trigger_->body_entered.connect([this](eng::Node* b) { onBodyEntered(b); }, this);
}

void EndGate::_ready() {
    glow_->visible = false;
    // A gate opened before it was ready gets its glow back here, as the line above has just hidden
    // it.
    if (isOpen_) openImmediately();
}

void EndGate::setWallTexture(const std::string& tex) {
    if (auto* s = get_node_as<eng::Sprite>("Sprite")) s->texture = tex;
}

void EndGate::reset() {
    isOpen_ = false;
    glow_->visible = false;
    for (const char* n : {"longlight", "particles"})
        if (auto* x = get_node_as<eng::Node2D>(n)) x->visible = false;
    // With the flag down the handlers ignore all contact until the gate is opened again.
    triggerOn_ = false;
    trigger_->set_monitoring(false);
    trigger_->set_monitorable(false);
}

void EndGate::open(bool pm) {
    playMusic = pm;
    // A second call within the first second restarts nothing twice: the
    // pending opening keeps its time and takes the last sound choice.
    if (delay_ < 0.0) delay_ = OPEN_DELAY;
}

void EndGate::openNow() {
    // The glow doubles as the mark of a finished opening: after openImmediately, a later open
    // still runs its delay but ends here, without a second sound or shake.
    if (glow_->visible) return;
    // Only this way of opening starts the camera clock; openImmediately leaves it at -1.
    camOffset_ = CAM_OFFSET_EVERY;
    glow_->visible = true;
    if (auto* x = get_node_as<eng::Node2D>("particles")) x->visible = true;
    if (playMusic) {
        game::services().playSound("scrape");
        if (Level* l = currentLevel(this)) cam::shake(l->camera(), 2.5, 40, 10);
    }
    isOpen_ = true;
    triggerOn_ = true;
    trigger_->set_monitoring(true);
    trigger_->set_monitorable(true);
}

void EndGate::openImmediately() {
    glow_->visible = true;
    if (auto* x = get_node_as<eng::Node2D>("particles")) x->visible = true;
    isOpen_ = true;
    triggerOn_ = true;
    trigger_->set_monitoring(true);
    trigger_->set_monitorable(true);
}

void EndGate::showLocked(bool on) {
    if (Level* l = currentLevel(this)) l->showOverlay(Part::DoorLocked, on);
}

void EndGate::onPlayerAreaEntered(eng::Node* player) {
    if (!triggerOn_ || !player || player->get_class() != "Player") return;
    if (isOpen_) {
        // Contact by area ends the scene with 0.25 s added and mute off, and marks the gate as
        // ending. Contact by body takes the defaults, no added time and mute on, and leaves the
        // mark alone.
        ending = true;
        endScene(this, 0.25, false);
        game::services().playBoom();
    } else {
        showLocked(true);
    }
}

void EndGate::onBodyEntered(eng::Node* player) {
    if (!triggerOn_ || !player || player->get_class() != "Player") return;
    if (isOpen_) {
        endScene(this);
    } else {
        showLocked(true);
    }
}

void EndGate::onAreaExited() {
    if (!triggerOn_ || isOpen_) return;
    showLocked(false);
}

void EndGate::_physics_process(double delta) {
    if (delay_ >= 0.0) {
        delay_ -= delta;
        if (eng::timeUp(delay_)) {
            // Back to "none pending" before opening, so openNow is called once for each delay.
            delay_ = -1.0;
            openNow();
        }
    }
    if (camOffset_ >= 0.0) {
        camOffset_ -= delta;
        if (eng::timeUp(camOffset_)) {
            // Adding the period keeps the overshoot: a clock at -0.01 restarts at 2.59, so the
            // signals do not drift.
            camOffset_ += CAM_OFFSET_EVERY;
            if (Level* l = currentLevel(this)) cam::setUseCamOffset(l->camera(), false);
        }
    }
}

void EndGate::draw(eng::DrawList& list) {
    eng::Color c = isOpen_ ? eng::Color{0.2f, 1.0f, 0.6f, 0.9f} : eng::Color{0.35f, 0.3f, 0.3f, 1};
    list.rect(eng::Rect2{-48, -32, 96, 32}, c);
}

}  // namespace lvl
