#pragma once
// Step-by-step loading of a registered scene, one step a frame, so a screen
// can keep drawing while a large scene gets ready:
//
//   auto loader = SceneLoader::load_interactive("proc");
//   ... every frame:  if (loader.poll() == LoadStatus::Done) level = loader.instance();
//
// The steps: find the scene, then one step per preload a scene declared
// (SceneRegistry::set_preloads / add_load_step), then Done. instance()
// builds the node off-tree; adding it to the tree is the caller's act.
// An unknown scene, or a step that fails, gives Error, and every later
// poll gives Error again (the caller decides whether to wait or leave).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.hpp"

namespace eng {

enum class LoadStatus { Loading, Done, Error };
const char* load_status_name(LoadStatus s);

// Work a scene needs before it can be instanced cheaply, one unit a step.
// Registered per scene name; answer false for a failure.
using LoadStep = std::function<bool()>;
void add_load_step(const std::string& scene, LoadStep step);
// Asset files read (and size-checked) one a step before the scene is ready.
void set_preloads(const std::string& scene, std::vector<std::string> asset_paths);
void clear_load_steps(const std::string& scene);

class SceneLoader {
public:
    static SceneLoader load_interactive(const std::string& scene);

    // Performs one step; Done once every step is over.
    LoadStatus poll();
    LoadStatus status() const { return status_; }
    int get_stage() const { return stage_; }
    int get_stage_count() const { return stage_count_; }
    const std::string& scene() const { return scene_; }
    const std::string& error() const { return error_; }
    // After Done: builds a new instance (nullptr before Done or on failure).
    std::unique_ptr<Node> instance() const;

private:
    std::string scene_;
    std::vector<LoadStep> steps_;
    int stage_ = 0;
    int stage_count_ = 1;
    LoadStatus status_ = LoadStatus::Loading;
    std::string error_;
};

}  // namespace eng
