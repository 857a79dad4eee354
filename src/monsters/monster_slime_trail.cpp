/*
 * Lays a trail of pooled slime blobs while its monster patrols alive, unflashed and at normal time
 * speed. Frames that fail those checks leave the countdown as it was. The blob list runs newest
 * first and is shared by step(), which adds and trims, and clear(), which hides the blobs and
 * forgets them.
 */
#include "monsters/monster_slime_trail.hpp"

#include "engine/animated_sprite.hpp"
#include "engine/sprite.hpp"
#include "game/monster_api.hpp"
#include "game/services.hpp"
#include "monsters/monster.hpp"

namespace monsters {

eng::Node* MonsterSlimeTrail::createSlime(eng::Node* parent) {
    return state::createPooledInstance(kSlimePool, parent, slimePool_,
                                       [] { return game::services().makeObject("Scenes/slime"); });
}

void MonsterSlimeTrail::step() {
    if (game::services().timeScale() != 1.0) return;
    if (!m_.settings_.slimes || !m_.patrol_.patrol() || m_.dead_ || m_.inFlash_) return;
    // After a blob the counter holds 10, so ten eligible frames count down and the eleventh lays
    // the next one.
    if (slimeToggle_ > 0) {
        --slimeToggle_;
        return;
    }
    slimeToggle_ = 10;
    eng::Node* parent = game::services().getLevel();
    auto* blob = dynamic_cast<eng::Node2D*>(createSlime(parent ? parent : m_.get_parent()));
    if (!blob) return;
    if (auto* sp = dynamic_cast<eng::Sprite*>(blob); sp && sp->texture.empty()) sp->texture = "Assets/Monsters/slime.png";
    slimesSprites_.insert(slimesSprites_.begin(), eng::NodeRef<eng::Node>(blob));
    // The insert that brings the list to 25 hides entry 24, the oldest, and cuts the list back to
    // 24.
    if (slimesSprites_.size() >= size_t(kSlimePool)) {
        if (auto* last = dynamic_cast<eng::Node2D*>(slimesSprites_[size_t(kSlimePool) - 1].get())) last->hide();
        slimesSprites_.resize(size_t(kSlimePool) - 1);
    }
    blob->light_mask = 1;
    if (auto* s = game::api<game::SlimeBlobApi>(blob)) s->monster(&m_);
    blob->set_name("slime");
    eng::Node2D* at = slimePoint_.get();
    blob->set_global_position(at ? at->get_global_position() : m_.get_global_position());
    eng::AnimatedSprite* b = m_.body_.get();
    blob->set_global_rotation(m_.get_global_rotation() + (b ? b->get_rotation() : 0.0));
    blob->z_index = 0;
    blob->show();
}

void MonsterSlimeTrail::clear() {
    for (auto& s : slimesSprites_)
        if (auto* n = dynamic_cast<eng::Node2D*>(s.get())) n->hide();
    slimesSprites_.clear();
}

}  // namespace monsters
