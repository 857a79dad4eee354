#include "level/neighbours.hpp"

#include <map>
#include <set>

#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "engine/view_scaler.hpp"
#include "menus/story_road.hpp"
#include "player/hub_camera.hpp"
#include "player/level_camera.hpp"
#include "player/links.hpp"
#include "state/global.hpp"
#include "state/pools.hpp"
#include "state/property_lookup.hpp"
#include "state/story_progress.hpp"
#include "state/tables.hpp"

namespace lvl::nb {

// ---- the global object -------------------------------------------------------------

namespace {
state::Global* global() { return state::Global::current(); }

// Without a global node (tools, unit tests) the tables are built once here.
const state::Tables& tables() {
    if (state::Global* g = global()) return g->tables;
    static const state::Tables t = state::buildTables();
    return t;
}

// A missing key becomes monostate while an empty string stays a string key, so the two remain
// distinct in the event.
state::EventKey key(const std::optional<std::string>& k) {
    if (!k) return std::monostate{};
    return *k;
}
}  // namespace

// The player's running state is the global's, or one process-wide stand-in.
state::GameState& game() { return player::links::game(); }

void forgetCaches() {
    if (state::Global* g = global()) g->forgetCaches();
}

// The cached camera is dropped before getCamera runs, so the answer cannot come from the reference
// held for the player before.
eng::Node* cachePlayer(eng::Node* player) {
    state::Global* g = global();
    if (!g) return nullptr;
    g->cachedPlayer = eng::NodeRef<eng::Node>(player);
    g->cachedCamera.reset();
    return g->getCamera();
}

// A global node can exist before its tables are filled. An empty areaDefaults is the sign of that,
// and a local set, separate from the one in tables(), answers instead.
const state::Tables& levelTables() {
    if (state::Global* g = global(); g && !g->tables.areaDefaults.empty()) return g->tables;
    static const state::Tables t = state::buildTables();
    return t;
}

void playSound(const std::string& name, double db, double pitch) {
    if (state::Global* g = global()) g->playSound(name, db, pitch);
}

void playBoom() {
    if (state::Global* g = global()) g->playBoom();
}

void emitEvent(const std::string& event, const std::optional<std::string>& k, const std::optional<std::string>& k2) {
    if (state::Global* g = global()) g->emitEvent(event, key(k), key(k2));
}

void stopSoundPlayers() {
    if (state::Global* g = global()) g->stopSoundPlayers();
}

void saveGame() {
    if (state::Global* g = global()) {
        state::SaveResult r = g->save();
        (void)r;
    }
}

void incScriptPointer() { state::incScriptPointer(game(), tables()); }

// Entries whose scene is not built yet are reported and passed over.
std::string nextLevel() { return menus::builtStoryScene(game(), tables()); }

std::string getChapter() { return state::getChapter(game(), tables()); }

void setChapterIfEmpty(const std::string& chapter) { state::setChapterIfEmpty(game(), tables(), chapter); }

// Tries two sources in turn. With a global that has a current level, its pool answers, and a null
// from there is final. Otherwise the climb starts at parent itself and stops at the first
// PoolHolder. An unknown creator or a null parent gives null before either is tried.
eng::Node2D* createPooled(const std::string& creator, eng::Node* parent) {
    auto kind = state::poolKindByCreator(creator);
    if (!kind || !parent) return nullptr;
    if (state::Global* g = global())
        if (g->getLevel()) return dynamic_cast<eng::Node2D*>(g->createPooled(*kind, parent));
    // No global (or no current level): the nearest pool holder's own pool.
    for (eng::Node* n = parent; n; n = n->get_parent())
        if (auto* h = dynamic_cast<state::PoolHolder*>(n)) {
            // A known kind may still have no factory. That ends the climb, since a holder further
            // up would be given the same one.
            const state::NodeFactory& make = state::poolFactory(*kind);
            if (!make) return nullptr;
            return dynamic_cast<eng::Node2D*>(
                state::createPooledInstance(state::poolInfo(*kind).capacity, parent, h->poolSet()[*kind], make));
        }
    return nullptr;
}

// Each lookup is built anew from the current tables and state, so the answer follows the story and
// no caller has to refresh anything.
std::optional<bool> propBool(state::Key k) { return state::PropertyLookup(tables(), game()).getBool(k); }
std::optional<double> propReal(state::Key k) { return state::PropertyLookup(tables(), game()).getReal(k); }
std::optional<std::string> propText(state::Key k) { return state::PropertyLookup(tables(), game()).getText(k); }

std::vector<state::ItemOdds> itemOdds() {
    auto span = state::PropertyLookup(tables(), game()).getList<state::ItemOdds>(state::Key::itemOdds);
    return {span.begin(), span.end()};
}

// ---- kinds ----------------------------------------------------------------------------

namespace {
// Held inside a function so that it is constructed at first use: a registration made during static
// initialisation finds a ready map.
std::map<std::string, Factory>& kinds() {
    static std::map<std::string, Factory> k;
    return k;
}
}  // namespace

// Registering a name twice replaces the earlier factory. With an empty factory hasKind still says
// true, yet makeObject treats the kind as not built.
void registerKind(const std::string& kind, Factory make) { kinds()[kind] = std::move(make); }
bool hasKind(const std::string& kind) { return kinds().count(kind) > 0; }

std::unique_ptr<eng::Node> makeObject(const std::string& kind) {
    auto it = kinds().find(kind);
    if (it == kinds().end() || !it->second) {
        eng::log_once("kind:" + kind, "NOT BUILT YET: " + kind);
        return nullptr;
    }
    return it->second();
}

void setText(eng::Node* label, const std::string& text) {
    if (auto* l = dynamic_cast<eng::Label*>(label)) l->set_text(text);
}

std::string getText(eng::Node* label) {
    if (auto* l = dynamic_cast<eng::Label*>(label)) return l->get_text();
    return {};
}

eng::Vec2 viewSize() {
    eng::ViewScaler s;
    return s.view_size().to_vec2();
}

eng::Vec2 worldToScreen(eng::Node* cam, eng::Vec2 world) {
    if (auto* c = dynamic_cast<eng::Camera2D*>(cam)) return c->world_to_screen(world);
    return world;
}

// Nullopt covers three cases alike: no level, no physics world for it, and a ray that meets
// nothing.
std::optional<eng::Vec2> rayToWall(eng::Node* level, eng::Vec2 from, eng::Vec2 to, uint32_t mask) {
    if (!level) return std::nullopt;
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(level);
    if (!w) return std::nullopt;
    eng::RayHit h = w->intersect_ray(from, to, mask);
    if (!h) return std::nullopt;
    return h.point;
}

// ---- sound tracks ------------------------------------------------------------------------

std::unique_ptr<eng::Node> makeTrack(const std::string& name, const std::string& stream, double db) {
    // The track is handed over without a parent. An empty stream name leaves it without a stream,
    // which setStream can supply later.
    auto t = std::make_unique<eng::AudioPlayer>(name);
    if (!stream.empty()) t->set_stream(stream);
    t->set_volume_db(db);
    return t;
}

bool isPlaying(eng::Node* track) {
    auto* t = dynamic_cast<eng::AudioPlayer*>(track);
    return t && t->is_playing();
}
void play(eng::Node* track, double from) {
    if (auto* t = dynamic_cast<eng::AudioPlayer*>(track)) t->play(from);
}
void stop(eng::Node* track) {
    if (auto* t = dynamic_cast<eng::AudioPlayer*>(track)) t->stop();
}
// A node that is no audio player reads as 0.0, which is also a real volume, so the value does not
// show that the track exists.
double volumeDb(eng::Node* track) {
    auto* t = dynamic_cast<eng::AudioPlayer*>(track);
    return t ? t->get_volume_db() : 0.0;
}
void setVolumeDb(eng::Node* track, double db) {
    if (auto* t = dynamic_cast<eng::AudioPlayer*>(track)) t->set_volume_db(db);
}
void setStream(eng::Node* track, const std::string& stream) {
    if (auto* t = dynamic_cast<eng::AudioPlayer*>(track)) t->set_stream(stream);
}

// ---- tile maps -----------------------------------------------------------------------------

namespace {

// The atlases behind the level's three maps: the shared wall set (ids 0..80,
// 9 a row), the floor set (0..179, 18 a row) and the shadow set (0..8). Only
// the wall map stops anything; floor and shadows are pictures.
std::shared_ptr<eng::TileSet> levelTileSet(const std::string& map) {
    // tile is the side of one tile and columns the number of ids in a row: wall id 80 is row 8,
    // column 8, as 80 = 8 * 9 + 8.
    struct Atlas {
        const char* map;
        const char* texture;
        double tile;
        int columns;
        bool solid;
    };
    static const Atlas kAtlases[] = {
        {"Walls", "Assets/Tiles/walls.png", 32.0, 9, true},
        {"Floor", "Assets/Tiles/floor.png", 64.0, 18, false},
        {"Death", "Assets/Tiles/shadows.png", 32.0, 9, false},
    };
    // One set per map name for the whole process, so maps of one name share it and a change made
    // through one reaches the others. A name without an atlas is not stored.
    static std::map<std::string, std::shared_ptr<eng::TileSet>> sets;
    if (auto it = sets.find(map); it != sets.end()) return it->second;
    for (const Atlas& a : kAtlases) {
        if (map != a.map) continue;
        auto ts = std::make_shared<eng::TileSet>();
        ts->texture = a.texture;
        ts->tile_size = {a.tile, a.tile};
        ts->columns = a.columns;
        ts->set_default_solid(a.solid);
        sets[map] = ts;
        return ts;
    }
    return nullptr;
}

}  // namespace

// The name also picks the atlas: "Walls" gets a solid set and with it collision, "Floor" and
// "Death" get pictures only. Another name leaves the map without a tile set and its collision
// setting untouched.
std::unique_ptr<eng::Node2D> makeTileMap(const std::string& name, double cellSize) {
    auto m = std::make_unique<eng::TileMap>(name, eng::Vec2{cellSize, cellSize});
    if (auto ts = levelTileSet(name)) {
        // Read before the next line moves ts away, which leaves it null.
        m->collision_enabled = ts->default_solid();
        m->set_tile_set(std::move(ts));
    }
    return m;
}

// The map is not cleared first: cells that for_each does not visit keep what they held.
void writeGrid(eng::Node* map, const gen::CellGrid& grid) {
    auto* m = dynamic_cast<eng::TileMap*>(map);
    if (!m) return;
    grid.for_each([m](int x, int y, const gen::Cell& c) { m->set_cell(x, y, c.id, c.flipX(), c.flipY(), c.transpose()); });
}

eng::Vec2i worldToMap(eng::Node* map, eng::Vec2 world) {
    auto* m = dynamic_cast<eng::TileMap*>(map);
    return m ? m->global_to_map(world) : eng::Vec2i{};
}

// The id is narrowed to 16 bits, which -1 survives but an id above 32767 would not.
gen::Cell getCell(eng::Node* map, eng::Vec2i cell) {
    auto* m = dynamic_cast<eng::TileMap*>(map);
    if (!m) return {};
    return gen::Cell{int16_t(m->get_cellv(cell)), m->get_cell_flags(cell.x, cell.y)};
}

// Splits the orientation bits for the map: FLIP_X | TRANSPOSE passes true, false, true. Other bits
// are ignored.
void setCell(eng::Node* map, eng::Vec2i cell, int id, uint8_t flags) {
    if (auto* m = dynamic_cast<eng::TileMap*>(map))
        m->set_cellv(cell, id, flags & gen::FLIP_X, flags & gen::FLIP_Y, flags & gen::TRANSPOSE);
}

void setQuadrantSize(eng::Node* /*map*/, int /*cells*/) {}

// ---- the level camera ------------------------------------------------------------------------

namespace {
// These casts decide which calls take effect. Of the level camera's own calls a HubCamera takes
// shake, zoomTo, default zoom, animating and centring; the others pass it by.
player::LevelCamera* lc(eng::Node* cam) { return dynamic_cast<player::LevelCamera*>(cam); }
// The hub walker's camera, in a level played with the hub walker.
player::HubCamera* hc(eng::Node* cam) { return dynamic_cast<player::HubCamera*>(cam); }
eng::Camera2D* c2(eng::Node* cam) { return dynamic_cast<eng::Camera2D*>(cam); }
}  // namespace

void shake(eng::Node* cam, double duration, double frequency, double amplitude, bool vibrate) {
    if (auto* c = lc(cam)) c->shake(duration, frequency, amplitude, vibrate);
    else if (auto* h = hc(cam)) h->shake(duration, frequency, amplitude, vibrate);
}
eng::Vec2 defaultZoom(eng::Node* cam) {
    // The two game cameras are asked before c2, which would answer with the present zoom and not
    // the stored default. A plain camera has no such default, so there the present zoom stands in.
    if (auto* c = lc(cam)) return c->defaultZoom;
    if (auto* h = hc(cam)) return h->defaultZoom;
    if (auto* c = c2(cam)) return c->zoom;
    return {1.0, 1.0};
}
void setDefaultZoom(eng::Node* cam, eng::Vec2 z) {
    if (auto* c = lc(cam)) c->defaultZoom = z;
    else if (auto* h = hc(cam)) h->defaultZoom = z;
}
eng::Vec2 zoom(eng::Node* cam) {
    if (auto* c = c2(cam)) return c->zoom;
    return {1.0, 1.0};
}
void setZoom(eng::Node* cam, eng::Vec2 z) {
    if (auto* c = c2(cam)) c->zoom = z;
}
void setAnimating(eng::Node* cam, bool on) {
    if (auto* c = lc(cam)) c->animating = on;
    else if (auto* h = hc(cam)) h->animating = on;
}
void setSmoothing(eng::Node* cam, bool on) {
    if (auto* c = c2(cam)) c->smoothing_enabled = on;
}
void resetCamera(eng::Node* cam) {
    if (auto* c = lc(cam)) c->reset();
}
void zoomTo(eng::Node* cam, double z) {
    if (auto* c = lc(cam)) c->zoomTo(z);
    else if (auto* h = hc(cam)) h->zoomTo(z);
}
void zoomout(eng::Node* cam) {
    if (auto* c = lc(cam)) c->zoomout();
}
void incVertical(eng::Node* cam, double amount) {
    if (auto* c = lc(cam)) c->incVertical(amount);
}
// For a camera that is no LevelCamera this is 0.0 and setVertical is ignored, so a value written
// there does not read back.
double vertical(eng::Node* cam) {
    auto* c = lc(cam);
    return c ? c->vertical : 0.0;
}
void setVertical(eng::Node* cam, double v) {
    if (auto* c = lc(cam)) c->vertical = v;
}
void align(eng::Node* cam) {
    if (auto* c = c2(cam)) c->reset_smoothing();
}
void startIncTimer(eng::Node* cam) {
    if (auto* c = lc(cam)) c->startIncTimer();
}
// Also false for a missing or hub camera, so a wait for the end of a tween passes at once there.
bool isTweening(eng::Node* cam) {
    auto* c = lc(cam);
    return c && c->isTweening();
}
void setCenterCamera(eng::Node* cam, bool on) {
    if (auto* c = lc(cam)) c->centerCamera = on;
    else if (auto* h = hc(cam)) h->centerCamera = on;
}
void setUseCamOffset(eng::Node* cam, bool on) {
    if (auto* c = lc(cam)) c->useCamOffset = on;
}
eng::Vec2 screenCenter(eng::Node* cam) {
    if (auto* c = c2(cam)) return c->get_camera_screen_center();
    return {};
}

}  // namespace lvl::nb
