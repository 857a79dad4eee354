// mother_fight: pictures of the Mother's fight in her arena, headless, at
// one frame size. The intro talk is tapped through; then her first slam,
// an eye attack with the cones out, and her death are photographed:
//
//     mother_fight 416x825 /tmp/mother
//
// writes /tmp/mother-intro.png, -slam.png, -eyes.png, -dying.png, -dead.png.
// The player's record is not touched: saves go to a folder of its own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "../tests/support/fake_player.hpp"
#include "app/game_setup.hpp"
#include "bosses/mother.hpp"
#include "engine/animated_sprite.hpp"
#include "engine/app.hpp"
#include "engine/area.hpp"
#include "engine/files.hpp"
#include "engine/scene_tree.hpp"
#include "game/dialogue_api.hpp"
#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "state/global.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mother_fight WxH OUT_PREFIX\n");
        return 2;
    }
    int w = 0, h = 0;
    if (std::sscanf(argv[1], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
        std::fprintf(stderr, "mother_fight: bad size '%s'\n", argv[1]);
        return 2;
    }
    const std::string out = argv[2];
    const fs::path dir = fs::temp_directory_path() / ("mother_fight_" + std::to_string(::getpid()));
    fs::create_directories(dir / "user");
    eng::files::set_user_dir((dir / "user").string());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::error_code ec;
    if (auto exe = fs::canonical("/proc/self/exe", ec); !ec) eng::files::set_executable_dir(exe.parent_path().string());

    cling::register_scenes();
    eng::AppOptions o;
    o.headless = true;
    o.window_w = w;
    o.window_h = h;
    eng::App app(o);
    if (!app.init()) return 1;
    cling::add_global_nodes(app.tree());
    state::Global& g = state::installGlobal(app.tree());
    g.saveDir = dir / "user";
    g.game.mode = state::Mode::Story;
    g.game.scriptPointer = 110;  // the last arena's entry
    app.open_first_scene({"enginetest"});
    app.frame();
    app.tree().change_scene("boss4arena");

    auto mother = [&]() -> bosses::Mother* {
        eng::Node* root = app.tree().current_scene();
        return root ? dynamic_cast<bosses::Mother*>(root->get_node("boss")) : nullptr;
    };
    auto shot = [&](const std::string& what) {
        const std::string path = out + "-" + what + ".png";
        if (!app.save_screenshot(path)) std::fprintf(stderr, "mother_fight: could not write %s\n", path.c_str());
        std::printf("%s at step %llu\n", path.c_str(), (unsigned long long)app.steps_run());
    };
    auto until = [&](const std::function<bool()>& done, int most) {
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            app.frame();
        }
        return done();
    };

    // The talk opens at five seconds; a second later its first line is up.
    if (!until([&] { return mother() && mother()->holding(); }, 600)) return 1;
    until([] { return false; }, 60);
    shot("intro");
    // Tap through the talk, one tap a half second, the first choice taken.
    auto* view = mother()->get_node_as<game::DialogueViewApi>("dialogue");
    for (int i = 0; i < 80 && mother()->talking(); ++i) {
        if (view) {
            view->choose(0);
            view->talk(true);
        }
        until([] { return false; }, 30);
    }
    if (mother()->talking()) {
        std::fprintf(stderr, "mother_fight: the talk did not end\n");
        return 1;
    }
    // Keep the player out of her reach so that the fight runs its course.
    auto* playerNode = dynamic_cast<eng::Node2D*>(game::services().getPlayer());
    auto park = [&] {
        if (playerNode) playerNode->set_global_position({60, 780});
    };
    park();
    const bosses::MotherParts& p = mother()->attacks()->parts();
    if (until([&] { return p.hammer->visible && p.hammer->get_frame() >= 44; }, 600)) shot("slam");
    if (until([&] {
            park();
            const double t = mother()->attacks()->timeVisionAttacking();
            return t > 2.0;
        }, 3000)) {
        shot("eyes");
    }
    // Twenty-four touches, each of a new dash, as her hit areas report them.
    FakePlayer dasher;
    auto* area = dasher.make_child<eng::Area2D>("detectable");
    for (uint64_t hit = 1; hit <= 24 && !mother()->dead(); ++hit) {
        dasher.dashHash_ = hit;
        mother()->hit(area);
        until([] { return false; }, 2);
    }
    until([] { return false; }, 60);
    shot("dying");
    if (game::LevelApi* lv = game::services().level())
        until([&] { return !lv->bossDying(); }, 600);
    shot("dead");
    fs::remove_all(dir, ec);
    return 0;
}
