/*
 * Makes the random draws that placed objects need at start-up and writes the results into their
 * parameters. A table of fixed settings, looked up by scene path, decides which draws a monster
 * takes. For a monster the steps have a set order: made, enter and wall search while it is being
 * placed, then reset in a later pass. Traps, spikes, characters, the boss and the rain take theirs
 * in one call. Adding, dropping or moving a draw shifts the results that follow it in the stream.
 */
#include "levelgen/kinds.hpp"

#include <cmath>
#include <vector>

namespace gen {

namespace {

// One entry per monster scene. Blind kinds and the screamer carry no cone of
// sight; fliers turn at random; spiders walk the walls.
const MonsterKind kKinds[] = {
    // scene                                  speed sleeps turnR  walls  rndWall patrol visions egg
    {"Scenes/monsters/MegaSpider",             50, false, false, true,  true,  true,  1, false},
    {"Scenes/monsters/Spider",                 60, false, false, true,  true,  true,  1, false},
    {"Scenes/monsters/CultistPraying",          0, false, false, false, true,  false, 1, false},
    {"Scenes/monsters/CultistWalking",         30, false, false, false, true,  true,  1, false},
    {"Scenes/monsters/CultistSleeping",         0, true,  false, false, true,  false, 1, false},
    {"Scenes/monsters/SpikeFace",              40, false, false, false, true,  true,  1, false},
    {"Scenes/monsters/SeeingSpikeFace",        30, false, false, false, true,  true,  2, false},
    {"Scenes/monsters/BlindGuy",               40, false, false, false, true,  true,  0, false},
    {"Scenes/monsters/BlindExplodingGuy",      50, false, false, false, true,  true,  0, false},
    {"Scenes/monsters/SmallGreen",             50, false, false, false, true,  true,  1, false},
    {"Scenes/monsters/Monster",                40, false, false, false, true,  true,  1, false},
    {"Scenes/monsters/RocketMan",               0, false, false, false, true,  false, 1, false},
    {"Scenes/monsters/TurtleMonster",          30, false, false, false, true,  true,  1, false},
    {"Scenes/monsters/DoubleHitMonster",       40, false, false, false, true,  true,  1, false},
    {"Scenes/monsters/FlyGuy",                 60, false, true,  false, true,  true,  1, false},
    {"Scenes/monsters/BreakNeckMonster",       70, false, false, false, true,  true,  1, false},
    {"Scenes/monsters/Spikeback",              40, false, false, false, true,  true,  1, false},
    {"Scenes/monsters/ThreeEyedMonster",       35, false, false, false, true,  true,  3, false},
    {"Scenes/monsters/Snail",                  20, false, false, false, true,  true,  1, false},
    {"Scenes/egg",                              0, false, false, false, false, false, 0, true},
    {"Scenes/monsters/Screamer",               40, false, false, false, true,  true,  0, false},
    {"Scenes/monsters/SleepyFourEyes",         30, true,  false, false, true,  true,  2, false},
    {"Scenes/monsters/Rifleman",                0, false, false, false, true,  false, 1, false},
    {"Scenes/monsters/SmallFlyGuy",            70, false, true,  false, true,  true,  1, false},
    {"Scenes/monsters/FatFlyGuy",              30, false, true,  false, true,  true,  1, false},
    {"Scenes/monsters/FlySpinningBlade",      100, false, true,  false, true,  true,  0, false},
    // critters
    {"Scenes/monsters/rat",                    60, false, true,  false, true,  true,  0, false},
    {"Scenes/monsters/cockroach",              80, false, true,  false, true,  true,  0, false},
};

}  // namespace

// Scans the table for an exact match of the whole path. The pointer leads into the static table,
// so callers may keep it and must not free it.
const MonsterKind* monsterKind(std::string_view scene) {
    for (const MonsterKind& k : kKinds)
        if (scene == k.scene) return &k;
    return nullptr;
}

// Toggles come first, then the wall limit. ThreeEyedMonster takes three toggle draws and no limit;
// Spider takes one of each. A toggle is 0, 1 or 2, kept as text because the parameter is a list of
// strings.
void monsterMadeDraws(eng::Rng& rng, const MonsterKind& k, PlacedObject& o) {
    if (k.visions > 0) {
        std::vector<std::string> toggles;
        for (int i = 0; i < k.visions; ++i) toggles.push_back(std::to_string(rng.randi_below(3)));
        o.set("visionToggles", toggles);
    }
    if (k.walksOnWalls) o.set("wallModeMax", rng.randf_range(6.0, 10.0));
}

void monsterEnterDraws(eng::Rng& rng, const MonsterKind& k, PlacedObject& o) {
    // An egg leaves here, so it gets a hatch time from 4 to 6 and no speed, sleep or turn values.
    if (k.egg) {
        o.set("hatchTime", 5.0 + rng.randf_range(-1.0, 1.0));
        return;
    }
    double speed = o.num("speed", double(k.speed));
    // A speed whose quarter is under 1 has no jitter range: no draw, no change.
    if (int span = int(speed * 0.25); speed != 0.0 && span > 0) {
        // With speed 50 the span is 12, so add is 0 to 11; taking off int(6.25) = 6 gives 44 to
        // 55.
        int add = int(rng.randi() % uint32_t(span));
        speed = speed + add - int(speed * 0.125);
    }
    o.set("speed", speed);
    // Standing kinds have speed 0, which must not reach this division. At speed 40 the result is
    // 7.
    if (speed > 0.0) o.set("timeUntilSwitchTurn", 280.0 / speed);
    if (k.sleeps) o.set("sleepTime", int64_t(rng.randi_below(5)));
    if (k.turnRandomly) {
        int64_t point = 2 + int64_t(rng.randi_below(2));
        o.set("turnRandomPoint", point);
        // The end lies 0.5 to 1.5 after the point, so a point of 2 gives 2.5 to 3.5.
        o.set("turnRandomPointUntil", double(point) + rng.randf() + 0.5);
    }
}

void monsterFindWallDraws(eng::Rng& rng, const MonsterKind& k, PlacedObject& o) {
    // A rotation already in the parameters is kept and takes no draw, so a repeated call leaves
    // the stream alone.
    if (k.walksOnWalls && k.findRandomWall && !o.param("randomRot")) o.set("randomRot", rng.randf_range(0.0, eng::TAU));
}

void monsterResetDraws(eng::Rng& rng, const MonsterKind& k, PlacedObject& o) {
    // Kinds that never sleep draw here too, so a monster costs one draw whatever its settings.
    if (k.egg)
        o.set("resetHatchAdd", rng.randf_range(0.0, 5.0));
    else
        o.set("resetSleepTime", int64_t(rng.randi_below(5)));
}

void floorTrapEnterDraws(eng::Rng& rng, PlacedObject& o) {
    o.set("movingUp", rng.randi_below(2) == 1);
    o.set("speed", 50.0 + rng.randf_range(-15.0, 15.0));
}

void spikeEnterDraws(eng::Rng& rng, PlacedObject& o) { o.set("variant", int64_t(rng.randi_below(3))); }

void characterEnterDraws(eng::Rng& rng, PlacedObject& o, bool hasShop) {
    o.set("walkTime", int64_t(5 + rng.randi_below(15)));
    if (!hasShop) return;
    std::vector<std::string> items;
    std::vector<int> picked;
    // Repeats are thrown away and drawn again, so the number of draws varies. The loop can end
    // because the stock holds eleven different ids. The draw is an index, not an id: index 3 gives
    // id 4.
    while (picked.size() < 3) {
        int id = kShopStock[rng.randi_below(11)];
        bool again = false;
        for (int p : picked) again = again || p == id;
        if (again) continue;
        picked.push_back(id);
        items.push_back(std::to_string(id));
    }
    o.set("shopItems", items);
}

void motherEnterDraws(eng::Rng& rng, PlacedObject& o) {
    std::vector<std::string> arms;
    for (int pair = 0; pair < 5; ++pair) {
        double upper = 55.0 + rng.randf_range(0.0, 2.0);
        double lower = 60.0 + rng.randf_range(-2.0, 2.0);
        // Separate declarations fix the order of the six draws; as arguments of one call their
        // order would be unspecified in C++.
        double lx = rng.randf_range(-2.0, 2.0), ly = rng.randf_range(-2.0, 2.0);
        double rx = rng.randf_range(-2.0, 2.0), ry = rng.randf_range(-2.0, 2.0);
        arms.push_back(std::to_string(upper) + "," + std::to_string(lower) + "," + std::to_string(lx) + "," +
                       std::to_string(ly) + "," + std::to_string(rx) + "," + std::to_string(ry));
    }
    o.set("armPairs", arms);
    std::vector<std::string> seeds;
    for (int s = 0; s < 5; ++s) seeds.push_back(std::to_string(rng.randf_range(1.0, 50.0)));
    o.set("segmentSeeds", seeds);
}

// Gives 30 to 59 from one draw.
int rainStartDraw(eng::Rng& rng) { return 30 + int(rng.randi_below(30)); }

}  // namespace gen
