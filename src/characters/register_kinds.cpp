/*
 * Ties scene names to factories, each building a fresh speaker when called. Plain kinds construct
 * their class directly, while story speakers are Characters set apart by npcID and, for some,
 * extra body animations.
 */
#include "characters/register_kinds.hpp"

#include <memory>
#include <string>
#include <vector>

#include "characters/blade.hpp"
#include "characters/character.hpp"
#include "characters/cultist.hpp"
#include "characters/note.hpp"
#include "characters/persona_narrator.hpp"
#include "characters/prisoner.hpp"
#include "game/kinds.hpp"

namespace characters {

void registerKinds() {
    game::registerKind("Scenes/npc", [] { return std::make_unique<Character>(); });
    game::registerKind("Scenes/shopkeeper", [] {
        // npcID is set before the object is handed out, because speakers such as Cultist read
        // theirs in _ready to choose the dialogue file.
        auto c = std::make_unique<Character>("shopkeeper", true);
        c->npcID = "shopkeeper";
        // A shop keeper's talk never ends the level it stands in.
        c->setCallDoneSpeaking(false);
        return c;
    });
    // The story scenes' speakers: a file each, and the body animations their scenes play.
    auto staged = [](const char* file, std::vector<const char*> loops, std::vector<const char*> once) {
        // Everything is captured by value because the factory outlives this call. file is a bare
        // pointer, which holds because the callers pass string literals.
        return [file, loops, once] {
            auto c = std::make_unique<Character>();
            c->npcID = file;
            // Names go in one at a time, since addBodyAnimations takes an initializer_list and a
            // vector cannot be turned into one.
            for (const char* a : loops) c->addBodyAnimations({a}, file);
            // Listing the name twice makes it a one-shot: "bladeWalk" gets 8 frames and stops,
            // while "write" gets 2 and loops.
            for (const char* a : once) c->addBodyAnimations({a}, file, {a});
            return c;
        };
    };
    game::registerKind("Scenes/templecultist", staged("templecultist", {}, {"die"}));
    game::registerKind("Scenes/labdoctor", staged("labdoctor", {"write"}, {"bladeWalk"}));
    game::registerKind("Scenes/labdoctor2", staged("labdoctor2", {"write"}, {"bladeWalk"}));
    // Empty lists add no animations beyond what Character sets up itself.
    game::registerKind("Scenes/labmate", staged("labmate", {}, {}));
    // The story scenes' own speakers, each reading its file.
    for (const char* file : {"mother", "caretaker", "bedroomblade"})
        game::registerKind(std::string("Scenes/npc/") + file, [file] {
            // file is copied into each factory, so "Scenes/npc/mother" keeps "mother" after the
            // loop moves on.
            auto c = std::make_unique<Character>();
            c->npcID = file;
            return c;
        });
    game::registerKind("Scenes/prisoner", [] { return std::make_unique<Prisoner>(); });
    game::registerKind("Scenes/gamecultist", [] { return std::make_unique<Cultist>("cultist"); });
    // Same class and art folder as the cultist; the argument changes which dialogue file is
    // loaded.
    game::registerKind("Scenes/gamecaretaker", [] { return std::make_unique<Cultist>("lostcaretaker"); });
    game::registerKind("Scenes/blade", [] { return std::make_unique<Blade>(); });
    game::registerKind("Scenes/note", [] { return std::make_unique<Note>(); });
    game::registerKind("Scenes/personaNPC", [] { return std::make_unique<PersonaNarrator>(); });
}

}  // namespace characters
