#pragma once
// The player's remarks: records that tie a game event to a few lines the
// player character says. A record's index in the built list is saved (the
// seen list of the save record), so the build order is part of the save
// format: story entries' records first, in entry order, then the general ones.
//
// Engine-free. The overlay asks matchPlayerMessage which record speaks.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace state {

struct PlayerMessage {
    std::string action;              // the event it answers
    std::optional<int> level;        // story entry it belongs to; absent: every entry
    std::optional<std::string> key;  // absent or none: any first key
    std::optional<std::string> key2; // the same for the second key
    bool sayOnce = false;
    double odds = 1.0;   // speaks when odds >= a roll in [0, 1)
    double delay = 0.0;  // seconds before the line; 0 says it at once
    std::vector<std::string> messages;
    bool operator==(const PlayerMessage&) const = default;
};

// An event key: none, a text, or a number. Keys compare exactly: the text
// "1" is not the number 1.
using EventKey = std::variant<std::monostate, std::string, long long>;

// The four records that answer in every story entry, in their saved order.
std::vector<PlayerMessage> generalPlayerMessages();

struct MessageMatch {
    int index = -1;          // the record that speaks, -1 for none
    std::string line;        // the line drawn from its messages
    double delay = 0.0;      // its delay: 0 says it now, else queue it
    explicit operator bool() const { return index >= 0; }
};

// Tries the records in index order for one event, as the overlay does:
// a record matches on its action, its level (== pointer when set) and its
// keys; a matching sayOnce record already in `seen` is passed over; a match
// whose odds roll fails or that is held back lets the next record try. The
// record that speaks (or is queued) has its index appended to `seen`.
// `roll` draws a real in [0, 1); `pick(n)` a whole number below n.
// Ignored altogether while a portrait is on screen, except "finishedTalking".
struct MatchInput {
    std::string event;
    EventKey key;
    EventKey key2;
    int scriptPointer = 0;
    bool arcade = false;          // no remark is ever said in arcade mode
    bool portraitOnScreen = false;
    bool heldBack = false;        // a running conversation holds remarks back
};
MessageMatch matchPlayerMessage(const std::vector<PlayerMessage>& records, std::vector<int>& seen,
                                const MatchInput& in, const std::function<double()>& roll,
                                const std::function<int(int)>& pick);

}  // namespace state
