// A generated level's start-up: the generation run, then the cells written
// into the tile maps and the placed objects made by kind; and the biome look.
#include <algorithm>
#include <cstdio>
#include <chrono>
#include <set>

#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "game/services.hpp"
#include "game/ambience_api.hpp"
#include "game/object_api.hpp"
#include "game/trap_api.hpp"
#include "level/camera_calls.hpp"
#include "level/end_gate.hpp"
#include "levelgen/generator.hpp"
#include "level/level.hpp"
#include "level/level_calls.hpp"
#include "level/level_impl.hpp"
#include "level/room_door.hpp"
#include "level/save_point.hpp"
#include "level/start_gate.hpp"
#include "level/tile_maps.hpp"
#include "level/tracks.hpp"
#include "state/story_progress.hpp"
#include "state/tables.hpp"

namespace lvl {

namespace {

void setParam(eng::Node* n, const std::string& key, std::variant<double, eng::Vec2, eng::Color> v) {
    auto* n2 = dynamic_cast<eng::Node2D*>(n);
    if (!n2) return;
    if (!n2->material) n2->material = std::make_shared<eng::Material>();
    n2->material->set(key, v);
}

}  // namespace

void Level::setThemeVars(int t) { gen::setThemeVars(theme_, t); }

void Level::loadTheme(int t) {
    struct Look {
        double fogAlpha, fogR, fogG, fogB, inverseStr, inversePow, floorLight;
        eng::Color bg, light;
    };
    static const Look kLooks[6] = {
        {0.8, 0.01, 0.01, 0.01, 0.18, 3.0, 0.1, {0.008f, 0.016f, 0.043f, 1}, {1.5f, 3.0f, 3.0f, 1}},
        {0.35, 0.01, 0.01, 0.01, 0.5, 5.0, 0.04, {0.035f, 0.008f, 0.0f, 1}, {2.8f, 2.8f, 2.8f, 1}},
        {0.8, 0.01, 0.01, 0.01, 0.25, 4.5, 0.1, {0.04f, 0.0f, 0.05f, 1}, {2.8f, 2.5f, 2.3f, 1}},
        {0.6, 0.0, 0.1, 0.0, 0.31, 4.5, 0.1, {0.015f, 0.035f, 0.035f, 1}, {1.5f, 1.5f, 1.5f, 1}},
        {0.8, 0.0, 0.1, 0.0, 0.25, 3.0, 0.06, {0.015f, 0.035f, 0.035f, 1}, {2.0f, 2.0f, 3.0f, 1}},
        {0.8, 0.01, 0.01, 0.01, 0.3, 1.0, 0.15, {0.015f, 0.035f, 0.035f, 1}, {2.0f, 2.0f, 2.0f, 1}},
    };
    if (t < 0 || t > 5) return;
    const Look& lk = kLooks[t];
    currentTheme_ = t;
    if (eng::Node2D* f = fog_.get()) {
        f->modulate = eng::Color{1, 1, 1, float(lk.fogAlpha)};
        setParam(f, "red", lk.fogR);
        setParam(f, "green", lk.fogG);
        setParam(f, "blue", lk.fogB);
        setParam(f, "inverseStr", lk.inverseStr);
        setParam(f, "inversePow", lk.inversePow);
    }
    lightColor_ = lk.light;
    tintPlayerLight(lk.light);
    if (eng::Node2D* fl = floorMap_.get()) {
        fl->modulate = eng::Color{};
        if (fl->material) {
            fl->material->set("lightStrength", lk.floorLight);
            eng::Color c2{3, 1, 0, 1}, c3{2, 1, 1, 1};
            if (t == 2) c2 = {1, 0.33f, 0, 1}, c3 = {1, 0.5f, 0.5f, 1};
            if (t == 5) c2 = {1, 0.5f, 0, 1}, c3 = {1, 0.5f, 0.5f, 1};
            fl->material->set("c2", c2);
            fl->material->set("c3", c3);
        }
    }
    if (eng::Node2D* w = wallMap_.get()) {
        setParam(w, "red", double(lk.bg.r));
        setParam(w, "green", double(lk.bg.g));
        setParam(w, "blue", double(lk.bg.b));
    }
    game::services().game().defaultBGColor = lk.bg;
    eng::set_clear_color(lk.bg);
    if (t == 2) slowMusicDB_ = 1;
    setThemeVars(t);
    // The screen dust takes the biome's colours.
    if (game::OverlayApi* o = overlay())
        if (game::DustLayerApi* d = o->dustLayer()) d->loadBiome(t);
    eng::Node* music = get_node("music");
    if (auto m = game::services().propText(state::Key::music); m && !m->empty() && music) track::setStream(music, *m);
    if (auto db = game::services().propReal(state::Key::musicDB)) {
        musicDB_ = *db;
        if (music) track::setVolumeDb(music, *db);
    }
}

void Level::useHubWalker() {
    usesHubPlayer_ = true;
    // The action player leaves the tree now; his node is dropped on the
    // level's first step.
    std::unique_ptr<eng::Node> made = game::services().makeObject("Scenes/HubPlayer");
    auto* walker = dynamic_cast<eng::Node2D*>(made.get());
    if (!walker) return;
    if (eng::Node* old = get_node("Player")) impl_->replacedPlayer = remove_child(old);
    walker->set_name("Player");
    walker->modulate = eng::Color{1, 1, 1, 1};
    add_child(std::move(made));
    // Drawn under the overlays and the fog, as the action player was.
    constexpr int kPlayerIndex = 6;
    if (walker->get_parent() == this) move_child(walker, std::min(kPlayerIndex, get_child_count() - 1));
    player_ = walker;
    eng::Node* cam = game::services().cachePlayer(walker);
    camera_ = cam ? dynamic_cast<eng::Node2D*>(cam) : nullptr;
    if (!camera_)
        if (auto* h = api<game::HubPlayerApi>(walker)) camera_ = h->camera();
    for (const char* n : {"Walls", "torchcontainer"})
        if (auto* x = get_node_as<eng::Node2D>(n)) x->set_scale({1.0, 1.0});
    // The walker reads the overlay's real joystick; an overlay that still
    // has only the drawn stand-in gets one where the stand-in stood.
    if (game::OverlayApi* oa = overlay()) {
        if (auto* j = game::api<game::JoystickApi>(oa->levelPart(game::LevelPart::Joystick)))
            j->clearRouter();
        else
            oa->installJoystick(game::services().makeObject("Scenes/Joystick"), game::JoystickSpot::StandIn);
    }
}

void Level::setHubCameraLimits(const gen::GeneratedLevel& g) {
    game::HubPlayerApi* walker = hubPlayer();
    if (!walker) return;
    // Free up and down; left and right to the widened layout's bounds.
    walker->cameraLimits({32.0 * g.farthestLeft + 176.0, 32.0 * g.farthestRight - 144.0, -999999.0, 999999.0});
}

namespace {
std::string hex64(uint64_t v) {
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}
}  // namespace

void Level::proc() {
    state::GameState& g = game::services().game();
    cam::setSmoothing(camera_.get(), false);
    for (const char* n : {"Floor", "Walls", "Fog", "abovecontainer", "torchcontainer", "container", "static"})
        if (auto* x = get_node_as<eng::Node2D>(n)) x->visible = true;
    g.arcadeLevel += 1;

    gen::GenContext ctx;
    ctx.tables = &game::services().tables();
    ctx.lookup = g;
    ctx.chapter = game::services().getChapter();
    ctx.slowTimeAttempts = g.slowTimeAttempts;
    ctx.sceneHardReload = hardReload_;
    // Arcade keeps its seed until the level is won; story takes the level seed.
    uint64_t clock = get_tree() ? get_tree()->get_ticks_msec() : 0;
    if (g.mode == state::Mode::Arcade && !g.currentSeed)
        clock ^= eng::wall_clock().now_msec();
    uint32_t seed = uint32_t(state::seedLevel(g, game::services().rng(game::Stream::Generation), clock));
    calls::setText(overlayPart(Part::PauseDebug), "Seed: " + std::to_string(seed));
    gen::GeneratedLevel lv = gen::generate(ctx, seed);
    // The same figures levelgen prints, so a level seen in play can be found again.
    eng::log_line("--- GENERATED LEVEL: seed " + std::to_string(seed) + " digest " + hex64(lv.digest()) + " draws " +
                  std::to_string(lv.draws) + " ---");
    // The record names another player kind: the hub walker plays the level.
    if (lv.usesHubPlayer) useHubWalker();
    cam::setSmoothing(camera_.get(), false);
    if (eng::Node2D* body = player_.get()) body->visible = true;
    g.currentRoom = lv.currentRoomAfter;
    g.randomRoomTheme = lv.randomRoomThemeAfter;
    g.slowTimeAttempts += lv.slowTimeAttemptsAdded;
    if (std::find(g.seenAreas.begin(), g.seenAreas.end(), lv.biome) == g.seenAreas.end())
        g.seenAreas.push_back(lv.biome);
    for (const auto& w : lv.warnings) eng::log_line(w);
    for (const auto& l : lv.log) eng::log_line(l);

    loadTheme(lv.biome);
    applyGenerated(lv);
    setHubCameraLimits(lv);
    if (game::PlayerApi* p = getPlayerNode()) {
        p->resetSanity(100);
    }
    // The grain drifts with the level's foreground; the rain starts (in
    // finish()) with the dry spell the run drew.
    if (auto* gr = api<game::GrainApi>(grain_.get()))
        xP_ = gr->applyForeground(game::services().propText(state::Key::foreground).value_or(""), xP_);
    rainFirstDry_ = lv.rainFirstDry;
    if (!hardReload_ && !game::services().propBool(state::Key::hardReload).value_or(false)) resetDeferred();
    calls::emitEvent("loadBiome", std::to_string(lv.biome));
    if (rooms_.currentRoomMonsters() == 0)
        if (EndGate* e = endGate_.get()) e->open(false);
}

void Level::applyGenerated(const gen::GeneratedLevel& g) {
    theme_ = g.theme;
    usesHubPlayer_ = usesHubPlayer_ || g.usesHubPlayer;
    comeFromDirection_ = g.comeFromDirection;
    roomCount_ = g.currentRoomAfter;
    tiles::writeGrid(wallMap_.get(), g.walls);
    tiles::writeGrid(floorMap_.get(), g.floor);
    tiles::writeGrid(deathMap_.get(), g.death);

    // The Mother boss fights inside the level: slow time must reach her too.
    if (g.playerAdjustPhysicsSpeed)
        if (game::PlayerApi* p = getPlayerNode()) p->adjustPhysicsSpeed(true);
    state_.player_pos = g.player_pos;
    state_.player_rot = g.player_rot;
    state_.items = g.items;

    std::vector<eng::Node*> made = instanceObjects(g);
    std::vector<RoomDoor*> doorNodes = setUpDoors(g, made);
    tieObjectsToDoors(g, made, doorNodes);
    countMonsters(g, made);
}

// Every placed object that exists as a kind, under its parent or layer;
// those whose kind is not built yet are named once and left out.
std::vector<eng::Node*> Level::instanceObjects(const gen::GeneratedLevel& g) {
    std::vector<eng::Node*> made(g.objects.size(), nullptr);
    std::set<std::string> missing;
    for (size_t i = 0; i < g.objects.size(); ++i) {
        const gen::PlacedObject& o = g.objects[i];
        auto node = game::services().hasKind(o.kind) ? game::services().makeObject(o.kind) : nullptr;
        if (!node) {
            missing.insert(o.kind);
            continue;
        }
        node->set_name(o.name);
        if (auto* n2 = dynamic_cast<eng::Node2D*>(node.get())) {
            n2->set_position(o.position);
            n2->set_rotation(o.rotation);
            n2->set_scale(o.scale);
            if (o.has_z_index) n2->z_index = o.z_index;
        }
        if (auto* pa = dynamic_cast<PlacedApi*>(node.get())) pa->applyPlacement(o);
        if (auto* m = dynamic_cast<MonsterApi*>(node.get())) m->deactivate();
        eng::Node* parent = this;
        if (o.parent >= 0 && size_t(o.parent) < made.size() && made[size_t(o.parent)])
            parent = made[size_t(o.parent)];
        else if (o.layer != "level")
            if (eng::Node* lay = get_node(o.layer)) parent = lay;
        eng::Node* raw = parent->add_child(std::move(node));
        made[i] = raw;
        rooms_.enlist(o.registries, raw);
        takeRole(o, raw);
    }
    if (!missing.empty()) {
        std::string line = "NOT BUILT YET:";
        for (const auto& k : missing) line += " " + k;
        eng::log_line(line);
    }

    return made;
}

// What the level itself keeps of a placed object.
void Level::takeRole(const gen::PlacedObject& o, eng::Node* raw) {
    if (o.registries & gen::REG_SHOPKEEPER) shopkeeper_ = raw;
    if (o.registries & gen::REG_PRISONER) {
        prisoner_ = raw;
        placedPrisoner_ = true;
    }
    if (o.registries & gen::REG_END) {
        endGate_ = dynamic_cast<EndGate*>(raw);
        if (EndGate* e = endGate_.get()) e->setWallTexture(theme_.GATE);
    }
    if (o.registries & gen::REG_BEGINNING) {
        beginning_ = dynamic_cast<StartGate*>(raw);
        if (StartGate* sg = beginning_.get()) {
            sg->rotOffset = o.num("rotOffset", 0.0);
            sg->useHubPlayer = o.flag("useHubPlayer");
            sg->activateMonsters = o.flag("activateMonsters");
        }
    }
    if (o.registries & gen::REG_ITEMS) rooms_.items().emplace_back(raw);
}

std::vector<RoomDoor*> Level::setUpDoors(const gen::GeneratedLevel& g, const std::vector<eng::Node*>& made) {
    // Doors: their covers, locks and the rooms they count and wake.
    std::vector<RoomDoor*> doorNodes(g.doors.size(), nullptr);
    for (size_t i = 0; i < g.doors.size(); ++i) {
        const gen::DoorPlace& dp = g.doors[i];
        if (dp.object < 0 || size_t(dp.object) >= made.size()) continue;
        auto* d = dynamic_cast<RoomDoor*>(made[size_t(dp.object)]);
        if (!d) continue;
        doorNodes[i] = d;
        d->hideRoom = true;
        d->roomWidth = dp.coverWidth;
        d->roomHeight = dp.coverHeight;
        d->blackStartX = dp.blackStartX;
        d->blackStartY = dp.blackStartY;
        d->roomNumber = dp.roomNumber;
        d->doorLeftRight = dp.doorLeftRight;
        d->flicker = dp.flicker;
        d->lastRoomOrient = RoomDoor::ORIENTATION(int(dp.orientation));
        d->setup();
        d->setupBlack();
        if (dp.locked) d->lock();
    }
    for (size_t i = 0; i < g.doors.size(); ++i)
        if (RoomDoor* d = doorNodes[i]; d && g.doors[i].brother >= 0 && size_t(g.doors[i].brother) < doorNodes.size())
            d->brother = doorNodes[size_t(g.doors[i].brother)];
    return doorNodes;
}

// The monsters, traps and notes behind each door, and what waits for a door to unlock.
void Level::tieObjectsToDoors(const gen::GeneratedLevel& g, const std::vector<eng::Node*>& made,
                              const std::vector<RoomDoor*>& doorNodes) {
    for (size_t i = 0; i < g.objects.size(); ++i) {
        const gen::PlacedObject& o = g.objects[i];
        eng::Node* n = made[i];
        if (!n) continue;
        auto doorAt = [&](int k) -> RoomDoor* {
            return k >= 0 && size_t(k) < doorNodes.size() ? doorNodes[size_t(k)] : nullptr;
        };
        if (RoomDoor* in = doorAt(o.entrance_door)) {
            if (o.registries & gen::REG_MONSTERS) in->addHiddenMonster(n);
            if (o.registries & gen::REG_PLAYER_TRAPS) in->addPlayerTrap(n);
            if (o.kind == "Scenes/note") in->note(n);
        }
        if (RoomDoor* out = doorAt(o.exit_door); out && (o.registries & gen::REG_MONSTERS)) {
            out->addMonster();
            if (auto* m = api<MonsterApi>(n)) m->door(out);
        }
        // A level turret shuts off when the door the generator named unlocks.
        if (auto* t = api<TurretApi>(n); t && o.param("door"))
            if (RoomDoor* d = doorAt(int(o.num("door", -1.0)))) t->door(d);
        // Critters never hold a room shut.
        if ((o.registries & gen::REG_RATS) && !(o.registries & gen::REG_MONSTERS))
            if (auto* m = api<MonsterApi>(n)) m->callRemoveMonster(false);
    }
}

void Level::countMonsters(const gen::GeneratedLevel& g, const std::vector<eng::Node*>& made) {
    // The counts are of the monsters that exist: a kind not built yet holds
    // no room shut.
    int lastRoom = g.rooms.empty() ? -1 : g.rooms.back().index;
    int inRoom = 0, total = 0;
    for (size_t i = 0; i < g.objects.size(); ++i)
        if (made[i] && dynamic_cast<MonsterApi*>(made[i]) && (g.objects[i].registries & gen::REG_MONSTERS)) {
            total += 1;
            if (g.objects[i].room == lastRoom) inRoom += 1;
        }
    rooms_.setCounts(inRoom, total);
}

}  // namespace lvl
