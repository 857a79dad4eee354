#include "monsters/monster_kind.hpp"

#include <string_view>
#include <vector>

#include "levelgen/kinds.hpp"

namespace monsters {

namespace {

// The generator's side of a kind: what steers its start-up draws.
MonsterSettings fromGenerator(const char* scene) {
    MonsterSettings s;
    s.scene = scene;
    if (const gen::MonsterKind* k = gen::monsterKind(scene)) {
        s.speed = k->speed;
        s.sleeps = k->sleeps;
        s.turnRandomly = k->turnRandomly;
        s.walksOnWalls = k->walksOnWalls;
        s.findRandomWall = k->findRandomWall;
        s.patrol = k->patrol;
        s.visions = k->visions;
    }
    return s;
}

std::vector<MonsterSettings> makeKinds() {
    std::vector<MonsterSettings> out;

    // The plain walker: one cone, one hit.
    MonsterSettings plain = fromGenerator("Scenes/monsters/Monster");
    plain.alertable = true;
    plain.head = true;
    plain.footStepFrames = {1, 3};
    plain.look = "plain";
    out.push_back(plain);

    // Takes two dashes: the first stuns it, red and shaking, for a second.
    MonsterSettings brute = fromGenerator("Scenes/monsters/DoubleHitMonster");
    brute.hp = 2;
    brute.alertable = true;
    brute.head = true;
    brute.footStepFrames = {1, 3};
    brute.bodyRadius = 20.0;
    brute.skin = {0.62f, 0.42f, 0.38f, 1.0f};
    brute.look = "brute";
    out.push_back(brute);

    // Blind; shrieks at a player it can see close by, holding him in place.
    MonsterSettings screamer = fromGenerator("Scenes/monsters/Screamer");
    screamer.screams = true;
    screamer.screamRadius = 128.0;
    screamer.alertable = true;
    screamer.skin = {0.78f, 0.74f, 0.7f, 1.0f};
    screamer.eye = {0.2f, 0.05f, 0.05f, 1.0f};
    screamer.eyes = 0;
    screamer.loopSound = "longmonsterscream";
    screamer.look = "screamer";
    out.push_back(screamer);

    // Hunts by sight and by scent.
    MonsterSettings chaser = fromGenerator("Scenes/monsters/BreakNeckMonster");
    chaser.chasesPlayer = true;
    chaser.sniffs = true;
    chaser.alertable = true;
    chaser.head = true;
    chaser.footStepFrames = {0, 2};
    chaser.visionLength = 200.0;
    chaser.skin = {0.45f, 0.5f, 0.62f, 1.0f};
    chaser.eye = {1.0f, 0.3f, 0.25f, 1.0f};
    chaser.look = "chaser";
    out.push_back(chaser);

    // Its ring shields the monsters around it from dashes.
    MonsterSettings shaman = fromGenerator("Scenes/monsters/ThreeEyedMonster");
    shaman.isShamen = true;
    shaman.shamanRadius = 150.0;
    shaman.alertable = true;
    shaman.visionLength = 180.0;
    shaman.visionHalfAngle = 0.4;
    shaman.visionRays = 15;
    shaman.skin = {0.5f, 0.38f, 0.6f, 1.0f};
    shaman.eye = {0.6f, 1.0f, 0.7f, 1.0f};
    shaman.eyes = 3;
    shaman.loopSound = "chant";
    shaman.look = "shaman";
    out.push_back(shaman);

    // Stands and shoots what its cone sees, shield or not.
    MonsterSettings gunman = fromGenerator("Scenes/monsters/Rifleman");
    gunman.gunVision = true;
    gunman.alertable = true;
    gunman.visionLength = 300.0;
    gunman.visionHalfAngle = 0.3;
    gunman.visionRays = 15;
    gunman.skin = {0.42f, 0.46f, 0.4f, 1.0f};
    gunman.eye = {1.0f, 0.6f, 0.2f, 1.0f};
    gunman.eyes = 1;
    gunman.look = "gunman";
    out.push_back(gunman);

    // Wall walkers: they cling to a wall with their side and pace it on legs.
    MonsterSettings spider = fromGenerator("Scenes/monsters/Spider");
    spider.bodyRadius = 12.0;
    spider.legsPerGroup = 2;
    spider.legBone = 11.0;
    spider.visionLength = 200.0;
    spider.visionHalfAngle = 0.45;
    spider.skin = {0.2f, 0.18f, 0.2f, 1.0f};
    spider.eye = {0.9f, 0.1f, 0.1f, 1.0f};
    spider.eyes = 4;
    spider.look = "spider";
    out.push_back(spider);

    // Twice the spider, two dashes to kill, and it spits goo down its cone.
    MonsterSettings mega = fromGenerator("Scenes/monsters/MegaSpider");
    mega.hp = 2;
    mega.bodyRadius = 20.0;
    mega.legsPerGroup = 3;
    mega.legBone = 16.0;
    mega.visionLength = 260.0;
    mega.visionHalfAngle = 0.5;
    mega.spitRays = 1;
    mega.spitFirst = 2;
    mega.spitReach = 300.0;
    mega.timeBetweenShots = 2.0;
    mega.skin = {0.3f, 0.12f, 0.16f, 1.0f};
    mega.eye = {1.0f, 0.35f, 0.1f, 1.0f};
    mega.eyes = 6;
    mega.look = "spider";
    out.push_back(mega);

    // The cult's faithful in grey robes: kneeling, pacing, dozing.
    MonsterSettings praying = fromGenerator("Scenes/monsters/CultistPraying");
    praying.alertable = true;
    praying.visionLength = 170.0;
    praying.skin = {0.5f, 0.48f, 0.46f, 1.0f};
    praying.eye = {0.95f, 0.95f, 0.8f, 1.0f};
    praying.look = "cultist";
    out.push_back(praying);
    MonsterSettings walkingCultist = fromGenerator("Scenes/monsters/CultistWalking");
    walkingCultist.alertable = true;
    walkingCultist.footStepFrames = {1, 3};
    walkingCultist.skin = {0.42f, 0.4f, 0.38f, 1.0f};
    walkingCultist.eye = praying.eye;
    walkingCultist.look = "cultist";
    out.push_back(walkingCultist);
    MonsterSettings sleepingCultist = fromGenerator("Scenes/monsters/CultistSleeping");
    sleepingCultist.alertable = true;
    sleepingCultist.skin = {0.36f, 0.36f, 0.4f, 1.0f};
    sleepingCultist.eye = praying.eye;
    sleepingCultist.look = "cultist";
    out.push_back(sleepingCultist);

    // A face of thorns: a dash through the thorns ends on them.
    MonsterSettings spikeFace = fromGenerator("Scenes/monsters/SpikeFace");
    spikeFace.spikesRadius = 22.0;
    spikeFace.spikesAt = 10.0;
    spikeFace.alertable = true;
    spikeFace.skin = {0.6f, 0.55f, 0.4f, 1.0f};
    spikeFace.eye = {0.9f, 0.8f, 0.2f, 1.0f};
    spikeFace.look = "spikeface";
    out.push_back(spikeFace);
    MonsterSettings seeingSpikeFace = fromGenerator("Scenes/monsters/SeeingSpikeFace");
    seeingSpikeFace.spikesRadius = 22.0;
    seeingSpikeFace.spikesAt = 10.0;
    seeingSpikeFace.alertable = true;
    seeingSpikeFace.bodyRadius = 18.0;
    seeingSpikeFace.skin = {0.66f, 0.5f, 0.32f, 1.0f};
    seeingSpikeFace.eye = {0.3f, 0.9f, 1.0f, 1.0f};
    seeingSpikeFace.eyes = 4;
    seeingSpikeFace.look = "spikeface";
    out.push_back(seeingSpikeFace);

    // Eyeless: it cannot see him, but anything it walks into dies on it.
    MonsterSettings blind = fromGenerator("Scenes/monsters/BlindGuy");
    blind.spikesRadius = 19.0;
    blind.spikesAlwaysKill = true;
    blind.bodyRadius = 17.0;
    blind.skin = {0.72f, 0.6f, 0.6f, 1.0f};
    blind.eyes = 0;
    blind.look = "blind";
    out.push_back(blind);
    // Eyeless and swollen: it bursts when it dies, taking the room with it.
    MonsterSettings bomb = fromGenerator("Scenes/monsters/BlindExplodingGuy");
    bomb.explodesOnDeath = true;
    bomb.bodyRadius = 18.0;
    bomb.skin = {0.75f, 0.5f, 0.3f, 1.0f};
    bomb.eyes = 0;
    bomb.look = "bomb";
    out.push_back(bomb);

    // Small, quick and wet: leaves a trail that sees for it.
    MonsterSettings green = fromGenerator("Scenes/monsters/SmallGreen");
    green.slimes = true;
    green.bodyRadius = 11.0;
    green.visionLength = 160.0;
    green.skin = {0.35f, 0.7f, 0.3f, 1.0f};
    green.eye = {1.0f, 1.0f, 0.6f, 1.0f};
    green.look = "green";
    out.push_back(green);

    // Stands still with two homing rockets on its shoulders.
    MonsterSettings rocketMan = fromGenerator("Scenes/monsters/RocketMan");
    rocketMan.rockets = 2;
    rocketMan.alertable = true;
    rocketMan.bodyRadius = 18.0;
    rocketMan.visionLength = 240.0;
    rocketMan.skin = {0.45f, 0.45f, 0.5f, 1.0f};
    rocketMan.eye = {1.0f, 0.2f, 0.2f, 1.0f};
    rocketMan.eyes = 1;
    rocketMan.look = "rocket";
    out.push_back(rocketMan);

    // A slow shell he can ride from behind.
    MonsterSettings turtle = fromGenerator("Scenes/monsters/TurtleMonster");
    turtle.rideable = true;
    turtle.bodyRadius = 20.0;
    turtle.footStepFrames = {0, 2};
    turtle.skin = {0.3f, 0.5f, 0.45f, 1.0f};
    turtle.eye = {1.0f, 0.85f, 0.5f, 1.0f};
    turtle.look = "turtle";
    out.push_back(turtle);

    // Fliers: over boxes, traps and other monsters.
    MonsterSettings fly = fromGenerator("Scenes/monsters/FlyGuy");
    fly.flying = true;
    fly.collidesWithMonsters = false;
    fly.wings = 18.0;
    fly.bodyRadius = 13.0;
    fly.skin = {0.5f, 0.55f, 0.6f, 1.0f};
    fly.eye = {1.0f, 0.3f, 0.9f, 1.0f};
    fly.look = "fly";
    out.push_back(fly);
    MonsterSettings smallFly = fromGenerator("Scenes/monsters/SmallFlyGuy");
    smallFly.flying = true;
    smallFly.collidesWithMonsters = false;
    smallFly.wings = 12.0;
    smallFly.bodyRadius = 9.0;
    smallFly.visionLength = 170.0;
    smallFly.skin = {0.6f, 0.62f, 0.5f, 1.0f};
    smallFly.eye = {1.0f, 0.5f, 0.9f, 1.0f};
    smallFly.eyes = 1;
    smallFly.look = "fly";
    out.push_back(smallFly);
    // Bloated; takes two dashes and spits goo at what it sees.
    MonsterSettings fatFly = fromGenerator("Scenes/monsters/FatFlyGuy");
    fatFly.flying = true;
    fatFly.collidesWithMonsters = false;
    fatFly.hp = 2;
    fatFly.wings = 22.0;
    fatFly.bodyRadius = 20.0;
    fatFly.spitRays = 1;
    fatFly.spitReach = 240.0;
    fatFly.timeBetweenShots = 2.0;
    fatFly.skin = {0.55f, 0.5f, 0.35f, 1.0f};
    fatFly.eye = {1.0f, 0.4f, 0.8f, 1.0f};
    fatFly.look = "fly";
    out.push_back(fatFly);
    // A flying saw: blind, spinning, deadly to touch even walking.
    MonsterSettings blade = fromGenerator("Scenes/monsters/FlySpinningBlade");
    blade.flying = true;
    blade.collidesWithMonsters = false;
    blade.spinSpeed = 14.0;
    blade.spikesRadius = 12.0;
    blade.spikesAlwaysKill = true;
    blade.canBeExecuted = false;
    blade.hasBloodCape = false;
    blade.bodyRadius = 16.0;
    blade.skin = {0.7f, 0.72f, 0.78f, 1.0f};
    blade.eyes = 0;
    blade.look = "blade";
    out.push_back(blade);

    // Its back is a bed of blades: only a dash that wounds it may touch them.
    MonsterSettings spikeback = fromGenerator("Scenes/monsters/Spikeback");
    spikeback.hp = 2;
    spikeback.spikesSplitRadius = 16.0;
    spikeback.spikesAt = -10.0;
    spikeback.bodyRadius = 18.0;
    spikeback.footStepFrames = {1, 3};
    spikeback.skin = {0.4f, 0.36f, 0.5f, 1.0f};
    spikeback.eye = {0.9f, 0.9f, 0.9f, 1.0f};
    spikeback.look = "spikeback";
    out.push_back(spikeback);

    // Hatched from eggs: crawls, slimes, and sees through its slime.
    MonsterSettings snail = fromGenerator("Scenes/monsters/Snail");
    snail.slimes = true;
    snail.bodyRadius = 13.0;
    snail.visionLength = 150.0;
    snail.skin = {0.7f, 0.65f, 0.45f, 1.0f};
    snail.eye = {0.2f, 0.2f, 0.2f, 1.0f};
    snail.look = "snail";
    out.push_back(snail);

    // Four eyes, two cones, and a sleep that comes and goes.
    MonsterSettings sleepy = fromGenerator("Scenes/monsters/SleepyFourEyes");
    sleepy.alertable = true;
    sleepy.bodyRadius = 17.0;
    sleepy.visionLength = 180.0;
    sleepy.skin = {0.45f, 0.4f, 0.55f, 1.0f};
    sleepy.eye = {1.0f, 0.95f, 0.4f, 1.0f};
    sleepy.eyes = 4;
    sleepy.look = "sleepy";
    out.push_back(sleepy);

    // Critters: they scurry at random and count for no room.
    for (const char* scene : {"Scenes/monsters/rat", "Scenes/monsters/cockroach"}) {
        MonsterSettings c = fromGenerator(scene);
        c.critter = true;
        c.isEnemy = false;
        c.enemy = false;
        c.canBeExecuted = false;
        c.hasBloodCape = false;
        c.collidesWithMonsters = false;
        c.deathSoundOdds = 0.0;
        const bool rat = std::string_view(scene).ends_with("rat");
        c.bodyRadius = rat ? 7.0 : 4.0;
        c.skin = rat ? eng::Color{0.42f, 0.36f, 0.32f, 1.0f} : eng::Color{0.32f, 0.2f, 0.1f, 1.0f};
        c.eye = {0.9f, 0.2f, 0.2f, 1.0f};
        c.eyes = rat ? 2 : 0;
        c.look = rat ? "rat" : "roach";
        out.push_back(c);
    }
    return out;
}

const std::vector<MonsterSettings>& kinds() {
    static const std::vector<MonsterSettings> k = makeKinds();
    return k;
}

}  // namespace

std::span<const MonsterSettings> builtKinds() { return kinds(); }

const MonsterSettings* findKind(std::string_view scene) {
    for (const MonsterSettings& s : kinds())
        if (s.scene == scene) return &s;
    return nullptr;
}

std::string shortName(std::string_view scene) {
    size_t slash = scene.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? scene : scene.substr(slash + 1);
    size_t dot = base.find('.');
    return std::string(dot == std::string_view::npos ? base : base.substr(0, dot));
}

}  // namespace monsters
