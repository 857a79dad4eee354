/*
 * Resolves a level property by trying records from the most specific to the most general. The
 * public getters end in getScriptProperty, which reads the records directly or, once a room or a
 * random room theme is set, hands over to getScriptPropertyForRoom. That path asks
 * getPropertyFromRoomOverrides for the answer of one record at a time. The context is read afresh
 * on each call, so it must be set before the lookup. The two paths treat a stored none
 * differently: it ends the direct chain, but the room-aware chain moves on to the next record.
 */
#include "state/property_lookup.hpp"

namespace state {

namespace {

// Folds "key absent" and "key holds none" into one nullptr, so callers test only the pointer.
const Value* answer(const Value* v) { return (v && !v->isNone()) ? v : nullptr; }

}  // namespace

// With 10 entries, -1 becomes 9, while -11 becomes -1 and gives nullptr, as does 10. An empty list
// gives nullptr for every pointer.
const LevelSpec* PropertyLookup::entryAt(int pointer) const {
    const int n = int(t_->scripts.size());
    if (pointer < 0) pointer += n;
    if (pointer < 0 || pointer >= n) return nullptr;
    return &t_->scripts[size_t(pointer)];
}

// An area that is missing, not a whole number or outside areaDefaults gives nullptr; both callers
// then go on to the default script instead of failing.
static const LevelSpec* biomeRecord(const Tables& t, const Value* area) {
    if (!area) return nullptr;
    std::optional<int> b = area->asInt();
    if (!b || *b < 0 || *b >= int(t.areaDefaults.size())) return nullptr;
    return &t.areaDefaults[size_t(*b)];
}

// Unlike the story chain, a theme out of range ends the arcade lookup with no answer; the default
// script is not consulted.
static const LevelSpec* arcadeRecord(const Tables& t, int theme) {
    if (theme < 0 || theme >= int(t.areaDefaults.size())) return nullptr;
    return &t.areaDefaults[size_t(theme)];
}

const Value* PropertyLookup::getScriptProperty(Key prop, int /*room*/, std::optional<int> pointer) const {
    const int ptr = pointer.value_or(ctx_->scriptPointer);
    const int room = ctx_->currentRoom;
    // A random theme forces the room-aware path even while currentRoom is -1.
    if (room != -1 || !ctx_->randomRoomTheme.empty()) return getScriptPropertyForRoom(prop, room, ptr);

    switch (ctx_->mode) {
        case Mode::None:
            return answer(t_->defaultScript.find(prop));
        case Mode::Arcade: {
            const LevelSpec* b = arcadeRecord(*t_, ctx_->theme);
            return b ? answer(b->find(prop)) : nullptr;
        }
        case Mode::Story:
        case Mode::MainMenu:
            break;
    }
    const LevelSpec* entry = entryAt(ptr);
    if (!entry) return answer(t_->defaultScript.find(prop));
    // Tests the raw pointer, not answer(v): an entry that holds none stops here and yields
    // nullptr, so a level can blank out a default.
    if (const Value* v = entry->find(prop)) return answer(v);
    // Once the area names a valid biome its answer is final, even when it is nullptr.
    if (entry->holds(Key::area)) {
        if (const LevelSpec* b = biomeRecord(*t_, entry->find(Key::area))) return answer(b->find(prop));
    }
    return answer(t_->defaultScript.find(prop));
}

// A name that is no known key answers nullptr, the same as a key without a value.
const Value* PropertyLookup::getScriptProperty(std::string_view prop, int room, std::optional<int> pointer) const {
    std::optional<Key> k = keyFromName(prop);
    return k ? getScriptProperty(*k, room, pointer) : nullptr;
}

const Value* PropertyLookup::getScriptPropertyForRoom(Key prop, int room, std::optional<int> pointer) const {
    const int ptr = pointer.value_or(ctx_->scriptPointer);
    switch (ctx_->mode) {
        case Mode::None:
            return getPropertyFromRoomOverrides(t_->defaultScript, prop, room);
        case Mode::Arcade: {
            const LevelSpec* b = arcadeRecord(*t_, ctx_->theme);
            return b ? getPropertyFromRoomOverrides(*b, prop, room) : nullptr;
        }
        case Mode::Story:
        case Mode::MainMenu:
            break;
    }
    const LevelSpec* entry = entryAt(ptr);
    if (!entry) return getPropertyFromRoomOverrides(t_->defaultScript, prop, room);
    // Already folded by answer(), so a none in the entry falls through to the biome or the default
    // script, unlike in the direct lookup.
    if (const Value* v = getPropertyFromRoomOverrides(*entry, prop, room)) return v;
    if (entry->holds(Key::area)) {
        // An entry that names a biome ends its chain at that biome's default.
        if (const LevelSpec* b = biomeRecord(*t_, entry->find(Key::area)))
            return getPropertyFromRoomOverrides(*b, prop, room);
    }
    return getPropertyFromRoomOverrides(t_->defaultScript, prop, room);
}

const Value* PropertyLookup::getPropertyFromRoomOverrides(const LevelSpec& script, Key prop, int room) const {
    const LevelSpec* randomTheme =
        ctx_->randomRoomTheme.empty() ? nullptr : t_->roomTheme(ctx_->randomRoomTheme);
    if (script.roomOverrides) {
        const RoomOverride* ov = nullptr;
        // There is no break, so with two overrides for room 2 the later one in the list wins.
        for (const RoomOverride& o : *script.roomOverrides)
            if (o.room == room) ov = &o;
        const LevelSpec* fallback = nullptr;
        // An override for the room shuts out the random theme, even when it lacks the key. A named
        // theme that is not found leaves fallback null, and the script itself answers.
        if (ov)
            fallback = ov->theme.empty() ? &ov->props : t_->roomTheme(ov->theme);
        else
            fallback = randomTheme;
        // holds() decides, not the value: a none held here ends the search within this record.
        if (ov && ov->props.holds(prop)) return answer(ov->props.find(prop));
        if (fallback && fallback->holds(prop)) return answer(fallback->find(prop));
        return answer(script.find(prop));
    }
    if (randomTheme && randomTheme->holds(prop)) return answer(randomTheme->find(prop));
    return answer(script.find(prop));
}

std::optional<bool> PropertyLookup::getBool(Key k) const {
    const Value* v = getScriptProperty(k);
    return v ? v->asBool() : std::nullopt;
}

std::optional<int> PropertyLookup::getInt(Key k) const {
    const Value* v = getScriptProperty(k);
    return v ? v->asInt() : std::nullopt;
}

std::optional<double> PropertyLookup::getReal(Key k) const {
    const Value* v = getScriptProperty(k);
    return v ? v->asReal() : std::nullopt;
}

std::optional<std::string> PropertyLookup::getText(Key k) const {
    const Value* v = getScriptProperty(k);
    return v ? v->asText() : std::nullopt;
}

std::optional<std::string> PropertyLookup::getPreviousLevelEndGate() const {
    // The room argument has no effect; ctx.currentRoom still applies. In modes None and Arcade the
    // pointer is not used, so this gives the same gate as the current level.
    const Value* v = getScriptProperty(Key::endGate, -1, ctx_->scriptPointer - 1);
    return v ? v->asText() : std::nullopt;
}

bool PropertyLookup::getLevelFreezes() const {
    // A flag with no value, or one that does not read as a bool, counts as false.
    for (Key k : {Key::freezes, Key::hasShopkeeperEntrance, Key::hasPrisoner, Key::hasCultist,
                  Key::hasBlade, Key::hasCaretaker})
        if (getBool(k).value_or(false)) return true;
    return false;
}

}  // namespace state
