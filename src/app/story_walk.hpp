#pragma once
// The story from its first entry to its last, walked without a player: a new
// game, then each entry's scene is let open, run a few frames, pictured and
// ended as the pause menu's debug "next" ends it. Scenes that answer no end
// (the travel map, the nightmare) lead on by themselves; the intro and the
// comic are tapped through. Side trips that keep the story pointer (the
// blade's visions) are followed and noted on their entry.
//
// Drive it with step() once a frame, before the tree's step.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/renderer.hpp"

namespace eng {
class SceneTree;
}
namespace state {
class Global;
}

namespace cling {

// Entries whose scene is known not to be in the game yet: the walk still
// reports them as missing, but they do not fail it. Every scene is in now.
inline const std::set<int> kEntriesStillMissing = {};

struct WalkedEntry {
    int entry = 0;
    std::string expected;  // the scene its row names
    std::string scene;     // the scene that opened for it ("" when none did)
    std::vector<std::string> sideTrips;
    std::vector<std::string> faults;  // empty when the entry walked cleanly
    bool ok() const { return faults.empty(); }
};

class StoryWalk {
public:
    // Steps a scene runs before it is pictured and ended.
    static constexpr int SETTLE_STEPS = 40;
    // Steps between taps in scenes that are tapped through.
    static constexpr int TAP_EVERY = 20;
    // Game time an entry may take before the walk gives up on it (s).
    static constexpr double ENTRY_LIMIT = 120.0;

    using Picture = std::function<eng::Image()>;

    // `picture` draws the current frame (none: no blank-screen check).
    StoryWalk(eng::SceneTree& tree, state::Global& global, bool loyal, Picture picture = {});
    ~StoryWalk();
    StoryWalk(const StoryWalk&) = delete;
    StoryWalk& operator=(const StoryWalk&) = delete;

    // Starts a new game as the main menu's does and opens the intro.
    void start();
    // Walks on from the entry the story stands at, as a Continue left it.
    void join();
    // One frame's worth of walking; call before each step of the tree.
    void step();
    bool finished() const { return finished_; }

    const std::vector<WalkedEntry>& entries() const { return entries_; }
    // Faults that belong to no entry (the pointer's order, a stalled walk).
    const std::vector<std::string>& faults() const { return faults_; }
    const std::string& ending() const { return ending_; }
    // Entries that failed and are not in kEntriesStillMissing, plus walk faults.
    int failures() const;

    // "ENTRY <n> <scene>" (or a failure-looking line), one per entry.
    static std::string line(const WalkedEntry& e);

    // Whether every pixel of the picture is one colour.
    static bool blank(const eng::Image& img);

private:
    void enterEntry(int entry);
    void sawScene(const std::string& name);
    void act(eng::Node* root);
    void heard(const std::string& line);
    void placeHeard();
    void fault(const std::string& what);
    void tap();

    eng::SceneTree& tree_;
    state::Global& global_;
    bool loyal_;
    Picture picture_;
    std::vector<WalkedEntry> entries_;
    std::vector<std::string> faults_;
    std::string ending_;
    std::string lastScene_;
    std::vector<std::string> heardMissing_;
    eng::NodeRef<eng::Node> root_;
    int rootSteps_ = 0;
    bool ended_ = false;  // the current root has been ended
    long entrySteps_ = 0;
    long steps_ = 0;
    bool finished_ = false;
    bool started_ = false;
};

}  // namespace cling

namespace eng {
class App;
}

namespace cling {

// The walk as the command line runs it: in a save folder of its own (the
// player's record is neither read nor written), stepping `app` until the
// story is back at its start; prints one line per entry, then "ENDING" and
// "POINTER". 0 when every entry opened its scene, else 1.
int runStoryWalk(eng::App& app, state::Global& global, bool loyal);

}  // namespace cling
