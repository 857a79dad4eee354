#pragma once
// Start-up draws of the node kinds the generator places. A node that draws
// random numbers in its own start-up would take them from the generation
// stream at the moment it is added; the generator makes those draws itself,
// in the same order, and hands the results to the node as parameters, so the
// count and order of draws never depend on which node kinds exist yet and
// the nodes do not draw again.
//
// The values here are the kinds' own settings where they steer a start-up
// draw (a monster kind's speed, whether it sleeps, walks on walls, turns at
// random, how many cones of sight it carries); the node kinds read them from
// here too, so both sides agree.
#include <string>
#include <string_view>

#include "engine/rng.hpp"
#include "levelgen/generated_level.hpp"

namespace gen {

struct MonsterKind {
    const char* scene;        // "Scenes/monsters/Spider"
    int speed = 40;           // exported speed before its start-up jitter
    bool sleeps = false;
    bool turnRandomly = false;
    bool walksOnWalls = false;
    bool findRandomWall = true;
    bool patrol = true;
    int visions = 1;          // cones of sight ("vision" .. "vision4")
    bool egg = false;         // the egg stands in a monster's place (its own start-up)
};

// The kind behind a monster scene path, nullptr for a path that is no
// monster kind. Critters ("Scenes/monsters/rat", "Scenes/monsters/cockroach")
// are monster kinds too.
const MonsterKind* monsterKind(std::string_view scene);

// Draws made when the monster is made (before the placer sets it up): each
// cone of sight's first rebuild countdown, a wall walker's first direction
// limit. Results go into the object's parameters ("visionToggles",
// "wallModeMax").
void monsterMadeDraws(eng::Rng& rng, const MonsterKind& k, PlacedObject& o);
// Draws made when the monster enters the tree, after the placer has set its
// exported values (a `speed` parameter set by the placer replaces the kind's):
// the speed jitter, the first sleep phase, the random turner's window.
// Results: "speed", "timeUntilSwitchTurn", "sleepTime", "turnRandomPoint",
// "turnRandomPointUntil"; an egg's "hatchTime".
void monsterEnterDraws(eng::Rng& rng, const MonsterKind& k, PlacedObject& o);
// The wall search the placer asks for right after: a wall walker that
// searches from a random direction draws it once ("randomRot").
void monsterFindWallDraws(eng::Rng& rng, const MonsterKind& k, PlacedObject& o);
// What the first reset after building draws for a placed monster: a new
// first sleep phase, or the egg's later hatching ("resetSleepTime",
// "resetHatchAdd").
void monsterResetDraws(eng::Rng& rng, const MonsterKind& k, PlacedObject& o);

// A floor trap piece of a trap row entering the tree: glide direction and
// speed offset ("movingUp", "speed").
void floorTrapEnterDraws(eng::Rng& rng, PlacedObject& o);
// A wall spike entering the tree shows one of three pictures ("variant").
void spikeEnterDraws(eng::Rng& rng, PlacedObject& o);
// A talking character entering the tree: its first walking time
// ("walkTime"); with a shop, three different item ids ("shopItems").
void characterEnterDraws(eng::Rng& rng, PlacedObject& o, bool hasShop);
// The Mother boss entering a level: five arm pairs (ranges and stick
// offsets) and a wound seed per segment.
void motherEnterDraws(eng::Rng& rng, PlacedObject& o);
// The rain started at the end of the level's set-up: its first dry spell.
int rainStartDraw(eng::Rng& rng);

// The shop's stock, in the order the draws test them.
inline constexpr int kShopStock[11] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11};

}  // namespace gen
