// The player's remarks: the built list's order and the matcher's rules.
#include <gtest/gtest.h>

#include "state/tables.hpp"

using namespace state;

namespace {

const Tables& tables() {
    static const Tables t = buildTables();
    return t;
}

double always() { return 0.0; }
double never() { return 0.999999; }
int first(int) { return 0; }

MatchInput ev(const char* event, EventKey key = {}, EventKey key2 = {}, int pointer = 0) {
    MatchInput in;
    in.event = event;
    in.key = std::move(key);
    in.key2 = std::move(key2);
    in.scriptPointer = pointer;
    return in;
}

TEST(PlayerMessages, BuiltInSavedOrder) {
    const auto& m = tables().playerMessages;
    ASSERT_EQ(m.size(), 13u);
    const int levels[] = {4, 5, 17, 35, 73, 91, 93, 101, 104};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(m[size_t(i)].level, levels[i]) << i;
        EXPECT_EQ(m[size_t(i)].action, (i == 0 || i == 5) ? "saw" : "endLevelIntro") << i;
        EXPECT_EQ(m[size_t(i)].messages.size(), 1u);
    }
    EXPECT_EQ(m[0].key, "TurtleMonster");
    EXPECT_TRUE(m[0].sayOnce);
    EXPECT_EQ(m[5].key, "FlySpinningBlade");
    const size_t lines[] = {3, 3, 15, 2};
    const double odds[] = {0.05, 0.33, 0.1, 0.25};
    for (int i = 9; i < 13; ++i) {
        EXPECT_FALSE(m[size_t(i)].level);
        EXPECT_EQ(m[size_t(i)].messages.size(), lines[i - 9]);
        EXPECT_DOUBLE_EQ(m[size_t(i)].odds, odds[i - 9]);
        EXPECT_DOUBLE_EQ(m[size_t(i)].delay, 1.0);
    }
    EXPECT_EQ(m[9].key, "3");
    EXPECT_EQ(m[10].key2, "explosion");
    EXPECT_EQ(m[12].key, "3");
}

TEST(PlayerMessages, SayOnceSpeaksOnce) {
    std::vector<int> seen;
    const auto& m = tables().playerMessages;
    MessageMatch a = matchPlayerMessage(m, seen, ev("saw", std::string("TurtleMonster"), {}, 4), always, first);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.index, 0);
    EXPECT_FALSE(a.line.empty());
    EXPECT_EQ(seen, std::vector<int>{0});
    EXPECT_FALSE(matchPlayerMessage(m, seen, ev("saw", std::string("TurtleMonster"), {}, 4), always, first));
    // A new game empties the list; the record speaks again.
    seen.clear();
    EXPECT_TRUE(matchPlayerMessage(m, seen, ev("saw", std::string("TurtleMonster"), {}, 4), always, first));
}

TEST(PlayerMessages, MatchingRules) {
    const auto& m = tables().playerMessages;
    struct C { const char* what; MatchInput in; double (*roll)(); int want; };
    MatchInput arcade = ev("saw", std::string("TurtleMonster"), {}, 4);
    arcade.arcade = true;
    MatchInput portrait = ev("cleared");
    portrait.portraitOnScreen = true;
    MatchInput held = ev("cleared");
    held.heldBack = true;
    const C cases[] = {
        {"other entry", ev("saw", std::string("TurtleMonster"), {}, 5), always, -1},
        {"other monster", ev("saw", std::string("Snail"), {}, 4), always, -1},
        {"arcade never speaks", arcade, always, -1},
        {"portrait on screen", portrait, always, -1},
        {"held back", held, always, -1},
        {"failed roll", ev("cleared"), never, -1},
        {"cleared", ev("cleared"), always, 11},
        {"third reset", ev("restart", std::string("3"), std::string("explosion")), always, 9},
        {"explosion", ev("restart", std::string("1"), std::string("explosion")), always, 10},
        {"number key is not text", ev("usedItem", 3LL), always, -1},
        {"pills", ev("usedItem", std::string("3")), always, 12},
        {"intro remark", ev("endLevelIntro", {}, {}, 101), always, 7},
    };
    for (const C& c : cases) {
        std::vector<int> seen;
        MessageMatch r = matchPlayerMessage(m, seen, c.in, c.roll, first);
        EXPECT_EQ(r.index, c.want) << c.what;
        EXPECT_EQ(seen.size(), c.want >= 0 ? 1u : 0u) << c.what;
    }
}

TEST(PlayerMessages, FailedRollLetsTheNextRecordTry) {
    const auto& m = tables().playerMessages;
    std::vector<int> seen;
    int calls = 0;
    // Record 9's roll fails, record 10's succeeds.
    auto roll = [&] { return ++calls == 1 ? 0.5 : 0.0; };
    MessageMatch r = matchPlayerMessage(m, seen, ev("restart", std::string("3"), std::string("explosion")), roll, first);
    EXPECT_EQ(r.index, 10);
    EXPECT_DOUBLE_EQ(r.delay, 1.0);
}

TEST(PlayerMessages, RecordsWithoutSayOnceStillEnterTheSeenList) {
    const auto& m = tables().playerMessages;
    std::vector<int> seen;
    EXPECT_TRUE(matchPlayerMessage(m, seen, ev("cleared"), always, first));
    EXPECT_TRUE(matchPlayerMessage(m, seen, ev("cleared"), always, [](int n) { return n - 1; }));
    EXPECT_EQ(seen, (std::vector<int>{11, 11}));
}

}  // namespace
