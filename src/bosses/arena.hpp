#pragma once
// A boss arena: a level whose contents come from the arena's scene file and
// whose child "boss" is the fight. The arena node sits beside the level's
// own children; it fills the level, passes the method keys of the file's
// animations on to the boss, and makes a death reload the arena whole, so
// the boss comes back at full health with its minions alive.
//
//     auto level = makeLevel();
//     if (!bosses::Arena::fill(*level, "Assets/scenes/boss1arena.json", Deredido::methods())) ...
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/scene_file.hpp"

namespace game {
struct LevelApi;
}

namespace bosses {

// What an arena's boss offers the arena's animations.
struct ArenaBoss {
    virtual ~ArenaBoss() = default;
    // A method key of an animation, one of the names the boss gave the arena.
    virtual void callMethod(const std::string& name) = 0;
};

// What a boss asks of the arena file: the method keys it answers and the
// nodes its code uses without looking.
struct BossNeeds {
    std::vector<std::string> methods;
    std::vector<std::string> nodes;
};

class Arena : public eng::Node, public eng::SceneFileRoot {
public:
    explicit Arena(BossNeeds needs);
    std::string get_class() const override { return "Arena"; }

    // Fills `level` from `file` (under the assets folder). False, with the
    // loader's lines on the console, leaves the level as it was.
    static bool fill(eng::Node& level, const std::string& file, BossNeeds needs);

    bool answers_method(const std::string& name) const override;
    void call_method(const std::string& name) override;
    std::vector<std::string> required_nodes() const override { return needs_.nodes; }

    // The walls stand this many cells thick around the file's "room".
    static constexpr int WALL_CELLS = 3;

private:
    // Closes the room: wall cells all round the bounds of its floor polygon.
    static void wallIn(game::LevelApi& level, eng::Node* room);

    BossNeeds needs_;
};

}  // namespace bosses
