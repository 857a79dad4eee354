// Held items: picking up, using, throwing, setting down and dropping, the
// arrival of thrown copies, aim mode and the turrets' aimer mode, and the
// pickups the catalogue makes.
#include <cmath>

#include "engine/log.hpp"
#include "engine/rng.hpp"
#include "engine/sprite.hpp"
#include "game/services.hpp"
#include "game/effect_api.hpp"
#include "game/item_api.hpp"
#include "game/object_api.hpp"
#include "game/prop_api.hpp"
#include "game/trap_api.hpp"
#include "level/camera_calls.hpp"
#include "level/item_catalogue.hpp"
#include "level/level.hpp"
#include "level/level_calls.hpp"
#include "level/level_impl.hpp"

namespace lvl {

namespace {

PickupApi* pickupOf(const eng::NodeRef<eng::Node2D>& r) { return api<PickupApi>(r.get()); }

}  // namespace

// ---- catalogue ----------------------------------------------------------------------

std::unique_ptr<eng::Node> Level::getItemFromRand(std::optional<int> id) {
    std::string scene = ItemCatalogue::itemSceneFromRand(id.value_or(-1));
    return scene.empty() ? nullptr : game::services().makeObject(scene);
}

std::unique_ptr<eng::Node> Level::getPremiumItemFromRand(std::optional<int> id) {
    std::string scene = ItemCatalogue::premiumItemSceneFromRand(id.value_or(-1));
    return scene.empty() ? nullptr : game::services().makeObject(scene);
}

eng::Node2D* Level::genItem(int id, eng::Vec2 position) {
    std::string scene = ItemCatalogue::itemSceneFromRand(id);
    if (scene.empty()) return nullptr;
    auto node = game::services().makeObject(scene);
    auto* n2 = dynamic_cast<eng::Node2D*>(node.get());
    if (!n2) return nullptr;
    n2->set_name("item");
    n2->position = position;
    n2->z_index = 10;
    eng::Node* parent = layer("container");
    if (!parent) parent = this;
    parent->add_child(std::move(node));
    items.emplace_back(n2);
    return n2;
}

// ---- the slot ----------------------------------------------------------------------

void Level::pickedUpItem(eng::Node* pickedNode) {
    auto* item = dynamic_cast<eng::Node2D*>(pickedNode);
    auto* pk = api<PickupApi>(item);
    if (!pk) return;
    if (currentItem) {
        bufferedItem = item;
        return;
    }
    if (auto* slot = overlayPart(Part::Item)) {
        slot->visible = true;
        if (auto* spr = dynamic_cast<eng::Sprite*>(slot)) spr->texture = pk->itemTex();
        calls::setText(overlayPart(Part::ItemLabel), pk->itemName());
        if (auto* cnt = overlayPart(Part::ItemCount)) {
            cnt->visible = pk->count() > 1;
            if (pk->count() > 1) calls::setText(cnt, std::to_string(pk->count()));
        }
    }
    pk->pickup();
    pk->freeTouchArea();
    currentItem = item;
    game::services().playSound("item");
}

void Level::emptySlot() {
    if (eng::Node2D* it = currentItem.get())
        if (it->is_inside_tree()) it->queue_free();
    currentItem.reset();
    showOverlay(Part::Item, false);
    if (eng::Node2D* b = bufferedItem.get()) {
        bufferedItem.reset();
        pickedUpItem(b);
    } else {
        bufferedItem.reset();
    }
}

void Level::useItem() {
    game::PlayerApi* p = getPlayerNode();
    if (!p || p->is_dead()) return;
    cam::shake(camera.get(), 0.15, 20, 10, false);
    PickupApi* pk = pickupOf(currentItem);
    if (!pk) return;
    calls::emitEvent("usedItem", std::to_string(pk->itemId()));
    switch (pk->itemId()) {
        case 0: case 1: case 4: case 5: case 8: case 10: case 99:
            enterAimMode();
            break;
        case 2: {
            EffectRecord e;
            e.time = 5;
            e.remove = 100;
            e.effect = "invisibility";
            effects.push_back(e);
            p->becomeInvisible(5);
            game::services().playSound("smoke");
            break;
        }
        case 3:
            game::services().playSound("swallow");
            p->resetSanity(p->maxSanity());
            p->showSanityPts(100, true);
            break;
        case 6:
            p->setAimPoint();
            throwItem();
            // The whole dagger goes with its one throw.
            if (currentItem) emptySlot();
            return;
        case 7:
            p->shieldUp();
            game::services().playSound("smoke");
            break;
        case 9: case 12:
            throwInPlace();
            return;
        case 11:
            if (auto* d = api<game::DroneApi>(get_node("drone"))) d->activate();
            break;
        default:
            break;
    }
    if (!aimMode && currentItem) emptySlot();
}

void Level::enterAimMode() {
    aimMode = true;
    game::PlayerApi* p = getPlayerNode();
    if (p) p->enterAimMode();
    showOverlay(Part::Joystick, false);
    eng::Node2D* ab = overlayPart(Part::ActionButton);
    actionBtnShown = ab && ab->visible;
    showOverlay(Part::ActionButton, false);
    showOverlay(Part::Hello, false);
    showOverlay(Part::Item, false);
    calls::setText(overlayPart(Part::ThrowLabel), "THROW");
    showOverlay(Part::Cancel, true);
}

void Level::exitAimMode() {
    if (!aimMode) return;
    aimMode = false;
    if (game::PlayerApi* p = getPlayerNode()) p->exitAimMode();
    showOverlay(Part::Joystick, true);
    showOverlay(Part::ActionButton, actionBtnShown);
    showOverlay(Part::Item, true);
    showOverlay(Part::Throw, false);
    showOverlay(Part::Cancel, false);
}

void Level::throwItem(const std::string& /*sound*/) {
    game::PlayerApi* p = getPlayerNode();
    if (!p || p->is_dead()) return;
    PickupApi* pk = pickupOf(currentItem);
    if (!pk) return;
    if (pk->throwInPlace()) {
        throwInPlace();
        return;
    }
    eng::log_line("THROW");
    auto* aimNode = player->get_node_as<eng::Node2D>("aim");
    auto* from = player->get_node_as<eng::Node2D>("aimVision");
    eng::Vec2 aimPos = aimNode ? aimNode->get_global_position() : player->get_global_position();
    eng::Vec2 fromPos = from ? from->get_global_position() : player->get_global_position();

    // The flying copy.
    auto node = game::services().makeObject("Scenes/items/throwable");
    auto* copy = dynamic_cast<eng::Node2D*>(node.get());
    if (!copy) return;
    copy->set_name("thrown");
    if (auto* t = dynamic_cast<ThrowableApi*>(copy)) {
        t->makeSound(pk->makeSound());
        t->hitWalls(pk->dontStop());
        t->setTexture(pk->throwTex());
        if (pk->collidable()) t->makeCollidable();
    }
    copy->position = fromPos;
    add_child(std::move(node));
    if (player->is_inside_tree()) {
        copy->look_at(aimPos);
        copy->rotation += eng::PI / 2.0;
    }

    // Homing targets: the live, awake monsters within 500 px.
    homingTargets.clear();
    prevHomingTarget = aimPos;
    homingTime = 0;
    if (pk->homing())
        for (auto& r : monsters) {
            MonsterApi* m = api<MonsterApi>(r);
            auto* mn = dynamic_cast<eng::Node2D*>(r.get());
            if (m && mn && m->active() && !m->dead() && mn->position.distance_to(player->position) < 500.0)
                homingTargets.push_back(r);
        }

    // Destination: a dontStop copy flies on to the wall behind the mark.
    eng::Vec2 dest = aimPos;
    if (pk->dontStop())
        if (auto hit = calls::rayToWall(this, fromPos, aimPos + (aimPos - fromPos) * 20.0, 262144)) dest = *hit;

    // The copy is listed for the step to fly.
    ThrownRecord rec;
    rec.item = copy;
    rec.destination = dest;
    rec.homing = pk->homing() && !homingTargets.empty();
    rec.itemId = pk->itemId();
    rec.source = currentItem;
    thrown.push_back(rec);

    // One fewer held.
    game::services().playSound("throw");
    pk->count(pk->count() - 1);
    calls::setText(overlayPart(Part::ItemCount), std::to_string(pk->count()));

    // The last one thrown: aiming ends and the slot empties.
    if (pk->count() < 1) {
        aimMode = false;
        p->exitAimMode();
        showOverlay(Part::Throw, false);
        showOverlay(Part::Cancel, false);
        showOverlay(Part::Item, false);
        showOverlay(Part::ActionButton, actionBtnShown);
    }
}

void Level::throwItemFinished(int thrownAs, bool fromHeld) {
    game::PlayerApi* p = getPlayerNode();
    if (!p || p->is_dead()) return;
    PickupApi* pk = pickupOf(currentItem);
    if (!pk) return;
    // A copy that lands after its own item left the slot (the magic dagger)
    // takes the effect of the item it was thrown as, not of a later pickup,
    // and leaves that pickup in the slot.
    int id = fromHeld || thrownAs < 0 ? pk->itemId() : thrownAs;
    auto* aimNode = player->get_node_as<eng::Node2D>("aim");
    eng::Vec2 at = aimNode ? aimNode->get_global_position() : player->get_global_position();
    eng::Node* cam = camera.get();
    switch (id) {
        case 0:
            cam::shake(cam, 0.3, 20, 20, false);
            if (eng::Node2D* s = calls::createPooled("createSmoke", this)) {
                s->position = at;
                EffectRecord e;
                e.time = 20;
                e.remove = 10;
                e.shader = s;
                // The player's own cloud hides him; the token stops this
                // start only, not the pool's next use of the node.
                if (auto* c = api<game::CloudApi>(s)) {
                    c->player(player.get());
                    c->start();
                    e.token = c->startToken();
                } else if (auto* st = api<StartableApi>(s)) {
                    st->start();
                }
                effects.push_back(e);
            }
            game::services().playSound("smoke");
            break;
        case 1:
            cam::shake(cam, 0.3, 20, 20, false);
            if (eng::Node2D* r = calls::createPooled("createFlashbang", this)) {
                r->position = at;
                r->z_index = 11;
                r->visible = true;
                r->set_name("ripple");
                if (auto* fr = api<game::FlashRippleApi>(r)) fr->active(true);
                EffectRecord e;
                e.time = 10;
                e.remove = 100;
                e.particle = r;
                effects.push_back(e);
            }
            game::services().playSound("smoke");
            makeDustCloud(at);
            cam::shake(cam, 10, 40, 3);
            break;
        case 4:
            explode(at);
            break;
        case 10:
            placePlayerFlameThrower();
            break;
        case 99:
            if (auto corpse = game::services().makeObject("Scenes/snailCorpse")) {
                auto* c = dynamic_cast<eng::Node2D*>(corpse.get());
                if (c) {
                    c->position = at;
                    c->rotation = game::services().rng(game::Stream::Gameplay).randf_range(0.0, eng::TAU);
                }
                eng::Node* parent = layer("container");
                eng::Node* raw = (parent ? parent : this)->add_child(std::move(corpse));
                if (auto* sp = api<SplatterApi>(raw->get_node("splatter"))) {
                    sp->noDirection(true);
                    sp->splatter();
                }
            }
            break;
        default:
            break;
    }
    if (fromHeld && pk->count() < 1) emptySlot();
}

void Level::throwInPlace() {
    exitAimMode();
    game::PlayerApi* p = getPlayerNode();
    PickupApi* pk = pickupOf(currentItem);
    if (!p || !pk) return;
    auto node = game::services().makeObject(pk->itemId() == 12 ? "Scenes/gattlinggun" : "Scenes/beamtrapplayer");
    if (auto* t = dynamic_cast<eng::Node2D*>(node.get())) {
        t->set_name("beams");
        auto* dp = player->get_node_as<eng::Node2D>("itemDropPointer");
        t->position = dp ? dp->get_global_position() : player->get_global_position();
        if (auto* tu = dynamic_cast<TurretApi*>(t)) {
            tu->playerActivated(true);
            tu->rotates(false);
            tu->pans(false);
            tu->unactivate();
        }
        if (auto* spr = t->get_node_as<eng::Node2D>("Sprite")) spr->visible = false;
        t->look_at(player->get_global_position());
        t->rotation += eng::PI;
        if (auto* tu = dynamic_cast<TurretApi*>(t)) tu->playDrop();
        eng::Node* parent = layer("abovecontainer");
        (parent ? parent : this)->add_child(std::move(node));
        items.emplace_back(t);
    }
    game::services().playSound("thud");
    emptySlot();
}

void Level::dropItem() {
    game::PlayerApi* p = getPlayerNode();
    if (!p || p->is_dead()) return;
    PickupApi* pk = pickupOf(currentItem);
    if (!pk) {
        if (eng::Node2D* b = bufferedItem.get()) {
            bufferedItem.reset();
            pickedUpItem(b);
        }
        return;
    }
    game::services().playSound("thud");
    const char* pointer = cam::defaultZoom(camera.get()).x > 1.1 ? "itemPointer2" : "itemPointer";
    auto* dp = player->get_node_as<eng::Node2D>(pointer);
    eng::Vec2 at = dp ? dp->get_global_position() : player->get_global_position();
    if (eng::Node2D* dropped = genItem(pk->itemId(), at)) {
        if (auto* dk = api<PickupApi>(dropped)) dk->count(pk->count());
        dropped->scale = cam::defaultZoom(camera.get());
    }
    emptySlot();
}

void Level::makeDustCloud(eng::Vec2 position) {
    eng::Node2D* d = calls::createPooled("createDustCloud", this);
    if (!d) return;
    d->set_name("dust");
    d->position = position;
    if (auto* r = dynamic_cast<Resettable*>(d)) r->reset();
}

void Level::placePlayerFlameThrower() {
    game::PlayerApi* p = getPlayerNode();
    if (!p) return;
    auto* aimNode = player->get_node_as<eng::Node2D>("aim");
    eng::Vec2 at = aimNode ? aimNode->get_global_position() : player->get_global_position();
    if (auto node = game::services().makeObject("Scenes/rotatingflame")) {
        auto* f = dynamic_cast<eng::Node2D*>(node.get());
        if (f) {
            f->set_name("beams");
            f->position = at;
        }
        eng::Node* parent = layer("abovecontainer");
        eng::Node* raw = (parent ? parent : this)->add_child(std::move(node));
        if (auto* st = dynamic_cast<StartableApi*>(raw)) st->start();
        if (f) {
            f->look_at(player->get_global_position());
            f->rotation -= eng::PI / 2.0;
            if (auto* tu = dynamic_cast<TurretApi*>(f)) tu->playDrop();
            items.emplace_back(f);
        }
    }
    game::services().playSound("thud");
    makeDustCloud(at);
    cam::shake(camera.get(), 0.3, 20, 20, false);
}

void Level::enterAimerMode(eng::Node* turretNode) {
    auto* turret = dynamic_cast<eng::Node2D*>(turretNode);
    aimer = turret;
    showOverlay(Part::Aimer, true);
    showOverlay(Part::ActionButton, false);
    showOverlay(Part::Hello, false);
}

void Level::exitAimerMode() { showOverlay(Part::Aimer, false); }

}  // namespace lvl
