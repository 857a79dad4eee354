#include "app/engine_test_scene.hpp"

#include <cmath>
#include <memory>

#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/node2d.hpp"
#include "engine/physics_world.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "engine/tile_set.hpp"

namespace cling {

namespace {

using eng::Color;
using eng::Vec2;

// Tunables of the scene.
constexpr int kCols = 13;            // 416 px of 32 px cells
constexpr int kRows = 25;            // 800 px
constexpr int kWallTile = 1;         // a straight wall of the wall atlas
constexpr double kWalkSpeed = 90.0;  // px/s
constexpr int kRays = 40;
constexpr double kConeHalfAngle = 0.45;  // rad
constexpr double kConeReach = 360.0;     // px
constexpr double kConeTurnSpeed = 0.6;   // rad/s
constexpr uint32_t kWallMask = 32;

// The fan of rays: each frame it casts kRays rays across its opening and
// draws the lit fan up to where each ray meets a wall.
class Cone : public eng::Node2D {
public:
    Cone() : Node2D("cone") {}
    double heading = -eng::PI / 2;
    std::vector<Vec2> points;  // local; [0] is the apex

    void _physics_process(double delta) override {
        heading += kConeTurnSpeed * delta;
        auto* world = eng::PhysicsWorld::of_node(this);
        Vec2 apex = get_global_position();
        points.assign(1, Vec2{});
        for (int i = 0; i < kRays; ++i) {
            double a = heading - kConeHalfAngle + 2.0 * kConeHalfAngle * i / (kRays - 1);
            Vec2 end = apex + Vec2::from_angle(a) * kConeReach;
            if (world) {
                eng::RayHit hit = world->intersect_ray(apex, end, kWallMask);
                if (hit) end = hit.point;
            }
            points.push_back(end - apex);
        }
    }
    void draw(eng::DrawList& list) override {
        if (points.size() < 3) return;
        list.fan(points, Color(1.0f, 0.9f, 0.6f, 0.55f), Color(1.0f, 0.8f, 0.4f, 0.05f));
    }
};

// Walks between two x positions and faces the way it goes.
class Walker : public eng::Sprite {
public:
    Walker() : Sprite("walker", "Assets/Characters/monster_test.png") {}
    double left = 96, right = 320, dir = 1;
    void _physics_process(double delta) override {
        set_position({get_position().x + dir * kWalkSpeed * delta, get_position().y});
        if (get_position().x > right) dir = -1;
        if (get_position().x < left) dir = 1;
        flip_h = dir < 0;
    }
};

// The room node: answers taps with a sound and a ring where the tap fell.
class EngineTest : public eng::Node2D {
public:
    EngineTest() : Node2D("enginetest") {}
    Vec2 ring;
    double ring_time = 0.0;
    int taps = 0;
    eng::Label* label = nullptr;

    void _ready() override {
        eng::set_clear_color(Color(0.05f, 0.05f, 0.08f));
        auto set = std::make_shared<eng::TileSet>();
        set->texture = "Assets/Tiles/walls_test.png";
        set->tile_size = {32, 32};
        set->columns = 9;
        auto* walls = make_child<eng::TileMap>("Walls");
        walls->set_tile_set(set);
        walls->set_collision_layer_bit(5, true);
        for (int x = 0; x < kCols; ++x)
            for (int y = 0; y < kRows; ++y)
                if (x == 0 || y == 0 || x == kCols - 1 || y == kRows - 1) walls->set_cell(x, y, kWallTile);
        // Two pillars and a peninsula for the rays to catch on.
        for (int y = 8; y < 10; ++y)
            for (int x = 3; x < 5; ++x) walls->set_cell(x, y, kWallTile);
        for (int y = 14; y < 16; ++y)
            for (int x = 8; x < 10; ++x) walls->set_cell(x, y, kWallTile);
        for (int x = 1; x < 5; ++x) walls->set_cell(x, 19, kWallTile);

        auto* walker = make_child<Walker>();
        walker->set_position({208, 600});
        auto* cone = make_child<Cone>();
        cone->set_position({208, 400});

        label = make_child<eng::Label>("label");
        label->set_position({40, 40});
        label->set_font_size(16);
        label->set_color(Color(0.7f, 1.0f, 0.7f));
        label->set_text("ENGINE TEST\ntap anywhere");
    }

    void _input(const eng::InputEvent& e) override {
        if (!e.is_press()) return;
        ring = e.position;
        ring_time = 0.6;
        ++taps;
        eng::Audio::get().play_sound("click");
        if (label) label->set_text("ENGINE TEST\ntaps: " + std::to_string(taps));
    }

    void _process(double delta) override { ring_time = std::max(0.0, ring_time - delta); }

    void draw(eng::DrawList& list) override {
        if (ring_time <= 0.0) return;
        float a = float(ring_time / 0.6);
        list.circle(ring, 30.0 * (1.6 - ring_time), Color(0.6f, 1.0f, 0.6f, 0.5f * a));
    }
};

}  // namespace

void register_engine_test_scene() {
    eng::SceneRegistry::get().add("enginetest", [] { return std::make_unique<EngineTest>(); });
}

}  // namespace cling
