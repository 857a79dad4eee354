#pragma once
// A thrown item in flight ("Scenes/items/throwable"), moved and ended by the
// level: on its way it strikes every enemy whose hit area it crosses and
// breaks every prop; at a wall it sparks and frees itself.
#include <string>
#include <vector>

#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "engine/sprite.hpp"
#include "game/item_api.hpp"
#include "world/props/props_common.hpp"

namespace world {

class ThrownItem : public eng::Node2D, public game::ThrowableApi {
public:
    static constexpr uint32_t kLayer = 4;
    static constexpr uint32_t kMask = 2;
    static constexpr double kRadius = 10.0;
    static constexpr int kImpactSteps = stepsOf(0.5);  // the timer after a wall impact

    ThrownItem();
    bool makeSound() const override { return makeSound_; }
    void makeSound(bool v) override { makeSound_ = v; }
    bool hitWalls() const override { return hitWalls_; }
    void hitWalls(bool v) override { hitWalls_ = v; }
    bool rotating() const override { return rotating_; }
    void rotating(bool v) override { rotating_ = v; }
    double rotationTime() const override { return rotationTime_; }
    void rotationTime(double v) override { rotationTime_ = v; }

    bool spriteVisible = true;
    bool sparking = false;

    void makeCollidable() override;
    void hitWall() override;
    // The flying picture; the level's fading copies along the path take it too.
    void setTexture(const std::string& tex) override;
    std::string texture() const override { return sprite_->texture; }
    eng::Sprite* sprite() const { return sprite_; }
    void playSound(const std::string& path) override;
    eng::Area2D* area() const { return area_; }
    size_t hitCount() const { return hit_.size(); }

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    void entered(eng::Area2D* a);
    eng::Area2D* area_ = nullptr;
    eng::Sprite* sprite_ = nullptr;
    std::vector<eng::NodeRef<eng::Node>> hit_;
    double timer_ = -1.0;
    bool makeSound_ = false;
    bool hitWalls_ = false;
    bool rotating_ = false;
    double rotationTime_ = 0.0;
};

}  // namespace world
