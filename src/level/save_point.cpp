/*
 * Builds the tub and decides which contact counts as a save. An area contact goes through a chain
 * of early returns in onAreaEntered(); the first one that passes them hands the tub to the level,
 * plays the effects and sets the entered flag. enterHotTub() and exitHotTub() switch the look
 * afterwards, and the bather's visibility doubles as the occupied state.
 */
#include "level/save_point.hpp"

#include "engine/animated_sprite.hpp"
#include "engine/area.hpp"
#include "engine/particles.hpp"
#include "engine/shape.hpp"
#include "game/services.hpp"
#include "level/camera_calls.hpp"
#include "level/level.hpp"

namespace lvl {

namespace {
constexpr eng::Color kLit{1.2f, 1.2f, 1.2f, 1.0f};
constexpr eng::Color kDim{0.66f, 0.66f, 0.66f, 1.0f};
}  // namespace

SavePoint::SavePoint() : eng::Node2D("savePoint") {
    sprite_ = make_child<eng::AnimatedSprite>("Sprite");
    sprite_->frames = std::make_shared<eng::SpriteFrames>();
    sprite_->frames->add_animation("default");
    sprite_->frames->add_animation("active");
    bather_ = make_child<eng::Node2D>("player");
    make_child<eng::Node2D>("Sprite10")->modulate = kDim;
    make_child<eng::Node2D>("Sprite11")->modulate = kDim;
    // Water thrown up when he lands in the tub.
    splash_ = make_child<eng::Particles2D>("particles");
    splash_->set_emitting(false);
    splash_->one_shot = true;
    splash_->amount = 24;
    splash_->lifetime = 0.6;
    splash_->explosiveness = 1.0;
    splash_->direction = {0.0, -1.0};
    splash_->spread = 70.0;
    splash_->initial_velocity = 160.0;
    splash_->initial_velocity_random = 0.5;
    splash_->gravity = {0.0, 400.0};
    splash_->scale_amount = 3.0;
    splash_->scale_end = 0.3;
    splash_->color = {0.7f, 0.85f, 1.0f, 0.8f};
    auto* area = make_child<eng::Area2D>("area");
    // On no layer but with a full mask: the area notices others without being something they can
    // detect.
    area->set_collision_layer(0);
    area->set_collision_mask(0xFFFFFFFFu);
    area->add_shape(eng::Shape2D::circle(40));
    area->area_entered.connect(
        [this](eng::Area2D* a) { onAreaEntered(a->get_owner() ? a->get_owner() : a->get_parent(), a->name()); },
        this);
}

void SavePoint::_ready() {
    sprite_->play("default");
    bather_->visible = false;
}

bool SavePoint::occupied() const { return bather_->visible; }

void SavePoint::onAreaEntered(eng::Node* owner, const std::string& areaName) {
    // The entered flag makes this a one-time trigger: later contacts stop here.
    if (entered || !owner || owner->name() != "Player") return;
    auto* p = game::api<game::PlayerApi>(owner);
    if (!p || !p->is_dashing() || p->is_dead()) return;
    // These two areas do not count as touching the tub, even in a dash.
    if (areaName == "willHit" || areaName == "willHitShort") return;
    // The dash must have begun more than 30 units from the tub's centre; one started at exactly 30
    // is refused.
    if (p->dashStart().distance_to(get_global_position()) <= MIN_DASH_DISTANCE) return;
    Level* l = nullptr;
    for (eng::Node* n = get_parent(); n && !l; n = n->get_parent()) l = dynamic_cast<Level*>(n);
    if (!l) return;
    l->enterSavePoint(this);
    splash_->restart();
    cam::shake(l->camera(), 1.0, 30, 30);
    if (auto* o = l->overlay()) o->greenflash("CHECKPOINT");
    game::services().playSound("splash");
    entered = true;
}

void SavePoint::enterHotTub() {
    entered = true;
    bather_->visible = true;
    sprite_->play("active");
    for (const char* n : {"Sprite10", "Sprite11"})
        if (auto* s = get_node_as<eng::Node2D>(n)) s->modulate = kLit;
}

void SavePoint::exitHotTub() {
    for (const char* n : {"Sprite10", "Sprite11"})
        if (auto* s = get_node_as<eng::Node2D>(n)) s->modulate = kDim;
    // A tub that was entered keeps its active look after he climbs out; only the bather and the
    // two lit sprites go back.
    sprite_->play(entered ? "active" : "default");
    bather_->visible = false;
}

void SavePoint::draw(eng::DrawList& list) {
    list.circle({0, 0}, 36, entered ? eng::Color{0.3f, 0.8f, 0.9f, 1} : eng::Color{0.2f, 0.4f, 0.5f, 1});
    if (occupied()) list.circle({0, 0}, 12, eng::Color{0.9f, 0.9f, 0.9f, 1});
}

}  // namespace lvl
