#pragma once
// One pair of the Mother's walking arms, carried by one of her segments.
// Each hand stays planted in the world while the body moves and steps to
// the foothold marker of its side ("left_stick", "right_stick") when the arm
// is stretched too far or the hand comes too close to the body. The pair
// faces its local -x axis, so its left hand is on the +y side. Touches of
// its hit area go to the level's boss.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bosses/mother_arm_angles.hpp"
#include "engine/node2d.hpp"
#include "engine/scene_file.hpp"
#include "game/mother_api.hpp"

namespace eng {
class Area2D;
class AudioPlayer;
class CollisionShape2D;
}  // namespace eng

namespace bosses {

class MotherBossArms : public eng::Node2D, public game::MotherArmPairApi, public eng::SceneFileRoot {
public:
    static constexpr const char* kKind = "Scenes/MotherBossArms";
    static constexpr const char* kSceneFile = "Assets/scenes/MotherBossArms.json";
    static constexpr const char* kHandTexture = "Assets/Bosses/Mother/hand.png";

    // ---- tuning ----------------------------------------------------------------------------
    static constexpr double kUpperRangeBase = 55.0;  // + [0, 2): the arm lifts its hand this stretched
    static constexpr double kUpperRangeSpread = 2.0;
    static constexpr double kLowerRangeBase = 60.0;  // ± spread: the hand lifts this close to the body
    static constexpr double kStartLowerSpread = 2.0;
    static constexpr double kStepLowerSpread = 4.0;
    static constexpr double kStickJitter = 2.0;
    static constexpr double kStepPull = 10.0;        // of the remaining way, per second
    static constexpr double kLeftLanding = 5.0;
    static constexpr double kRightLanding = 3.0;
    // Neighbouring pairs plant at mirrored distances, so their steps interleave.
    static constexpr double kNearFoothold = -25.0;
    static constexpr double kFarFoothold = -36.0;
    static constexpr double kArmTurn = 3.0;          // of the way to the target angle, per second
    static constexpr double kForearmHides = 10.0;    // elbow this close to the hand: forearm unseen

    // The start-up draws of one pair in the order they are made.
    struct StartDraws {
        double upperRange = 0.0, lowerRange = 0.0;
        eng::Vec2 leftJitter, rightJitter;
    };
    // A pair's draws as the generator writes them ("upper,lower,lx,ly,rx,ry").
    static std::optional<StartDraws> parseStartDraws(const std::string& record);

    MotherBossArms();
    std::string get_class() const override { return "MotherBossArms"; }
    // A pair filled from its scene file (faults go to the console; the pair stays bare).
    static std::unique_ptr<MotherBossArms> make();
    bool fillFromText(const std::string& text, const std::string& label, std::vector<std::string>* faults = nullptr);

    // ---- set by the controller before the pair enters ------------------------------------
    void setArmIndex(int index) { armIndex_ = index; }
    // Draws made ahead (a generated level's record): the pair then draws nothing on entering.
    void useStartDraws(const StartDraws& d) { placedDraws_ = d; }

    // ---- game::MotherArmPairApi ----------------------------------------------------------
    eng::Node* hitArea() const override;
    void setTailShape(bool on) override;
    eng::Vec2 spikesPosition() const override;
    void placeAt(eng::Vec2 world, double rotation) override;

    // ---- queries -----------------------------------------------------------------------------
    int armIndex() const { return armIndex_; }
    double upperRange() const { return upperRange_; }
    double lowerRange() const { return lowerRange_; }
    bool stepping(ArmSide side) const { return hands_[index(side)].home; }
    // Where a planted hand stays, or where a stepping hand is heading.
    eng::Vec2 stuck(ArmSide side) const { return hands_[index(side)].stuck; }
    // Where the hand is in the world. The body carries the hand node along
    // between frames; the hand itself keeps its place.
    eng::Vec2 handPosition(ArmSide side) const { return hands_[index(side)].at; }
    eng::Vec2 stickPosition(ArmSide side) const;
    bool tailShapeOn() const;

    void _ready() override;
    void _process(double delta) override;

    // ---- eng::SceneFileRoot ------------------------------------------------------------------
    bool answers_method(const std::string&) const override { return false; }
    void call_method(const std::string&) override {}
    std::vector<std::string> required_nodes() const override;

private:
    struct Parts {
        const char* stick = "";
        const char* arm = "";
        const char* forearm = "";
        const char* hand = "";
        const char* footstep = "";
    };
    struct Hand {
        ArmSide side = ArmSide::Left;
        Parts names;
        double landing = 0.0;
        bool home = false;  // stepping
        eng::Vec2 stuck;
        eng::Vec2 at;  // the hand's own place in the world
        eng::NodeRef<eng::Node2D> stickNode, armNode, forearmNode, handNode;
        eng::NodeRef<eng::AudioPlayer> footstepNode;
    };
    static int index(ArmSide side) { return side == ArmSide::Left ? 0 : 1; }
    void findParts();
    void drawRanges(double lowerSpread);
    void applyFootholds();
    void stepHand(Hand& h, double fromOrigin, double fromShoulder, double delta);
    void setAngles(Hand& h, double delta);
    void reportTouch(eng::Area2D* area);

    Hand hands_[2];
    int armIndex_ = -1;
    double upperRange_ = 0.0;
    double lowerRange_ = 0.0;
    bool setStucks_ = false;
    bool entered_ = false;
    std::optional<StartDraws> placedDraws_;
    eng::NodeRef<eng::Area2D> area_;
    eng::NodeRef<eng::CollisionShape2D> tail_;
    eng::NodeRef<eng::Node2D> spikes_;
};

}  // namespace bosses
