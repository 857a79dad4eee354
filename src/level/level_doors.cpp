// Doors, trap switches, the action button and the monster counts.
#include "engine/log.hpp"
#include "game/services.hpp"
#include "game/trap_api.hpp"
#include "level/end_gate.hpp"
#include "level/level.hpp"
#include "level/level_calls.hpp"
#include "level/room_door.hpp"
#include "level/tracks.hpp"

namespace lvl {

// The door must not be null. Entries that don't offer the monster or trap interface are passed
// over.
void Level::openDoorAndWake(RoomDoor* door) {
    door->open();
    for (auto& m : door->hiddenMonsters())
        if (auto* mon = api<MonsterApi>(m)) mon->activate();
    for (auto& t : door->playerTraps())
        if (auto* tr = api<TrapApi>(t)) tr->activate();
}

// While the player is frozen the visit is only stored, and a later one overwrites it, so at most
// one door waits. A visit handled directly clears the stored one first, so an older door can't
// linger beside the current one.
void Level::byDoor(RoomDoor* door, bool opened) {
    if (!door) return;
    game::PlayerApi* p = getPlayerNode();
    if (p && p->is_frozen()) {
        queueByDoor_ = door;
        queueByDoorOpened_ = opened;
        return;
    }
    queueByDoor_.reset();
    currentDoor_ = door;
    currentDoorOpened_ = opened;
    showOverlay(Part::ActionButton, true);
    showOverlay(Part::DoorLocked, false);
    eng::Node* label = overlayPart(Part::ActionLabel);
    if (opened) {
        calls::setText(label, "CLOSE");
    } else if (!door->coverShown()) {
        calls::setText(label, "OPEN");
    } else {
        // The room behind has never been seen: open it at once and wake it.
        showOverlay(Part::ActionButton, false);
        // The drain starts only if something hides in the room; removeMonster() is what turns it
        // off again.
        if (!door->hiddenMonsters().empty() && p) p->slowDrainSanity(true);
        openDoorAndWake(door);
    }
}

void Level::byLockedDoor() {
    game::services().playSound("deny");
    showOverlay(Part::ActionButton, false);
    showOverlay(Part::DoorLocked, true);
}

// Doors and switches share one action button, so it stays up while a switch is still in reach.
// leftSwitch() does the same check the other way round.
void Level::leftDoor() {
    currentDoor_.reset();
    if (!currentSwitch_) showOverlay(Part::ActionButton, false);
    showOverlay(Part::DoorLocked, false);
}

void Level::byTrapSwitch(eng::Node* sw) {
    auto* s = api<SwitchApi>(sw);
    if (!s) return;
    currentSwitch_ = sw;
    showOverlay(Part::ActionButton, true);
    // The label names what the next press will do, not the present state: an active switch reads
    // DEACTIVATE.
    calls::setText(overlayPart(Part::ActionLabel), s->active() ? "DEACTIVATE" : "ACTIVATE");
}

void Level::leftSwitch() {
    currentSwitch_.reset();
    if (!currentDoor_) showOverlay(Part::ActionButton, false);
}

void Level::switchTraps(eng::Node* sw, bool on) {
    auto* s = api<SwitchApi>(sw);
    if (!s) return;
    auto work = [&](eng::Node* n) {
        auto* t = api<TrapApi>(n);
        if (!t) return;
        if (on) {
            t->activate();
            if (t->untrips()) {
                // There is one untrip slot: if several traps of a switch untrip, the last one
                // worked is kept.
                untripTrap_ = n;
                clocks_.startUntrip();
            }
        } else {
            t->unactivate();
        }
    };
    // Counts live entries only. A list whose traps are all gone is treated like an empty one and
    // falls through to the search by id.
    bool any = false;
    for (auto& t : s->traps())
        if (t) {
            any = true;
            work(t.get());
        }
    if (any) return;
    // A switch without its own list works the level's traps of its id.
    std::vector<eng::NodeRef<eng::Node>> matching;
    // Matches are gathered before any is worked, so the walk over the children is over when traps
    // start to act. kNoTrapId is excluded, or a switch without an id would work each trap that has
    // none.
    for (const auto& c : children())
        if (c->get_class() == "Trap")
            if (auto* t = api<TrapApi>(c.get()); t && t->trapID() != TrapApi::kNoTrapId && t->trapID() == s->trapID())
                matching.emplace_back(c.get());
    for (auto& m : matching) work(m.get());
}

// Door and switch are handled one after the other, not as alternatives: with both in reach, one
// press works both. Nothing happens without a player or with a dead one.
void Level::actionButton() {
    game::PlayerApi* p = getPlayerNode();
    if (!player_ || (p && p->is_dead())) return;
    if (RoomDoor* d = currentDoor_.get()) {
        showOverlay(Part::ActionButton, false);
        if (d->opened)
            d->close();
        else
            openDoorAndWake(d);
    }
    if (eng::Node* sw = currentSwitch_.get()) {
        auto* s = api<SwitchApi>(sw);
        if (s) {
            // Read before the switch flips, because the label, the sound and the traps below all
            // need the new state.
            bool on = !s->active();
            if (on)
                s->activate();
            else
                s->unactivate();
            calls::setText(overlayPart(Part::ActionLabel), on ? "DEACTIVATE" : "ACTIVATE");
            game::services().playSound("lever");
            switchTraps(sw, on);
        }
    }
}

void Level::addMonster() { rooms_.addMonster(); }

// Nothing below runs until rooms_ reports true for the removal. The drain then stops even in a
// level without an end gate; the flash, the event and the opening need the gate.
void Level::removeMonster() {
    if (!rooms_.removeMonster()) return;
    eng::log_line("SLOW6");
    game::PlayerApi* p = getPlayerNode();
    if (p) p->slowDrainSanity(false);
    EndGate* e = endGate_.get();
    if (!e) return;
    if (auto* o = overlay()) {
        // An unset property counts as false and gives a red flash. Its text is empty, so
        // LevelOverlay doesn't send "cleared" for it.
        if (game::services().propBool(state::Key::useGreenClearScreen).value_or(false))
            o->greenflash();
        else
            o->greenflash("", eng::Color{1, 0, 0, 1});
    }
    if (p) p->unMakeRed(1.0);
    calls::emitEvent("levelFinished");
    eng::log_line("OPEN END 3");
    e->open();
    track::stop(get_node("music"));
}

void Level::activateMonsters() {
    game::PlayerApi* p = getPlayerNode();
    if (!rooms_.monsters().empty() && p) p->slowDrainSanity(true);
    for (auto& m : rooms_.monsters())
        if (auto* mon = api<MonsterApi>(m)) mon->activate();
    for (auto& t : rooms_.traps())
        if (auto* tr = api<TrapApi>(t)) tr->activate();
}

}  // namespace lvl
