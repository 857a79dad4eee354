#pragma once
// The walled room with real monsters placed the way the level places them:
// made from their kind's scene, given the generator's start-up draws as
// parameters, put to sleep, then added under "container" and listed.
#include <memory>
#include <string>

#include "levelgen/generated_level.hpp"
#include "levelgen/kinds.hpp"
#include "monsters/monster.hpp"
#include "monsters/monster_scene.hpp"
#include "monsters/register_kinds.hpp"
#include "sight/vision.hpp"
#include "support/room_fixture.hpp"

namespace mfix {

struct MonsterRoom : room::Room {
    eng::Rng generation{7};

    MonsterRoom(int w = 14, int h = 20) : room::Room(w, h) {
        monsters::registerKinds();
        player->timeAlive_ = 10.0;
    }

    // A kind at a place, facing `rot` (0 faces down the room, +y).
    monsters::Monster* place(const monsters::MonsterSettings& s, eng::Vec2 at, double rot = 0.0,
                             eng::Node* door = nullptr, bool wake = true) {
        auto m = monsters::MonsterScene::build(s);
        gen::PlacedObject o;
        o.kind = s.scene;
        if (const gen::MonsterKind* k = gen::monsterKind(s.scene)) {
            gen::monsterMadeDraws(generation, *k, o);
            gen::monsterEnterDraws(generation, *k, o);
        }
        m->set_position(at);
        m->set_rotation(rot);
        m->applyPlacement(o);
        m->deactivate();
        m->door(door);
        monsters::Monster* raw = add(std::move(m));
        level->monsters.emplace_back(raw);
        if (auto* d = game::api<game::DoorApi>(door)) d->addMonster();
        level->addMonster();
        if (wake) raw->activate();
        return raw;
    }
    monsters::Monster* place(const std::string& scene, eng::Vec2 at, double rot = 0.0, eng::Node* door = nullptr,
                             bool wake = true) {
        return place(*monsters::findKind(scene), at, rot, door, wake);
    }
    // Holds a monster's speed exactly (the jitter drawn at placement aside).
    static void holdSpeed(monsters::Monster* m, double speed) {
        m->speed(speed);
        if (speed > 0.0) m->patroller().timeUntilSwitchTurn(280.0 / speed);
    }
};

inline const char* kPlain = "Scenes/monsters/Monster";
inline const char* kTwoHit = "Scenes/monsters/DoubleHitMonster";
inline const char* kScreamer = "Scenes/monsters/Screamer";
inline const char* kChaser = "Scenes/monsters/BreakNeckMonster";
inline const char* kShaman = "Scenes/monsters/ThreeEyedMonster";
inline const char* kGunman = "Scenes/monsters/Rifleman";

}  // namespace mfix
