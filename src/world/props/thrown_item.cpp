/*
 * Handles what a thrown item strikes: monsters die, destroyable props break, and a wall hit ends
 * the item in a short shower of sparks. Area contacts go through entered(), which remembers every
 * area it has met. hitWall() starts timer_, _physics_process() counts it down and frees the node,
 * and draw() reads the same timer for the sparks.
 */
#include "world/props/thrown_item.hpp"

#include <algorithm>

#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "game/prop_api.hpp"

namespace world {

ThrownItem::ThrownItem() : eng::Node2D("thrown") {
    // The area starts without layer or mask bits and meets nothing until makeCollidable() sets
    // them.
    area_ = addArea(this, "area", eng::Shape2D::circle(kRadius), 0, 0, this);
    area_->area_entered.connect([this](eng::Area2D* a) { entered(a); }, this);
    sprite_ = make_child<eng::Sprite>("Sprite");
    sprite_->visible = false;
    z_index = 15;
}

void ThrownItem::setTexture(const std::string& tex) {
    sprite_->texture = tex;
    sprite_->visible = spriteVisible && !tex.empty();
}

void ThrownItem::makeCollidable() { setAreaBits(area_, kLayer, kMask); }

void ThrownItem::playSound(const std::string& path) {
    // Sounds are played by name; a path names its file.
    std::string name = path;
    // Strips the folders and then the extension: "a/b/clank.wav" becomes "clank". An empty result
    // plays nothing.
    if (auto s = name.rfind('/'); s != std::string::npos) name = name.substr(s + 1);
    if (auto d = name.rfind('.'); d != std::string::npos) name = name.substr(0, d);
    if (!name.empty()) game::services().playSound(name);
}

void ThrownItem::entered(eng::Area2D* a) {
    if (!a) return;
    for (auto& h : hit_)
        if (h.get() == a) return;
    // Recorded before the checks below, so an area that fails them is not tried again either.
    hit_.emplace_back(a);
    eng::Node* owner = a->get_owner();
    if (!owner) return;
    if (owner->get_class() == game::kind::Monster) {
        auto* m = game::api<game::MonsterApi>(owner);
        // An enemy is killed only through its hit area; contact with its other areas does nothing.
        if (!m || !m->isEnemy() || !isMonsterHitArea(*m, a)) return;
        m->die(game::Kill::by(this));
        makeSound_ = false;
        if (game::PlayerApi* p = player()) {
            auto* mn = dynamic_cast<eng::Node2D*>(owner);
            p->hit(true, true, mn ? std::optional<eng::Vec2>(mn->get_global_position()) : std::nullopt);
        }
        return;
    }
    if (auto* d = game::api<game::DestroyableApi>(owner)) d->destroy();
}

void ThrownItem::hitWall() {
    sparking = true;
    game::services().playSound("clank");
    // Zero or more means an impact is running, and the item is freed when the count runs out.
    timer_ = double(kImpactSteps);
    spriteVisible = false;
    sprite_->visible = false;
    alertLevel();
    shake(0.1, 15, 15);
}

void ThrownItem::_physics_process(double delta) {
    if (timer_ < 0) return;
    timer_ -= ticksOf(delta);
    if (timer_ <= kTickSlack) {
        timer_ = -1.0;
        queue_free();
    }
}

void ThrownItem::draw(eng::DrawList& list) {
    // Without a picture of its own it draws a plain blade.
    if (spriteVisible && !sprite_->visible) {
        list.polygon({{0, -12}, {4, 6}, {-4, 6}}, {0.85f, 0.85f, 0.9f, 1.0f});
        list.line({0, 6}, {0, 22}, {0.9f, 0.9f, 1.0f, 0.3f}, 3.0);  // the speed streak
    }
    if (sparking) {
        double t = 1.0 - double(std::max(0.0, timer_)) / kImpactSteps;
        for (int i = 0; i < 6; ++i) {
            // As t goes from 0 to 1 the sparks' outer ends move from 4 to 22 units while they fade
            // out.
            eng::Vec2 d = eng::Vec2::from_angle(i * eng::TAU / 6 + 0.3) * (4 + 18 * t);
            list.line(d * 0.5, d, {1.0f, 0.9f, 0.4f, float(1.0 - t)}, 2.0);
        }
    }
}

}  // namespace world
