// Prisoners, cultists, the blade, notes and the persona narrator.
#include <functional>

#include "characters/blade.hpp"
#include "characters/character.hpp"
#include "characters/cultist.hpp"
#include "characters/note.hpp"
#include "characters/persona_narrator.hpp"
#include "characters/prisoner.hpp"
#include "characters_fixture.hpp"
#include "engine/log.hpp"
#include "game/kinds.hpp"
#include "game/monster_api.hpp"
#include "levelgen/generated_level.hpp"
#include "support/stub_monster.hpp"

using namespace chartest;

namespace {

// ---- prisoners --------------------------------------------------------------------------------------

struct FakeMonster : StubMonster {
    // Counts the calls, so the test can tell a single release from a repeated one.
    int activations = 0;
    FakeMonster() : StubMonster("Screamer") {}
    void activate() override { ++activations; }
};

class PrisonerTest : public CharTest {
protected:
    characters::Prisoner* prisoner = nullptr;
    // Called by each test instead of from SetUp, because the story must be set before the prisoner
    // is added and differs from test to test.
    void make(const std::string& chapter) {
        useGameText();
        fake.state.chapter = chapter;
        prisoner = add(std::make_unique<characters::Prisoner>());
    }
};

TEST_F(PrisonerTest, RescuedOnlyByADash) {
    make("intro");
    // The break area can be entered by other nodes too; the level stands in here for one that is
    // not the player.
    prisoner->breakEntered(level);  // not the player
    EXPECT_FALSE(prisoner->broken);
    prisoner->breakEntered(player);  // walking
    EXPECT_FALSE(prisoner->broken);
    EXPECT_FALSE(fake.state.rescuedPrisoner1);
    // The same entry that did nothing a moment ago now counts, so dashing is looked at on each
    // entry and the earlier failed tries leave nothing behind.
    player->dashing = true;
    prisoner->breakEntered(player);
    EXPECT_TRUE(prisoner->broken);
    EXPECT_TRUE(fake.state.rescuedPrisoner1);
    // The story chapter decides which flag is set: "intro" belongs to the first prisoner, and the
    // second one's flag must stay untouched.
    EXPECT_FALSE(fake.state.rescuedPrisoner2);
    EXPECT_EQ(prisoner->cage()->get_animation(), "broken");
    // Typing has to be seen starting before its end means anything, as the view is also not typing
    // before the line begins.
    ASSERT_GT(stepsUntil([&] { return prisoner->view()->typing; }, 300), 0);
    ASSERT_GT(stepsUntil([&] { return !prisoner->view()->typing; }, 600), 0);
    EXPECT_NE(prisoner->view()->shownText().find("Thank you"), std::string::npos);
}

TEST_F(PrisonerTest, TalkFirstThenBreakStillRescues) {
    make("visionTutorial");
    prisoner->playerEntered(player);
    EXPECT_TRUE(prisoner->approachedOnce);
    // At least one freeze, not exactly one, since the talk may hold the player more than once.
    EXPECT_GE(player->freezes, 1);
    // Talking alone rescues nobody. The flag waits for the dash, and having approached first must
    // not block it.
    EXPECT_FALSE(fake.state.rescuedPrisoner2);
    player->dashing = true;
    prisoner->breakEntered(player);
    EXPECT_TRUE(fake.state.rescuedPrisoner2);
}

TEST_F(PrisonerTest, TypeFollowsTheStoryPointer) {
    // Set before make(), because the prisoner has taken its type by the time add() returns; a
    // pointer of 5 gives type 2.
    fake.state.scriptPointer = 5;
    make("intro");
    EXPECT_EQ(prisoner->prisonerType, 2);
}

TEST_F(PrisonerTest, CaretakerClueBurstsOnceWhicheverComesFirst) {
    make("caretakerclue");
    // The end of the talk starts the countdown to the burst.
    prisoner->doneSpeaking();
    EXPECT_EQ(prisoner->burstStepsLeft(), characters::Prisoner::CLUE_BURST_STEPS);
    // One second into the countdown, so the dash arrives while the timer is still running.
    step(60);
    player->dashing = true;
    prisoner->breakEntered(player);
    EXPECT_TRUE(prisoner->exploded) << "the dash bursts it at once";
    // Counted after the dash, so the yell of that burst is already included and only a second one
    // would change the number.
    const size_t yells = std::count(fake.sounds.begin(), fake.sounds.end(), "yell_01");
    // A full countdown from here reaches past the moment at which the old timer would have fired,
    // one second of it having gone by already.
    step(characters::Prisoner::CLUE_BURST_STEPS);
    EXPECT_EQ(std::count(fake.sounds.begin(), fake.sounds.end(), "yell_01"), long(yells)) << "the timer's burst is void";
}

TEST_F(PrisonerTest, ScreamerIsReleasedAndFreedAtTheNextRestart) {
    // The fake maker is registered before the prisoner bursts, as the monster is created through
    // the registry by its scene name.
    game::registerKind("Scenes/monsters/Screamer", [] { return std::make_unique<FakeMonster>(); });
    make("boss1questbegin");
    player->dashing = true;
    prisoner->breakEntered(player);
    ASSERT_TRUE(prisoner->exploded);
    // Reached through the prisoner's own handle, which is what later lets reset() find the monster
    // and remove it.
    auto* m = dynamic_cast<FakeMonster*>(prisoner->destroyOnReset.get());
    ASSERT_NE(m, nullptr);
    // The monster hangs under the level's container and not under the prisoner, so hiding the
    // prisoner does not take it along.
    EXPECT_EQ(m->get_parent(), level->container);
    EXPECT_EQ(m->get_name(), "monster");
    EXPECT_TRUE(m->doNothingOnKill());
    EXPECT_FALSE(m->callRemoveMonster());
    EXPECT_EQ(m->activations, 1);
    // Follows the order of a restart: the prisoner is hidden first and reset afterwards, and the
    // monster is looked for once a step has passed.
    prisoner->hidePrisoner();
    prisoner->reset();
    step();
    EXPECT_EQ(level->container->get_child_count(), 0);
    // The registry is shared by the whole test program and outlives this fixture, so the fake
    // maker must not stay behind in it.
    game::registerKind("Scenes/monsters/Screamer", nullptr);
}

TEST_F(PrisonerTest, BohlContinueFlashesThenExplodes) {
    make("bohlcontinue");
    prisoner->doneSpeaking();
    // The end of the talk starts only the flash; the explosion comes when the flash has run its
    // FLASH_STEPS.
    EXPECT_FALSE(prisoner->exploded);
    step(characters::Prisoner::FLASH_STEPS);
    EXPECT_TRUE(prisoner->exploded);
    // One entry means the level was asked for a single explosion, even though the flash ran over
    // many steps.
    EXPECT_EQ(level->explodedAt.size(), 1u);
}

// ---- cultists -----------------------------------------------------------------------------------------

TEST_F(CharTest, CultistDeathLowersTheNextAffinity) {
    useGameText();
    fake.state.chapter = "cultistmeet";
    auto* c = add(std::make_unique<characters::Cultist>());
    EXPECT_EQ(c->view()->getAffinity(), 0);
    // Kept for comparison with the next cultist, whose chapter should have as many entries but
    // other lines.
    const size_t before = c->view()->model().buffer().size();
    // Goes through the talker interface from a plain node, the way a caller that knows nothing of
    // cultists would reach it.
    game::api<game::TalkerApi>(static_cast<eng::Node*>(c))->die();  // as the start gate's execution
    EXPECT_EQ(fake.state.cultistsSlaughtered, 1);
    // The affinity goes down by one for the death, from 0 to -1, and this cultist's own view shows
    // it at once.
    EXPECT_EQ(c->view()->getAffinity(), -1);
    c->die();
    EXPECT_EQ(fake.state.cultistsSlaughtered, 1) << "one death counts once";
    // The next cultist's conversation takes the other branch.
    auto* next = add(std::make_unique<characters::Cultist>());
    // The same number of entries shows that the same chapter was loaded. The branch is told apart
    // by its text, which the loops below search for.
    ASSERT_EQ(next->view()->model().buffer().size(), before);
    bool blood = false;
    for (const auto& item : next->view()->model().buffer())
        for (const auto& line : item.lines)
            if (line.text.find("blood of my brothers") != std::string::npos) blood = true;
    EXPECT_TRUE(blood);
    EXPECT_NE(std::find(fake.sounds.begin(), fake.sounds.end(), "malescream"), fake.sounds.end());
}

TEST_F(CharTest, CultistPleadsInTheDeadEnd) {
    useGameText();
    fake.state.chapter = "cultdeadend";
    auto* c = add(std::make_unique<characters::Cultist>());
    // Pleading comes from the story chapter and is already in force when the cultist has been
    // added, before anyone approaches.
    EXPECT_TRUE(c->pleading);
    EXPECT_EQ(c->body()->get_animation(), "plead");
    c->playerEntered(player);
    // Ten seconds, enough for the talk to get going, when a cultist would otherwise change to its
    // talking animation.
    step(600);
    EXPECT_NE(c->body()->get_animation(), "talk") << "no talk idle while pleading";
}

TEST_F(CharTest, CultistAnimWithoutTheAnimationGoesOnWithALog) {
    writeFile("cultist", "### c\n#anim:nosuch\nAfter.\n");
    fake.state.chapter = "c";
    auto* c = add(std::make_unique<characters::Cultist>());
    // An owner that cannot play the named animation says so beforehand, and the view uses this
    // answer to know that nobody will resume the line.
    EXPECT_FALSE(c->answersTag("anim:nosuch"));
    EXPECT_TRUE(c->answersTag("wait:1"));
    EXPECT_TRUE(c->answersTag("scene:execute"));
    // Nobody resumes that action line: the view goes on by itself, with a log,
    // instead of freezing the player.
    c->playerEntered(player);
    ASSERT_TRUE(c->view()->actionQueued());
    // The way out comes from the view itself within two seconds. The checks after it make sure
    // that the next line is really typed, not merely that the queue was emptied.
    ASSERT_GT(stepsUntil([&] { return !c->view()->actionQueued(); }, 120), 0);
    ASSERT_GT(stepsUntil([&] { return c->view()->typing; }, 300), 0);
    ASSERT_GT(stepsUntil([&] { return !c->view()->typing; }, 300), 0);
    EXPECT_NE(c->view()->shownText().find("After."), std::string::npos);
}

// The overlay holds the character it offers by a weak handle: a character
// freed while offered leaves no dangling pointer behind.
TEST_F(CharTest, OfferedCharacterFreedLeavesTheOverlayEmpty) {
    writeFile("joe", "### default1\nx\n");
    auto* ch = add(std::make_unique<characters::Character>());
    ch->playerEntered(player);
    ASSERT_EQ(overlay->currentNPC.get(), ch);
    // The node is freed at the step and not at the call, so the handle is checked only after
    // stepping.
    ch->queue_free();
    step();
    EXPECT_EQ(overlay->currentNPC.get(), nullptr);
}

// ---- the blade ---------------------------------------------------------------------------------------------

TEST_F(CharTest, EndingTagOfTheBlade) {
    useGameText();
    auto* b = add(std::make_unique<characters::Blade>());
    struct Case {
        const char* tag;
        bool loyal;
    } cases[] = {{"ending:blade", true}, {"ending:alone", false}, {"ending:blade", true}, {"ending", false}};
    // Each row after the first turns the flag over, so a tag that did nothing would fail. The bare
    // "ending" comes after a true and must set false, as it names no blade.
    for (const auto& c : cases) {
        b->callTag(c.tag);
        EXPECT_EQ(fake.state.loyalToBlade, c.loyal) << c.tag;
    }
    b->callTag("corrupt");
    EXPECT_EQ(player->corrupts, 1);
    EXPECT_FALSE(b->playerFaces());
}

TEST_F(CharTest, BladeTalksOnlyWhenTheGateGreetsIt) {
    useGameText();
    fake.state.chapter = "afterSubway";
    auto* b = add(std::make_unique<characters::Blade>());
    // The player's approach alone must not start the talk. Half a second is given in case a
    // greeting came late.
    b->playerEntered(player);
    step(30);
    EXPECT_FALSE(b->view()->active);
    // This direct call is what the gate does, and it alone marks the blade as approached and opens
    // the talk.
    b->hello();
    EXPECT_TRUE(b->approached);
    EXPECT_TRUE(b->view()->active);
}

// ---- notes ---------------------------------------------------------------------------------------------------

TEST_F(CharTest, NoteOfferedOnlyOnceItsDoorIsOpen) {
    useGameText();
    fake.state.chapter = "motherNote";
    auto* n = add(std::make_unique<characters::Note>());
    // The reset puts the note back to its closed state, which is what the first part of the test
    // needs.
    n->reset();  // the level's reset after building
    n->playerEntered(player);
    EXPECT_TRUE(overlay->hellos.empty()) << "behind a closed door";
    // The player leaves before the door opens and comes back after it, so the offer is tested on a
    // fresh entry.
    n->playerLeft(player);
    n->activate();  // the door opens
    n->playerEntered(player);
    ASSERT_EQ(overlay->hellos.size(), 1u);
    EXPECT_EQ(overlay->hellos[0], n);
}

TEST_F(CharTest, PlacedNotesReadTheirStartFromThePlacement) {
    useGameText();
    fake.state.chapter = "cultistNote";
    gen::PlacedObject doorless;
    // The two settings go together: one makes the note readable from the start and the other keeps
    // it from being turned off again.
    doorless.set("activated", true);
    doorless.set("dontDeactivate", true);
    auto a = std::make_unique<characters::Note>();
    a->applyPlacement(doorless);
    auto* free = add(std::move(a));
    EXPECT_TRUE(free->active) << "a note without a door is readable at once";

    gen::PlacedObject story;
    // Where the first note begins activated, this one relies on alwaysActive, which has to survive
    // the reset below.
    story.set("alwaysActive", true);
    auto b = std::make_unique<characters::Note>();
    b->applyPlacement(story);
    auto* placed = add(std::move(b));
    placed->reset();  // the level's reset after building
    placed->playerEntered(player);
    // Only the second note was approached, so the single hello must be its own.
    ASSERT_EQ(overlay->hellos.size(), 1u) << "a story entry's note is always readable";
    EXPECT_TRUE(placed->readButton()->visible);
}

TEST_F(CharTest, NoteReadsFromItsFirstLineEveryTime) {
    useGameText();
    fake.state.chapter = "islandNote";
    auto* n = add(std::make_unique<characters::Note>());
    n->activate();
    std::string first[2];
    // Both readings run the same steps, and comparing their first lines shows that the note starts
    // over instead of going on where it stopped.
    for (auto& f : first) {
        n->hello();
        ASSERT_GT(stepsUntil([&] { return n->view()->typing; }, 300), 0);
        ASSERT_GT(stepsUntil([&] { return !n->view()->typing; }, 600), 0);
        f = n->view()->shownText();
        // Leaves in the middle of the note, the case in which a kept position would show.
        n->view()->exit();
        // Gives the box time to slide out and the note time to offer itself again; the two hellos
        // counted at the end come from these two endings.
        step(40);
    }
    EXPECT_EQ(first[0], first[1]);
    EXPECT_NE(first[0].find("postcard"), std::string::npos);
    EXPECT_EQ(overlay->hellos.size(), 2u) << "after each reading it offers itself again";
}

// A tap on the bubble the moment a reading ends: the box is still sliding
// out. It turns back for the new reading, talk button and all.
TEST_F(CharTest, NoteReadAgainAtOnceShowsItsBox) {
    writeFile("notes", "### c\nFirst line.\nSecond line.\n");
    fake.state.chapter = "c";
    auto* n = add(std::make_unique<characters::Note>());
    n->activate();
    n->hello();
    for (int line = 0; line < 2; ++line) {
        // Button and finished typing together mean that a tap will move on. A tap during typing
        // would not step to the next line, and the two rounds would fall short of the end.
        ASSERT_GT(stepsUntil([&] { return overlay->visible("talk") && !n->view()->typing; }, 600), 0);
        n->view()->talk(true);
    }
    ASSERT_FALSE(n->view()->active);
    // Confirms that the slide is still under way, as the second reading has to begin in the middle
    // of it.
    ASSERT_TRUE(n->view()->slidingOut());
    n->hello();
    ASSERT_GT(stepsUntil([&] { return overlay->visible("talk") && !n->view()->typing; }, 600), 0)
        << "the second reading never offered its talk button";
    EXPECT_TRUE(n->view()->box()->visible);
    // The first line again, not the second: reading at once must start over just like reading
    // after a pause.
    EXPECT_NE(n->view()->shownText().find("First line."), std::string::npos);
    step(60);
    EXPECT_TRUE(n->view()->box()->visible) << "the box left with the old slide-out";
    EXPECT_TRUE(overlay->visible("talk"));
}

// An action line in the middle of a talk slides the box out; the line after
// it, once its owner resumes, shows in a box that stays.
TEST_F(CharTest, LineAfterAnActionLineStaysOnScreen) {
    // The tag stands on a line of its own, which makes it an action line that the prisoner has to
    // resume before "After the tag." can show.
    writeFile("prisoners", "### c\nFirst line.\n#possessed\nAfter the tag.\n");
    fake.state.chapter = "c";
    auto* p = add(std::make_unique<characters::Prisoner>());
    p->playerEntered(player);
    ASSERT_GT(stepsUntil([&] { return overlay->visible("talk") && !p->view()->typing; }, 600), 0);
    p->view()->talk(true);
    ASSERT_GT(stepsUntil([&] { return p->view()->shownText().find("After the tag.") != std::string::npos; }, 300), 0);
    // One second covers the whole slide-out begun by the action line, so a box that was still
    // leaving would be gone by now.
    step(60);
    EXPECT_TRUE(p->view()->box()->visible) << "the line went out with the box";
    EXPECT_TRUE(overlay->visible("talk"));
}

TEST_F(CharTest, NoteEndTagEndsTheLevel) {
    useGameText();
    auto* n = add(std::make_unique<characters::Note>());
    // Shows that a note can take a tag without ending anything; only "end" reaches the level.
    n->callTag("wait:1");
    EXPECT_EQ(level->ends, 0);
    n->callTag("end");
    EXPECT_EQ(level->ends, 1);
}

// ---- the persona narrator ---------------------------------------------------------------------------------------

TEST_F(CharTest, PersonaQueuesItsPortraitAndResumesAfterOneSecond) {
    writeFile("bladebacks", "### c\n#persona:granny\nA speech line.\n#persona:nobody\nAnother.\n");
    fake.state.chapter = "c";
    auto* p = add(std::make_unique<characters::PersonaNarrator>());
    p->hello();
    ASSERT_GT(stepsUntil([&] { return p->view()->actionQueued(); }, 300), 0);
    // Already queued while the action line is waiting, so the portrait is ready for the speech
    // line that follows.
    EXPECT_EQ(p->view()->queuedPortrait, "Assets/Maps/forest/granny.png");
    // Counted from the step on which the action was queued, so it measures the pause alone.
    const int n = stepsUntil([&] { return !p->view()->actionQueued(); }, 300);
    EXPECT_EQ(n, characters::PersonaNarrator::PERSONA_STEPS);
    // Emptied by hand first: granny's picture from before would otherwise still be there and hide
    // what the unknown name does.
    p->view()->queuedPortrait.clear();
    p->callTag("persona:nobody");
    EXPECT_TRUE(p->view()->queuedPortrait.empty()) << "an unknown persona queues no portrait";
}

TEST_F(CharTest, PersonaWithAMissingChapterEndsAtOnce) {
    // The file exists but lacks the story's chapter, so the narrator has nothing to play and must
    // finish by itself instead of waiting for a tap.
    writeFile("bladebacks", "### other\nx\n");
    fake.state.chapter = "c";
    auto* p = add(std::make_unique<characters::PersonaNarrator>());
    p->hello();
    step(5);
    EXPECT_FALSE(p->view()->active);
    EXPECT_TRUE(p->done());
}

}  // namespace

namespace {

// A vision scene in small: the narrator's owner hears its voices and cues.
struct Vision : eng::Node2D, game::SceneController, game::StorySceneApi {
    std::vector<std::string> personas, cues;
    int ends = 0;
    Vision() : eng::Node2D("level") {}
    bool callTag(const std::string& t) override {
        cues.push_back(t);
        return true;
    }
    void end(double, bool) override { ++ends; }
    void switchedPersona(const std::string& p) override { personas.push_back(p); }
};

TEST_F(CharTest, NarratorSpeaksEachLineInItsPersonasVoice) {
    writeFile("bladebacks",
              "### c\n#persona:granny\nMind the roots.\n#persona:kid\nThey can't follow me.\n#scene:struggle\n");
    fake.state.chapter = "c";
    auto vision = std::make_unique<Vision>();
    Vision* scene = vision.get();
    auto* ov = scene->make_child<Overlay>();
    (void)ov;
    scene->make_child<Player>();
    // The root is pointed at the vision before the narrator is added, so the narrator finds this
    // scene and not the level made by SetUp.
    fake.root = scene;
    tree.root()->add_child(std::move(vision));
    auto narrator = std::make_unique<characters::PersonaNarrator>();
    auto* p = narrator.get();
    scene->add_child(std::move(narrator));
    step();
    p->hello();
    std::map<std::string, std::string> portraitOf;
    for (int i = 0; i < 3000 && p->view()->active; ++i) {
        step();
        const std::string shown = p->view()->shownText();
        // Acts only when a line stands fully typed and no action is waiting, so a portrait is not
        // read between two speakers.
        if (!p->view()->typing && !shown.empty() && !p->view()->actionQueued()) {
            // Read before the tap, since the tap moves on to the next line. The first four letters
            // serve as the key: "Mind the roots." is kept under "Mind".
            portraitOf[shown.substr(0, 4)] = p->view()->portraitSprite()->texture;
            p->view()->talk(true);
        }
    }
    EXPECT_EQ(portraitOf["Mind"], "Assets/Maps/forest/granny.png");
    EXPECT_EQ(portraitOf["They"], "Assets/Maps/library/kid.png");
    // Compares the whole list, so each persona must be named once and in the order of the file.
    EXPECT_EQ(scene->personas, (std::vector<std::string>{"granny", "kid"}));
    // The scene gets the value alone, "struggle", without the "scene:" in front.
    EXPECT_EQ(scene->cues, (std::vector<std::string>{"struggle"}));
    EXPECT_FALSE(p->view()->active) << "the cue resumes and the chapter ends";
}

}  // namespace

// ---- tags no kind knows ------------------------------------------------------------------------------------

// A tag the owner does not know is said once, with the file and chapter it
// came from, however often the chapter plays; the tags it knows say nothing.
TEST_F(CharTest, UnknownTagIsLoggedOnceWithItsFileAndChapter) {
    // One unknown tag among known ones: "#dance" should be reported, "#sound" and "#next" should
    // not.
    writeFile("joe", "### default1\nHello there. #dance #sound:click\nGoodbye. #next\n");
    std::vector<std::string> lines;
    // The log remembers what it has said once for the whole program. Without this, a report made
    // by an earlier test could silence the one expected here.
    eng::log_reset_once();
    eng::set_log_sink([&](const std::string& l) { lines.push_back(l); });
    auto* ch = add(std::make_unique<characters::Character>());
    for (int talk = 0; talk < 2; ++talk) {
        ch->view()->loadChapter("default1");
        ch->view()->talk();
        step(120);
    }
    // The sink writes to a local vector by reference, so it has to be taken out before the test
    // returns.
    eng::set_log_sink(nullptr);
    // Keeps only the lines that speak of tags, so that other log output does not disturb the
    // count.
    std::vector<std::string> tagLines;
    for (const auto& l : lines)
        if (l.find("tag") != std::string::npos) tagLines.push_back(l);
    ASSERT_EQ(tagLines.size(), 1u) << (tagLines.empty() ? "no line" : tagLines.back());
    for (const char* part : {"\"joe\"", "\"#dance\"", "\"default1\""})
        EXPECT_NE(tagLines[0].find(part), std::string::npos) << part << " missing from: " << tagLines[0];
}

// Each kind reports only what is not one of its commands.
TEST_F(CharTest, EachKindReportsOnlyTagsItDoesNotKnow) {
    useGameText();
    struct Case {
        const char* kind;
        std::function<characters::SpeakerBase*()> make;
        std::vector<const char*> known;
        // Prisoners and notes set this to false: they do not hand scene values on, so for them
        // such a tag is itself an unknown one.
        bool scenes = true;  // passes "#scene:" values to the level
    };
    std::vector<Case> cases = {
        {"character", [&] { return add(std::make_unique<characters::Character>()); }, {"shop", "wait:1", "player:wave"}},
        {"cultist", [&] { return add(std::make_unique<characters::Cultist>()); }, {"marker", "hidemarker", "wait:1"}},
        {"blade", [&] { return add(std::make_unique<characters::Blade>()); }, {"corrupt", "ending:blade", "marker"}},
        {"prisoner", [&] { return add(std::make_unique<characters::Prisoner>()); }, {"possessed", "think:1:hm"}, false},
        {"note", [&] { return add(std::make_unique<characters::Note>()); }, {"next"}, false},
        {"narrator", [&] { return add(std::make_unique<characters::PersonaNarrator>()); }, {"persona:kid", "showportrait"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // Forgets earlier reports for each kind, as the same two tags are sent to all of them.
        eng::log_reset_once();
        // Made before the sink is set, so anything logged while the speaker loads its text is not
        // counted against it.
        characters::SpeakerBase* s = c.make();
        eng::set_log_sink([&](const std::string& l) { lines.push_back(l); });
        // Sent through the view and not to the speaker directly, because this is the way a tag
        // takes when a line is played.
        for (const char* t : c.known) s->view()->callTag(t);
        EXPECT_TRUE(lines.empty()) << c.kind << ": " << (lines.empty() ? "" : lines[0]);
        s->view()->callTag("moonwalk:3");
        // The repeat must add nothing, which the total of two lines below confirms.
        s->view()->callTag("moonwalk:3");
        // A scene value goes to the level, which has no use for "unheard".
        if (c.scenes) {
            // The level accepts this value, so it stays silent; "unheard" is turned down by the
            // level and has to be reported, once for its two calls.
            s->view()->callTag("scene:execute");
            s->view()->callTag("scene:unheard");
            s->view()->callTag("scene:unheard");
        } else {
            s->view()->callTag("scene:unheard");
        }
        eng::set_log_sink(nullptr);
        // One line for the unknown command and one for the scene value, in the order they were
        // sent.
        ASSERT_EQ(lines.size(), 2u) << c.kind;
        EXPECT_NE(lines[0].find("\"#moonwalk:3\""), std::string::npos) << c.kind << ": " << lines[0];
        EXPECT_NE(lines[1].find("\"#scene:unheard\""), std::string::npos) << c.kind << ": " << lines[1];
        // Freed before the next round, so that one speaker at a time stands in the level.
        s->queue_free();
        step();
    }
}
