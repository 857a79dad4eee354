/*
 * Runs a held item slot with a one-place buffer behind it, from pickup through use, throw or drop
 * to landing. pickedUpItem fills the slot, useItem either spends the item or turns aiming on, and
 * throwItem sends off a copy tracked by a ThrownRecord. step moves those records and, when one
 * arrives, calls throwItemFinished, which picks the landing effect by item id. emptySlot lets go
 * of the held item and then pulls the buffered pickup in. The level is reached through host_, and
 * homing copies share one target list and one clock.
 */
#include "level/held_items.hpp"

#include <cmath>
#include <memory>

#include "engine/exact_clock.hpp"
#include "engine/log.hpp"
#include "engine/rng.hpp"
#include "engine/sprite.hpp"
#include "game/effect_api.hpp"
#include "game/item_api.hpp"
#include "game/monster_api.hpp"
#include "game/object_api.hpp"
#include "game/player_api.hpp"
#include "game/prop_api.hpp"
#include "game/services.hpp"
#include "game/trap_api.hpp"
#include "level/camera_calls.hpp"
#include "level/level_calls.hpp"

namespace lvl {

using game::api;
using game::PickupApi;
using Part = game::LevelPart;

namespace {

// Distance per second for straight flight. At 60 steps a second a copy covers about 28.3 units a
// step, which is also how near its destination it must be to land.
constexpr double kThrowSpeed = 1700.0;
constexpr double kTrailFade = 4.0;  // alpha lost a second: a trail lasts a quarter second
constexpr double kHomingReach = 500.0;

// A fading copy of a thrown item; its own clock keeps the fade off the
// float alpha's rounding.
struct TrailCopy : eng::Sprite {
    TrailCopy() : eng::Sprite("trail") {}
    // Seconds left to live: 1 / 4.0 = 0.25. stepTrails counts this down and derives the alpha from
    // it.
    double left = 1.0 / kTrailFade;
};

// Null when the slot holds nothing that answers PickupApi, so callers test the result before using
// it.
PickupApi* pickupOf(const eng::NodeRef<eng::Node2D>& r) { return api<PickupApi>(r.get()); }

// A mark the player answers, else where he stands.
eng::Vec2 markOr(const HeldItems::Host& host, std::optional<eng::Vec2> mark) {
    // The body is asked for only when there is no mark; in that case playerBody() must not be
    // null, since it is dereferenced here.
    return mark ? *mark : host.playerBody()->get_global_position();
}

// Adds a made node under the layer of that name, or under the level.
eng::Node* addUnder(HeldItems::Host& host, const char* layerName, std::unique_ptr<eng::Node> node) {
    // The parent takes ownership. Callers that moved their pointer in go on with the returned raw
    // pointer, or with one taken before the move.
    eng::Node* parent = host.layer(layerName);
    return (parent ? parent : &host.stage())->add_child(std::move(node));
}

}  // namespace

eng::Vec2 HeldItems::aimPoint() const {
    // Dereferences the player node unchecked, so a caller must first have made sure that there is
    // a player.
    return markOr(host_, host_.getPlayerNode()->aimMarkPoint());
}

// ---- the slot ----------------------------------------------------------------------

void HeldItems::pickedUpItem(eng::Node* pickedNode) {
    // A null node, or one without PickupApi, is ignored. With the slot taken, the pickup just
    // waits in the buffer, replacing whatever waited there, and pickup() is not called on it until
    // emptySlot hands it back to this method.
    auto* item = dynamic_cast<eng::Node2D*>(pickedNode);
    auto* pk = api<PickupApi>(item);
    if (!pk) return;
    if (currentItem_) {
        bufferedItem_ = item;
        return;
    }
    showInSlot(*pk);
    pk->pickup();
    pk->freeTouchArea();
    currentItem_ = item;
    game::services().playSound("item");
}

void HeldItems::showInSlot(PickupApi& pk) {
    auto* slot = host_.overlayPart(Part::Item);
    if (!slot) return;
    slot->visible = true;
    if (auto* spr = dynamic_cast<eng::Sprite*>(slot)) spr->texture = pk.itemTex();
    calls::setText(host_.overlayPart(Part::ItemLabel), pk.itemName());
    if (auto* cnt = host_.overlayPart(Part::ItemCount)) {
        // A single item shows no number: a count of 1 hides the label, a count of 3 shows "3".
        cnt->visible = pk.count() > 1;
        if (pk.count() > 1) calls::setText(cnt, std::to_string(pk.count()));
    }
}

void HeldItems::emptySlot() {
    // The held reference is cleared before the buffered pickup goes through pickedUpItem; with the
    // slot still taken, that call would put it straight back in the buffer. The overlay is hidden
    // first for a like reason, as showInSlot turns it on again for the next item.
    if (eng::Node2D* it = currentItem_.get())
        if (it->is_inside_tree()) it->queue_free();
    currentItem_.reset();
    host_.showOverlay(Part::Item, false);
    eng::Node2D* next = bufferedItem_.get();
    bufferedItem_.reset();
    if (next) pickedUpItem(next);
}

void HeldItems::clear() {
    // Forgets both pickups without freeing their nodes and without touching the overlay, unlike
    // emptySlot.
    currentItem_.reset();
    bufferedItem_.reset();
}

void HeldItems::useItem() {
    game::PlayerApi* p = host_.getPlayerNode();
    if (!p || p->is_dead()) return;
    cam::shake(host_.cameraNode(), 0.15, 20, 10, false);
    PickupApi* pk = pickupOf(currentItem_);
    if (!pk) return;
    calls::emitEvent("usedItem", std::to_string(pk->itemId()));
    // Three outcomes: ids that need a target enter aim mode and stay in the slot, ids with an
    // instant effect break out and are spent at the end of the method, and ids 6, 9 and 12 return
    // early because their own path empties the slot.
    switch (pk->itemId()) {
        case 0: case 1: case 4: case 5: case 8: case 10: case 99:
            enterAimMode();
            break;
        case 2: {
            EffectRecord e;
            e.time = 5;
            e.remove = 100;
            e.effect = "invisibility";
            host_.addEffect(e);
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
            // The aim point is set before throwItem reads it, because this item is thrown without
            // the player going through aim mode.
            p->setAimPoint();
            throwItem();
            // The whole dagger goes with its one throw.
            if (currentItem_) emptySlot();
            return;
        case 7:
            p->shieldUp();
            game::services().playSound("smoke");
            break;
        case 9: case 12:
            throwInPlace();
            return;
        case 11:
            if (auto* d = api<game::DroneApi>(host_.stage().get_node("drone"))) d->activate();
            break;
        default:
            break;
    }
    // An item that has just started aiming must stay held, as throwItem reads it from the slot.
    // Anything else that reaches this point is used up, including ids handled by the default case.
    if (!aimMode_ && currentItem_) emptySlot();
}

// ---- aiming ------------------------------------------------------------------------

void HeldItems::enterAimMode() {
    aimMode_ = true;
    if (game::PlayerApi* p = host_.getPlayerNode()) p->enterAimMode();
    host_.showOverlay(Part::Joystick, false);
    eng::Node2D* ab = host_.overlayPart(Part::ActionButton);
    // Read before the button is hidden on the next line, so that leaving aim mode can put it back
    // as it was instead of always showing it.
    actionBtnShown_ = ab && ab->visible;
    host_.showOverlay(Part::ActionButton, false);
    host_.showOverlay(Part::Hello, false);
    host_.showOverlay(Part::Item, false);
    calls::setText(host_.overlayPart(Part::ThrowLabel), "THROW");
    host_.showOverlay(Part::Cancel, true);
}

void HeldItems::exitAimMode() {
    // Does nothing when not aiming, so throwInPlace can call it whichever way it was reached, and
    // actionBtnShown_ is not applied without a matching enterAimMode.
    if (!aimMode_) return;
    aimMode_ = false;
    if (game::PlayerApi* p = host_.getPlayerNode()) p->exitAimMode();
    host_.showOverlay(Part::Joystick, true);
    host_.showOverlay(Part::ActionButton, actionBtnShown_);
    host_.showOverlay(Part::Item, true);
    host_.showOverlay(Part::Throw, false);
    host_.showOverlay(Part::Cancel, false);
}

void HeldItems::enterAimerMode(eng::Node* turretNode) {
    aimer_ = dynamic_cast<eng::Node2D*>(turretNode);
    host_.showOverlay(Part::Aimer, true);
    host_.showOverlay(Part::ActionButton, false);
    host_.showOverlay(Part::Hello, false);
}

void HeldItems::exitAimerMode() { host_.showOverlay(Part::Aimer, false); }

// ---- throwing ------------------------------------------------------------------------

void HeldItems::throwItem() {
    game::PlayerApi* p = host_.getPlayerNode();
    if (!p || p->is_dead()) return;
    PickupApi* pk = pickupOf(currentItem_);
    if (!pk) return;
    // Placed items have no flight: they go down beside the player and use up the slot, so no
    // record is made.
    if (pk->throwInPlace()) {
        throwInPlace();
        return;
    }
    eng::log_line("THROW");
    eng::Vec2 aimPos = aimPoint();
    eng::Vec2 fromPos = markOr(host_, host_.getPlayerNode()->aimConePoint());
    eng::Node2D* copy = makeThrownCopy(*pk, fromPos, aimPos);
    // Without a copy the throw is called off before the count drops, so the player keeps the item.
    if (!copy) return;
    // Must run before the record is filled in, because rec.homing depends on whether this call
    // found targets. A homing item with nobody in reach flies straight to the mark.
    aimHomingAt(*pk, aimPos);

    // A dontStop copy flies on to the wall behind the mark.
    eng::Vec2 dest = aimPos;
    // The ray starts at the throw point and runs 20 times the throw distance past the mark. From
    // (0,0) with the mark at (100,0) it ends at (2100,0); the first hit becomes the destination,
    // and with no hit the mark stays the destination.
    if (pk->dontStop())
        if (auto hit = calls::rayToWall(&host_.stage(), fromPos, aimPos + (aimPos - fromPos) * 20.0, 262144)) dest = *hit;

    ThrownRecord rec;
    rec.item = copy;
    rec.destination = dest;
    rec.homing = pk->homing() && !homingTargets_.empty();
    rec.itemId = pk->itemId();
    // Kept so that landsFromHeld can tell at landing whether the slot still holds this same pickup
    // or has moved on to another.
    rec.source = currentItem_;
    launch(rec);

    game::services().playSound("throw");
    pk->count(pk->count() - 1);
    calls::setText(host_.overlayPart(Part::ItemCount), std::to_string(pk->count()));
    // With a count of 3, the first two throws leave aim mode on and the third brings the count to
    // 0 and ends it. The pickup itself stays in currentItem_ until the copy lands, because
    // throwItemFinished reads it.
    if (pk->count() < 1) endAimAfterLast();
}

eng::Node2D* HeldItems::makeThrownCopy(PickupApi& pk, eng::Vec2 fromPos, eng::Vec2 aimPos) {
    auto node = game::services().makeObject("Scenes/items/throwable");
    // This raw pointer stays usable after the node is moved into the stage, which then owns it.
    auto* copy = dynamic_cast<eng::Node2D*>(node.get());
    if (!copy) return nullptr;
    copy->set_name("thrown");
    if (auto* t = dynamic_cast<game::ThrowableApi*>(copy)) {
        t->makeSound(pk.makeSound());
        // Copies that fly on past the mark are flagged here, and stepThrown reads the flag back to
        // choose hitWall() over a plain free.
        t->hitWalls(pk.dontStop());
        t->setTexture(pk.throwTex());
        if (pk.collidable()) t->makeCollidable();
    }
    copy->set_position(fromPos);
    host_.stage().add_child(std::move(node));
    if (host_.playerBody()->is_inside_tree()) {
        copy->look_at(aimPos);
        // The quarter turn is added to the heading from look_at. stepHoming adds the same one, so
        // a copy does not jump in angle when homing takes over.
        copy->set_rotation(copy->get_rotation() + eng::PI / 2.0);
    }
    return copy;
}

// A homing copy goes for the live, awake monsters near the player.
void HeldItems::aimHomingAt(PickupApi& pk, eng::Vec2 aimPos) {
    // The target list, the blend start and the clock belong to HeldItems and not to a record, so
    // each throw starts them afresh, even one that does not home.
    homingTargets_.clear();
    prevHomingTarget_ = aimPos;
    homingTime_ = 0;
    if (!pk.homing()) return;
    eng::Vec2 from = host_.playerBody()->get_position();
    for (auto& r : host_.getMonsters()) {
        game::MonsterApi* m = api<game::MonsterApi>(r);
        auto* mn = dynamic_cast<eng::Node2D*>(r.get());
        // Targets keep the order of getMonsters(), not the order of distance, and stepHoming works
        // through them from the front. A monster exactly 500 units away is left out.
        if (m && mn && m->active() && !m->dead() && mn->get_position().distance_to(from) < kHomingReach)
            homingTargets_.push_back(r);
    }
}

// The last one thrown: aiming ends and the slot empties.
void HeldItems::endAimAfterLast() {
    // Does the work of exitAimMode except that the item overlay is hidden, not shown, as none are
    // left to throw. The reference in the slot is cleared later, at landing.
    aimMode_ = false;
    host_.getPlayerNode()->exitAimMode();
    host_.showOverlay(Part::Throw, false);
    host_.showOverlay(Part::Cancel, false);
    host_.showOverlay(Part::Item, false);
    host_.showOverlay(Part::ActionButton, actionBtnShown_);
}

void HeldItems::throwInPlace() {
    // Comes before emptySlot because it shows the item overlay again; the other way round, an
    // empty slot would be left on screen.
    exitAimMode();
    game::PlayerApi* p = host_.getPlayerNode();
    PickupApi* pk = pickupOf(currentItem_);
    if (!p || !pk) return;
    auto node = game::services().makeObject(pk->itemId() == 12 ? "Scenes/gattlinggun" : "Scenes/beamtrapplayer");
    if (auto* t = dynamic_cast<eng::Node2D*>(node.get())) {
        eng::Node2D& body = *host_.playerBody();
        t->set_name("beams");
        t->set_position(markOr(host_, p->itemDropPoint()));
        auto* tu = dynamic_cast<game::TurretApi*>(t);
        if (tu) {
            tu->playerActivated(true);
            tu->rotates(false);
            tu->pans(false);
            tu->unactivate();
        }
        if (tu) tu->hidePicture();
        t->look_at(body.get_global_position());
        // Half a turn after facing the player, so the placed trap points away from him.
        t->set_rotation(t->get_rotation() + eng::PI);
        if (tu) tu->playDrop();
        addUnder(host_, "abovecontainer", std::move(node));
        host_.addItem(t);
    }
    game::services().playSound("thud");
    emptySlot();
}

void HeldItems::dropItem() {
    game::PlayerApi* p = host_.getPlayerNode();
    if (!p || p->is_dead()) return;
    PickupApi* pk = pickupOf(currentItem_);
    // With an empty hand, dropping takes up the waiting pickup instead. The buffer is cleared
    // first, so the same node is not both held and waiting.
    if (!pk) {
        if (eng::Node2D* b = bufferedItem_.get()) {
            bufferedItem_.reset();
            pickedUpItem(b);
        }
        return;
    }
    game::services().playSound("thud");
    eng::Vec2 zoom = cam::defaultZoom(host_.cameraNode());
    eng::Vec2 at = markOr(host_, host_.getPlayerNode()->itemPoint(zoom.x > 1.1));
    if (eng::Node2D* dropped = host_.genItem(pk->itemId(), at)) {
        // The new pickup takes over what is left of the stack: dropping an item with a count of 2
        // leaves a pickup with a count of 2. This has to precede emptySlot, which queues the
        // source of pk to be freed.
        if (auto* dk = api<PickupApi>(dropped)) dk->count(pk->count());
        dropped->set_scale(zoom);
    }
    emptySlot();
}

// ---- landing -----------------------------------------------------------------------

void HeldItems::throwItemFinished(int thrownAs, bool fromHeld) {
    game::PlayerApi* p = host_.getPlayerNode();
    if (!p || p->is_dead()) return;
    PickupApi* pk = pickupOf(currentItem_);
    if (!pk) return;
    // A copy that lands after its own item left the slot (the magic dagger)
    // takes the effect of the item it was thrown as, not of a later pickup,
    // and leaves that pickup in the slot.
    int id = fromHeld || thrownAs < 0 ? pk->itemId() : thrownAs;
    eng::Vec2 at = aimPoint();
    // Ids without a case, such as 5 and 8, have no landing effect of their own here.
    switch (id) {
        case 0: landSmoke(at); break;
        case 1: landFlashbang(at); break;
        case 4: host_.explode(at); break;
        case 10: placePlayerFlameThrower(); break;
        case 99: landSnail(at); break;
        default: break;
    }
    // The slot empties at landing and not at the throw, so the id and count could still be read
    // above. While some are left the item stays held.
    if (fromHeld && pk->count() < 1) emptySlot();
}

void HeldItems::landSmoke(eng::Vec2 at) {
    cam::shake(host_.cameraNode(), 0.3, 20, 20, false);
    if (eng::Node2D* s = calls::createPooled("createSmoke", &host_.stage())) {
        s->set_position(at);
        EffectRecord e;
        e.time = 20;
        e.remove = 10;
        e.shader = s;
        // The player's own cloud hides him; the token stops this start only,
        // not the pool's next use of the node.
        if (auto* c = api<game::CloudApi>(s)) {
            c->player(host_.playerBody());
            c->start();
            e.token = c->startToken();
        } else if (auto* st = api<game::StartableApi>(s)) {
            st->start();
        }
        host_.addEffect(e);
    }
    game::services().playSound("smoke");
}

void HeldItems::landFlashbang(eng::Vec2 at) {
    eng::Node* cam = host_.cameraNode();
    cam::shake(cam, 0.3, 20, 20, false);
    if (eng::Node2D* r = calls::createPooled("createFlashbang", &host_.stage())) {
        r->set_position(at);
        r->z_index = 11;
        r->visible = true;
        r->set_name("ripple");
        if (auto* fr = api<game::FlashRippleApi>(r)) fr->active(true);
        EffectRecord e;
        e.time = 10;
        e.remove = 100;
        e.particle = r;
        host_.addEffect(e);
    }
    game::services().playSound("smoke");
    host_.makeDustCloud(at);
    cam::shake(cam, 10, 40, 3);
}

void HeldItems::landSnail(eng::Vec2 at) {
    auto corpse = game::services().makeObject("Scenes/snailCorpse");
    if (!corpse) return;
    if (auto* c = dynamic_cast<eng::Node2D*>(corpse.get())) {
        c->set_position(at);
        c->set_rotation(game::services().rng(game::Stream::Gameplay).randf_range(0.0, eng::TAU));
    }
    // corpse is empty after the move, so the splatter is looked up through the returned pointer.
    eng::Node* raw = addUnder(host_, "container", std::move(corpse));
    if (auto* sp = game::splatterOf(raw)) {
        sp->noDirection(true);
        sp->splatter();
    }
}

void HeldItems::placePlayerFlameThrower() {
    if (!host_.getPlayerNode()) return;
    eng::Node2D& body = *host_.playerBody();
    eng::Vec2 at = aimPoint();
    if (auto node = game::services().makeObject("Scenes/rotatingflame")) {
        auto* f = dynamic_cast<eng::Node2D*>(node.get());
        if (f) {
            f->set_name("beams");
            f->set_position(at);
        }
        eng::Node* raw = addUnder(host_, "abovecontainer", std::move(node));
        if (auto* st = dynamic_cast<game::StartableApi*>(raw)) st->start();
        if (f) {
            // f still points at the node, now owned by its layer. It is turned once it has been
            // added.
            f->look_at(body.get_global_position());
            f->set_rotation(f->get_rotation() - eng::PI / 2.0);
            if (auto* tu = dynamic_cast<game::TurretApi*>(f)) tu->playDrop();
            host_.addItem(f);
        }
    }
    game::services().playSound("thud");
    host_.makeDustCloud(at);
    cam::shake(host_.cameraNode(), 0.3, 20, 20, false);
}

// ---- flight ------------------------------------------------------------------------

void HeldItems::step(double delta) {
    // Trails are stepped even with nothing in flight, so the last ones can finish fading. A trail
    // left in this step is aged in it too: at 1/60 s its first alpha is 4 x (0.25 - 0.0167), about
    // 0.93.
    if (!thrown_.empty()) stepThrown(delta);
    stepTrails(delta);
}

void HeldItems::stepThrown(double delta) {
    homingTime_ += delta;
    std::vector<size_t> done;
    for (size_t i = 0; i < thrown_.size(); ++i) {
        // This reference holds only while thrown_ does not grow, so nothing called from this loop
        // may call launch().
        ThrownRecord& rec = thrown_[i];
        eng::Node2D* item = rec.item.get();
        if (!item) continue;
        // Lands once the rest of the way is shorter than this step's travel; moving on would carry
        // the copy past its destination and make it swing back and forth.
        if (!rec.homing && item->get_position().distance_to(rec.destination) < kThrowSpeed * delta) {
            if (item->is_inside_tree()) {
                auto* copy = dynamic_cast<game::ThrowableApi*>(item);
                if (copy && copy->hitWalls())
                    copy->hitWall();
                else
                    item->queue_free();
            }
            done.push_back(i);
            throwItemFinished(rec.itemId, landsFromHeld(rec));
            continue;
        }
        if (rec.homing) {
            if (stepHoming(rec, delta)) {
                done.push_back(i);
                throwItemFinished(rec.itemId, landsFromHeld(rec));
                continue;
            }
        } else {
            eng::Vec2 dir = (rec.destination - item->get_position()).normalized();
            item->set_position(item->get_position() + dir * (kThrowSpeed * delta));
        }
        leaveTrail(*item);
    }
    // Erased from the back so the earlier indices stay right: with 0 and 2 done, removing 0 first
    // would turn the old 2 into 1.
    for (auto it = done.rbegin(); it != done.rend(); ++it) thrown_.erase(thrown_.begin() + long(*it));
}

bool HeldItems::stepHoming(ThrownRecord& rec, double delta) {
    eng::Node2D* item = rec.item.get();
    auto* copy = dynamic_cast<game::ThrowableApi*>(item);
    // Drop the dead targets at the front, spinning a moment at each.
    while (!homingTargets_.empty() && !homingTargets_.front()) homingTargets_.erase(homingTargets_.begin());
    // No targets left ends the flight; returning true makes stepThrown land the copy and drop its
    // record.
    if (homingTargets_.empty()) {
        if (item->is_inside_tree()) item->queue_free();
        return true;
    }
    auto* first = dynamic_cast<eng::Node2D*>(homingTargets_.front().get());
    game::MonsterApi* fm = api<game::MonsterApi>(homingTargets_.front());
    bool firstDead = fm && fm->dead();
    // The spin starts only over a target that is already dead and less than 10 units away. Until
    // then the copy keeps chasing the front target, dead or alive.
    if (copy && !copy->rotating() && firstDead && first && first->get_position().distance_to(item->get_position()) < 10.0) {
        copy->rotating(true);
        copy->rotationTime(0.2);
    }
    if (copy && copy->rotating()) {
        // 5 pi a second over the 0.2 s spin makes half a turn.
        item->set_rotation(item->get_rotation() + 5.0 * eng::PI * delta);
        copy->rotationTime(copy->rotationTime() - delta);
        if (eng::timeUp(copy->rotationTime())) {
            copy->rotating(false);
            while (!homingTargets_.empty()) {
                game::MonsterApi* m = api<game::MonsterApi>(homingTargets_.front());
                auto* t = dynamic_cast<eng::Node2D*>(homingTargets_.front().get());
                if (!m || !m->dead() || !t) break;
                // The next chase blends from the last dead target's place. The loop clears every
                // dead target at the front and stops at the first live one, taking 0.2 s off the
                // blend clock for each removed.
                prevHomingTarget_ = t->get_position();
                homingTargets_.erase(homingTargets_.begin());
                homingTime_ -= 0.2;
            }
        }
    } else if (first) {
        // The aim slides from the previous target to the current one: at 0.1 s on the clock the
        // weight is 0.2, at 0.5 s it is 1.
        eng::Vec2 aim = prevHomingTarget_.lerp(first->get_position(), 2.0 * homingTime_);
        // Covers a share of the remaining distance, not a fixed length: a third of it at 1/60 s. A
        // homing copy is thus fast when far off and slow when near, and kThrowSpeed plays no part.
        item->set_position(item->get_position().lerp(aim, 20.0 * delta));
        item->look_at(aim);
        item->set_rotation(item->get_rotation() + eng::PI / 2.0);
    }
    return false;
}

// A fading copy marks the path.
void HeldItems::leaveTrail(const eng::Node2D& item) {
    auto trail = std::make_unique<TrailCopy>();
    if (auto* t = dynamic_cast<const game::ThrowableApi*>(&item)) trail->texture = t->texture();
    trail->set_rotation(item.get_rotation());
    trail->set_position(item.get_position());
    trail->modulate = eng::Color{1, 2, 1, 1};
    trails_.emplace_back(host_.stage().add_child(std::move(trail)));
}

void HeldItems::stepTrails(double delta) {
    for (auto it = trails_.begin(); it != trails_.end();) {
        // A trail whose node has already gone is dropped from the list without further work.
        auto* t = dynamic_cast<TrailCopy*>(it->get());
        if (!t) {
            it = trails_.erase(it);
            continue;
        }
        t->left -= delta;
        bool gone = eng::timeUp(t->left);
        t->modulate = eng::Color{1, 2, 1, gone ? 0.0f : float(kTrailFade * t->left)};
        if (gone) {
            t->queue_free();
            it = trails_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lvl
