#pragma once
// The boss arenas: levels without generation, filled from their scene files.
namespace cling {
void register_arena_scenes();
}
