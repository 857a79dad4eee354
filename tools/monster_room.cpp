// monster_room: a walled room with one monster of every kind built so far,
// awake, with their cones of sight, and the player's light at the left
// wall. For looking at the stand-in art and the cones against the floor
// and the dark:
//
//     monster_room --headless --frames 90 --screenshot room.png
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/room_fixture.hpp"
#include "engine/app.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "monsters/monster_scene.hpp"
#include "monsters/register_kinds.hpp"
#include "sight/player_cones.hpp"

namespace {

constexpr int kCols = 11, kRows = 23;  // open cells; the walls ring them

// The floor and the stone of the wall cells, drawn under everything.
class RoomPainter : public eng::Node2D {
public:
    explicit RoomPainter(eng::TileMap* walls) : eng::Node2D("painter"), walls_(walls) { z_index = -20; }
    void draw(eng::DrawList& list) override {
        list.rect({0.0, 0.0, kCols * 32.0, kRows * 32.0}, {0.16f, 0.15f, 0.14f, 1.0f});
        for (int y = -1; y <= kRows; ++y)
            for (int x = -1; x <= kCols; ++x) {
                if (walls_->get_cell(x, y) < 0) continue;
                eng::Rect2 r{x * 32.0, y * 32.0, 32.0, 32.0};
                list.rect(r, {0.32f, 0.3f, 0.33f, 1.0f});
                list.rect_outline(r, {0.2f, 0.19f, 0.21f, 1.0f}, 2.0);
            }
    }

private:
    eng::TileMap* walls_;
};

monsters::Monster* place(room::FakeLevel* lv, const std::string& scene, eng::Vec2 at, double rot,
                         void (*tweak)(monsters::MonsterSettings&) = nullptr) {
    monsters::MonsterSettings s = *monsters::findKind(scene);
    if (tweak) tweak(s);
    auto m = monsters::MonsterScene::build(s);
    m->set_position(at);
    m->set_rotation(rot);
    monsters::Monster* raw = m.get();
    lv->container->add_child(std::move(m));
    lv->monsters.emplace_back(raw);
    raw->activate();
    return raw;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eng::AppOptions opts;
    std::string error;
    if (!eng::parse_app_args(args, opts, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), eng::app_usage().c_str());
        return 2;
    }
    if (opts.window_w == 0) {
        opts.window_w = 416;
        opts.window_h = 825;
    }
    eng::App app(opts);
    if (!app.init()) return 1;

    FakeServices fake;
    game::ScopedServices use(fake);
    monsters::registerKinds();
    eng::set_clear_color({0.02f, 0.02f, 0.03f, 1.0f});

    auto level = std::make_unique<room::FakeLevel>();
    room::FakeLevel* lv = level.get();
    fake.root = lv;
    lv->set_position({32.0, 32.0});  // the wall ring shows at the view's edges
    for (int x = -1; x <= kCols; ++x) {
        lv->walls->set_cell(x, -1, 0);
        lv->walls->set_cell(x, kRows, 0);
    }
    for (int y = 0; y < kRows; ++y) {
        lv->walls->set_cell(-1, y, 0);
        lv->walls->set_cell(kCols, y, 0);
    }
    for (int y = 9; y < 11; ++y)
        for (int x = 5; x < 8; ++x) lv->walls->set_cell(x, y, 0);
    lv->make_child<RoomPainter>(lv->walls);

    auto* player = lv->make_child<room::FakePlayer>();
    player->set_position(room::Room::cell(0, 20));
    player->set_rotation(eng::PI);  // his back to the left wall
    player->invisible = true;    // the room keeps going while we look
    player->timeAlive_ = 10.0;
    player->clock = &fake.msec;
    player->add_child(sight::makePlayerLight());

    app.tree().root()->add_child(std::move(level));

    place(lv, "Scenes/monsters/Monster", room::Room::cell(2, 3), 0.4);
    place(lv, "Scenes/monsters/DoubleHitMonster", room::Room::cell(9, 4), -0.5);
    place(lv, "Scenes/monsters/Screamer", room::Room::cell(3, 14), 0.0);
    auto* chaser = place(lv, "Scenes/monsters/BreakNeckMonster", room::Room::cell(9, 13), 1.2);
    chaser->alert();
    place(lv, "Scenes/monsters/ThreeEyedMonster", room::Room::cell(8, 17), 2.6);
    place(lv, "Scenes/monsters/Monster", room::Room::cell(9, 18), 2.0);  // inside the shaman's ring
    place(lv, "Scenes/monsters/Rifleman", room::Room::cell(6, 22), eng::PI);
    auto* sleeper = place(lv, "Scenes/monsters/Monster", room::Room::cell(2, 8), 0.0,
                          [](monsters::MonsterSettings& s) { s.sleeps = true; });
    sleeper->patroller().sleepTime(4.9);

    int rc = 0;
    long frames = opts.frames > 0 ? opts.frames : 30;
    for (long i = 0; i < frames && rc == 0; ++i) {
        fake.msec += 17;
        if (!app.frame()) break;
    }
    if (!opts.screenshot.empty() && !app.save_screenshot(opts.screenshot)) rc = 1;
    return rc;
}
