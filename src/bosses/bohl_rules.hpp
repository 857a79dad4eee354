#pragma once
// The second arena's boss by the numbers: how often it swings, how many
// flame patterns it draws from, how many minions it may send, which hole it
// rises at, and how far it turns and walks. Pure, so tests need no scene.
#include <optional>
#include <vector>

#include "engine/math.hpp"

namespace bosses::bohl {

constexpr double MAXHP = 12.0;
constexpr double MIDDLE_X = 184.0;   // the line that splits the arena's sides
constexpr double TOP_LIMIT = -280.0;
constexpr double BOTTOM_LIMIT = 820.0;
constexpr double FOLLOW_SPEED = 160.0;
constexpr double FOLLOW_SLACK = 50.0;   // closer than this in height it stays put
constexpr double FACE_REACH = 300.0;    // nearer than this it turns toward the player
constexpr double TURN_LIMIT_DEG = 45.0;
constexpr double TURN_DEADBAND_DEG = 5.0;
constexpr double TURN_RATE = 1.0;       // rad/s
constexpr double TURN_SWITCH_WAIT = 1.0;  // s without turning one way before the other
constexpr double IGNITE_EVERY = 10.0;
constexpr double HIDE_EVERY = 18.0;
constexpr double SIDE_CHANGE_AFTER = 10.0;
constexpr double SPAWN_WAIT = 1.0;
constexpr double PINBALL_SPEED = 700.0;
constexpr double PINBALL_LEAST = 10.0;
constexpr double PINBALL_HOLE_REACH = 30.0;
constexpr double PINBALL_SHAKE_EVERY = 0.1;
constexpr double FLAME_BURN = 6.0;

enum class IgniteMode { Left, Right, Top, Bottom, LeftRight, TopBottom, AlternateEven, AlternateOdd, All };
constexpr int IGNITE_MODES = 9;

double attackInterval(double hp);
int patternCount(double hp);
double minionsAllowed(double hp);
// The hit points at which a hit opens a rampage.
bool opensRampage(double hp);

// The grate groups, each as its traps' count, in the order the patterns
// name them: left, right, top, bottom.
struct GrateGroups {
    int left = 0, right = 0, top = 0, bottom = 0;
};
enum class Group { Left, Right, Top, Bottom };
struct GrateRef {
    Group group;
    int index;
    bool operator==(const GrateRef&) const = default;
};
std::vector<GrateRef> patternTraps(IgniteMode m, const GrateGroups& g);

// The marker nearest `to` (the lowest index on equal distances); none when
// there are none.
std::optional<int> nearestHole(const std::vector<eng::Vec2>& holes, eng::Vec2 to);

// One step of turning toward the player. `sinceLeft`/`sinceRight` are the
// times since it last turned with rising, resp. falling rotation; the step
// zeroes the other one when it turns.
struct Turn {
    double rotation;
    bool turned;
    bool resetLeft;   // turning with falling rotation
    bool resetRight;  // turning with rising rotation
};
Turn faceStep(double rotation, eng::Vec2 boss, eng::Vec2 player, double sinceLeft, double sinceRight, double delta);

// One step of keeping level with the player (or fleeing from his height
// with `reverse`). `hide` when a flight has reached a height limit.
struct Follow {
    double dy;
    bool moved;
    bool hide;
};
Follow followStep(double bossY, double playerY, bool reverse, double delta);

}  // namespace bosses::bohl
