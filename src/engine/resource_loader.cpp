/*
 * Keeps one table of preload paths and load steps by scene name, and turns an entry into a
 * SceneLoader that does one unit of work per poll(). load_interactive() copies the steps, so later
 * changes to the table do not reach a loader already made. The first poll looks the scene up, the
 * next ones run the steps, and instance() builds a node only after Done.
 */
#include "engine/resource_loader.hpp"

#include <map>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"

namespace eng {

namespace {
struct SceneSteps {
    std::vector<LoadStep> steps;
    std::vector<std::string> preloads;
};
// A function-local static exists from its first use, so steps can be registered even during static
// initialisation.
std::map<std::string, SceneSteps>& registry() {
    static std::map<std::string, SceneSteps> r;
    return r;
}
}  // namespace

const char* load_status_name(LoadStatus s) {
    switch (s) {
        case LoadStatus::Loading: return "Loading";
        case LoadStatus::Done: return "Done";
        case LoadStatus::Error: return "Error";
    }
    return "?";
}

void add_load_step(const std::string& scene, LoadStep step) { registry()[scene].steps.push_back(std::move(step)); }

void set_preloads(const std::string& scene, std::vector<std::string> asset_paths) {
    registry()[scene].preloads = std::move(asset_paths);
}

void clear_load_steps(const std::string& scene) { registry().erase(scene); }

SceneLoader SceneLoader::load_interactive(const std::string& scene) {
    SceneLoader l;
    l.scene_ = scene;
    auto it = registry().find(scene);
    if (it != registry().end()) {
        for (const auto& p : it->second.preloads) {
            // A preload only checks that the file can be read within the cap;
            // a missing asset is reported and stood in for, never fatal.
            l.steps_.push_back([p] {
                std::string why;
                if (!files::read_text_file(files::resolve(p), files::kDefaultReadCap, &why))
                    log_once("preload:" + p, "--- ASSET NOT LOADED: " + p + " (" + why + "), using a stand-in ---");
                return true;
            });
        }
        // Preloads run before these steps, whichever was registered first.
        for (const auto& s : it->second.steps) l.steps_.push_back(s);
    }
    // Step 0 finds the scene; then one step per unit of work.
    l.stage_count_ = 1 + int(l.steps_.size());
    return l;
}

LoadStatus SceneLoader::poll() {
    if (status_ != LoadStatus::Loading) return status_;
    if (stage_ == 0) {
        if (!SceneRegistry::get().has(scene_)) {
            error_ = "no scene named " + scene_;
            log_error("--- SCENE NOT FOUND: " + scene_ + " ---");
            status_ = LoadStatus::Error;
            return status_;
        }
    } else {
        const LoadStep& step = steps_[size_t(stage_ - 1)];
        // An empty step counts as done, since calling it would throw. A failure leaves stage_ on
        // the step that failed.
        if (step && !step()) {
            error_ = "step " + std::to_string(stage_) + " of " + scene_ + " failed";
            log_error("--- LOADING FAILED: " + error_ + " ---");
            status_ = LoadStatus::Error;
            return status_;
        }
    }
    ++stage_;
    // The poll that finishes the last step already answers Done; without steps that is the first
    // poll.
    if (stage_ >= stage_count_) status_ = LoadStatus::Done;
    return status_;
}

std::unique_ptr<Node> SceneLoader::instance() const {
    if (status_ != LoadStatus::Done) return nullptr;
    return SceneRegistry::get().instance(scene_);
}

}  // namespace eng
