#include "monsters/monster_kind.hpp"

#include <vector>

#include "level/generator/kinds.hpp"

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
