#pragma once
// Input as a test starts from: nothing held from another test, the game's
// default actions, events going to `tree`.
#include "engine/input.hpp"
#include "engine/scene_tree.hpp"

inline void freshInput(eng::SceneTree& tree) {
    eng::Input& in = eng::Input::get();
    in.reset_state();
    in.clear_actions();
    in.add_default_actions();
    in.set_tree(&tree);
}
