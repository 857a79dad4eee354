// Every kind of character a generated level puts at its start, met in the
// real level scene and talked to through the overlay: the bubble, the talk
// button, the choice buttons and the shop's slots are tapped where they
// stand on the screen, and each kind leaves its mark on the story.
#include <gtest/gtest.h>

#include <string>

#include "characters/blade.hpp"
#include "characters/character.hpp"
#include "characters/cultist.hpp"
#include "characters/note.hpp"
#include "characters/prisoner.hpp"
#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/input.hpp"
#include "engine/view_scaler.hpp"
#include "game/item_api.hpp"
#include "levelgen/generator.hpp"
#include "level/room_door.hpp"
#include "level/start_gate.hpp"
#include "level_scene_fixture.hpp"
#include "overlay/overlay.hpp"
#include "overlay/overlay_button.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"
#include "support/joystick_centre.hpp"
#include "support/generated_levels.hpp"

namespace {

// How a conversation begins.
enum class Opens {
    Reach,   // it talks at once to the player it reaches (he stands frozen at the gate)
    Bubble,  // it offers itself through the overlay's talk bubble
    Gate,    // the start gate greets it when the intro ends
};

class SpawnRoomTalk;
using Check = void (SpawnRoomTalk::*)(characters::SpeakerBase*);

struct KindCase {
    const char* name;
    const char* scene;    // the kind the generator places
    const char* chapter;  // the story chapter of the entry it is met in
    const char* node;     // its path under the level
    Opens opens;
    int pick;             // the choice button every choice taps (0 or 1)
    Check before;         // what holds before the talk (may be null)
    Check after;          // what the talk left behind
};

std::ostream& operator<<(std::ostream& o, const KindCase& k) { return o << k.name; }

// A story entry of that chapter and a seed whose generated level places the
// kind: in the spawn room, or for a note, behind a door.
struct Found {
    int entry = -1;
    uint32_t seed = 0;
};

Found findLevel(const KindCase& k) {
    const state::Tables& t = support::sweepTables();
    const bool note = std::string(k.scene) == "Scenes/note";
    for (const support::LevelCase& c : support::generatedLevelCases(t)) {
        if (!c.story) continue;
        const gen::GenContext ctx = support::contextOf(c, t);
        if (ctx.chapter != k.chapter) continue;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            const gen::GeneratedLevel lv = gen::generate(ctx, seed);
            for (const gen::PlacedObject& o : lv.objects)
                if (o.kind == k.scene && (note ? o.entrance_door >= 0 : lv.rooms[size_t(o.room)].spawn))
                    return {c.index, seed};
        }
    }
    return {};
}

class SpawnRoomTalk : public AllKindsLevelTest, public ::testing::WithParamInterface<KindCase> {
protected:
    player::Player* player() const {
        return level() ? dynamic_cast<player::Player*>(level()->getPlayerNode()) : nullptr;
    }
    overlay::Overlay* overlayNode() const {
        return level() ? dynamic_cast<overlay::Overlay*>(level()->get_node("static")) : nullptr;
    }
    bool tappable(const std::string& n) const {
        overlay::OverlayButton* b = overlayNode() ? overlayNode()->button(n) : nullptr;
        return b && b->takesTouches() && b->modulate.a > 0.0f;
    }
    // A finger down and up at the middle of an overlay button, as it stands on screen.
    void tap(const std::string& n) {
        ASSERT_TRUE(tappable(n)) << n << " cannot be tapped";
        tapAt(overlayNode()->button(n)->viewRect().center());
    }
    void tapAt(eng::Vec2 at) {
        eng::Input::get().inject_touch(0, at, true);
        tree.step();
        eng::Input::get().inject_touch(0, at, false);
        tree.step();
    }
    bool levelEnding() const { return level() && level()->countdowns().winScreen() != lvl::Countdowns::IDLE; }

    // Opens the level of the story entry and plays its intro out.
    void open(const Found& f) {
        global->game.mode = state::Mode::Story;
        global->game.scriptPointer = f.entry;
        global->game.forcedLevelSeed = int64_t(f.seed);
        ASSERT_TRUE(tree.change_scene("proc"));
        tree.step();
        ASSERT_NE(level(), nullptr);
        for (int i = 0; i < kIntroSteps && !(level()->startGate() && level()->startGate()->ended); ++i) tree.step();
        ASSERT_TRUE(level()->startGate()->ended) << "the intro never ended";
    }

    // Holds the joystick pushed sideways (dir -1 left, +1 right) until done()
    // or the steps run out; true when done() came.
    template <typename Done>
    bool walk(int dir, int maxSteps, Done done) {
        player::Joystick* j = player()->joystickNode();
        if (!j) return false;
        eng::Vec2 c = joystickCentre(j);
        const eng::Vec2 to = c + eng::Vec2{30.0 * dir, 0.0};
        // A finger that moves on after its press, as a thumb does: the player
        // then takes it for the joystick's, not for a swipe.
        eng::Input::get().inject_touch(1, c, true);
        tree.step();
        eng::Input::get().inject_drag(1, c + eng::Vec2{15.0 * dir, 0.0});
        tree.step();
        eng::Input::get().inject_drag(1, to);
        bool reached = false;
        for (int i = 0; i < maxSteps && !(reached = done()); ++i) tree.step();
        eng::Input::get().inject_touch(1, to, false);
        tree.step();
        return reached;
    }
    int sideOf(eng::Node2D* n) const { return n->get_global_position().x < player()->get_global_position().x ? -1 : 1; }

    // Talks the running conversation through by taps: the talk button once
    // a line is typed, the choice button once the choices are out. Ends when
    // the conversation does, or when it has set the level's end going (the
    // level then leaves on its own). Counts the taps on the talk button.
    bool talkThrough(characters::SpeakerBase* who, int pick, int& lines) {
        const eng::NodeRef<characters::SpeakerBase> ref(who);
        const std::string choice = "choice" + std::to_string(pick + 1);
        for (int i = 0; i < 60 * 120 && ref; ++i) {
            dlg_view::DialogueView* v = who->view();
            if (!v->active || levelEnding()) return true;
            if (duringTalk(who)) continue;
            if (tappable(choice) && overlayNode()->controls().talkInTime() <= 0.0 && !overlayNode()->choosing) {
                tap(choice);
            } else if (tappable("talk") && !v->typing && v->targetHeight() <= 0) {
                ++lines;
                tap("talk");
            } else {
                tree.step();
            }
        }
        return ref && (!who->view()->active || levelEnding());
    }

public:
    // ---- per-kind ----------------------------------------------------------------------------

    // The shop's panel, open and faded in, is tapped on its first slot once.
    bool duringTalk(characters::SpeakerBase* who) {
        auto* shop = dynamic_cast<characters::Character*>(who);
        if (!shop || !shop->hasShop() || bought_ || !shop->shopShown() || shop->shopPanel()->modulate.a < 1.0f)
            return false;
        bought_ = true;
        auto* item = game::api<game::PickupApi>(shop->shopPanel()->get_node("slot0/item"));
        EXPECT_NE(item, nullptr) << "the first slot holds no item";
        boughtId_ = item ? item->itemId() : -1;
        cost_ = item ? item->cost() : 0;
        sanityBefore_ = player()->sanity();
        EXPECT_EQ(shop->sanityCaption(), "SANITY REMAINING: 100");
        const eng::Rect2 slot = shop->shopButtonRect("slot0");
        const eng::Vec2 view = eng::view_scaler().view_size_f();
        EXPECT_TRUE(slot.size.x > 0 && slot.position.x >= 0 && slot.position.y >= 0 && slot.end().x <= view.x &&
                    slot.end().y <= view.y)
            << "the slot stands off the screen";
        tapAt(slot.center());
        return true;
    }

    void prisonerAfterTalk(characters::SpeakerBase* who) {
        auto* pr = static_cast<characters::Prisoner*>(who);
        player::Player* p = player();
        // Walked up to the cage it stays shut: only a dash breaks it.
        double nearest = 1e9;
        walk(sideOf(pr), 240, [&] {
            nearest = std::min(nearest, (p->get_global_position() - pr->get_global_position()).length());
            return pr->broken;
        });
        EXPECT_LT(nearest, pr->APPROACH_RADIUS) << "the walk never came near the cage";
        ASSERT_FALSE(pr->broken) << "walking broke the cage";
        EXPECT_FALSE(global->game.rescuedPrisoner1 || global->game.rescuedPrisoner2);
        // The right button's release dashes at the cage, through it.
        const eng::Vec2 at = eng::world_to_view(&tree, pr->get_global_position());
        eng::Input::get().inject_mouse_button(eng::MouseButton::Right, at, true);
        eng::Input::get().inject_mouse_button(eng::MouseButton::Right, at, false);
        for (int i = 0; i < 120 && !pr->broken; ++i) tree.step();
        ASSERT_TRUE(pr->broken) << "the dash did not break the cage";
        const bool first = std::string(GetParam().chapter) == "intro";
        EXPECT_EQ(global->game.rescuedPrisoner1, first);
        EXPECT_EQ(global->game.rescuedPrisoner2, !first);
        // Freed, it thanks the player, and that talk goes by taps too.
        for (int i = 0; i < 60 && !pr->view()->active; ++i) tree.step();
        int lines = 0;
        ASSERT_TRUE(talkThrough(pr, 0, lines)) << "the thanks never ended";
        EXPECT_EQ(lines, 2);
    }

    void cultistPleads(characters::SpeakerBase* who) {
        EXPECT_TRUE(static_cast<characters::Cultist*>(who)->pleading);
        slaughtered_ = global->game.cultistsSlaughtered;
    }
    void cultistAfterTalk(characters::SpeakerBase* who) {
        const bool killed = GetParam().pick == 0;
        auto* c = static_cast<characters::Cultist*>(who);
        // The gate's "execute" runs 0.6 s, its blow at 0.3 s: well before the level leaves.
        steps(36);
        EXPECT_EQ(c->dead, killed);
        EXPECT_EQ(global->game.cultistsSlaughtered, slaughtered_ + (killed ? 1 : 0));
        EXPECT_TRUE(levelEnding()) << "its last line ends the level";
    }

    void bladeBefore(characters::SpeakerBase*) { global->game.loyalToBlade = GetParam().pick != 0; }
    void bladeAfterTalk(characters::SpeakerBase* who) {
        EXPECT_TRUE(static_cast<characters::Blade*>(who)->approached);
        EXPECT_EQ(global->game.loyalToBlade, GetParam().pick == 0) << "the choice settles the ending";
    }

    void shopAfterTalk(characters::SpeakerBase* who) {
        auto* shop = static_cast<characters::Character*>(who);
        ASSERT_TRUE(bought_) << "the shop never opened its panel";
        EXPECT_GT(cost_, 0);
        EXPECT_DOUBLE_EQ(player()->sanity(), sanityBefore_ - cost_);
        auto* held = game::api<game::PickupApi>(level()->getCurrentItem());
        ASSERT_NE(held, nullptr) << "the bought item is not held";
        EXPECT_EQ(held->itemId(), boughtId_);
        EXPECT_TRUE(tappable("item")) << "the item slot shows what was bought";
        steps(characters::Character::SHOP_FADE_OUT_STEPS);
        EXPECT_FALSE(shop->shopShown());

        // Walked away and back, the keeper offers himself in the bubble; a
        // tap on it talks again, and the panel's cancel closes it unbought.
        bought_ = true;  // no second purchase
        walk(-sideOf(shop), 300, [&] { return !tappable("hello"); });
        ASSERT_TRUE(walk(sideOf(shop), 600, [&] { return tappable("hello"); })) << "the bubble never offered him";
        EXPECT_EQ(overlayNode()->currentNPC(), shop);
        tap("hello");
        ASSERT_TRUE(shop->view()->active) << "tapping the bubble started no talk";
        const double sanity = player()->sanity();
        for (int i = 0; i < 60 * 30 && !(shop->shopShown() && shop->shopPanel()->modulate.a >= 1.0f); ++i) {
            if (tappable("talk")) tap("talk");
            else tree.step();
        }
        ASSERT_TRUE(shop->shopShown()) << "the second talk opened no shop";
        tapAt(shop->shopButtonRect("cancel").center());
        EXPECT_FALSE(shop->view()->active) << "cancel ends the talk";
        EXPECT_EQ(player()->sanity(), sanity);
    }

    // The note waits behind its door: shut, it offers nothing to a player
    // standing at it; once the door opens (the player at it, and the action
    // button if it stays shut), it does.
    void noteBehindItsDoor(characters::SpeakerBase* who) {
        auto* note = static_cast<characters::Note*>(who);
        lvl::RoomDoor* door = nullptr;
        for (auto& r : level()->registry().doors())
            if (auto* d = dynamic_cast<lvl::RoomDoor*>(r.get()); d && d->note() == note) door = d;
        ASSERT_NE(door, nullptr) << "the note is bound to no door";
        const eng::Vec2 home = player()->get_global_position();
        player()->set_global_position(note->get_global_position());
        steps(10);
        EXPECT_FALSE(tappable("hello")) << "a note behind a shut door offered itself";
        player()->set_global_position(home);
        steps(10);
        level()->byDoor(door, door->opened);
        steps(90);
        if (!door->opened) {
            ASSERT_NO_FATAL_FAILURE(tap("actionButton"));
            steps(90);
        }
        ASSERT_TRUE(door->opened);
        EXPECT_TRUE(note->active) << "the open door did not wake its note";
        player()->set_global_position(note->get_global_position());
        // The camera catches up with him, and the bubble comes to rest over the note.
        eng::Vec2 was{-1, -1};
        for (int i = 0; i < 300; ++i) {
            tree.step();
            const eng::Vec2 at = overlayNode()->button("hello")->viewRect().position;
            if (tappable("hello") && at == was) break;
            was = at;
        }
    }
    void noteReadAgain(characters::SpeakerBase* who) {
        // Read, it offers itself again and reads from its first line.
        ASSERT_TRUE(tappable("hello")) << "the note did not offer itself again";
        EXPECT_EQ(overlayNode()->currentNPC(), who);
        tap("hello");
        // Tapped at once, while the last reading's box still slides out, the
        // box turns back for the new one.
        tree.step();
        ASSERT_TRUE(who->view()->active);
        int lines = 0;
        ASSERT_TRUE(talkThrough(who, 0, lines)) << "the second reading never ended";
        EXPECT_EQ(lines, firstLines_) << "the second reading is the same text";
    }

    void caretakerAfterTalk(characters::SpeakerBase* who) {
        for (int i = 0; i < 30 && !static_cast<characters::Cultist*>(who)->dead; ++i) tree.step();
        EXPECT_TRUE(static_cast<characters::Cultist*>(who)->dead) << "his last line is his death";
        EXPECT_TRUE(levelEnding());
    }

protected:
    bool bought_ = false;
    int boughtId_ = -1, cost_ = 0, slaughtered_ = 0;
    double sanityBefore_ = 0;
    int firstLines_ = 0;
};

TEST_P(SpawnRoomTalk, TalkedToThroughTheOverlay) {
    const KindCase& k = GetParam();
    const Found f = findLevel(k);
    ASSERT_GE(f.entry, 0) << "no generated level of chapter " << k.chapter << " places " << k.scene;
    ASSERT_NO_FATAL_FAILURE(open(f));
    auto* who = dynamic_cast<characters::SpeakerBase*>(level()->get_node(k.node));
    ASSERT_NE(who, nullptr) << k.scene << " is not at " << k.node << " of entry " << f.entry << " seed " << f.seed;
    dlg_view::DialogueView* v = who->view();
    if (k.before) {
        ASSERT_NO_FATAL_FAILURE((this->*k.before)(who));
    }

    switch (k.opens) {
        case Opens::Reach:
            EXPECT_TRUE(player()->is_frozen()) << "the level holds the player for the character";
            for (int i = 0; i < 60 && !v->active; ++i) tree.step();
            ASSERT_TRUE(v->active) << "it never spoke to the player at the gate";
            break;
        case Opens::Bubble:
            for (int i = 0; i < 60 && !tappable("hello"); ++i) tree.step();
            ASSERT_TRUE(tappable("hello")) << "the bubble never offered it";
            EXPECT_EQ(overlayNode()->currentNPC(), who);
            ASSERT_NO_FATAL_FAILURE(tap("hello"));
            ASSERT_TRUE(v->active) << "tapping the bubble started no talk";
            break;
        case Opens::Gate:
            for (int i = 0; i < 120 && !v->active; ++i) tree.step();
            ASSERT_TRUE(v->active) << "the gate did not greet it";
            break;
    }

    int lines = 0;
    ASSERT_TRUE(talkThrough(who, k.pick, lines)) << "the conversation never ended";
    EXPECT_GT(lines, 1) << "each line waits for a tap";
    firstLines_ = lines;
    if (!levelEnding()) {
        EXPECT_TRUE(who->done());
        EXPECT_FALSE(v->active);
        // The talk gives the player his controls back: the gate, held for
        // it, walks him in and lets go.
        for (int i = 0; i < 240 && player()->is_frozen(); ++i) tree.step();
        EXPECT_FALSE(player()->is_frozen()) << "the player stays frozen after the talk";
    }
    (this->*k.after)(who);
}

const KindCase kKinds[] = {
    {"FirstPrisoner", "Scenes/prisoner", "intro", "abovecontainer2/npc", Opens::Reach, 0, nullptr,
     &SpawnRoomTalk::prisonerAfterTalk},
    {"SecondPrisoner", "Scenes/prisoner", "visionTutorial", "abovecontainer2/npc", Opens::Reach, 0, nullptr,
     &SpawnRoomTalk::prisonerAfterTalk},
    {"CultistKilled", "Scenes/gamecultist", "cultdeadend", "abovecontainer2/npc", Opens::Reach, 0,
     &SpawnRoomTalk::cultistPleads, &SpawnRoomTalk::cultistAfterTalk},
    {"CultistSpared", "Scenes/gamecultist", "cultdeadend", "abovecontainer2/npc", Opens::Reach, 1,
     &SpawnRoomTalk::cultistPleads, &SpawnRoomTalk::cultistAfterTalk},
    {"BladeLoyal", "Scenes/blade", "beforeMother4", "abovecontainer2/npc", Opens::Gate, 0, &SpawnRoomTalk::bladeBefore,
     &SpawnRoomTalk::bladeAfterTalk},
    {"BladeAlone", "Scenes/blade", "beforeMother4", "abovecontainer2/npc", Opens::Gate, 1, &SpawnRoomTalk::bladeBefore,
     &SpawnRoomTalk::bladeAfterTalk},
    {"Shop", "Scenes/shopkeeper", "slowtime", "abovecontainer2/sknpc", Opens::Gate, 0, nullptr,
     &SpawnRoomTalk::shopAfterTalk},
    {"Note", "Scenes/note", "girlsSmileNote", "abovecontainer/note", Opens::Bubble, 0,
     &SpawnRoomTalk::noteBehindItsDoor, &SpawnRoomTalk::noteReadAgain},
    {"Caretaker", "Scenes/gamecaretaker", "foundcaretaker", "abovecontainer2/npc", Opens::Reach, 0, nullptr,
     &SpawnRoomTalk::caretakerAfterTalk},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SpawnRoomTalk, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
