// The generic talking character: its chapter choice, its greeting and
// leaving, its tags, and the shop.
#include <memory>
#include <set>

#include "characters/character.hpp"
#include "characters_fixture.hpp"
#include "levelgen/generated_level.hpp"
#include "levelgen/kinds.hpp"

using namespace chartest;
using characters::Character;

namespace {

// A character that talks when it is tapped (active) or greets by itself
// (passive); the placed passive kind never ends the level when it is done.
std::unique_ptr<Character> talker(bool active) {
    // The flag is set while the caller still owns the character, so the kind of talker is settled
    // before it enters the tree.
    auto c = std::make_unique<Character>();
    c->activeTalker = active;
    // One flag drives both settings: an active talker reports its finished talks to the level and
    // a passive one does not. TalkedToAgainAtOnce relies on this when it expects a count of 1 for
    // active and 0 for passive.
    c->setCallDoneSpeaking(active);
    return c;
}

struct ChoiceCase {
    const char* name;
    const char* file;
    const char* chapter;
    // With -1 the choice among numbered variants stays open, so any of c:1, c:2 and c:3 may play.
    // A 2 pins it to c:2 at each greeting.
    int arrayIndex;
    // The chapters of three greetings in a row; each talk ends between them.
    std::vector<std::set<std::string>> plays;
    // Left null, the story stays on the same chapter for the whole row of greetings.
    const char* chapterAfter = nullptr;  // the story moves on before the third
};

class ChapterChoice : public CharTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Each greeting is checked against a set of acceptable names rather than one name, because
// variants and defaults are picked at random. Rows whose choice is fixed give a set of one.
TEST_P(ChapterChoice, PicksByTheStory) {
    const ChoiceCase& c = GetParam();
    writeFile("joe", c.file);
    // File and story chapter are both in place before add(), which steps the tree and so lets the
    // character read its text.
    fake.state.chapter = c.chapter;
    auto* ch = add(std::make_unique<Character>());
    ch->setChapterArrayIndex(c.arrayIndex);
    for (size_t i = 0; i < c.plays.size(); ++i) {
        // The index counts from 0, so 2 is the third greeting. By then the first row has played
        // "c" and "c-done", and moving the story to "d", which the file lacks, sends it to
        // default1.
        if (i == 2 && c.chapterAfter) fake.state.chapter = c.chapterAfter;
        const std::string got = ch->chooseChapter();
        EXPECT_TRUE(c.plays[i].count(got)) << c.name << ": greeting " << i << " played \"" << got << "\"";
        // The talk ends as the view ends it.
        ch->setDone(true);
        // Marking the talk done comes first, so that the end of speaking already sees a finished
        // talk. The next round's choice of "c-done" over "c" depends on this ending.
        ch->doneSpeaking();
    }
}

// The rows cover the order of preference: the story's chapter, then its "-done" form once it has
// been played, then a default. When only "c-done" exists it plays from the first greeting on, and
// an empty story chapter goes straight to the defaults.
INSTANTIATE_TEST_SUITE_P(
    Table, ChapterChoice,
    ::testing::Values(
        ChoiceCase{"chapter then done", "### c\nfirst\n### c-done\nagain\n### default1\nfallback\n", "c", -1,
                   {{"c"}, {"c-done"}, {"default1"}}, "d"},
        ChoiceCase{"variants at random", "### c:1\na\n### c:2\nb\n### c:3\nc\n### default1\nx\n", "c", -1,
                   {{"c:1", "c:2", "c:3"}, {"c:1", "c:2", "c:3"}, {"c:1", "c:2", "c:3"}}},
        ChoiceCase{"variant by index", "### c:1\na\n### c:2\nb\n### c:3\nc\n### default1\nx\n", "c", 2,
                   {{"c:2"}, {"c:2"}, {"c:2"}}},
        ChoiceCase{"only a done chapter", "### c-done\nlate\n### default1\nx\n", "c", -1, {{"c-done"}, {"c-done"}}},
        ChoiceCase{"empty chapter goes to defaults", "### default1\nx\n### default2\ny\n", "", -1,
                   {{"default1", "default2"}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // "chapter then done" becomes "chapter_then_done". The cast to unsigned char matters
        // because isalnum is undefined for negative values.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(CharTest, DefaultsAreCountedWithoutGaps) {
    writeFile("joe", "### default1\na\n### default2\nb\n### default4\nd\n");
    auto* ch = add(std::make_unique<Character>());
    // Counting runs up from 1 and stops at the first missing number. With 1, 2 and 4 in the file
    // it stops at 3 and gives 2, so default4 is out of reach of the random pick.
    EXPECT_EQ(ch->maxDefaults, 2);
}

TEST_F(CharTest, AnActiveCharacterKeepsItsDefault) {
    writeFile("joe", "### default1\na\n### default2\nb\n### default3\nc\n");
    // No section has this name, so the choice must fall to one of the three defaults.
    fake.state.chapter = "nothingHere";
    auto* ch = add(std::make_unique<Character>());
    ch->setCallDoneSpeaking(true);  // as a placed character: the default is not reset
    const std::string first = ch->chooseChapter();
    // Agreement by luck is practically ruled out: an even new pick among three would match the
    // first one twenty times in a row about once in 3.5 billion runs.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ch->chooseChapter(), first);
}

// Both characters read the same "joe" file, as neither sets npcID; the constructor's argument does
// not select the dialogue.
TEST_F(CharTest, ActiveTalkerOffersTheBubblePassiveTalksAtOnce) {
    writeFile("joe", "### default1\nHello there.\n");
    auto* active = add(std::make_unique<Character>());
    active->playerEntered(player);
    ASSERT_EQ(overlay->hellos.size(), 1u);
    EXPECT_EQ(overlay->hellos[0], active);
    active->playerLeft(player);
    ASSERT_EQ(overlay->goodbyes.size(), 1u);

    auto passive = std::make_unique<Character>("passive");
    // Set before add() and before the player comes near, since playerEntered decides by this flag
    // whether to offer the bubble or start talking.
    passive->activeTalker = false;
    auto* p = add(std::move(passive));
    p->playerEntered(player);
    // No step is taken between the player's arrival and these checks: the chapter must be loaded
    // and the view active by the time playerEntered returns.
    EXPECT_TRUE(p->loaded);
    EXPECT_TRUE(p->view()->active);
    EXPECT_EQ(overlay->hellos.size(), 1u) << "a passive talker does not offer the bubble";
}

TEST_F(CharTest, SpectralPlayerIsIgnored) {
    writeFile("joe", "### default1\nHello there.\n");
    auto* ch = add(std::make_unique<Character>());
    // Spectral is set before the player enters, because the character looks at it on entry. An
    // active talker would otherwise have added one hello here.
    player->spectral = true;
    ch->playerEntered(player);
    EXPECT_TRUE(overlay->hellos.empty());
}

// The gate's figure and the talk bubble turn to its "center" mark; a
// character without one answers none and they take its own position.
TEST_F(CharTest, CenterPointIsItsMarkOrNone) {
    auto* plain = add(std::make_unique<Character>());
    plain->set_position({100.0, 200.0});
    EXPECT_FALSE(plain->centerPoint().has_value());

    auto* marked = add(std::make_unique<Character>());
    marked->set_position({100.0, 200.0});
    // A quarter turn carries the mark's offset (0, -20) to (20, 0), and adding the position (100,
    // 200) gives (120, 200). An answer that ignored the rotation would be (100, 180). The
    // tolerance absorbs the rounding of PI / 2.
    marked->set_rotation(eng::PI / 2.0);
    marked->make_child<eng::Node2D>("center")->set_position({0.0, -20.0});
    std::optional<eng::Vec2> c = marked->centerPoint();
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->x, 120.0, 1e-9);
    EXPECT_NEAR(c->y, 200.0, 1e-9);
}

// A passive character whose file gives it nothing to say would greet again
// at every talk's end, forever; it waits for the player to come back.
TEST_F(CharTest, PassiveCharacterWithNothingToSayDoesNotLoop) {
    // The file has neither the story's chapter nor a default, so there is no section for the
    // greeting to fall back on.
    writeFile("joe", "### other\nNot for this chapter.\n");
    fake.state.chapter = "c";
    auto* ch = add(talker(false));
    int dones = 0;
    ch->playerEntered(player);
    // At 60 steps a second this watches two seconds. Clearing done after each end makes a later
    // end visible again, so a loop would show as a growing count instead of one flag that stays
    // set.
    for (int i = 0; i < 120; ++i) {
        step();
        if (ch->done()) {
            ++dones;
            ch->setDone(false);
        }
    }
    // The limit allows for one end from the first greeting as well as for none at all; what
    // matters is that no further ones follow.
    EXPECT_LE(dones, 1);
}

TEST_F(CharTest, PassiveCharacterGreetsAgainAfterARealTalk) {
    writeFile("joe", "### c\nA line.\n### c-done\nAnother.\n");
    fake.state.chapter = "c";
    auto* ch = add(talker(false));
    ch->playerEntered(player);
    // Nobody taps here: a passive talker moves through its lines by itself, so the limit of 1200
    // steps, twenty seconds, has to cover the typing and the pauses.
    ASSERT_GT(stepsUntil([&] { return ch->done(); }, 1200), 0);
    // Read on the very step at which done turned true, so the new greeting must start within the
    // step that ended the old talk.
    EXPECT_TRUE(ch->view()->active) << "it greets again with its -done chapter";
}

// Talked to again the moment a talk ends, while its box still slides out:
// tapped at once (an active character), or greeting again by itself (a
// passive one). The new talk's box comes back and stays, talk button and all.
class TalkedToAgainAtOnce : public CharTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TalkedToAgainAtOnce, ShowsItsBox) {
    const bool active = GetParam();
    writeFile("joe", "### c\nFirst line.\nSecond line.\n### c-done\nStill here?\n");
    fake.state.chapter = "c";
    auto* ch = add(talker(active));
    dlg_view::DialogueView* v = ch->view();
    // The line stands typed, and an active talker's talk button shows.
    auto lineReady = [&] { return !v->typing && v->targetHeight() < 0 && (!active || overlay->visible("talk")); };
    // Started through hello() for both kinds, which skips the player's approach and leaves only
    // the talk itself to differ between them.
    ch->hello();
    for (int line = 0; line < 2; ++line) {
        ASSERT_GT(stepsUntil(lineReady, 600), 0) << "line " << line;
        // Only the active talker waits for a tap. Its second tap, on the last line of "c", ends
        // the talk.
        if (active) v->talk(true);
    }
    if (active) {
        // These two checks make sure the test hits the moment it is about: the talk is over but
        // the box is still on its way out. Had the slide already finished, the next hello() would
        // prove nothing.
        ASSERT_FALSE(v->active);
        ASSERT_TRUE(v->slidingOut());
        ch->hello();
    } else {
        // Its end greets again within the same step, as the box starts out.
        ASSERT_GT(stepsUntil([&] { return ch->done(); }, 600), 0) << "the first talk never ended";
    }
    ASSERT_TRUE(v->active) << "the second talk did not start at once";
    ASSERT_GT(stepsUntil(lineReady, 600), 0) << "the second talk never stood ready";
    // The text belongs to "c-done", which shows that the first talk counted as finished before the
    // second one chose its chapter.
    EXPECT_EQ(v->shownText(), "Still here?");
    // One second more gives a slide-out left over from the first talk time to finish and hide the
    // box, if it had not been called off.
    step(60);
    EXPECT_TRUE(v->box()->visible) << "the box left with the old slide-out";
    if (active) {
        EXPECT_TRUE(overlay->visible("talk")) << "nothing to go on by";
    }
    EXPECT_EQ(v->layerX(), dlg_view::DialogueView::ON_SCREEN_X);
    // Only the first talk has ended, as the second still stands on its line. The active talker has
    // therefore reported once, and the passive one, with reporting off, not at all.
    EXPECT_EQ(level->doneSpeakings, active ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Talkers, TalkedToAgainAtOnce, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Active" : "Passive"); });

TEST_F(CharTest, ThinkTagMakesThePlayerSpeak) {
    writeFile("joe", "### default1\nx\n");
    auto* ch = add(std::make_unique<Character>());
    // Colons split the tag into command, time and text, and the hyphens in the text turn into
    // spaces when it is spoken.
    ch->callTag("think:1.5:I-should-not-be-here");
    ASSERT_EQ(fake.spoken.size(), 1u);
    EXPECT_EQ(fake.spoken[0], "I should not be here");
    // Without the third part there is no text, so the list of spoken lines keeps its length
    // instead of gaining an empty entry.
    ch->callTag("think:1.5");  // nothing to say
    EXPECT_EQ(fake.spoken.size(), 1u);
}

TEST_F(CharTest, EndingTagSettlesLoyalty) {
    writeFile("joe", "### default1\nx\n");
    auto* ch = add(std::make_unique<Character>());
    ch->callTag("ending:blade");
    EXPECT_TRUE(fake.state.loyalToBlade);
    // The second tag has to undo the first: the value after the colon sets the flag either way, so
    // the last ending tag wins.
    ch->callTag("ending:alone");
    EXPECT_FALSE(fake.state.loyalToBlade);
}

TEST_F(CharTest, HandoffPassesTheConversationOn) {
    writeFile("joe", "### default1\nMine.\n");
    writeFile("mother", "### default1\nHers.\n");
    auto* a = add(std::make_unique<Character>("a"));
    auto b0 = std::make_unique<Character>("b");
    // The node is named "b" but its npcID is "mother". The handoff looks for the npcID, so the
    // name plays no part in finding it.
    b0->npcID = "mother";
    auto* b = add(std::move(b0));
    // Changed from outside so that the check on the other character shows the number was passed
    // over with the conversation.
    a->currentDefault = 1;
    a->callTag("handoff:mother");
    EXPECT_EQ(b->currentDefault, 1);
    EXPECT_TRUE(b->loaded) << "the other greets first";
    ASSERT_EQ(a->handedOff.size(), 1u);
    EXPECT_EQ(a->handedOff[0].get(), b);
}

TEST_F(CharTest, WaitTagResumesOnItsExactStep) {
    writeFile("joe", "### default1\n#wait:0.5\nAfter.\n");
    auto* ch = add(std::make_unique<Character>());
    ch->hello();
    // Waits for the action line to be reached first, so that the count below covers only the pause
    // and not what came before it.
    ASSERT_GT(stepsUntil([&] { return ch->view()->actionQueued(); }, 300), 0);
    const int n = stepsUntil([&] { return !ch->view()->actionQueued(); }, 300);
    // Half a second at 60 steps a second is 30 steps. The match is exact, so a wait that ends one
    // step early or late fails.
    EXPECT_EQ(n, 30);
}

// ---- the shop ----------------------------------------------------------------------------------------

gen::PlacedObject shopPlacement(uint32_t seed) {
    // A fresh generator for each call makes the placement depend on the seed alone, so a failing
    // seed can be run again by itself.
    eng::Rng rng(seed);
    gen::PlacedObject o;
    o.kind = "Scenes/shopkeeper";
    gen::characterEnterDraws(rng, o, true);
    return o;
}

TEST_F(CharTest, ShopItemsAreDistinctAndAllowedOverManySeeds) {
    // Ids 3 and 12 are left out, the same two inside 0 to 12 for which the fixture's level makes
    // no item.
    const std::set<int> allowed{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11};
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        // Lives on the stack and never enters the tree, as applyPlacement fills the items and the
        // walking time without one. That keeps a thousand rounds cheap.
        Character c("shopkeeper", true);
        c.applyPlacement(shopPlacement(seed));
        ASSERT_EQ(c.shopItems.size(), 3u) << "seed " << seed;
        // A set drops repeats, so three offers that give a set of three are three different items.
        std::set<int> seen(c.shopItems.begin(), c.shopItems.end());
        EXPECT_EQ(seen.size(), 3u) << "seed " << seed;
        for (int id : c.shopItems) EXPECT_TRUE(allowed.count(id)) << "seed " << seed << " offered " << id;
        // Turns steps back into whole seconds; both ends of the range, 5 and 19, are allowed.
        const int walk = c.walkSteps() / characters::STEPS_PER_SECOND;
        EXPECT_GE(walk, 5);
        EXPECT_LE(walk, 19);
    }
}

// Each test starts with a shop keeper already in the level and its items made, but with the panel
// closed until the "#shop" tag is reached or the test needs it.
class ShopTest : public CharTest {
protected:
    Character* shop = nullptr;
    void SetUp() override {
        // The base comes first because it creates the scratch folder that writeFile writes to and
        // the level that add() needs.
        CharTest::SetUp();
        writeFile("shopkeeper", "### default1\nTake a look. #shop\n");
        auto c = std::make_unique<Character>("shopkeeper", true);
        c->npcID = "shopkeeper";
        // Applied before add(), so that the item instances made on entering the tree follow the
        // placed ids. Any seed would do; a fixed one keeps the three ids the same from run to run.
        c->applyPlacement(shopPlacement(7));
        shop = add(std::move(c));
    }
};

TEST_F(ShopTest, PanelShowsTheItemsItWasPlacedWith) {
    // Compares order as well as content: slot 0 must hold the first placed id. An extra call for
    // an item would also show, as the level notes each one it makes.
    ASSERT_EQ(level->itemsMade, shop->shopItems) << "the instances come from the placement, not a new draw";
    for (int i = 0; i < 3; ++i) {
        const int id = shop->shopItems[size_t(i)];
        EXPECT_EQ(shop->slotText(i, "cost"), "25 SANITY");
        EXPECT_EQ(shop->slotText(i, "name"), "ITEM " + std::to_string(id));
        EXPECT_EQ(shop->slotText(i, "desc"), "does thing " + std::to_string(id));
    }
}

TEST_F(ShopTest, SanityCaptionRoundsUp) {
    player->sanity_ = 73.2;
    // 73.2 is shown as 74 while a whole 40 stays 40, so the caption takes the ceiling and does not
    // simply add one.
    EXPECT_EQ(shop->sanityCaption(), "SANITY REMAINING: 74");
    player->sanity_ = 40;
    EXPECT_EQ(shop->sanityCaption(), "SANITY REMAINING: 40");
}

TEST_F(ShopTest, ShopTagOpensThePanelAndFadesItIn) {
    shop->hello();
    ASSERT_GT(stepsUntil([&] { return shop->shopShown(); }, 300), 0);
    // On the step where the panel first counts as shown it must still be partly transparent, or
    // there would be no fade to see.
    EXPECT_LT(shop->shopPanel()->modulate.a, 1.0f);
    step(characters::Character::SHOP_FADE_IN_STEPS);
    EXPECT_FLOAT_EQ(shop->shopPanel()->modulate.a, 1.0f);
    // Searched for rather than compared as a whole list, since the talk may have played other
    // sounds before this one.
    EXPECT_NE(std::find(fake.sounds.begin(), fake.sounds.end(), "shopOpen"), fake.sounds.end());
    EXPECT_FALSE(overlay->portraitOn);
}

TEST_F(ShopTest, PurchaseAtTheEdgeOfAffordability) {
    // Less than the price of 25, so the purchase takes him to 10 - 25 = -15.
    player->sanity_ = 10;
    shop->hello();
    ASSERT_GT(stepsUntil([&] { return shop->shopShown(); }, 300), 0);
    const int id = shop->shopItems[1];
    // The middle slot is bought, so that the checks below can tell the bought slot from a
    // neighbour on either side.
    shop->buy(1);
    EXPECT_DOUBLE_EQ(player->sanity_, -15) << "not refused: his own rules catch him at 0";
    EXPECT_TRUE(player->sanityCatchUp);
    EXPECT_EQ(level->drops, 1);
    ASSERT_EQ(level->picked.size(), 1u);
    // The level keeps plain node handles; the item's id is reached through its pickup interface,
    // as the game itself would do it.
    auto* bought = game::api<game::PickupApi>(level->picked[0]);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->itemId(), id);
    EXPECT_TRUE(shop->slotShown(1));
    EXPECT_FALSE(shop->slotShown(0));
    EXPECT_FALSE(shop->slotShown(2));
    EXPECT_TRUE(overlay->visible("item"));
    EXPECT_FALSE(shop->view()->active) << "buying ends the conversation";
    // Stops one step short of the end and then takes the last one, which pins the hiding to the
    // exact step on which the fade finishes.
    step(characters::Character::SHOP_FADE_OUT_STEPS - 1);
    EXPECT_TRUE(shop->shopShown());
    step();
    EXPECT_FALSE(shop->shopShown()) << "hidden once fully transparent";
}

TEST_F(ShopTest, BuyingTwiceTakesOneItem) {
    shop->hello();
    ASSERT_GT(stepsUntil([&] { return shop->shopShown(); }, 300), 0);
    shop->buy(0);
    // Lets the panel fade out completely, so the second call meets a closed shop rather than one
    // still closing.
    step(characters::Character::SHOP_FADE_OUT_STEPS);
    shop->buy(0);
    // The count is still the one from the first purchase: buying from a closed shop must hand out
    // nothing.
    EXPECT_EQ(level->picked.size(), 1u);
}

TEST_F(ShopTest, SayTalksOneLineAndDoesNothingAfter) {
    shop->say("Good. You are coming together.");
    EXPECT_TRUE(shop->doNothingWhenDone());
    // Waits for typing to begin before waiting for it to end. Nothing is typed at the moment of
    // the call, so the second wait alone could pass before the line had started.
    ASSERT_GT(stepsUntil([&] { return shop->view()->typing; }, 300), 0);
    ASSERT_GT(stepsUntil([&] { return !shop->view()->typing; }, 300), 0);
    EXPECT_NE(shop->view()->shownText().find("together."), std::string::npos);
}

}  // namespace

#include "characters/cultist.hpp"
#include "characters/register_kinds.hpp"
#include "game/kinds.hpp"
#include "game/item_api.hpp"

namespace {

TEST(CharacterKinds, RegisteredUnderTheGeneratorsSceneNames) {
    // Fills the registry by hand, as no fixture runs here; makeKind finds the scene names only
    // after this call.
    characters::registerKinds();
    for (const char* k : {"Scenes/shopkeeper", "Scenes/prisoner", "Scenes/gamecultist", "Scenes/gamecaretaker",
                          "Scenes/blade", "Scenes/note", "Scenes/npc", "Scenes/personaNPC"}) {
        auto n = game::makeKind(k);
        ASSERT_NE(n, nullptr) << k;
        // The kinds are different C++ classes but share one class name inside the engine, so code
        // that asks get_class() sees them all as "NPC".
        EXPECT_EQ(n->get_class(), "NPC") << k;
    }
    auto shop = game::makeKind("Scenes/shopkeeper");
    auto* c = dynamic_cast<Character*>(shop.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->hasShop());
    EXPECT_EQ(c->npcID, "shopkeeper");
    // A placed shop keeper does not report its finished talks to the level, unlike an active
    // talker from talker() above.
    EXPECT_FALSE(c->callDoneSpeaking());
    auto caretaker = game::makeKind("Scenes/gamecaretaker");
    // The caretaker is a Cultist that differs in its npcID, which also selects its dialogue file.
    EXPECT_EQ(dynamic_cast<characters::Cultist*>(caretaker.get())->npcID, "lostcaretaker");
}

}  // namespace
