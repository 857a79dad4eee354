#pragma once
// A monster kind is data: the settings its scene exports and the children
// its scene carries. Speed, sleep, random turning, wall walking, patrol and
// the number of cones come from the generator's kind table, so the node and
// the generator's start-up draws always agree.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"

namespace monsters {

struct MonsterSettings {
    std::string scene;  // "Scenes/monsters/Monster"
    int hp = 1;
    double speed = 40.0;
    bool patrol = true;
    double rotation_speed = 2.0;
    double timeUntilSwitchTurn = 7.0;
    bool turnRandomly = false;
    bool collidesWithMonsters = true;
    bool avoidOffTraps = false;
    bool flying = false;
    bool sway = false;
    double swaySpeed = 10.0;
    double spinSpeed = 0.0;
    bool sleeps = false;
    double sleepFor = 5.0;
    bool screams = false;
    bool slimes = false;
    bool walksOnWalls = false;
    bool findRandomWall = true;
    bool chasesPlayer = false;
    double chaseMult = 1.6;
    bool activeOnlyOnChase = false;
    bool alertable = false;
    bool shockable = true;
    bool alwaysActive = false;
    bool isEnemy = true;
    bool enemy = true;
    bool isShamen = false;
    double timeBetweenShots = 1.0;
    bool playerCanDashKill = true;
    bool useHitDetection = true;
    bool useShortHitDetection = false;
    bool spikesAlwaysKill = false;
    bool canBeExecuted = true;
    bool immortal = false;
    bool requiresInitHit = false;
    bool doNothingOnKill = false;
    bool sanityBoost = false;
    bool turnsOnDeath = true;
    bool facePlayerOnDeath = true;
    double facePlayerAdjust = 0.0;
    bool hasBloodCape = true;
    double knockBackTimeAmount = 0.3;
    int maxBulletHp = 3;
    bool explodesOnDeath = false;
    int itemSpawnOnDeath = -1;
    bool disappearCorpse = false;
    std::string deathSound = "monsterscream";
    double deathSoundOdds = 0.2;
    double deathSoundDB = -10.0;
    std::string customGoreSound;
    double hitRedMod = 1.5;
    eng::Color selfModulate{1.0f, 1.0f, 1.0f, 1.0f};
    eng::Vec2 defaultBodyOffset;
    double animationSpeedScale = 1.0;
    int bodyZIndex = 10;
    double rimLightWidth = 10.0;
    bool moveWithParallax = false;

    // ---- what the kind's scene carries ----------------------------------------------------------
    int visions = 1;              // "vision" .. "vision4"
    double visionLength = 220.0;  // edge ray of each cone
    double visionHalfAngle = 0.55;
    int visionRays = 21;
    bool gunVision = false;       // its cone shoots instead of catching
    double bodyRadius = 16.0;
    double screamRadius = 0.0;    // a "scream" area of this radius, 0 for none
    double shamanRadius = 0.0;    // a "shamen" ring of this radius, 0 for none
    bool sniffs = false;          // a "sniffing" sound while on a scent
    std::string loopSound;        // its "audio" loop, "" for none
    double baseFootstepVol = 0.0;
    std::vector<int> footStepFrames;  // frames of "walk" that make a footstep
    bool mudSteps = false;
    double spikesRadius = 0.0;    // "spikes" of this reach that kill a dashing player, 0 for none
    double spikesSplitRadius = 0.0;  // "spikesSplit": a saw death for a dash that did not wound it
    int spitRays = 0;             // aim rays "shootRay" .. "shootRay5" with their holes
    int spitFirst = 0;            // the first of them: 2 starts at "shootRay3", the holes that pause wall walking
    double spitReach = 260.0;
    int rockets = 0;              // homing rocket launchers "rocket1", "rocket2"
    double spikesAt = 0.0;        // the spikes sit this far along its front (negative: on its back)
    // Wall walkers: legs on each side of the body, front group and back group.
    int legsPerGroup = 0;
    double legBone = 14.0;        // length of each of a leg's three bones
    bool critter = false;         // scattered vermin: never on a room's count
    bool rideable = false;        // a "stuck" ride area with "stuckPos", "front" and "back"
    bool head = false;            // a "head" that looks about when alerted; "vision" follows it
    // The stand-in's look.
    eng::Color skin{0.55f, 0.62f, 0.5f, 1.0f};
    eng::Color eye{1.0f, 0.9f, 0.3f, 1.0f};
    int eyes = 2;
    // "plain", "brute", "screamer", "chaser", "shaman", "gunman", "spider", "cultist",
    // "spikeface", "blind", "bomb", "green", "rocket", "turtle", "fly", "spikeback",
    // "snail", "sleepy", "blade", "rat", "roach"
    std::string look;
    double wings = 0.0;  // a flier's wing span, 0 for none
};

// The kinds built so far, by scene name.
std::span<const MonsterSettings> builtKinds();
const MonsterSettings* findKind(std::string_view scene);
// The scene's file name without folder: "Scenes/monsters/Monster" -> "Monster".
std::string shortName(std::string_view scene);

}  // namespace monsters
