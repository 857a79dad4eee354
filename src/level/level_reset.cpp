// Souls, save points and the level reset.
#include <algorithm>

#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "game/services.hpp"
#include "game/effect_api.hpp"
#include "game/monster_api.hpp"
#include "game/object_api.hpp"
#include "game/prop_api.hpp"
#include "game/trap_api.hpp"
#include "level/camera_calls.hpp"
#include "level/end_gate.hpp"
#include "level/level.hpp"
#include "level/level_calls.hpp"
#include "level/level_impl.hpp"
#include "level/room_door.hpp"
#include "level/save_point.hpp"
#include "level/start_gate.hpp"
#include "level/tracks.hpp"

namespace lvl {

namespace {
bool listed(const NodeList& l, const eng::Node* n) {
    return std::any_of(l.begin(), l.end(), [n](const eng::NodeRef<eng::Node>& r) { return r.get() == n; });
}
void addOnce(NodeList& l, eng::Node* n) {
    if (!listed(l, n)) l.emplace_back(n);
}
}  // namespace

// ---- souls --------------------------------------------------------------------------

void Level::addSouls(int count, eng::Vec2 location, int maxSouls, eng::Vec2 soulScale) {
    int n = std::min(count, maxSouls);
    for (int i = 0; i < n; ++i) {
        eng::Node2D* s = calls::createPooled("createSoul", this);
        if (!s) return;
        s->set_name("soul");
        s->position = location;
        s->scale = soulScale;
        if (auto* so = dynamic_cast<SoulApi*>(s)) {
            so->reset();  // turns the sigh back on
            so->playSound(i < 2);
        }
    }
}

void Level::removeSoul(eng::Node* soul) {
    souls.erase(std::remove_if(souls.begin(), souls.end(), [soul](const auto& r) { return r.get() == soul; }),
                souls.end());
}

// ---- save points ----------------------------------------------------------------------

void Level::enterSavePoint(SavePoint* tub, bool save) {
    if (!tub) return;
    exitingSavePoint = false;
    currentSavePoint = tub;
    tub->enterHotTub();
    inSaveSpot = true;
    if (save) saveSpot();
    for (auto& t : saveSpotTraps)
        if (auto* r = api<Resettable>(t)) r->reset();
    if (game::PlayerApi* p = getPlayerNode()) {
        p->cancelDash();
        player->set_global_position(tub->get_global_position());
        p->turnOffAfterimages();
        p->becomeNothing();
        if (eng::Node* a = get_node("audio")) audioDB = track::volumeDb(a);
        savedSlowDrainSanity = p->slowDrainSanity();
        p->slowDrainSanity(false);
    }
    showOverlay(Part::Joystick, false);
}

void Level::exitSavePoint() {
    if (!inSaveSpot) return;
    exitingSavePoint = true;
    inSaveSpot = false;
    game::PlayerApi* p = getPlayerNode();
    if (p) p->becomeSomething();
    if (SavePoint* tub = currentSavePoint.get()) tub->exitHotTub();
    if (p) p->slowDrainSanity(savedSlowDrainSanity);
}

void Level::saveSpot() {
    eng::log_line("------SAVE_-----");
    for (auto& r : monsters)
        if (auto* m = api<MonsterApi>(r)) {
            if (m->dead()) addOnce(deadMonsters, r.get());
            if (m->active()) addOnce(activeMonsters, r.get());
        }
    for (auto& r : doors)
        if (auto* d = dynamic_cast<RoomDoor*>(r.get())) {
            if (d->opened) addOnce(openedDoors, d);
            if (!d->locked()) addOnce(unlockedDoors, d);
            d->ogMonsterCount = d->monsterCount;
        }
    for (auto& r : playerTraps)
        if (auto* t = api<TrapApi>(r); t && t->active()) addOnce(activeTraps, r.get());
    if (eng::Node2D* body = player.get()) playerSavedRot = body->rotation;
    cameraSavedVertical = cam::vertical(camera.get());
    cameraSavedZoom = cam::zoom(camera.get());
    cameraSavedDefZoom = cam::defaultZoom(camera.get());
    ogCurrentRoomMonsters = currentRoomMonsters;
    ogTotalLevelMonsters = totalLeveLMonsters;
    if (EndGate* e = endGate.get()) endOpened = e->isOpen();
}

// ---- reset -----------------------------------------------------------------------------

void Level::reset() {
    if (impl_->resetQueued) return;
    eng::SceneTree* tree = get_tree();
    if (!tree) {
        resetDeferred();
        return;
    }
    impl_->resetQueued = true;
    eng::NodeRef<Level> self(this);
    tree->call_deferred([self]() {
        if (Level* l = self.get()) {
            l->impl_->resetQueued = false;
            l->resetDeferred();
        }
    });
}

void Level::resetDeferred() {
    eng::Node* cam = camera.get();
    game::PlayerApi* p = getPlayerNode();
    state::GameState& g = game::services().game();

    // What play made goes; explosions and clouds stop.
    for (auto& r : destroyOnReset)
        if (eng::Node* n = r.get()) {
            if (auto* rs = api<Resettable>(n)) rs->reset();
            n->queue_free();
        }
    destroyOnReset.clear();
    for (auto& r : explosions)
        if (auto* e = api<ExplosionApi>(r)) e->kill();
    for (NodeList* pool : {&smokePool, &gasPool})
        for (auto& r : *pool)
            if (auto* s = api<StoppableApi>(r)) s->stop();
    explosions.clear();

    // Music, camera and the run's counters back to the start.
    fadeInStealth = fadeOutStealth = 0;
    if (eng::Node2D* gr = grain.get(); gr && gr->material) gr->material->set("windStr", 0.5);
    cam::setSmoothing(cam, false);
    cam::setAnimating(cam, false);
    cam::setDefaultZoom(cam, defaultCameraZoom);
    cam::setZoom(cam, defaultCameraZoom);
    g.comboCount = 0;
    g.endingSanity = 0;
    g.levelTime = 0;
    g.stopMusic = false;

    // The counts, the tint and the souls; every sound stops.
    inSaveSpot = false;
    resetCount += 1;
    currentRoomMonsters = ogCurrentRoomMonsters;
    totalLeveLMonsters = ogTotalLevelMonsters;
    modulate = eng::Color{};
    gameoverScreen = IDLE;
    for (auto& r : souls)
        if (eng::Node* s = r.get()) {
            if (auto* so = api<SoulApi>(s)) so->dead(true);
            if (auto* s2 = dynamic_cast<eng::Node2D*>(s)) s2->visible = false;
        }
    track::stop(get_node("audio"));
    if (eng::Node* st = get_node("stealth")) track::stop(st);
    game::services().stopSoundPlayers();

    // A prisoner who was freed hides again.
    if (prisoner && placedPrisoner && resetCount > 1)
        if (auto* c = api<CharacterApi>(prisoner)) c->hidePrisoner();
    cam::setSmoothing(cam, false);

    // Items back as generated.
    for (auto& r : items)
        if (eng::Node* n = r.get()) n->queue_free();
    items.clear();
    for (const auto& rec : state.items) genItem(rec.type, rec.position);

    // Timed effects and the drone stop; aiming ends.
    for (auto& e : effects) {
        if (auto* s = api<StoppableApi>(e.particle.get())) s->stop();
        if (auto* c = api<game::CloudApi>(e.shader.get()))
            c->stopToken(e.token);
        else if (auto* s = api<StoppableApi>(e.shader.get()))
            s->stop();
    }
    if (auto* d = api<game::DroneApi>(get_node("drone"))) d->unactivate();
    aimMode = false;
    if (p) p->exitAimMode();
    for (Part n : {Part::ActionButton, Part::Item, Part::ExitTalk, Part::Portrait, Part::Throw, Part::Cancel, Part::Choice1, Part::Choice2})
        showOverlay(n, false);

    // The music again; every countdown, door, item and switch forgotten.
    track::play(get_node("music"));
    pausedTime = victoryScreen = winScreen = IDLE;
    currentDoor.reset();
    currentDoorOpened.reset();
    queueByDoor.reset();
    currentItem.reset();
    bufferedItem.reset();
    effects.clear();
    currentSwitch.reset();
    untripTrap.reset();
    untripTime = IDLE;

    // The overlay as at the start.
    showOverlay(Part::DeathScreen, false);
    for (Part n : {Part::Sanity, Part::SanityRed, Part::SanityOuter, Part::Hourglass, Part::SanityLabel, Part::Pause})
        showOverlay(n, true);
    showOverlay(Part::Fps, g.debug);
    for (Part n : {Part::Msg, Part::Dots, Part::DeathLine, Part::DeathTitle}) showOverlay(n, false);

    // The spawn room's character and the end gate.
    if (auto* c = api<CharacterApi>(prisoner)) c->reset();
    if (EndGate* e = endGate.get())
        if (!endOpened) e->reset();

    // Doors: closed and covered again unless open at the save point.
    for (auto& r : doors)
        if (auto* d = dynamic_cast<RoomDoor*>(r.get()))
            if (!listed(openedDoors, d)) {
                eng::log_line("resetting door");
                d->reset();
            }
    for (auto& r : unlockedDoors)
        if (auto* d = dynamic_cast<RoomDoor*>(r.get())) d->unlock(false);

    // Monsters, critters, traps, switches, boxes.
    for (auto& r : monsters)
        if (auto* m = api<MonsterApi>(r); m && !listed(deadMonsters, r.get())) m->reset();
    for (auto& r : activeMonsters)
        if (auto* m = api<MonsterApi>(r)) m->activate();
    for (NodeList* l : {&rats, &traps, &switches, &boxes})
        for (auto& r : *l)
            if (auto* rs = api<Resettable>(r)) rs->reset();
    for (auto& r : playerTraps)
        if (!listed(activeTraps, r.get()))
            if (auto* rs = api<Resettable>(r)) rs->reset();

    // The overlay, then the player at his start.
    if (auto* o = overlay()) o->reset();
    if (eng::Node2D* body = player.get()) {
        body->position = state.player_pos;
        body->rotation = state.player_rot;
    }
    cam::align(cam);
    cam::setSmoothing(cam, true);
    if (p) p->reset();

    // Monsters awake at the save point drain sanity again; a gate that woke them wakes them again.
    bool awake = std::any_of(activeMonsters.begin(), activeMonsters.end(), [](const auto& r) {
        MonsterApi* m = api<MonsterApi>(r);
        return m && m->isEnemy() && !m->dead();
    });
    if (awake && p) p->slowDrainSanity(true);
    if (StartGate* sg = startGate())
        if (sg->activateMonsters && sg->ended) activateMonsters();

    // The remark for a restart, and the specter tutorial's greeting again.
    const std::string cause = game::causeKey(impl_->deathCause);
    calls::emitEvent("restart", std::to_string(resetCount - 1),
                  cause.empty() ? std::nullopt : std::optional<std::string>(cause));
    impl_->deathCause = game::Kill::Cause::None;
    if (game::services().getChapter() == "specterTutorial" && prisoner && resetCount > 1) {
        if (auto* c = api<CharacterApi>(prisoner)) c->hello();
        eng::log_line("RESET COUNT " + std::to_string(resetCount));
    }

    // A room already cleared opens the exit.
    if (currentRoomMonsters == 0)
        if (EndGate* e = endGate.get()) {
            eng::log_line("OPEN END 1");
            e->open(false);
        }

    // Back into the tub, without a new snapshot.
    if (SavePoint* tub = currentSavePoint.get()) {
        if (eng::Node2D* body = player.get()) {
            body->set_global_position(tub->get_global_position());
            body->rotation = playerSavedRot;
        }
        cam::setVertical(cam, cameraSavedVertical);
        cam::setDefaultZoom(cam, cameraSavedDefZoom);
        cam::setZoom(cam, cameraSavedZoom);
        cam::align(cam);
        cam::startIncTimer(cam);
        enterSavePoint(tub, false);
    }

    // Hard reload: the scene is built anew and what was restored goes with
    // it. The reload may free this level at once, so it is the last step.
    if (hardReload || game::services().propBool(state::Key::hardReload).value_or(false))
        if (eng::SceneTree* tree = get_tree()) tree->reload_current_scene();
}

}  // namespace lvl
