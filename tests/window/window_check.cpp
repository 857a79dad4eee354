// Starts the real game in a window under the test X server, lets it run a
// few frames, takes its screenshot and checks that the frame is drawn (not
// blank) and that the view is scaled by a whole multiple (every view pixel
// a uniform s x s block). Skips (exit 77) when no test display is given.
//
//   window_check <path to cling> <work folder>
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/view_scaler.hpp"

namespace fs = std::filesystem;

namespace {

int run_game(const std::string& exe, const std::vector<std::string>& args, const std::string& display,
             const std::string& user_dir) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("CLING_USER_DIR", user_dir.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("CLING_HEADLESS");
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

uint32_t pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint32_t*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)];
}

// Checks one screenshot; prints what it finds. True when it passes.
bool check_shot(const std::string& png, int want_w, int want_h) {
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) {
        std::printf("FAIL: cannot read %s: %s\n", png.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    bool ok = true;
    const int w = s->w, h = s->h;
    std::printf("screenshot %s: %dx%d\n", png.c_str(), w, h);
    if (want_w > 0 && (w != want_w || h != want_h)) {
        std::printf("FAIL: expected %dx%d\n", want_w, want_h);
        ok = false;
    }
    // Drawn, not blank: more than a couple of colours, and a fair share of
    // the frame differs from the most common one.
    std::map<uint32_t, size_t> counts;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ++counts[pixel(s, x, y) | 0xFF000000u];
    size_t most = 0;
    for (auto& [c, n] : counts) most = std::max(most, n);
    double other = 1.0 - double(most) / double(size_t(w) * size_t(h));
    std::printf("colours: %zu, share off the background: %.3f\n", counts.size(), other);
    if (counts.size() < 4 || other < 0.01) {
        std::printf("FAIL: the frame looks blank\n");
        ok = false;
    }
    // Whole-multiple scaling: the view sits centred at scale s; each view
    // pixel must be a uniform s x s block of window pixels.
    eng::ViewScaler sc(w, h);
    const int scale = sc.scale();
    const eng::Rect2i vp = sc.viewport();
    size_t blocks = 0, mixed = 0;
    for (int by = vp.position.y; by + scale <= vp.position.y + vp.size.y; by += scale)
        for (int bx = vp.position.x; bx + scale <= vp.position.x + vp.size.x; bx += scale) {
            ++blocks;
            uint32_t c = pixel(s, bx, by);
            bool same = true;
            for (int y = 0; y < scale && same; ++y)
                for (int x = 0; x < scale; ++x)
                    if (pixel(s, bx + x, by + y) != c) {
                        same = false;
                        break;
                    }
            if (!same) ++mixed;
        }
    std::printf("scale %d, view %dx%d, blocks %zu, mixed %zu\n", scale, sc.view_size().x, sc.view_size().y, blocks,
                mixed);
    if (mixed != 0) {
        std::printf("FAIL: the view is not scaled by a whole multiple\n");
        ok = false;
    }
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_check <cling> <work folder>\n");
        return 2;
    }
    const char* display = std::getenv("CLING_TEST_DISPLAY");
    if (!display || !*display) {
        std::printf("SKIP: CLING_TEST_DISPLAY is not set (scripts/test starts an X server for this test)\n");
        return 77;
    }
    const std::string exe = argv[1];
    const fs::path work = argv[2];
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work / "user", ec);
    bool ok = true;

    // A window of 900x1700: scale 2, the view widened to 450x850.
    std::string shot2 = (work / "scaled.png").string();
    int rc = run_game(exe, {"--window", "--frames", "30", "--window-size", "900x1700", "--scene", "enginetest",
                            "--screenshot", shot2},
                      display, (work / "user").string());
    std::printf("cling (900x1700) exit code %d\n", rc);
    if (rc != 0) ok = false;
    else if (!check_shot(shot2, 900, 1700)) ok = false;

    // The default window: a whole multiple of 416x825 that fits the screen.
    std::string shot1 = (work / "default.png").string();
    rc = run_game(exe, {"--window", "--frames", "10", "--scene", "enginetest", "--screenshot", shot1}, display,
                  (work / "user").string());
    std::printf("cling (default size) exit code %d\n", rc);
    if (rc != 0) {
        ok = false;
    } else {
        SDL_Surface* s = IMG_Load(shot1.c_str());
        if (!s) {
            ok = false;
        } else {
            int k = s->w / eng::ViewScaler::kBaseWidth;
            bool whole = k >= 1 && s->w == k * eng::ViewScaler::kBaseWidth && s->h == k * eng::ViewScaler::kBaseHeight;
            std::printf("default window %dx%d: %s\n", s->w, s->h, whole ? "a whole multiple of 416x825" : "NOT a whole multiple");
            if (!whole) ok = false;
            SDL_FreeSurface(s);
            if (!check_shot(shot1, 0, 0)) ok = false;
        }
    }
    std::printf(ok ? "PASS\n" : "FAIL\n");
    return ok ? 0 : 1;
}
