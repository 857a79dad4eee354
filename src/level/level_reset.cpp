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

// ---- souls --------------------------------------------------------------------------

void Level::addSouls(int count, eng::Vec2 location, int maxSouls, eng::Vec2 soulScale) {
    // The smaller of the two counts wins: 5 asked for with a limit of 3 makes 3 souls. A zero or
    // negative result makes none, as the loop does not run.
    int n = std::min(count, maxSouls);
    for (int i = 0; i < n; ++i) {
        eng::Node2D* s = calls::createPooled("createSoul", this);
        // No node from the pool ends the whole batch; the souls placed before it stay.
        if (!s) return;
        s->set_name("soul");
        s->set_position(location);
        s->set_scale(soulScale);
        if (auto* so = dynamic_cast<SoulApi*>(s)) {
            so->reset();  // turns the sigh back on
            // Has to follow reset(), which would undo it. The argument is true for i = 0 and 1
            // only, so a batch of 100 does not sigh 100 times.
            so->playSound(i < 2);
        }
    }
}

void Level::removeSoul(eng::Node* soul) {
    // Drops the reference and leaves the node itself alone. A reference whose node is gone reads
    // as null, so passing null clears those entries.
    souls_.erase(std::remove_if(souls_.begin(), souls_.end(), [soul](const auto& r) { return r.get() == soul; }),
                souls_.end());
}

// ---- save points ----------------------------------------------------------------------

void Level::enterSavePoint(SavePoint* tub, bool save) {
    if (!tub) return;
    exitingSavePoint_ = false;
    currentSavePoint_ = tub;
    tub->enterHotTub();
    inSaveSpot_ = true;
    // The snapshot is taken before the traps are reset and the player is moved and changed below,
    // so it holds the state from before those steps. resetDeferred() passes false, since saving
    // there would overwrite the snapshot it has just restored from.
    if (save) saveSpot();
    for (auto& t : rooms_.saveSpotTraps())
        if (auto* r = api<Resettable>(t)) r->reset();
    if (game::PlayerApi* p = getPlayerNode()) {
        p->cancelDash();
        player_->set_global_position(tub->get_global_position());
        p->turnOffAfterimages();
        p->becomeNothing();
        if (eng::Node* a = get_node("audio")) audioDB_ = track::volumeDb(a);
        // Read before the next line switches it off; exitSavePoint() gives it back. After a reset,
        // wakeAfterReset() has already run, so a drain it turned on is what gets remembered.
        savedSlowDrainSanity_ = p->slowDrainSanity();
        p->slowDrainSanity(false);
    }
    showOverlay(Part::Joystick, false);
}

void Level::exitSavePoint() {
    if (!inSaveSpot_) return;
    exitingSavePoint_ = true;
    inSaveSpot_ = false;
    game::PlayerApi* p = getPlayerNode();
    if (p) p->becomeSomething();
    // The reference is kept on leaving, because resetDeferred() uses it to put the player back
    // into this tub.
    if (SavePoint* tub = currentSavePoint_.get()) tub->exitHotTub();
    if (p) p->slowDrainSanity(savedSlowDrainSanity_);
}

void Level::saveSpot() {
    eng::log_line("------SAVE_-----");
    EndGate* e = endGate_.get();
    // With the end gate gone, the answer from the previous snapshot is carried over.
    snapshot_.take(rooms_, player_.get(), camera_.get(), e ? e->isOpen() : snapshot_.endOpened());
    rooms_.keepCounts();
}

// ---- reset -----------------------------------------------------------------------------

void Level::reset() {
    // Several requests made before the deferred call runs become one reset.
    if (impl_->resetQueued) return;
    eng::SceneTree* tree = get_tree();
    if (!tree) {
        resetDeferred();
        return;
    }
    impl_->resetQueued = true;
    // The lambda holds a node reference, not a bare pointer: if the level is freed before the call
    // comes, get() gives null and nothing runs.
    eng::NodeRef<Level> self(this);
    tree->call_deferred([self]() {
        if (Level* l = self.get()) {
            // Cleared before the work starts, so a reset asked for while resetDeferred() runs is
            // queued and not dropped.
            l->impl_->resetQueued = false;
            l->resetDeferred();
        }
    });
}

void Level::resetDeferred() {
    freeMadeDuringPlay();
    resetMusicAndCamera();
    resetCountsTintAndSouls();
    resetItemsAndEffects();
    forgetCountdownsAndReports();
    resetOverlayParts();
    if (auto* c = api<CharacterApi>(prisoner_)) c->reset();
    if (EndGate* e = endGate_.get())
        if (!snapshot_.endOpened()) e->reset();
    snapshot_.restoreDoors(rooms_);
    snapshot_.restoreMonsters(rooms_);
    snapshot_.restoreTraps(rooms_);
    putPlayerAtStart();
    wakeAfterReset();
    remarkOnRestart();
    // A room already cleared opens the exit.
    if (rooms_.currentRoomMonsters() == 0)
        if (EndGate* e = endGate_.get()) {
            eng::log_line("OPEN END 1");
            e->open(false);
        }
    // Back into the tub, without a new snapshot.
    if (SavePoint* tub = currentSavePoint_.get()) {
        // putPlayerAtStart() has already moved the player to the level's start, so the tub's
        // position must be applied after it to win.
        snapshot_.putBack(player_.get(), camera_.get(), tub->get_global_position());
        enterSavePoint(tub, false);
    }
    // Hard reload: the scene is built anew and what was restored goes with
    // it. The reload may free this level at once, so it is the last step.
    if (hardReload_ || game::services().propBool(state::Key::hardReload).value_or(false))
        if (eng::SceneTree* tree = get_tree()) tree->reload_current_scene();
}

// What play made goes; explosions and clouds stop.
void Level::freeMadeDuringPlay() {
    rooms_.freeMadeDuringPlay();
    for (NodeList* pool : {&smokePool_, &gasPool_})
        for (auto& r : *pool)
            if (auto* s = api<StoppableApi>(r)) s->stop();
}

// Music, camera and the run's counters back to the start.
void Level::resetMusicAndCamera() {
    eng::Node* cam = camera_.get();
    state::GameState& g = game::services().game();
    // stepMusic() treats zero as run out, so no chase fade carries on into the new run.
    fadeInStealth_ = fadeOutStealth_ = 0;
    if (eng::Node2D* gr = grain_.get(); gr && gr->material) gr->material->set("windStr", 0.5);
    cam::setSmoothing(cam, false);
    cam::setAnimating(cam, false);
    // Both values go back, because the boss death and the death screen change the default zoom
    // together with the live one.
    cam::setDefaultZoom(cam, defaultCameraZoom_);
    cam::setZoom(cam, defaultCameraZoom_);
    g.comboCount = 0;
    g.endingSanity = 0;
    g.levelTime = 0;
    g.stopMusic = false;
}

// The counts, the tint and the souls; every sound stops; a prisoner who was
// freed hides again.
void Level::resetCountsTintAndSouls() {
    inSaveSpot_ = false;
    // The first reset makes this 1, and the tests for more than 1 here and in remarkOnRestart()
    // skip that one.
    resetCount_ += 1;
    rooms_.restoreCounts();
    modulate = eng::Color{};
    // Without this, stepDeathScreen() would turn the world red again on the next step.
    clocks_.stopDeath();
    for (auto& r : souls_)
        if (eng::Node* s = r.get()) {
            if (auto* so = api<SoulApi>(s)) so->dead(true);
            if (auto* s2 = dynamic_cast<eng::Node2D*>(s)) s2->visible = false;
        }
    track::stop(get_node("audio"));
    if (eng::Node* st = get_node("stealth")) track::stop(st);
    game::services().stopSoundPlayers();
    if (prisoner_ && placedPrisoner_ && resetCount_ > 1)
        if (auto* c = api<CharacterApi>(prisoner_)) c->hidePrisoner();
    cam::setSmoothing(camera_.get(), false);
}

// Items back as generated; timed effects and the drone stop; aiming ends.
void Level::resetItemsAndEffects() {
    for (auto& r : rooms_.items())
        if (eng::Node* n = r.get()) n->queue_free();
    // queue_free() only marks the nodes, so the list is emptied by hand before genItem() runs for
    // each recorded item.
    rooms_.items().clear();
    for (const auto& rec : state_.items) genItem(rec.type, rec.position);
    for (auto& e : effects_) {
        if (auto* s = api<StoppableApi>(e.particle.get())) s->stop();
        // A cloud is stopped through this effect's token, another shader through plain stop(). The
        // list itself is emptied later, in forgetCountdownsAndReports().
        if (auto* c = api<game::CloudApi>(e.shader.get()))
            c->stopToken(e.token);
        else if (auto* s = api<StoppableApi>(e.shader.get()))
            s->stop();
    }
    if (auto* d = api<game::DroneApi>(get_node("drone"))) d->unactivate();
    held_.stopAiming();
    if (game::PlayerApi* p = getPlayerNode()) p->exitAimMode();
    for (Part n : {Part::ActionButton, Part::Item, Part::ExitTalk, Part::Portrait, Part::Throw, Part::Cancel, Part::Choice1, Part::Choice2})
        showOverlay(n, false);
}

// The music again; every countdown, door, item and switch forgotten.
void Level::forgetCountdownsAndReports() {
    track::play(get_node("music"));
    clocks_.stopHitStop();
    clocks_.stopVictory();
    clocks_.stopEnd();
    currentDoor_.reset();
    currentDoorOpened_.reset();
    // A door report still waiting here would be replayed by the next physics step.
    queueByDoor_.reset();
    held_.clear();
    effects_.clear();
    currentSwitch_.reset();
    untripTrap_.reset();
    clocks_.stopUntrip();
}

// The overlay as at the start.
void Level::resetOverlayParts() {
    showOverlay(Part::DeathScreen, false);
    for (Part n : {Part::Sanity, Part::SanityRed, Part::SanityOuter, Part::Hourglass, Part::SanityLabel, Part::Pause})
        showOverlay(n, true);
    showOverlay(Part::Fps, game::services().game().debug);
    for (Part n : {Part::Msg, Part::Dots, Part::DeathLine, Part::DeathTitle}) showOverlay(n, false);
}

// The overlay, then the player at his start.
void Level::putPlayerAtStart() {
    eng::Node* cam = camera_.get();
    if (auto* o = overlay()) o->reset();
    if (eng::Node2D* body = player_.get()) {
        body->set_position(state_.player_pos);
        body->set_rotation(state_.player_rot);
    }
    // The camera is aligned after the body has moved and while smoothing is still off, so it jumps
    // to the start instead of gliding there.
    cam::align(cam);
    cam::setSmoothing(cam, true);
    if (game::PlayerApi* p = getPlayerNode()) p->reset();
}

// Monsters awake at the save point drain sanity again; a gate that woke them wakes them again.
void Level::wakeAfterReset() {
    game::PlayerApi* p = getPlayerNode();
    if (snapshot_.enemyAwake() && p) p->slowDrainSanity(true);
    if (StartGate* sg = startGate())
        if (sg->activateMonsters && sg->ended) activateMonsters();
}

// The remark for a restart, and the specter tutorial's greeting again.
void Level::remarkOnRestart() {
    const std::string cause = game::causeKey(impl_->deathCause);
    // The event carries the count less one: the third reset reports "2". The cause must be read
    // before it is set to None below, and an empty one is sent as no value.
    calls::emitEvent("restart", std::to_string(resetCount_ - 1),
                  cause.empty() ? std::nullopt : std::optional<std::string>(cause));
    impl_->deathCause = game::Kill::Cause::None;
    if (game::services().getChapter() == "specterTutorial" && prisoner_ && resetCount_ > 1) {
        if (auto* c = api<CharacterApi>(prisoner_)) c->hello();
        eng::log_line("RESET COUNT " + std::to_string(resetCount_));
    }
}

}  // namespace lvl
