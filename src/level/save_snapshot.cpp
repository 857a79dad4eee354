/*
 * Records a save spot as lists of node references plus a few player and camera values, and replays
 * them on restart. take() fills the lists; the restore methods walk the registry's current nodes,
 * reset those not listed as exempt, then reapply the recorded state. The lists are only added to,
 * so a later take() extends what an earlier one recorded, while the plain values are overwritten.
 */
#include "level/save_snapshot.hpp"

#include <algorithm>

#include "engine/log.hpp"
#include "game/monster_api.hpp"
#include "game/object_api.hpp"
#include "game/trap_api.hpp"
#include "level/camera_calls.hpp"
#include "level/room_door.hpp"
#include "level/room_registry.hpp"

namespace lvl {

using game::api;

namespace {
bool listed(const game::NodeList& l, const eng::Node* n) {
    return std::any_of(l.begin(), l.end(), [n](const eng::NodeRef<eng::Node>& r) { return r.get() == n; });
}
// Keeps a node from being listed twice when take() runs again at another save spot.
void addOnce(game::NodeList& l, eng::Node* n) {
    if (!listed(l, n)) l.emplace_back(n);
}
}  // namespace

void SaveSnapshot::take(RoomRegistry& rooms, const eng::Node2D* body, eng::Node* cam, bool endOpen) {
    for (auto& r : rooms.monsters())
        if (auto* m = api<game::MonsterApi>(r)) {
            if (m->dead()) addOnce(deadMonsters_, r.get());
            if (m->active()) addOnce(activeMonsters_, r.get());
        }
    for (auto& r : rooms.doors())
        if (auto* d = dynamic_cast<RoomDoor*>(r.get())) {
            if (d->opened) addOnce(openedDoors_, d);
            if (!d->locked()) addOnce(unlockedDoors_, d);
            // The monsters still counted at this door become its kept count, replacing the one
            // from before the save.
            d->ogMonsterCount = d->monsterCount;
        }
    for (auto& r : rooms.playerTraps())
        if (auto* t = api<game::TrapApi>(r); t && t->active()) addOnce(activeTraps_, r.get());
    if (body) playerSavedRot_ = body->get_rotation();
    cameraSavedVertical_ = cam::vertical(cam);
    cameraSavedZoom_ = cam::zoom(cam);
    cameraSavedDefZoom_ = cam::defaultZoom(cam);
    endOpened_ = endOpen;
}

void SaveSnapshot::restoreDoors(RoomRegistry& rooms) const {
    for (auto& r : rooms.doors())
        if (auto* d = dynamic_cast<RoomDoor*>(r.get()))
            if (!listed(openedDoors_, d)) {
                eng::log_line("resetting door");
                d->reset();
            }
    // Unlocking follows the resets, so a door that was shut but unlocked at the save spot is reset
    // first and then unlocked again, without sound.
    for (auto& r : unlockedDoors_)
        if (auto* d = dynamic_cast<RoomDoor*>(r.get())) d->unlock(false);
}

void SaveSnapshot::restoreMonsters(RoomRegistry& rooms) const {
    for (auto& r : rooms.monsters())
        if (auto* m = api<game::MonsterApi>(r); m && !listed(deadMonsters_, r.get())) m->reset();
    // Waking comes after the loop above, because a reset that followed it would act on a monster
    // already awake.
    for (auto& r : activeMonsters_)
        if (auto* m = api<game::MonsterApi>(r)) m->activate();
}

void SaveSnapshot::restoreTraps(RoomRegistry& rooms) const {
    for (game::NodeList* l : {&rooms.rats(), &rooms.traps(), &rooms.switches(), &rooms.boxes()})
        for (auto& r : *l)
            if (auto* rs = api<game::Resettable>(r)) rs->reset();
    for (auto& r : rooms.playerTraps())
        if (!listed(activeTraps_, r.get()))
            if (auto* rs = api<game::Resettable>(r)) rs->reset();
}

bool SaveSnapshot::enemyAwake() const {
    return std::any_of(activeMonsters_.begin(), activeMonsters_.end(), [](const auto& r) {
        game::MonsterApi* m = api<game::MonsterApi>(r);
        // Death is read now, not at the save, so a recorded monster that has died since does not
        // count.
        return m && m->isEnemy() && !m->dead();
    });
}

void SaveSnapshot::putBack(eng::Node2D* body, eng::Node* cam, eng::Vec2 tub) const {
    // Without a body the camera is still put back.
    if (body) {
        body->set_global_position(tub);
        body->set_rotation(playerSavedRot_);
    }
    cam::setVertical(cam, cameraSavedVertical_);
    cam::setDefaultZoom(cam, cameraSavedDefZoom_);
    cam::setZoom(cam, cameraSavedZoom_);
    cam::align(cam);
    cam::startIncTimer(cam);
}

}  // namespace lvl
