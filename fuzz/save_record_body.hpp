#pragma once
// One input of the save-record fuzz target, also run over the corpus by the
// state tests. Aborts on a broken invariant.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "state/save_record.hpp"

namespace fuzzing {

inline void require(bool ok) {
    if (!ok) std::abort();
}

inline void saveRecordInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    state::GameState g;
    state::applyRecordText(text, g);
    require(g.scriptPointer >= 0 && g.scriptPointer < 112);
    require(!g.currentLevel || (*g.currentLevel >= 0 && *g.currentLevel < 100));
    require(g.joystickSide == "left" || g.joystickSide == "right");
    require(g.cultistsSlaughtered >= 0 && g.highScore >= 0 && g.bestRun >= 0);
    require(g.currentPlayTime >= 0);
    for (int a : g.seenAreas) require(a >= 0 && a <= 5);
    for (int m : g.seenPlayerMessages) require(m >= 0);

    // What was read writes out as one record, and reading it back changes nothing.
    std::string once = state::serializeRecord(g);
    auto j = nlohmann::json::parse(once, nullptr, false);
    require(!j.is_discarded() && j.is_object() && j.size() == 21);
    state::ApplyReport r = state::applyRecordText(once, g);
    require(r.counted);
    require(state::serializeRecord(g) == once);
}

}  // namespace fuzzing
