// Prints a generated level: a text picture of its cells, its objects, its
// digest and the number of generator steps it took.
//
//   levelgen --entry N | --biome B [--seed S] [--rooms R] [--digest-only]
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "level/generator/generator.hpp"
#include "state/property_lookup.hpp"
#include "state/tables.hpp"

namespace {

// The most rooms a level is generated with: the longest story level has 21,
// and the cell grid of a few hundred already takes gigabytes.
constexpr uint64_t kMaxRooms = 100;

const char* kUsage =
    "usage: levelgen --entry N | --biome B [--seed S] [--rooms R] [--digest-only]\n"
    "  --entry N      story entry N (a generated level)\n"
    "  --biome B      arcade level of biome B (0..5)\n"
    "  --seed S       32-bit seed, 0..4294967295 (default 1)\n"
    "  --rooms R      overrides the level's rooms, 1..100\n"
    "  --digest-only  print only the digest and the draw count\n"
    "  --help         this text\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int fail(const std::string& msg) {
    std::fprintf(stderr, "levelgen: %s\n", msg.c_str());
    return 2;
}

// A plain decimal whole number within [lo, hi]: no sign, no base prefix, no
// wrapping. Answers an error message, or nothing when it parsed.
std::optional<std::string> parseDecimal(const std::string& name, const char* s, uint64_t lo, uint64_t hi,
                                        uint64_t& out) {
    std::string text = s ? s : "";
    if (text.empty()) return name + " needs a value";
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return name + " must be a decimal whole number, not '" + text + "'";
        if (v > (UINT64_MAX - uint64_t(c - '0')) / 10) return name + " " + text + " is out of range (" +
                                                              std::to_string(lo) + ".." + std::to_string(hi) + ")";
        v = v * 10 + uint64_t(c - '0');
    }
    if (v < lo || v > hi)
        return name + " " + text + " is out of range (" + std::to_string(lo) + ".." + std::to_string(hi) + ")";
    out = v;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    state::Tables tables = state::buildTables();
    std::optional<uint64_t> entry, biome, rooms;
    uint64_t seed = 1;
    bool digestOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::optional<uint64_t>& slot, uint64_t lo, uint64_t hi) -> std::optional<std::string> {
            if (i + 1 >= argc) return a + " needs a value";
            uint64_t v = 0;
            if (auto err = parseDecimal(a, argv[++i], lo, hi, v)) return err;
            slot = v;
            return std::nullopt;
        };
        std::optional<std::string> err;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--entry") {
            err = value(entry, 0, tables.scripts.size() - 1);
        } else if (a == "--biome") {
            err = value(biome, 0, 5);
        } else if (a == "--seed") {
            std::optional<uint64_t> s;
            err = value(s, 0, UINT32_MAX);
            if (s) seed = *s;
        } else if (a == "--rooms") {
            err = value(rooms, 1, kMaxRooms);
        } else if (a == "--digest-only") {
            digestOnly = true;
        } else {
            std::fprintf(stderr, "levelgen: unknown argument '%s'\n", a.c_str());
            return usage();
        }
        if (err) return fail(*err);
    }
    if (entry.has_value() == biome.has_value()) return usage();
    if (entry) {
        // Only entries that open the loading screen are generated levels.
        state::LookupContext ctx;
        ctx.mode = state::Mode::Story;
        ctx.scriptPointer = int(*entry);
        const state::Value* scene = state::PropertyLookup(tables, ctx).getScriptProperty(state::Key::level);
        std::string name = scene && scene->asText() ? *scene->asText() : "";
        if (name != "loading")
            return fail("entry " + std::to_string(*entry) + " is not a generated level (it opens \"" + name + "\")");
    }
    if (rooms) {
        // A copy of the record the level reads its rooms from.
        state::LevelSpec& rec = entry ? tables.scripts[size_t(*entry)] : tables.areaDefaults[size_t(*biome)];
        rec.set(state::Key::rooms, state::Value(int(*rooms)));
    }
    gen::GenContext ctx = entry ? gen::storyContext(tables, int(*entry)) : gen::arcadeContext(tables, int(*biome));
    gen::GeneratedLevel lv = gen::generate(ctx, uint32_t(seed));
    if (!digestOnly) {
        std::printf("cells: '#' black, '=' wall, 'o' outside corner, 'x' inside corner, 'D' door frame,\n"
                    "       '+' door gap, '0'-'6' floor of that set, ' ' open\n");
        std::fputs(gen::textPicture(lv).c_str(), stdout);
        std::fputs(gen::objectList(lv).c_str(), stdout);
        for (const std::string& l : lv.log) std::printf("log: %s\n", l.c_str());
        for (const std::string& w : lv.warnings) std::printf("warning: %s\n", w.c_str());
        std::printf("rooms %zu objects %zu doors %zu\n", lv.rooms.size(), lv.objects.size(), lv.doors.size());
    }
    std::printf("digest %016llx draws %llu\n", (unsigned long long)lv.digest(), (unsigned long long)lv.draws);
    return 0;
}
