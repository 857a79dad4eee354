/*
 * Answers the game-wide questions other code asks: which level, player and camera are current,
 * which sound to play, where a pooled effect comes from. Node lookups build on each other, the
 * camera through the player and the player through the level, and each keeps a reference that is
 * checked before it is reused. Sounds pass through an alias table and then to an idle player from
 * a list that grows on demand. Flag changes on collision nodes wait for the end of a running step.
 * Story progress and the save record are handed to free functions along with the running state.
 */
#include "state/global.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/area.hpp"
#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/collision_shape.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "state/story_progress.hpp"

namespace state {

namespace {

// Sounds whose file is not "<name>.wav", or that play at their own level or
// pitch whatever the caller asked.
struct SoundAlias {
    const char* name;
    const char* file;
    // An unset level or pitch leaves the caller's value in force.
    std::optional<double> db{};
    std::optional<double> pitch{};
};

// Asked for at 1.0 and 1.0, "victory" plays at -2.0 with pitch 0.5, "boom" keeps level 1.0 but
// drops to pitch 0.5, and "dashhit" changes only its file.
constexpr SoundAlias kSoundAliases[] = {
    {"insane", "static.ogg"},
    {"dashhit", "hit.wav"},
    {"scream", "demonscream.wav", -2.0},
    {"longscream", "longmonsterscream.wav"},
    {"sheath", "goresheath.wav"},
    {"victory", "victory.wav", -2.0, 0.5},
    {"smoke", "smokebomb.wav"},
    {"tick", "tick.wav", -4.0},
    {"f", "monsterscream.wav"},
    {"boom", "boom.wav", {}, 0.5},
};

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The last child whose name holds `part` and neither "Audio" nor "Animation".
eng::Node* lastChildNamedLike(const eng::Node* parent, const char* part) {
    eng::Node* hit = nullptr;
    for (const auto& c : parent->children()) {
        const std::string n = c->get_name();
        // There is no break, so a later match replaces an earlier one: "Player2", "PlayerAudio",
        // "Player3" gives "Player3".
        if (contains(n, part) && !contains(n, "Audio") && !contains(n, "Animation")) hit = c.get();
    }
    return hit;
}

eng::Node* childNamed(const eng::Node* parent, const char* name) {
    for (const auto& c : parent->children())
        if (c->get_name() == name) return c.get();
    return nullptr;
}

// A reference can still reach a node that has left the tree or is about to be deleted; refusing
// those makes the lookups search again.
bool usable(const eng::NodeRef<eng::Node>& r) {
    eng::Node* n = r.get();
    return n && n->is_inside_tree() && !n->is_queued_for_deletion();
}

}  // namespace

Global::Global() : eng::Node("global") {
    set_pause_mode(eng::PauseMode::Process);
    // The one user data folder is the engine's. Without a usable one the
    // record is not written anywhere, as the engine's line says.
    saveDir = eng::files::user_dir();
}

namespace {
// The root's "global" of a tree. Asked many times a step, so the answer is
// kept until some node is added, removed, renamed or freed.
Global* globalOf(const eng::SceneTree* t) {
    static struct {
        const eng::SceneTree* tree = nullptr;
        uint64_t structure = 0, destroyed = 0;
        Global* global = nullptr;
    } seen;
    if (!t) return nullptr;
    // The order matters: the stored pointer is followed only after the counters show that no node
    // has been freed since it was saved. A failed search is not reused, because a null global
    // fails the first test.
    if (seen.global && seen.tree == t && seen.structure == eng::node_structure_version() &&
        seen.destroyed == eng::node_destroy_count() && !seen.global->is_queued_for_deletion())
        return seen.global;
    auto* g = dynamic_cast<Global*>(t->root()->get_node("global"));
    seen = {t, eng::node_structure_version(), eng::node_destroy_count(), g};
    return g;
}
}  // namespace

Global* Global::of(const eng::Node* n) { return n ? globalOf(n->get_tree()) : nullptr; }

Global* Global::current() { return globalOf(eng::SceneTree::current()); }

Global& installGlobal(eng::SceneTree& tree) {
    // Makes repeated calls harmless: the node already there is returned.
    if (auto* g = dynamic_cast<Global*>(tree.root()->get_node("global"))) return *g;
    auto* g = tree.root()->make_child<Global>();
    // Gets the new node's _ready() run before the reference is handed out, so the caller finds the
    // tables built.
    tree.ready_pending();
    return *g;
}

void Global::_ready() { loadSetup(); }

void Global::_physics_process(double delta) {
    if (game.mode == Mode::Story) game.currentPlayTime += delta;
}

void Global::loadSetup() {
    if (setup) return;
    setup = true;
    state::loadSetup(tables);
}

void Global::loadScript() { state::loadScript(tables); }

// --- node lookup ---

eng::Node* Global::getLevel() {
    if (usable(cachedLevel)) return cachedLevel.get();
    cachedLevel.reset();
    if (!get_tree()) return nullptr;
    for (const auto& c : get_tree()->root()->children()) {
        // A level on its way out may still sit beside its successor, so it is passed over.
        if (c->is_queued_for_deletion()) continue;
        // The match is case-sensitive and takes the first hit: "level2" counts, "Level" does not.
        if (contains(c->get_name(), "level")) {
            cachedLevel = eng::NodeRef<eng::Node>(c.get());
            return c.get();
        }
    }
    return nullptr;
}

eng::Node* Global::getPlayer() {
    if (usable(cachedPlayer)) return cachedPlayer.get();
    cachedPlayer.reset();
    eng::Node* level = getLevel();
    if (!level) return nullptr;
    // The exact name is preferred; the looser search catches names such as "Player2".
    eng::Node* p = childNamed(level, "Player");
    if (!p) p = lastChildNamedLike(level, "Player");
    cachedPlayer = eng::NodeRef<eng::Node>(p);
    return p;
}

eng::Node* Global::getCamera() {
    if (usable(cachedCamera)) {
        // A cached camera that is no longer the current one triggers a new search. A node that is
        // not a Camera2D cannot be asked, so it is kept as it is.
        auto* cam = eng::as_camera2d(cachedCamera.get());
        if (!cam || cam->is_current()) return cachedCamera.get();
    }
    // Unlike the other two lookups, the cache is not cleared first, because the last line falls
    // back on it. While a player exists, only its children are searched, not the level's.
    eng::Node* found = nullptr;
    if (eng::Node* player = getPlayer()) {
        found = childNamed(player, "camera");
        if (!found) found = lastChildNamedLike(player, "camera");
    } else if (eng::Node* level = getLevel()) {
        found = childNamed(level, "camera");
        if (!found) found = lastChildNamedLike(level, "camera");
    }
    if (found) {
        cachedCamera = eng::NodeRef<eng::Node>(found);
        return found;
    }
    // Nothing found: the camera found last, while it still exists.
    return cachedCamera.get();
}

void Global::forgetCaches() {
    cachedLevel.reset();
    cachedPlayer.reset();
    cachedCamera.reset();
}

// --- sounds ---

void Global::playSound(const std::string& sound, double db, double pitch) { playWithPlayer(nullptr, sound, db, pitch); }

// The player argument is ignored. stopMusic silences these one-shots as well, and "gore" returns
// then without adding to targetGore.
void Global::playWithPlayer(eng::Node* /*player*/, const std::string& sound, double inDB, double inPitch) {
    if (game.stopMusic) return;
    std::string file = sound + ".wav";
    double db = inDB;
    double pitch = inPitch;
    if (sound == "gore") {
        static const char* const kGore[] = {"splatgore.wav", "gore1.wav", "gore5.wav"};
        uint32_t pick = eng::cosmetic_rng().randi_below(3);
        file = kGore[pick];
        // "gore" has its own level whatever the caller passed, but keeps the caller's pitch.
        db = -8.0;
        game.targetGore += 1.5;
        // Picks 1 and 2 are layered with a "splat". The nested call goes one level deep, since
        // "splat" takes the other branch, and it claims its player before this call looks for one.
        if (pick != 0) playWithPlayer(nullptr, "splat", 1.0, 1.0);
    } else {
        for (const SoundAlias& a : kSoundAliases) {
            if (sound != a.name) continue;
            file = a.file;
            if (a.db) db = *a.db;
            if (a.pitch) pitch = *a.pitch;
            break;
        }
    }
    const std::string path = "Assets/Sounds/" + file;
    if (!eng::Audio::get().has_file(path) && !playStandIns) return;

    eng::AudioPlayer* asp = nullptr;
    for (auto it = asps.begin(); it != asps.end();) {
        eng::AudioPlayer* p = it->get();
        if (!p) {
            // erase() already returns the next entry, so the loop must not advance again here.
            it = asps.erase(it);
            continue;
        }
        if (!p->is_playing()) {
            asp = p;
            break;
        }
        ++it;
    }
    // The list grows only when every player in it is busy, so its length follows the most sounds
    // heard at once.
    if (!asp) asp = newSoundPlayer();
    asp->set_stream(path);
    asp->set_volume_db(db);
    asp->set_pitch_scale(pitch);
    asp->set_stream_paused(false);
    asp->play(0.0);
}

eng::AudioPlayer* Global::newSoundPlayer() {
    auto* p = make_child<eng::AudioPlayer>("sound" + std::to_string(asps.size()));
    // The node is owned by this one as its child; the list holds just a reference, which is why
    // playWithPlayer() checks for null.
    asps.emplace_back(p);
    return p;
}

// Uses a player of its own outside asps, so stopSoundPlayers() does not reach it, and stopMusic is
// not consulted.
void Global::playBoom() {
    eng::AudioPlayer* p = boomPlayer_.get();
    if (!p) {
        p = make_child<eng::AudioPlayer>("boomPlayer");
        boomPlayer_ = eng::NodeRef<eng::AudioPlayer>(p);
    }
    p->set_stream("Assets/Sounds/boom.wav");
    p->set_volume_db(3.0);
    p->set_pitch_scale(0.5);
    p->play(0.0);
}

void Global::stopSoundPlayers() {
    for (auto& r : asps)
        if (eng::AudioPlayer* p = r.get(); p && p->is_playing()) p->stop();
}

// --- utilities ---

void Global::reparent(eng::Node* child, eng::Node* new_parent) {
    if (!child || !new_parent || child->get_parent() == new_parent) return;
    if (child->get_parent()) {
        child->reparent(new_parent);
    } else {
        // A node without a parent has no owner here to move it from.
        eng::log_once("reparent-orphan", "REPARENT OF A NODE WITHOUT PARENT IGNORED");
    }
}

namespace {

// A change of flags asked inside a step waits for its end (the step may be
// walking the very lists it touches); outside a step it is made at once.
template <typename F>
void applyOutsideStep(eng::Node* thing, F apply) {
    if (!thing) return;
    if (eng::SceneTree* t = thing->get_tree(); t && t->in_step()) {
        // The node may be freed before the deferred call runs, so a reference is captured and
        // tested then; apply is copied because this frame will be gone.
        eng::NodeRef<eng::Node> ref(thing);
        t->call_deferred([ref, apply] {
            if (eng::Node* n = ref.get()) apply(n);
        });
    } else {
        apply(thing);
    }
}

}  // namespace

void Global::setMonitorable(eng::Node* thing, bool value) {
    auto apply = [value](eng::Node* n) {
        // Nodes of another type are left alone without a message.
        if (auto* a = dynamic_cast<eng::Area2D*>(n)) {
            a->set_monitorable(value);
            a->set_monitoring(value);
        }
    };
    applyOutsideStep(thing, apply);
}

void Global::setDisabledState(eng::Node* thing, bool value) {
    auto apply = [value](eng::Node* n) {
        if (auto* s = dynamic_cast<eng::CollisionShape2D*>(n)) s->set_disabled(value);
    };
    applyOutsideStep(thing, apply);
}

// --- story progress ---

bool Global::incScriptPointer() { return state::incScriptPointer(game, tables); }
// The state:: prefix is needed in these forwards: inside the class the bare name would find the
// member itself.
void Global::setChapterIfEmpty(const std::string& c) { state::setChapterIfEmpty(game, tables, c); }
std::string Global::getChapter() const { return state::getChapter(game, tables); }
std::string Global::nextLevel() const { return state::nextLevel(game, tables); }

uint64_t Global::clockSeed() { return eng::wall_clock().now_msec(); }

// --- save record ---

SaveResult Global::save() { return saveGame(saveDir, game); }

LoadResult Global::load_game() {
    RecordLimits lim;
    // Before the script table is built its size is 0, so the fixed length stands in as the limit.
    lim.storyLength = int(tables.scripts.empty() ? kStoryLength : tables.scripts.size());
    lim.levelSeeds = kLevelSeedCount;
    return loadGame(saveDir, game, lim);
}

// --- pools ---

eng::Node* Global::createPooled(PoolKind k, eng::Node* par) {
    // Count marks the end of the kinds and has no pool, so it is refused before it can be used as
    // an index.
    if (k == PoolKind::Count) return nullptr;
    // The pools belong to the level, so callers get null when there is no level or it holds none.
    auto* holder = dynamic_cast<PoolHolder*>(getLevel());
    if (!holder) {
        eng::log_once("pool-no-level", "--- NO CURRENT LEVEL HOLDS POOLS: " + std::string(poolInfo(k).creator) + " ---");
        return nullptr;
    }
    const PoolInfo& info = poolInfo(k);
    return createPooledInstance(info.capacity, par, holder->poolSet()[k], poolFactory(k));
}

}  // namespace state
