// Every chapter the game plays, talked through to its end by the kind that
// owns it, with its tags answered and its choices taken by scripted taps:
// no conversation may stall on a line nobody resumes.
#include <fstream>
#include <sstream>

#include "characters/blade.hpp"
#include "characters/character.hpp"
#include "characters/cultist.hpp"
#include "characters/note.hpp"
#include "characters/persona_narrator.hpp"
#include "characters/prisoner.hpp"
#include "characters_fixture.hpp"

using namespace chartest;

namespace {

struct Talk {
    std::string file, chapter;
    int pick;  // the choice slot every choice takes
};

// Turns each listed chapter into two talks. The list is read from the source tree, because
// GoogleTest needs the parameters before any fixture exists to set an assets folder.
std::vector<Talk> talks() {
    std::vector<Talk> out;
    std::ifstream in(std::string(CLING_SOURCE_DIR) + "/tests/dialogue/content/required_chapters.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        Talk t;
        w >> t.file >> t.chapter;
        // The intro scene and the bosses own these; their owners are not kinds here.
        if (t.file == "player" || t.file == "bosses") continue;
        // Slot 0 and slot 1 are each taken through the whole chapter, so both branches of a choice
        // are played to the end.
        for (int pick : {0, 1}) {
            t.pick = pick;
            out.push_back(t);
        }
    }
    return out;
}

class Conversations : public CharTest, public ::testing::WithParamInterface<Talk> {
protected:
    // Picks the kind by the file's name and brings the story to the wanted chapter before the
    // speaker is added.
    characters::SpeakerBase* make(const Talk& t) {
        // The story holds the bare name: "x:2" becomes "x" here and the 2 goes to the array index
        // below. Without a colon, find gives npos and the whole name is kept.
        fake.state.chapter = t.chapter.substr(0, t.chapter.find(':'));
        if (t.file == "prisoners") return add(std::make_unique<characters::Prisoner>());
        if (t.file == "cultist" || t.file == "lostcaretaker") return add(std::make_unique<characters::Cultist>(t.file));
        if (t.file == "blade") return add(std::make_unique<characters::Blade>());
        if (t.file == "notes") return add(std::make_unique<characters::Note>());
        if (t.file == "bladebacks") return add(std::make_unique<characters::PersonaNarrator>());
        auto c = std::make_unique<characters::Character>("npc", t.file == "shopkeeper");
        c->npcID = t.file;
        c->setCallDoneSpeaking(false);
        c->showTalkBtnWhenDone = false;
        if (t.chapter.find(':') != std::string::npos) c->setChapterArrayIndex(std::stoi(t.chapter.substr(t.chapter.find(':') + 1)));
        // A "-done" chapter cannot be asked for directly. Its five-letter ending is cut off and
        // the character is made to look as if it had already finished the plain chapter, so its
        // own choice leads to the "-done" one.
        if (t.chapter.ends_with("-done")) {
            fake.state.chapter = t.chapter.substr(0, t.chapter.size() - 5);
            c->setDone(true);
            c->doneChapter = fake.state.chapter;
        }
        return add(std::move(c));
    }
};

TEST_P(Conversations, TalkThroughToTheEnd) {
    const Talk& t = GetParam();
    // Comes before make(), since SetUp left the engine pointed at an empty folder.
    useGameText();
    characters::SpeakerBase* s = make(t);
    // A note has to be activated before it can be read.
    if (t.file == "notes") static_cast<characters::Note*>(s)->activate();
    // Prisoners and cultists begin when the player comes near; the others are greeted directly.
    if (t.file == "prisoners" || t.file == "cultist" || t.file == "lostcaretaker") s->playerEntered(player);
    else s->hello();
    dlg_view::DialogueView* v = s->view();
    ASSERT_TRUE(v->active) << t.file << " / " << t.chapter << " says nothing";
    int lines = 0;
    bool ended = false;
    // 36000 steps are ten minutes of play, a bound that only a stalled talk should reach.
    for (int i = 0; i < 60 * 600 && !ended; ++i) {
        step();
        if (overlay->portraitOn && !v->actionQueued()) {
            // Put away before choosing, so that the next portrait to appear is taken for a new
            // choice and not for this one again.
            overlay->setPortraitVisibility(false);
            // Taps come every half second, but not while an action is queued: that line must be
            // resumed by its owner, and a tap here could hide a stall.
            v->choose(t.pick);
        } else if (i % 30 == 0 && !v->actionQueued()) {
            ++lines;
            v->talk(true);
        }
        ended = !v->active;
    }
    EXPECT_TRUE(ended) << t.file << " / " << t.chapter << " stalled; action queued " << v->actionQueued();
    EXPECT_TRUE(s->done());
    EXPECT_GT(lines, 1) << "each line waits for its tap";
    // The one chapter checked for its effect as well as its end: slot 0 makes the player loyal and
    // slot 1 does not.
    if (t.file == "blade" && t.chapter == "beforeMother4") {
        EXPECT_EQ(fake.state.loyalToBlade, t.pick == 0) << "the choice settles the ending";
    }
}

INSTANTIATE_TEST_SUITE_P(GameText, Conversations, ::testing::ValuesIn(talks()), [](const auto& info) {
    // File, chapter and slot together keep the names apart, as the same chapter appears once for
    // each slot.
    std::string n = info.param.file + "_" + info.param.chapter + "_" + std::to_string(info.param.pick);
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
