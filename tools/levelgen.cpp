// Prints a generated level: a text picture of its cells, its objects, its
// digest and the number of generator steps it took.
//
//   levelgen --entry N | --biome B [--seed S] [--rooms R] [--digest-only]
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "levelgen/generator.hpp"
#include "state/level_choice.hpp"
#include "state/tables.hpp"

namespace {

// Turns the command line into a generator context, runs the generator once and prints the result.
// The shared parser handles the level options first, and main's loop accepts only the help flags
// and --digest-only from what is left in args. A rooms override is written into the tables before
// the context is built from them. Results go to stdout, errors to stderr with exit code 2.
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

}  // namespace

int main(int argc, char** argv) {
    state::Tables tables = state::buildTables();
    std::vector<std::string> args(argv + 1, argv + argc);
    state::LevelChoice choice;
    if (auto err = state::takeLevelChoice(args, tables, choice, true)) {
        std::fprintf(stderr, "levelgen: %s\n", err->c_str());
        return 2;
    }
    bool digestOnly = false;
    // Arguments are judged in order: an unknown one before --help ends in an error, while --help
    // first prints the text and returns 0.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a != "--digest-only") {
            std::fprintf(stderr, "levelgen: unknown argument '%s'\n", a.c_str());
            return usage();
        }
        digestOnly = true;
    }
    // Checked after the loop so that --help works without a level. From here on, biome is read
    // whenever entry is not set.
    if (!choice.any()) return usage();
    const uint32_t seed = choice.seed.value_or(1);
    if (choice.rooms) {
        // A copy of the record the level reads its rooms from.
        state::LevelSpec& rec =
            choice.entry ? tables.scripts[size_t(*choice.entry)] : tables.areaDefaults[size_t(*choice.biome)];
        // rec refers into main's own tables, so this must happen before the context is made from
        // them.
        rec.set(state::Key::rooms, state::Value(*choice.rooms));
    }
    // An entry takes precedence over a biome, as in the choice of record above.
    gen::GenContext ctx =
        choice.entry ? gen::storyContext(tables, *choice.entry) : gen::arcadeContext(tables, *choice.biome);
    gen::GeneratedLevel lv = gen::generate(ctx, seed);
    if (!digestOnly) {
        std::printf("cells: '#' black, '=' wall, 'o' outside corner, 'x' inside corner, 'D' door frame,\n"
                    "       '+' door gap, '0'-'6' floor of that set, ' ' open\n");
        std::fputs(gen::textPicture(lv).c_str(), stdout);
        std::fputs(gen::objectList(lv).c_str(), stdout);
        for (const std::string& l : lv.log) std::printf("log: %s\n", l.c_str());
        for (const std::string& w : lv.warnings) std::printf("warning: %s\n", w.c_str());
        std::printf("rooms %zu objects %zu doors %zu\n", lv.rooms.size(), lv.objects.size(), lv.doors.size());
    }
    // Printed in both modes. The digest is padded to 16 hex digits, so 255 would show as
    // 00000000000000ff.
    std::printf("digest %016llx draws %llu\n", (unsigned long long)lv.digest(), (unsigned long long)lv.draws);
    return 0;
}
