/*
 * Pulls the level-choice options out of a command line, parses their numbers strictly and checks
 * that they fit together. takeLevelChoice walks the arguments once, sends each option's value
 * through parseDecimal, then tests the combination and looks up what a chosen entry opens. Both
 * functions return a message on failure and nullopt on success.
 */
#include "state/level_choice.hpp"

#include <algorithm>

#include "state/property_lookup.hpp"
#include "state/tables.hpp"

namespace state {

std::optional<std::string> parseDecimal(const std::string& name, const std::string& text, uint64_t lo, uint64_t hi,
                                        uint64_t& out) {
    const std::string range = " is out of range (" + std::to_string(lo) + ".." + std::to_string(hi) + ")";
    if (text.empty()) return name + " needs a value";
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return name + " must be a decimal whole number, not '" + text + "'";
        const uint64_t d = uint64_t(c - '0');
        // Tested before multiplying, since unsigned arithmetic wraps silently. With v =
        // 1844674407370955161, a digit 5 gives exactly UINT64_MAX and passes, while a 6 lowers the
        // bound to 1844674407370955160 and is refused.
        if (v > (UINT64_MAX - d) / 10) return name + " " + text + range;
        v = v * 10 + d;
    }
    if (v < lo || v > hi) return name + " " + text + range;
    out = v;
    return std::nullopt;
}

std::optional<std::string> takeLevelChoice(std::vector<std::string>& args, const Tables& t, LevelChoice& out,
                                           bool allowRooms) {
    std::vector<std::string> rest, seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Without allowRooms, "--rooms" counts as unknown and stays in args for the caller.
        const bool known = a == "--entry" || a == "--biome" || a == "--seed" || (allowRooms && a == "--rooms");
        if (!known) {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) return a + " needs a value";
        if (std::find(seen.begin(), seen.end(), a) != seen.end()) return a + " is given twice";
        seen.push_back(a);
        const std::string& text = args[++i];
        uint64_t v = 0;
        std::optional<std::string> err;
        if (a == "--entry") {
            // With an empty script table size() - 1 would wrap to a huge bound, so the range
            // becomes 0..0 instead.
            if (!(err = parseDecimal(a, text, 0, t.scripts.empty() ? 0 : t.scripts.size() - 1, v))) out.entry = int(v);
        } else if (a == "--biome") {
            if (!(err = parseDecimal(a, text, 0, 5, v))) out.biome = int(v);
        } else if (a == "--seed") {
            if (!(err = parseDecimal(a, text, 0, UINT32_MAX, v))) out.seed = uint32_t(v);
        } else {
            if (!(err = parseDecimal(a, text, 1, kMaxRooms, v))) out.rooms = int(v);
        }
        if (err) return err;
    }
    if (out.entry && out.biome) return std::string("give --entry or --biome, not both");
    if ((out.seed || out.rooms) && !out.any()) return std::string("--seed and --rooms choose within --entry or --biome");
    if (out.entry) {
        // Only entries that open the loading screen are generated levels.
        LookupContext ctx;
        ctx.mode = Mode::Story;
        ctx.scriptPointer = *out.entry;
        const Value* scene = PropertyLookup(t, ctx).getScriptProperty(Key::level);
        const std::string name = scene && scene->asText() ? *scene->asText() : "";
        if (name != "loading")
            return "entry " + std::to_string(*out.entry) + " is not a generated level (it opens \"" + name + "\")";
    }
    // Reached only on success: after an error args is unchanged, though out may already hold
    // options parsed before it.
    args = std::move(rest);
    return std::nullopt;
}

}  // namespace state
