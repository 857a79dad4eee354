// The in-level overlay's costs with every control shown (item, drop,
// action, throw, cancel, spectral with its highlight, aim bar, talk bubble,
// talk and leave buttons, choice portrait and choices, sanity meter, combo
// pop, with their outlines drawing).
//
// OverlayStep: one fixed step of a tree holding only the overlay.
// OverlayCollect: the overlay's draw lists for one frame (what the renderer
// sorts and plays).
// OverlayStepAndCollect: both, the overlay's share of a frame.
// OverlayDotsCollect: the draw lists mid-way through a covering transition.
// OverlayStepAndSoftDraw: both, plus the CPU rasteriser at 416x825 (reference).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"
#include "overlay/overlay.hpp"

namespace {

struct Scene {
    eng::SceneTree tree;
    overlay::Overlay* ov = nullptr;
    Scene() {
        eng::view_scaler().set_window_size(416, 825);
        auto* root = tree.root()->make_child<eng::Node2D>("level");
        ov = root->make_child<overlay::Overlay>();
        tree.flush();
        for (const char* n : {"item", "drop", "actionButton", "throw", "cancel", "spectralBtn", "aimer", "hello",
                              "talk", "exitTalk", "choice1", "choice2", "sanity", "sanityRed", "sanityOuter",
                              "sanityLabel", "hourglass"})
            ov->part2d(n)->visible = true;
        ov->setPortraitVisibility(true);
        ov->incCombo(7);
        for (int i = 0; i < 30; ++i) tree.step();
    }
    void keepShown() {
        // Hold the pop and the portrait on screen for as long as the run lasts.
        if (ov->effects().hideComboIn() < 0.3) ov->incCombo(7);
        ov->part2d("portrait")->visible = true;
    }
};

void BM_OverlayStep(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.keepShown();
        s.tree.step();
    }
}
BENCHMARK(BM_OverlayStep)->Unit(benchmark::kMicrosecond);

void BM_OverlayCollect(benchmark::State& state) {
    Scene s;
    auto r = eng::Renderer::create_null();
    eng::CollectedFrame frame;
    for (auto _ : state) {
        r->collect(s.tree, frame);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_OverlayCollect)->Unit(benchmark::kMicrosecond);

void BM_OverlayStepAndCollect(benchmark::State& state) {
    Scene s;
    auto r = eng::Renderer::create_null();
    eng::CollectedFrame frame;
    for (auto _ : state) {
        s.keepShown();
        s.tree.step();
        r->collect(s.tree, frame);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_OverlayStepAndCollect)->Unit(benchmark::kMicrosecond);

// Mid-way through a covering transition (the dot wipe at t = 1).
void BM_OverlayDotsCollect(benchmark::State& state) {
    Scene s;
    s.ov->showDots(false);
    for (int i = 0; i < 60; ++i) s.tree.step();
    auto r = eng::Renderer::create_null();
    eng::CollectedFrame frame;
    for (auto _ : state) {
        r->collect(s.tree, frame);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_OverlayDotsCollect)->Unit(benchmark::kMicrosecond);

void BM_OverlayStepAndSoftDraw(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Scene s;
    auto r = eng::Renderer::create_headless(416, 825);
    for (auto _ : state) {
        s.keepShown();
        s.tree.step();
        r->render(s.tree);
    }
}
BENCHMARK(BM_OverlayStepAndSoftDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
