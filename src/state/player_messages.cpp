/*
 * Picks the one remark that answers a game event by scanning the records in order and stopping at
 * the first that passes every test. The caller keeps the seen list between calls and supplies the
 * randomness through roll and pick.
 */
#include "state/player_messages.hpp"

#include <algorithm>

namespace state {

namespace {

// A record's key passes when it is absent (or none) or equals the event's
// key exactly: text against text only.
bool keyPasses(const std::optional<std::string>& want, const EventKey& got) {
    if (!want) return true;
    const std::string* s = std::get_if<std::string>(&got);
    return s && *s == *want;
}

}  // namespace

MessageMatch matchPlayerMessage(const std::vector<PlayerMessage>& records, std::vector<int>& seen,
                                const MatchInput& in, const std::function<double()>& roll,
                                const std::function<int(int)>& pick) {
    MessageMatch none;
    if (in.arcade) return none;
    if (in.portraitOnScreen && in.event != "finishedTalking") return none;
    for (size_t i = 0; i < records.size(); ++i) {
        const PlayerMessage& r = records[i];
        if (r.action != in.event) continue;
        if (r.level && *r.level != in.scriptPointer) continue;
        if (!keyPasses(r.key, in.key) || !keyPasses(r.key2, in.key2)) continue;
        if (r.sayOnce && std::find(seen.begin(), seen.end(), int(i)) != seen.end()) continue;
        // The roll comes after the filters, so only records that fit the event draw a number. Odds
        // of 1 always pass, as a roll stays below 1.
        if (!(r.odds >= roll())) continue;
        if (in.heldBack) continue;
        if (r.messages.empty()) continue;
        MessageMatch m;
        m.index = int(i);
        int n = int(r.messages.size());
        int k = pick(n);
        m.line = r.messages[size_t(std::clamp(k, 0, n - 1))];
        m.delay = r.delay;
        // Appended for every record that speaks, not only sayOnce ones, so indices can repeat.
        seen.push_back(int(i));
        return m;
    }
    return none;
}

}  // namespace state
