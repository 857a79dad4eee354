/*
 * Holds the fixed table of items and hands out read-only access to it. The table is built on the
 * first call to itemRecords() and lives until the program ends, so the pointers itemRecord()
 * returns into it stay good. Each entry takes its common fields through rec(), its two texture
 * paths through tex, and then only the settings in which it differs from the defaults.
 */
#include "world/props/item_records.hpp"

namespace world {

namespace {
// Fills the six fields that each item states for itself. The rest keep the defaults of ItemRecord,
// such as count 1 and makeSound true. Only the pointers are kept, so the text must outlive the
// table; the string literals passed below do.
ItemRecord rec(int id, const char* scene, const char* name, const char* desc, int cost, eng::Color c) {
    ItemRecord r;
    r.itemId = id;
    r.scene = scene;
    r.itemName = name;
    r.desc = desc;
    r.cost = cost;
    r.colour = c;
    return r;
}

// Each entry sits in its own block so that all can call their record r. Ids rise but jump from 12
// to 98, so an id is not an index: id 98 is at index 13.
std::vector<ItemRecord> build() {
    std::vector<ItemRecord> v;
    // Takes the record by reference and must run before push_back, which stores a copy; a later
    // change to r would not reach the table.
    auto tex = [](ItemRecord& r, const char* item, const char* thrown) {
        r.itemTex = item;
        r.throwTex = thrown;
    };
    {
        auto r = rec(0, "Scenes/items/smokebomb", "SMOKE BOMB",
                     "A jar of ash and tallow. Break it and the dark grows thick enough to hide in.", 25,
                     {0.6f, 0.62f, 0.66f, 1});
        tex(r, "Assets/Items/smokebomb.png", "Assets/Items/smokebomb_thrown.png");
        r.soundEffect = "smoke";
        v.push_back(r);
    }
    {
        auto r = rec(1, "Scenes/items/flashbang", "FLASHBANG",
                     "A white scream in a tin. What sees it stops seeing for a while.", 30, {0.95f, 0.95f, 0.7f, 1});
        tex(r, "Assets/Items/flashbang.png", "Assets/Items/flashbang_thrown.png");
        r.soundEffect = "smoke";
        v.push_back(r);
    }
    {
        auto r = rec(2, "Scenes/items/invisibility", "VANISH",
                     "Five heartbeats where no eye can hold you. Count them.", 40, {0.5f, 0.3f, 0.9f, 1});
        tex(r, "Assets/Items/invisibility.png", "");
        v.push_back(r);
    }
    {
        auto r = rec(3, "Scenes/items/pills", "PILLS",
                     "Chalky, bitter, unlabelled. The walls stop breathing when you swallow them.", 35,
                     {0.9f, 0.9f, 0.95f, 1});
        tex(r, "Assets/Items/pills.png", "");
        v.push_back(r);
    }
    {
        auto r = rec(4, "Scenes/items/rock", "ROCK",
                     "A lump of black stone that hums. It does not want to be thrown. Throw it.", 20,
                     {0.35f, 0.3f, 0.3f, 1});
        tex(r, "Assets/Items/rock.png", "Assets/Items/rock_thrown.png");
        r.soundEffect = "thud";
        v.push_back(r);
    }
    {
        auto r = rec(5, "Scenes/items/dagger", "DAGGERS",
                     "Three rusted blades on a cord. Each finds a throat it was not aimed at.", 30,
                     {0.75f, 0.75f, 0.8f, 1});
        tex(r, "Assets/Items/dagger.png", "Assets/Items/dagger_thrown.png");
        // The only entry with a count other than the default 1; the single dagger, id 8, keeps
        // that default.
        r.count = 3;
        r.collidable = true;
        v.push_back(r);
    }
    {
        auto r = rec(6, "Scenes/items/magicdagger", "HUNGRY BLADE",
                     "It leaves your hand before you decide to throw it, and it does not stop.", 45,
                     {0.4f, 0.9f, 0.8f, 1});
        tex(r, "Assets/Items/magicdagger.png", "Assets/Items/magicdagger_thrown.png");
        r.collidable = true;
        // homing and dontStop are set for this item alone, while collidable is shared with both
        // dagger entries.
        r.homing = true;
        r.dontStop = true;
        v.push_back(r);
    }
    {
        auto r = rec(7, "Scenes/items/shield", "WARD",
                     "A bone charm on a wet string. It takes one gaze meant for you.", 40, {0.3f, 0.6f, 1.0f, 1});
        tex(r, "Assets/Items/shield.png", "");
        v.push_back(r);
    }
    {
        auto r = rec(8, "Scenes/items/singledagger", "DAGGER",
                     "One blade, notched from use. Someone else's blood is still on the grip.", 15,
                     {0.7f, 0.7f, 0.72f, 1});
        // Shares the thrown picture of id 5, so a change to that asset shows in both items.
        tex(r, "Assets/Items/singledagger.png", "Assets/Items/dagger_thrown.png");
        r.collidable = true;
        v.push_back(r);
    }
    {
        auto r = rec(9, "Scenes/items/beamitem", "BEAM TURRET",
                     "Set it down and steer its light. Whatever it touches burns.", 50, {1.0f, 0.3f, 0.2f, 1});
        tex(r, "Assets/Items/beamitem.png", "");
        r.throwInPlace = true;
        v.push_back(r);
    }
    {
        auto r = rec(10, "Scenes/items/flameitem", "FIRE WHEEL",
                     "Throw it down and stand back. It spins, and it spits, and it does not choose.", 45,
                     {1.0f, 0.55f, 0.1f, 1});
        tex(r, "Assets/Items/flameitem.png", "Assets/Items/flameitem_thrown.png");
        v.push_back(r);
    }
    {
        auto r = rec(11, "Scenes/items/droneitem", "DRONE",
                     "A small machine with a red eye. It follows you and hunts for twenty seconds.", 50,
                     {0.9f, 0.15f, 0.15f, 1});
        tex(r, "Assets/Items/droneitem.png", "");
        v.push_back(r);
    }
    {
        auto r = rec(12, "Scenes/items/gunitem", "GATLING",
                     "Bolt it to the floor and drag its barrels round. It is very loud.", 55,
                     {0.55f, 0.5f, 0.35f, 1});
        tex(r, "Assets/Items/gunitem.png", "");
        r.throwInPlace = true;
        v.push_back(r);
    }
    {
        auto r = rec(98, "Scenes/items/artifactitem", "ARTIFACT",
                     "Warm as skin. It knows your name. Take it and this place lets you go.", 0,
                     {1.0f, 0.85f, 0.2f, 1});
        tex(r, "Assets/Items/artifact.png", "");
        // The one entry that sets endLevelItem, and the one that turns makeSound off.
        r.endLevelItem = true;
        r.makeSound = false;
        v.push_back(r);
    }
    {
        auto r = rec(99, "Scenes/items/corpse", "CORPSE",
                     "What is left of a snail the size of a dog. It still leaks. Throw it.", 10,
                     {0.5f, 0.6f, 0.3f, 1});
        tex(r, "Assets/Items/corpse.png", "Assets/Items/corpse_thrown.png");
        r.soundEffect = "splat";
        v.push_back(r);
    }
    return v;
}
}  // namespace

const std::vector<ItemRecord>& itemRecords() {
    // A local static is built on first use, so callers in other files do not depend on the order
    // of static initialisation.
    static const std::vector<ItemRecord> r = build();
    return r;
}

const ItemRecord* itemRecord(int itemId) {
    // The loop variable must stay a reference: with a copy, the returned address would dangle. An
    // id such as 50 matches nothing and gives null, which callers have to check.
    for (const auto& r : itemRecords())
        if (r.itemId == itemId) return &r;
    return nullptr;
}

}  // namespace world
