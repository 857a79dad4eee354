/*
 * A dash contact starts the opening animation, whose frames cue the sound, the shake and the
 * particles; when it ends, the item is placed in the level. touched() begins the run,
 * _physics_process() carries it through, and the hit flag blocks a second start until reset().
 */
#include "world/props/chest.hpp"

#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "levelgen/generated_level.hpp"

namespace world {

Chest::Chest() : BreakableProp("chest") { anim_.play("closed", 1, 1, true); }

void Chest::applyPlacement(const gen::PlacedObject& o) { itemID_ = int(o.num("itemID", -1)); }

void Chest::_ready() { anim_.play("closed", 1, 1, true); }

void Chest::touched(eng::Area2D* a) {
    if (hit || !isDashContact(a, false)) return;
    hit = true;
    anim_.play("opening", kOpeningFrames, kOpeningFps, false);
    // Below frame 0, so the crossing tests in _physics_process() start afresh on each opening.
    lastFrame_ = -1;
    lightsShown = true;
    game::services().playSound("breakbox");
    game::services().playSound("slam");
    if (game::PlayerApi* p = player()) p->hit();
}

void Chest::giveItem() {
    game::LevelApi* lvl = level();
    if (!lvl) return;
    // Only a negative id draws at random: premium index 0 is the shield.
    std::optional<int> id;
    if (itemID_ >= 0) id = itemID_;
    std::unique_ptr<eng::Node> item = lvl->getPremiumItemFromRand(id);
    auto* n2 = dynamic_cast<eng::Node2D*>(item.get());
    // Also taken when no item came back; one that isn't a Node2D is freed here, as the unique_ptr
    // still owns it.
    if (!n2) return;
    n2->set_name("item");
    n2->set_position(get_global_position());
    n2->z_index = 10;
    eng::Node* raw = layerOrLevel(&game::LevelApi::container)->add_child(std::move(item));
    lvl->addItem(raw);
    givenItem = raw;
}

void Chest::reset() {
    anim_.play("closed", 1, 1, true);
    hit = false;
    lightsShown = false;
    particlesEmitting = false;
}

void Chest::_physics_process(double delta) {
    if (anim_.is("opening")) {
        bool ended = anim_.advance(delta) && anim_.finished;
        int f = anim_.frame();
        if (f != lastFrame_) {
            // A crossing test rather than equality: a step from frame 14 to 16 still plays the
            // sound, and plays it once.
            if (f >= kSoundFrame && lastFrame_ < kSoundFrame) game::services().playSound("chest");
            if (f >= kBurstFrame && lastFrame_ < kBurstFrame) {
                particlesEmitting = true;
                shake(1.0, 30, 30);
            }
            lastFrame_ = f;
        }
        if (ended) {
            // The new name ends the "opening" branch, so giveItem() runs once per opening, and
            // draw() shows the lid fully up.
            anim_.name = "open";
            giveItem();
        }
    }
    lightStep(0.4, true);
}

void Chest::draw(eng::DrawList& list) {
    eng::Color wood{0.45f, 0.26f, 0.1f, 1.0f}, gold{0.95f, 0.78f, 0.25f, 1.0f};
    list.rect({{-30, -18}, {60, 36}}, wood);
    list.rect_outline({{-30, -18}, {60, 36}}, gold, 3.0);
    double open = 0.0;
    // At frame 12 open is 0.5 and the lid is 7 px up; the light needs more than that, so it
    // appears from frame 13.
    if (anim_.is("opening")) open = double(anim_.frame()) / kOpeningFrames;
    if (anim_.is("open")) open = 1.0;
    // The lid swings up and away.
    list.rect({{-30, -18 - 14 * open}, {60, 10}}, {0.55f, 0.32f, 0.12f, 1.0f});
    list.rect({{-4, -4}, {8, 10}}, gold);
    if (lightsShown && open > 0.5)
        list.fan({{0, -10}, {-40, -60}, {0, -80}, {40, -60}}, {1.0f, 0.9f, 0.5f, 0.8f}, {1.0f, 0.9f, 0.5f, 0.0f});
}

}  // namespace world
