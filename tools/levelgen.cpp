// Prints a generated level: a text picture of its cells, its objects, its
// digest and the number of generator steps it took.
//
//   levelgen --entry N | --biome B [--seed S] [--rooms R] [--digest-only]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "level/generator/generator.hpp"
#include "state/tables.hpp"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: levelgen --entry N | --biome B [--seed S] [--rooms R] [--digest-only]\n"
                 "  --entry N      story entry N (a generated level)\n"
                 "  --biome B      arcade level of biome B (0..5)\n"
                 "  --seed S       32-bit seed (default 1)\n"
                 "  --rooms R      overrides the level's rooms\n"
                 "  --digest-only  print only the digest and the draw count\n");
    return 2;
}

bool parseInt(const char* s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s, &end, 0);
    return end && *end == '\0' && end != s;
}

}  // namespace

int main(int argc, char** argv) {
    long long entry = -1, biome = -1, seed = 1, rooms = -1;
    bool digestOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](long long& v) { return i + 1 < argc && parseInt(argv[++i], v); };
        if (a == "--entry") {
            if (!next(entry)) return usage();
        } else if (a == "--biome") {
            if (!next(biome)) return usage();
        } else if (a == "--seed") {
            if (!next(seed)) return usage();
        } else if (a == "--rooms") {
            if (!next(rooms)) return usage();
        } else if (a == "--digest-only") {
            digestOnly = true;
        } else {
            return usage();
        }
    }
    if ((entry < 0) == (biome < 0)) return usage();
    state::Tables tables = state::buildTables();
    if (entry >= int(tables.scripts.size())) {
        std::fprintf(stderr, "levelgen: entry %lld outside the story (0..%zu)\n", entry, tables.scripts.size() - 1);
        return 2;
    }
    if (biome > 5) {
        std::fprintf(stderr, "levelgen: biome %lld outside 0..5\n", biome);
        return 2;
    }
    if (rooms >= 0) {
        // A copy of the record the level reads its rooms from.
        state::LevelSpec& rec = entry >= 0 ? tables.scripts[size_t(entry)] : tables.areaDefaults[size_t(biome)];
        rec.set(state::Key::rooms, state::Value(int(rooms)));
    }
    gen::GenContext ctx = entry >= 0 ? gen::storyContext(tables, int(entry)) : gen::arcadeContext(tables, int(biome));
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
