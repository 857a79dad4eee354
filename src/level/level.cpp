/*
 * Drives one level node from start-up to the scene change that ends it. _ready caches child nodes
 * by name, resets the per-level game state, then either hands over to proc or takes a hand-made
 * start, and finish starts sound and rain. end and playerCaught do not leave at once: they start
 * countdowns in clocks_, while leaveLevel and deathOutcome carry out the result. Many helpers look
 * up a node and quietly skip the work when it is absent. Leaving may free the level itself, so
 * those paths work from locals and services once the freeing has begun.
 */
#include "level/level.hpp"

#include <cmath>
#include <cstdio>

#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "game/services.hpp"
#include "game/ambience_api.hpp"
#include "game/effect_api.hpp"
#include "game/object_api.hpp"
#include "level/camera_calls.hpp"
#include "level/end_gate.hpp"
#include "level/level_calls.hpp"
#include "level/level_impl.hpp"
#include "level/room_door.hpp"
#include "level/save_point.hpp"
#include "level/start_gate.hpp"
#include "engine/exact_clock.hpp"
#include "level/tracks.hpp"

namespace lvl {

Level::Level() : eng::Node2D("level"), impl_(std::make_unique<Impl>()) {
    // The first flicker comes a few seconds in; later waits are longer.
    timeForNextFlicker_ = double(game::services().rng(game::Stream::Cosmetic).randi_range(0, 9));
}

// Defined in this file, where Impl is a complete type, as deleting it through the smart pointer
// requires.
Level::~Level() = default;

// ---- lookups ------------------------------------------------------------------------

void Level::seePlayer() const {
    // The interfaces are looked up once per player node: a cast across the
    // hierarchy costs more than the step can spare at every call.
    eng::Node2D* n = player_.get();
    uint64_t gen = n ? n->generation() : 0;
    // The address alone is not enough: a new node can be given the address of a freed one, so the
    // generation must match too.
    if (n == seenPlayer_ && gen == seenPlayerGen_) return;
    seenPlayer_ = n;
    seenPlayerGen_ = gen;
    // Both interfaces are refreshed together, and the one the node does not answer becomes null.
    // Callers use that to tell a level player from a hub player.
    playerApi_ = game::api<game::PlayerApi>(n);
    hubPlayerApi_ = game::api<game::HubPlayerApi>(n);
}

game::PlayerApi* Level::getPlayerNode() const {
    seePlayer();
    return playerApi_;
}

// The level player is asked first and the hub player second, as in the tint and freeze calls
// below.
eng::Node2D* Level::playerCamera() const {
    if (game::PlayerApi* p = getPlayerNode()) return p->camera();
    if (game::HubPlayerApi* h = hubPlayer()) return h->camera();
    return nullptr;
}

game::HubPlayerApi* Level::hubPlayer() const {
    seePlayer();
    return hubPlayerApi_;
}

EndGate* Level::endGate() const { return endGate_.get(); }
void Level::setEndGate(EndGate* gate) { endGate_ = gate; }
RoomDoor* Level::currentDoor() const { return currentDoor_.get(); }
RoomDoor* Level::queueByDoor() const { return queueByDoor_.get(); }
SavePoint* Level::currentSavePoint() const { return currentSavePoint_.get(); }

// Null for a hub player even though player_ is set. Code that wants the node of either kind reads
// player_ directly.
eng::Node2D* Level::playerBody() const { return getPlayerNode() ? player_.get() : nullptr; }

void Level::tintPlayerLight(eng::Color c) const {
    if (game::PlayerApi* p = getPlayerNode())
        p->tintLight(c.r, c.g, c.b);
    else if (game::HubPlayerApi* h = hubPlayer())
        h->tintLight(c.r, c.g, c.b);
}

void Level::freezePlayer(bool hideJoystick, bool x) {
    if (game::PlayerApi* p = getPlayerNode())
        p->freezeInput(hideJoystick, x);
    else if (game::HubPlayerApi* h = hubPlayer())
        h->freezeInput(hideJoystick, x);
}

// The hub player takes no second flag, so x has an effect only for a level player.
void Level::unfreezePlayer(bool forced, bool x) {
    if (game::PlayerApi* p = getPlayerNode())
        p->unfreezeInput(forced, x);
    else if (game::HubPlayerApi* h = hubPlayer())
        h->unfreezeInput(forced);
}

bool Level::isRegularWall(int tile) const { return theme_.isRegularWall(tile); }
bool Level::isRoundedCorner(int tile) const { return theme_.isRoundedCorner(tile); }

namespace {
int wallCellAt(const eng::Node2D* walls, eng::Vec2 world) {
    auto* m = dynamic_cast<const eng::TileMap*>(walls);
    // No tile map reads as -1, the same side of zero as an empty cell, so the callers need no
    // check of their own. Tile 0 counts as a wall tile.
    if (!m) return -1;
    eng::Vec2i c = m->global_to_map(world);
    return m->get_cell(c.x, c.y);
}
}  // namespace

bool Level::any_tile_at_pos(eng::Vec2 world) const {
    // wallMap_ is filled in _ready; when it is empty the map is looked up by name instead.
    const eng::Node2D* w = wallMap_.get() ? wallMap_.get() : get_node_as<eng::Node2D>("Walls");
    return wallCellAt(w, world) >= 0;
}
bool Level::door_tile_at_pos(eng::Vec2 world) const {
    const eng::Node2D* w = wallMap_.get() ? wallMap_.get() : get_node_as<eng::Node2D>("Walls");
    return theme_.isDoorTile(wallCellAt(w, world));
}

StartGate* Level::startGate() const {
    if (StartGate* g = beginning_.get()) return g;
    return get_node_as<StartGate>("beginning");
}

eng::Node2D* Level::layer(const std::string& name) const { return get_node_as<eng::Node2D>(name); }

eng::Node* Level::overlayNode() const { return get_node("static"); }

OverlayApi* Level::overlay() const { return api<OverlayApi>(overlayNode()); }
BossApi* Level::boss() const { return api<BossApi>(get_node("boss")); }
MotherArmControllerApi* Level::armController() const {
    return api<MotherArmControllerApi>(get_node("armController"));
}
eng::Node2D* Level::playerNode() const { return get_node_as<eng::Node2D>("Player"); }
eng::TileMap* Level::walls() const { return get_node_as<eng::TileMap>("Walls"); }
eng::Node2D* Level::floor() const { return layer("Floor"); }
eng::Node2D* Level::container() const { return layer("container"); }
eng::Node2D* Level::decos() const { return layer("decos"); }
eng::Node2D* Level::torchContainer() const { return layer("torchcontainer"); }
eng::AudioPlayer* Level::music() const { return get_node_as<eng::AudioPlayer>("music"); }
eng::AudioPlayer* Level::staticNoise() const { return get_node_as<eng::AudioPlayer>("staticNoise"); }
eng::AudioPlayer* Level::staticNoise2() const { return get_node_as<eng::AudioPlayer>("staticNoise2"); }

eng::Node* Level::spawnCharacter() const {
    // The first path that exists wins, so direct children come before those inside
    // abovecontainer2.
    for (const char* path : {"sknpc", "npc", "abovecontainer2/sknpc", "abovecontainer2/npc"})
        if (eng::Node* n = get_node(path)) return n;
    return nullptr;
}

eng::Node2D* Level::beginningWall() const {
    StartGate* g = startGate();
    return g ? g->wall() : nullptr;
}

eng::Node2D* Level::overlayPart(Part p) const {
    OverlayApi* o = overlay();
    return o ? o->levelPart(p) : nullptr;
}

void Level::showOverlay(Part p, bool on) const {
    if (eng::Node2D* n = overlayPart(p)) n->visible = on;
}

NodeList* Level::poolByName(const std::string& f) { return pools_.byField(f); }

static OverlayApi* overlayApi(const Level* l) { return l->overlay(); }

static void setParam(eng::Node* n, const std::string& key, std::variant<double, eng::Vec2, eng::Color> v) {
    auto* n2 = dynamic_cast<eng::Node2D*>(n);
    if (!n2) return;
    // A material is made only when the node has none. An existing one is changed in place, so any
    // other node sharing it changes as well.
    if (!n2->material) n2->material = std::make_shared<eng::Material>();
    n2->material->set(key, v);
}

// ---- start-up -------------------------------------------------------------------------

void Level::_ready() {
    eng::log_line("--- GETTING LEVEL READY ---");
    if (!chapterIfNull_.empty()) game::services().setChapterIfEmpty(chapterIfNull_);

    game::services().forgetCaches();
    // Opened as the scene itself (not added beside the loading screen): there
    // is no loader to leave with, or the level would free itself at once.
    if (eng::SceneTree* tree = get_tree(); tree && tree->current_scene() == this) levelHadLoader_ = false;
    // These values live in the shared game state and would carry over from the previous level if
    // they were not cleared here.
    state::GameState& g = game::services().game();
    g.comboCount = 0;
    g.endingSanity = 0;
    g.levelTime = 0;
    g.wallTileBloodPositions.clear();
    // A mute left over from an earlier scene must not silence this one.
    g.stopMusic = false;

    // These references have to be set before the rest of the method: the light tint, the fog size
    // and the player lookups below all read them.
    wallMap_ = get_node_as<eng::Node2D>("Walls");
    floorMap_ = get_node_as<eng::Node2D>("Floor");
    deathMap_ = get_node_as<eng::Node2D>("Death");
    fog_ = get_node_as<eng::Node2D>("Fog");
    rain_ = get_node_as<eng::Node2D>("rain");
    grain_ = get_node_as<eng::Node2D>("grain");
    player_ = get_node_as<eng::Node2D>("Player");

    if (eng::Node2D* f = fog_.get()) {
        setParam(f, "red", 0.0);
        setParam(f, "green", 0.0);
        setParam(f, "blue", 0.0);
    }
    if (lightColor_)
        tintPlayerLight(*lightColor_);

    exiting_ = false;
    g.lastLoadedScene = sceneName_;
    if (eng::Node2D* fl = floorMap_.get()) fl->z_index = -100;
    if (fog_) resizeFog(fogSize_);

    if (get_tree()) get_tree()->set_paused(false);
    if (game::PlayerApi* p = getPlayerNode()) {
        p->resetSanity(100);
        p->scaleVision(cam::defaultZoom(playerCamera()).x);
    }
    if (eng::Node2D* body = player_.get()) {
        // With a hand-made start the scene position is not recorded, because handMadeStart_ takes
        // its place further down. The rotation is kept in either case.
        if (!handMadeStart_) impl_->readyPlayerPos = body->get_position();
        impl_->readyPlayerRot = body->get_rotation();
    }

    eng::log_line("--- STARTING PROCGEN ---");
    // This chain only logs the first thing it finds missing; start-up goes on regardless.
    if (!get_node("Player")) {
        eng::log_line("PLAYER IS NULL!");
    } else if (!player_) {
        eng::log_line("PLAYER IS NOT VALUE");
    } else if (!playerCamera()) {
        eng::log_line("NO CAMERA");
    } else if (game::PlayerApi* p = getPlayerNode(); p && !p->hasSounds()) {
        eng::log_line("NO AUDIO");
    }
    // Cached before proc and finish run. The end and death sequences work on this reference
    // instead of asking the player again.
    camera_ = playerCamera();

    // The end countdown must run on while the pause menu holds the tree, or
    // leaving from that menu would never get anywhere.
    auto watcher = std::make_unique<PauseWatcher>(this);
    add_child(std::move(watcher));

    if (procgen_) {
        proc();
    } else {
        // A hand-made level starts its player where the scene placed him.
        state_.player_pos = handMadeStart_.value_or(impl_->readyPlayerPos);
        state_.player_rot = impl_->readyPlayerRot;
    }
    finish();
    eng::log_line("--- FINISHED PROCGEN ---");
}

void Level::finish() {
    // A negative value means that no theme is forced.
    if (forceTheme_ >= 0) loadTheme(forceTheme_);
    track::play(get_node("music"));
    if (eng::Node* n = get_node("staticNoise")) track::play(n);
    if (eng::Node* n = get_node("staticNoise2")) track::play(n);
    if (OverlayApi* o = overlayApi(this)) o->hideDots();
    if (StartGate* g = startGate()) g->prepare();
    game::services().save();
    // Rain needs both the node and the property. RainApi is tried first because it also takes the
    // length of the first dry spell, which is set before start(); other startable nodes are just
    // started.
    if (rain_ && game::services().propBool(state::Key::rains).value_or(false)) {
        if (auto* r = api<game::RainApi>(rain_.get())) {
            r->setFirstDrySpell(rainFirstDry_);
            r->start();
        } else if (auto* st = api<StartableApi>(rain_.get())) {
            st->start();
        }
    }
    cam::setCenterCamera(camera_.get(), centerCamera_);
}

// ---- ending --------------------------------------------------------------------------

void Level::end(double addTime, bool mute) {
    muteNoise_ = mute;
    showOverlay(Part::ExitTalk, false);
    freezePlayer();
    cam::setSmoothing(camera_.get(), false);
    // This starts the end clock and returns. The scene change is made in leaveLevel, which stops
    // the clock again.
    clocks_.startEnd(addTime);
    eng::log_line("ENDING ON " + std::to_string(clocks_.winScreen()));
    if (game::PlayerApi* p = getPlayerNode()) p->resetSpeed();
    // The player's picture is hidden only if the end gate has its ending flag set.
    if (EndGate* e = endGate_.get())
        if (eng::Node2D* body = player_.get(); e->ending && body) body->visible = false;
}

void Level::exit() {
    // Set before end(), and tested first in leaveLevel, so this way out leads to the main menu
    // whatever the game mode is.
    exiting_ = true;
    end();
}

void Level::doneSpeaking() { end(); }

bool Level::callTag(const std::string& tag) {
    // The return value says whether the tag was recognised, not whether a gate was there to act on
    // it.
    if (tag != "execute") return false;
    if (StartGate* g = startGate()) g->execute();
    return true;
}

void Level::childDied(eng::Node* monster) {
    if (auto* b = api<BossApi>(get_node("boss"))) b->childDied(monster);
}

void Level::freeSceneRoots(eng::SceneTree* tree) {
    // Outside a step each free happens at once, so the list is taken first.
    std::vector<eng::NodeRef<eng::Node>> leaving;
    for (const auto& c : tree->root()->children()) {
        const std::string& n = c->name();
        // The test matches "global" anywhere in the name, so a root called "myglobalnode" stays,
        // as do the two platform nodes.
        if (n.find("global") != std::string::npos || isPlatformNode(n)) continue;
        leaving.emplace_back(c.get());
    }
    // The list holds references and not bare pointers, so a node that went away along with an
    // earlier one is skipped.
    for (auto& r : leaving)
        if (eng::Node* n = r.get()) n->queue_free();
    game::services().forgetCaches();
}

void Level::leaveLevel() {
    // The clock is stopped before any way out is chosen, so the countdown cannot ask to leave a
    // second time. The order of the tests below sets the priority: menu, arcade score, direct
    // target, next level.
    clocks_.stopEnd();
    orphaned_ = true;
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    state::GameState& g = game::services().game();

    // Each way out ends with the scene change, which may free this level at once.
    if (exiting_) {
        g.stopMusic = false;
        tree->change_scene("mainmenu");
        return;
    }
    if (g.mode == state::Mode::Arcade) {
        g.currentSeed.reset();
        // Read before queue_free(), while the player is still there to be asked.
        if (game::PlayerApi* p = getPlayerNode()) g.endingSanity = p->sanity();
        queue_free();
        tree->change_scene("score");
        return;
    }
    if (!directNav_.empty()) {
        // Copied to a local because queue_free() may destroy this level, and directNav_ with it,
        // before change_scene needs the name.
        std::string to = directNav_;
        directNav_.clear();
        queue_free();
        tree->change_scene(to);
        return;
    }

    eng::log_line("****** NEXT LEVEL ******");
    // Only the "slowtime" chapter can fail here: it needs both the time slow and the five-hit
    // combo. With just one of them passed is false, and neither the level number nor the script
    // pointer moves on.
    bool passed = !(game::services().getChapter() == "slowtime" && !(g.usedTimeSlow && g.did5HitCombo));
    if (passed) {
        // Looked up before freeSceneRoots clears the root's children. The level number rises only
        // in story mode with the loader present, and an unset number counts as 0 and becomes 1.
        bool hasLoader = game::Services::loadingScreenPresent(*tree);
        if (hasLoader && g.mode == state::Mode::Story) g.currentLevel = g.currentLevel.value_or(0) + 1;
        game::services().incScriptPointer();
    }
    eng::log_line("****** NEXT LEVEL 2******");
    // From here on this level may be gone, so what follows uses the local tree and the services,
    // not members.
    freeSceneRoots(tree);
    eng::log_line("****** NEXT LEVEL 3 ******");
    tree->change_scene(game::services().nextLevel());
}

// ---- victory and the boss ---------------------------------------------------------------

void Level::victory() {
    // A refusal from the clock ends the call, so the screen and the sound are not set off again.
    if (!clocks_.startVictory()) return;
    showOverlay(Part::VictoryScreen, true);
    for (Part n : {Part::Fps, Part::DoorLocked, Part::Pause, Part::Item, Part::ActionButton, Part::DeathScreen}) showOverlay(n, false);
    if (OverlayApi* o = overlayApi(this)) o->showGlitch(true);
    track::stop(get_node("music"));
    game::services().playSound("victory");
}

void Level::bossDefeated() {
    if (OverlayApi* o = overlayApi(this)) o->flash();
    // While the boss is dying playerCaught returns at once, so the player cannot lose during this
    // sequence.
    clocks_.startBossDeath();
    track::stop(get_node("music"));
    if (game::PlayerApi* p = getPlayerNode()) {
        p->slowDrainSanity(false);
        p->doNothingOnKill(true);
        p->noMovement(true);
        p->freezeInput();
    }
    game::services().playSound("longscream");
}

// ---- death ------------------------------------------------------------------------------

void Level::playerCaught(const game::Kill& how) {
    const bool fall = how.fall, burn = how.burn, saw = how.saw, explode = how.explode;
    if (clocks_.bossDying()) return;
    if (clocks_.deathRunning()) return;
    // The death screen has just ended and the restart waits for the end of
    // the step: what reports a death now is the life that has ended (an
    // empty sanity meter still reads empty). Taken as a new death, it would
    // keep the screen's close zoom as the zoom to restart with.
    if (impl_->resetQueued) return;
    clocks_.startDeath();
    // A hit-stop may have left the tree at a hundredth of its speed; normal speed is put back for
    // the death sequence.
    resetTime();
    if (eng::Node2D* gr = grain_.get()) setParam(gr, "windStr", 0.0);
    impl_->deathCause = how.cause;
    // Taken before the camera calls below, which may change the zoom that is to be remembered.
    defaultCameraZoom_ = cam::defaultZoom(camera_.get());
    cam::setAnimating(camera_.get(), true);
    if (OverlayApi* o = overlayApi(this)) o->exitDialogue();
    for (Part n : {Part::Choice1, Part::Choice2, Part::Hello}) showOverlay(n, false);
    game::PlayerApi* p = getPlayerNode();
    if (eng::Node2D* body = playerBody()) body->z_index = -2;
    cam::resetCamera(camera_.get());
    cam::shake(camera_.get(), Countdowns::DEATH_TIME, 40, 3);
    showOverlay(Part::Talk, false);
    showOverlay(Part::DeathScreen, true);
    for (Part n : {Part::Fps, Part::DoorLocked, Part::Pause, Part::Sanity, Part::SanityRed, Part::SanityOuter, Part::Hourglass, Part::SanityLabel, Part::Item, Part::ActionButton})
        showOverlay(n, false);
    if (OverlayApi* o = overlayApi(this)) o->showGlitch(true);
    // For the four flagged causes the player is not killed from here; this method just runs the
    // death screen for them.
    if (!fall && !burn && !saw && !explode) {
        // Caught by sight or out of sanity: the level kills the player itself.
        if (p) p->die(game::Kill{});
        game::services().playSound("insane");
        game::services().playSound("scream");
    }
}

void Level::reload() {
    // A tap counts only once the clock allows it, so an early one does not cut the death screen
    // short.
    if (clocks_.deathTappable()) deathOutcome();
}

void Level::deathOutcome() {
    // Taken once: a tap and the running-out in one step must not reset twice.
    clocks_.stopDeath();
    state::GameState& g = game::services().game();
    // Either the level's own flag or the saved property is enough to skip the comic and restart
    // directly.
    bool hard = hardReload_ || game::services().propBool(state::Key::hardReload).value_or(false);
    if (!g.firstDeath && g.mode == state::Mode::Story && !hard) {
        // Saved before the scene changes, so the comic is shown for the first story death and
        // later deaths go straight to reset().
        g.firstDeath = true;
        game::services().save();
        if (!eng::SceneRegistry::get().has("comic")) {
            // The comic pages come with the story scenes; until then the level restarts here.
            eng::log_error("--- SCENE NOT BUILT YET: comic (resetting in place) ---");
            reset();
            return;
        }
        stopMusic();
        orphaned_ = true;
        eng::SceneTree* tree = get_tree();
        if (!tree) return;
        // The level sits beside the loading screen, not as the tree's scene:
        // it goes with the rest, or it would live on under the comic.
        // Outside a step this frees the level at once: nothing of it is used after.
        freeSceneRoots(tree);
        tree->change_scene("comic");
        return;
    }
    reset();
}

// ---- alerts, explosions, hit-stop --------------------------------------------------------

void Level::alert() {
    bool any = false;
    for (auto& r : rooms_.monsters()) {
        MonsterApi* m = api<MonsterApi>(r);
        // Monsters that are already alerted are passed over, so any ends up true only if this call
        // roused someone. A repeated alert therefore does not restart the stealth track or the
        // sound.
        if (!m || !m->alertable() || !m->active() || m->alerted() || m->dead()) continue;
        m->alert();
        any = true;
    }
    if (!any) return;
    track::stop(get_node("music"));
    fadeOutStealth_ = 0;
    fadeInStealth_ = 1;
    if (eng::Node* s = get_node("stealth")) {
        // The volume is set before playing so the track does not begin at its old level.
        track::setVolumeDb(s, -20);
        track::play(s);
    }
    game::services().playSound("alert");
}

void Level::explode(eng::Vec2 pos) {
    eng::Node2D* e = calls::createPooled("createExplosion", this);
    if (!e) return;
    e->set_name("explosion");
    e->set_position(pos);
    // Listed with the rooms as well as placed in the level.
    rooms_.explosions().emplace_back(e);
    if (auto* x = dynamic_cast<ExplosionApi*>(e)) {
        x->radius(200);
        x->rescale();
        x->trigger();
    }
}

void Level::slightPause(bool slowTime) {
    // At 0.01, one real second is 10 ms of game time. resetTime puts the scale back to 1.
    if (slowTime && get_tree()) get_tree()->set_time_scale(0.01);
    clocks_.startHitStop();
}

void Level::resetTime() {
    if (get_tree()) get_tree()->set_time_scale(1.0);
}

// ---- music ------------------------------------------------------------------------------

void Level::resetMusic() {
    eng::Node* m = get_node("music");
    // Played only when silent, since starting a running track could send it back to its beginning.
    // The two fade values then undo the ones set by alert().
    if (m && !track::isPlaying(m)) track::play(m);
    fadeOutStealth_ = 2;
    fadeInStealth_ = 0;
}

void Level::stopMusic() {
    // Tracks the level does not have are skipped. The player's own sounds and the shared sound
    // players are stopped separately below.
    for (const char* n : {"audio", "music", "staticNoise", "flicker", "staticNoise2"})
        if (eng::Node* t = get_node(n)) track::stop(t);
    if (game::PlayerApi* p = getPlayerNode()) p->stopSounds();
    game::services().stopSoundPlayers();
}

void Level::resetMusicVolume() {
    if (eng::Node* m = get_node("music")) track::setVolumeDb(m, musicDB_);
}

void Level::makeMusicLoud() {
    if (eng::Node* m = get_node("music")) track::setVolumeDb(m, slowMusicDB_);
}

void Level::lowerVolumeOnTrack(eng::Node* track, double delta) {
    // The parameter has the same name as the namespace, but a name before :: is looked up among
    // namespaces and types only, so track::isPlaying still finds the function.
    if (!track || !track::isPlaying(track)) return;
    // Falls by 10 dB a second: a track at -20 dB takes a little over three seconds to drop below
    // -50 dB, where it is stopped.
    double db = track::volumeDb(track) - 10.0 * delta;
    track::setVolumeDb(track, db);
    if (db < -50.0) track::stop(track);
}

void Level::raiseVolumeOnTrack(eng::Node* track, double delta, double db) {
    if (!track) return;
    // A silent track is set to -50 dB before it starts, so it rises from near silence instead of
    // cutting in.
    if (!track::isPlaying(track)) {
        track::setVolumeDb(track, -50.0);
        track::play(track);
    }
    double v = track::volumeDb(track);
    // The minimum keeps the last step from overshooting the target. A track already at or above db
    // is left alone and not turned down.
    if (v < db) track::setVolumeDb(track, std::min(db, v + 10.0 * delta));
}

// ---- fog ---------------------------------------------------------------------------------

void Level::updateLightSize(double scale) { resizeFog(fogSize_ * scale); }

// updateLightSize passes fogSize_ times its scale and leaves fogSize_ unchanged, so scales do not
// build up: 2 followed by 1 gives the base size again.
void Level::resizeFog(eng::Vec2 size) {
    eng::Node2D* f = fog_.get();
    if (!f) return;
    double camY = game::services().propReal(state::Key::camYOffset).value_or(0.0);
    // The camera offset shortens the height only: 800 by 600 with an offset of 50 becomes 800 by
    // 550. An unset offset counts as 0.
    eng::Vec2 s{size.x, size.y - camY};
    if (auto* r = dynamic_cast<SizedApi*>(f)) r->setSize(s);
    impl_->fogRectSize = s;
}

bool Level::isPlatformNode(const std::string& name) {
    // Exact names, unlike the "global" test in freeSceneRoots, which relies on this to keep these
    // nodes through a scene change.
    return name == "ViewScaler" || name == "TransitionSettings";
}

}  // namespace lvl
