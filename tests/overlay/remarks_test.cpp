// The player's remarks.
#include "overlay/remark_box.hpp"
#include "overlay_fixture.hpp"

using namespace overlaytest;

namespace {
// The defaults make a record that answers an event without a key, may repeat, wins its draw and
// speaks at once. Tests override just what they are about.
state::PlayerMessage rec(const std::string& action, std::optional<std::string> key = {}, bool once = false,
                         double odds = 1.0, double delay = 0.0, std::vector<std::string> lines = {"Line."}) {
    state::PlayerMessage m;
    m.action = action;
    m.key = key;
    m.sayOnce = once;
    m.odds = odds;
    m.delay = delay;
    m.messages = std::move(lines);
    return m;
}
}  // namespace

// Story mode with a fixed table of five remarks. Seen remarks are stored by their index in that
// table, so the tests' numbers depend on its order.
class RemarkTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        fake.state.mode = state::Mode::Story;
        // Indices: 0 is the once-only sighting, 1 and 2 the delayed restarts, 3 the "cleared" that
        // loses its draw and 4 the one that wins. Add new records at the end, or the expected
        // indices shift.
        fake.tableSet->playerMessages = {
            rec("saw", std::string("TurtleMonster"), true, 1.0, 0.0, {"That shell moves like a held breath."}),
            rec("restart", std::string("3"), false, 1.0, 1.0, {"Again. The walls remember me."}),
            rec("restart", std::string("4"), false, 1.0, 1.0, {"The dark keeps count."}),
            rec("cleared", {}, false, 0.0, 0.0, {"never"}),
            rec("cleared", {}, false, 1.0, 0.0, {"Quiet now."}),
        };
    }
    overlay::RemarkBox* box() { return ov->get_node_as<overlay::RemarkBox>("dialogue"); }
};

// The event is one that does get an answer in story mode, so the silence comes from the mode. The
// remark isn't marked as seen either and stays available.
TEST_F(RemarkTest, ArcadeModeSaysNothing) {
    fake.state.mode = state::Mode::Arcade;
    step();
    ov->emitEvent("saw", std::string("TurtleMonster"));
    EXPECT_TRUE(ov->remarks().lastVoiced().empty());
    EXPECT_TRUE(fake.state.seenPlayerMessages.empty());
}

TEST_F(RemarkTest, OnceOnlyRemarkStaysSilentAfterSaveAndLoad) {
    step();
    ov->emitEvent("saw", std::string("TurtleMonster"));
    EXPECT_EQ(ov->remarks().lastVoiced(), "That shell moves like a held breath.");
    EXPECT_TRUE(box()->boxShown());
    ASSERT_TRUE(fake.save());
    // A new start of the game reads the record back.
    state::GameState loaded;
    ASSERT_TRUE(state::applyRecordText(fake.records.back(), loaded).counted);
    EXPECT_EQ(loaded.seenPlayerMessages, (std::vector<int>{0}));
    fake.state = loaded;
    // The whole state was just replaced. Without story mode the silence below would prove nothing
    // about the once-only rule.
    fake.state.mode = state::Mode::Story;
    // A new root brings a new overlay whose last voiced line is empty, so a repeated remark would
    // show.
    buildRoot(std::make_unique<FakeLevel>());
    step();
    ov->emitEvent("saw", std::string("TurtleMonster"));
    EXPECT_TRUE(ov->remarks().lastVoiced().empty());
    EXPECT_EQ(fake.state.seenPlayerMessages, (std::vector<int>{0}));
}

// Five events give one entry, index 4. Index 3 is missing because a lost draw does not count as
// seen.
TEST_F(RemarkTest, EachSeenIndexIsKeptOnce) {
    step();
    for (int i = 0; i < 5; ++i) ov->emitEvent("cleared");
    // The first "cleared" record loses every draw; the second speaks each time.
    EXPECT_EQ(fake.state.seenPlayerMessages, (std::vector<int>{4}));
    EXPECT_EQ(ov->remarks().lastVoiced(), "Quiet now.");
}

TEST_F(RemarkTest, KeysMustMatchExactly) {
    step();
    ov->emitEvent("saw");  // no key: the keyed record does not answer
    ov->emitEvent("saw", std::string("Spider"));
    ov->emitEvent("restart", 3LL);  // a number never equals the text "3"
    EXPECT_TRUE(ov->remarks().lastVoiced().empty());
    // The restart records wait a second, so a wrong match would sit in the queue while the last
    // voiced line was still empty. Both have to be checked.
    EXPECT_FALSE(ov->remarks().queued());
}

// There is one slot for a waiting remark. The first would come due 60 steps after its event, which
// is 30 steps after the second; silence through step 59 shows it was replaced and not merely
// delayed.
TEST_F(RemarkTest, DelayedRemarkIsReplacedByALaterOne) {
    step();
    ov->emitEvent("restart", std::string("3"));
    step(30);
    ov->emitEvent("restart", std::string("4"));
    // Both count as seen as soon as they are queued, even the first, which is never spoken.
    EXPECT_EQ(fake.state.seenPlayerMessages, (std::vector<int>{1, 2}));
    step(59);
    EXPECT_TRUE(ov->remarks().lastVoiced().empty());
    step(1);  // exactly 1 s after the second
    EXPECT_EQ(ov->remarks().lastVoiced(), "The dark keeps count.");
    EXPECT_FALSE(ov->remarks().queued());
}

// The draw comes before the silence, so the gameplay random sequence moves on during a
// conversation too. The silenced remark is not marked as seen, so a once-only line isn't lost.
TEST_F(RemarkTest, ConversationSilencesButTheDrawIsStillMade) {
    step();
    ov->preventPlayerDialogue(true);
    uint64_t draws = fake.gameplayRng.draws();
    ov->emitEvent("saw", std::string("TurtleMonster"));
    EXPECT_GT(fake.gameplayRng.draws(), draws);
    EXPECT_TRUE(ov->remarks().lastVoiced().empty());
    EXPECT_TRUE(fake.state.seenPlayerMessages.empty());
    // A remark queued before the conversation is dropped when it comes due.
    ov->preventPlayerDialogue(false);
    // Half a second is 30 steps. The conversation starts after the queueing, so the check has to
    // be made again when the remark comes due.
    ov->playerSpeak("Not now.", 0.5);
    ov->preventPlayerDialogue(true);
    step(30);
    EXPECT_TRUE(ov->remarks().lastVoiced().empty());
    EXPECT_FALSE(ov->remarks().queued());
}

TEST_F(RemarkTest, ChoosingDropsEventsButFinishedTalking) {
    // Appended as index 5, which leaves the other indices alone.
    fake.tableSet->playerMessages.push_back(rec("finishedTalking", std::string("blade"), false, 1, 0, {"It hums."}));
    step();
    // The visible portrait is what marks the choice as open.
    ov->part2d("portrait")->visible = true;
    ov->emitEvent("saw", std::string("TurtleMonster"));
    EXPECT_TRUE(ov->remarks().lastVoiced().empty());
    ov->emitEvent("finishedTalking", std::string("blade"));
    EXPECT_EQ(ov->remarks().lastVoiced(), "It hums.");
}

// A delay of zero or less means the length of the last countdown, or 0.1 s if there was none. That
// is 6 steps for the first line and, after the 0.5 s one, 30 steps for the last.
TEST_F(RemarkTest, PlayerSpeakWithoutDelayUsesTheLastLengthOrATenth) {
    step();
    ov->playerSpeak("Breathe.", 0.0);  // no countdown before: 0.1 s
    step(5);
    EXPECT_TRUE(ov->remarks().lastVoiced().empty());
    step(1);
    EXPECT_EQ(ov->remarks().lastVoiced(), "Breathe.");
    ov->playerSpeak("Slowly.", 0.5);
    step(30);
    EXPECT_EQ(ov->remarks().lastVoiced(), "Slowly.");
    ov->playerSpeak("Again.", -1.0);  // the last length, 0.5 s
    step(29);
    EXPECT_EQ(ov->remarks().lastVoiced(), "Slowly.");
    step(1);
    EXPECT_EQ(ov->remarks().lastVoiced(), "Again.");
}

// The greeting bubble and the voice box must not show together: the bubble shrinks to nothing
// while a remark is up and returns on the step after the box closes.
TEST_F(RemarkTest, TheVoiceBoxClosesByItselfAndHidesTheBubble) {
    auto* a = rootNode->make_child<FakeTalker>("a");
    step();
    ov->hello(a);
    ov->emitEvent("cleared");
    step();
    EXPECT_EQ(ov->part2d("hello")->get_scale(), (eng::Vec2{0, 0}));
    int n = 0;
    // The limit turns a box that stays open into a failed check and not an endless loop.
    while (box()->boxShown() && n < 2000) {
        step();
        ++n;
    }
    EXPECT_FALSE(box()->boxShown());
    EXPECT_TRUE(ov->done);
    step();
    EXPECT_EQ(ov->part2d("hello")->get_scale(), (eng::Vec2{1, 1}));
}

// An open choice holds a due remark back, while a conversation drops it. Closing the choice
// doesn't release it: the queue is looked at when a countdown ends, and none is running until the
// next call.
TEST_F(RemarkTest, RemarkHeldBackByTheChoiceWaitsForTheNextCountdown) {
    step();
    ov->playerSpeak("Choose, then.", 0.5);
    ov->part2d("portrait")->visible = true;
    step(30);
    EXPECT_TRUE(ov->remarks().lastVoiced().empty());
    EXPECT_TRUE(ov->remarks().queued());  // still queued, its countdown over
    ov->part2d("portrait")->visible = false;
    // Twice the remark's own delay, so a countdown restarted by closing the choice would have
    // ended by now.
    step(60);
    EXPECT_TRUE(ov->remarks().lastVoiced().empty());
    ov->playerSpeak("Now.", 0.5);
    step(30);
    EXPECT_EQ(ov->remarks().lastVoiced(), "Now.");
}
