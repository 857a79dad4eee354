#pragma once
// A spit hole ("hole" .. "hole5" of a monster, a boss's tail holes): it
// spits goo toward its aim marker "eggDestination", or lobs an egg there.
// Its owner gives the sounds "slimeAudio" and "gasfartAudio" and hears
// gooDone when the goo has left; the owner's owner (the level) gives the
// "container" the goo and the egg are added to.
#include <string>
#include <vector>

#include "engine/animated_sprite.hpp"
#include "engine/node2d.hpp"
#include "game/monster_api.hpp"

namespace monsters {

class SlugHole : public eng::Node2D, public game::SpitHoleApi {
public:
    explicit SlugHole(std::string name = "hole");
    std::string get_class() const override { return "slugHole"; }
    bool gooing() const override { return gooing_; }
    eng::NodeRef<eng::Node> owner() const override { return owner_; }
    void owner(eng::NodeRef<eng::Node> v) override { owner_ = v; }

    // ---- settings -----------------------------------------------------------------------------
    bool shootInstantly = false;
    eng::Vec2 holeScale{1.0, 1.0};
    double lerpSpeed = 0.2;          // the flight factor
    bool overrideLerpSpeed = false;
    double destinationMult = 20.0;
    double gooMultiplier = 90000.0;  // px/s per unit of flight factor
    double distanceTillKill = 20.0;
    double initialScale = 1.0;
    double gooAlpha = 1.0;
    bool spitSound = false;
    bool grow = false;
    double soundOdds = 1.0;
    std::string gooSound = "splat";
    std::string gooTexture;
    static constexpr double kEggShotFactor = 0.2;
    static constexpr double kGooShotFactor = 0.005;
    static constexpr double kEggLands = 20.0;
    static constexpr double kMaxGrowth = 4.0;

    void shootGoo() override;
    void shootEgg() override;
    void reset() override;
    void pause() override { paused = true; }
    void unpause() override { paused = false; }
    // The end of the spit animation: the goo or the egg leaves.
    void spitDone();

    bool paused = false;
    int goosInFlight() const;
    eng::Node2D* eggInFlight() const { return egg_.get(); }
    eng::Vec2 destination;

    void _physics_process(double delta) override;

private:
    eng::Node* container();
    eng::Node* levelNode();
    void playOwnerSounds();
    eng::NodeRef<eng::AnimatedSprite> sprite_;
    std::vector<eng::NodeRef<eng::Node2D>> goos_;
    eng::NodeRef<eng::Node2D> egg_;
    bool eggStopped_ = true;
    eng::Vec2 eggDestination_;
    bool gooing_ = false;
    eng::NodeRef<eng::Node> owner_;
};

}  // namespace monsters
