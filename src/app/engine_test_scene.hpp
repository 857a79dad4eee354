#pragma once
// "enginetest": a small room that exercises the engine before the menus
// exist: wall cells, a sprite walking back and forth, a cone of sight made
// from a fan of rays against the walls, a label, and a sound on each tap.
namespace cling {
void register_engine_test_scene();
}
