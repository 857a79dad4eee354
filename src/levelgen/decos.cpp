/*
 * Finds a decoration's size by comparing the end of its name with a fixed table, so any leading
 * path is ignored and the first match wins.
 */
#include "levelgen/decos.hpp"

namespace gen {

namespace {

struct Entry {
    const char* suffix;  // matched against the end of the path
    DecoSize size;
};

const Entry kSizes[] = {
    {"largedeco/_0008_flag.png", {96, 160}},
    {"largedeco/_0009_large_circle.png", {384, 352}},
    {"largedeco/_0011_ring.png", {224, 224}},
    {"largedeco/mass_grave_deco.png", {384, 224}},
    {"largedeco/_0004_trapdoor.png", {128, 128}},
    {"largedeco/_0005_round_carpet.png", {256, 256}},
    {"largedeco/_0006_summoning_circle.png", {384, 384}},
    {"Scenes/cultCircle", {384, 384}},
    {"large/nuclear_0018_barrel_03.png", {96, 96}},
    {"large/nuclear_0019_barrel_02.png", {96, 128}},
    {"large/nuclear_0020_barrel_01.png", {128, 96}},
    {"temple_decos/temple_trapdoor.png", {128, 128}},
    {"moss_deco/largde_deco_jungle.png", {384, 256}},
};

// The length test must come first: with a shorter s the unsigned subtraction would wrap and substr
// would throw.
bool endsWith(std::string_view s, std::string_view suf) {
    return s.size() >= suf.size() && s.substr(s.size() - suf.size()) == suf;
}

}  // namespace

DecoSize decoSize(std::string_view name) {
    for (const Entry& e : kSizes)
        if (endsWith(name, e.suffix)) return e.size;
    // An unlisted name is no error and gets a default DecoSize.
    return {};
}

}  // namespace gen
