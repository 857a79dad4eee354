#pragma once
// The choice of one generated level from the command line, shared by the
// levelgen tool and the game: "--entry N" (a generated story entry) or
// "--biome B" (an arcade level of that biome), with "--seed S" and, for the
// tool, "--rooms R". Numbers are plain decimal whole numbers in range:
// no sign, no base prefix, no wrapping.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace state {

struct Tables;

// The most rooms a level is generated with: the longest story level has 21,
// and the cell grid of a few hundred already takes gigabytes.
inline constexpr uint64_t kMaxRooms = 100;

struct LevelChoice {
    std::optional<int> entry;
    std::optional<int> biome;
    std::optional<uint32_t> seed;
    std::optional<int> rooms;
    bool any() const { return entry || biome; }
};

// A decimal whole number within [lo, hi] named `name` in messages; the
// message of what is wrong with it, or nothing when it parsed.
std::optional<std::string> parseDecimal(const std::string& name, const std::string& text, uint64_t lo, uint64_t hi,
                                        uint64_t& out);

// Takes the level-choice options out of args (the others stay, in order).
// A message when one is malformed, out of range, names an entry that is not
// a generated level, or when both or neither of --entry and --biome are
// given while a seed or rooms are.
std::optional<std::string> takeLevelChoice(std::vector<std::string>& args, const Tables& t, LevelChoice& out,
                                           bool allowRooms);

}  // namespace state
