// The dialogue's costs.
//
// ParseAllText: reading every dialogue file in Assets/text from memory
// (the bytes loaded once beforehand), as loadFromFile parses them.
// TypingFrame: one 60 Hz frame of the dialogue typewriter on a three-line
// box whose text runs through glow, wave and blood spans with the embers
// transition: its physics step, the label's clock, the glyph effects and
// the label's draw into a draw list.
// ViewTypingFrame: the same in a whole dialogue view in a scene tree: the
// tree's step (staging, typewriter, label clock) and the label's draw.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialogue/dialogue_file.hpp"
#include "dialogue_view/speech_effects.hpp"
#include "dialogue_view/typing_adapter.hpp"
#include "engine/draw_list.hpp"
#include "engine/label.hpp"
#include "engine/scene_tree.hpp"
#include "engine/typewriter.hpp"
#include "dialogue_view/dialogue_view.hpp"
#include "game/services.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> textFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(CLING_SOURCE_DIR) / "Assets" / "text")) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        std::ifstream in(e.path(), std::ios::binary);
        out.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return out;
}

void ParseAllText(benchmark::State& state) {
    const auto files = textFiles();
    size_t bytes = 0;
    for (const auto& f : files) bytes += f.size();
    dlg::Dialogue d;
    for (auto _ : state) {
        for (const auto& f : files) {
            d.parse(f);
            benchmark::DoNotOptimize(d.chapters().size());
        }
    }
    state.counters["files"] = double(files.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(ParseAllText)->Unit(benchmark::kMicrosecond);

void TypingFrame(benchmark::State& state) {
    eng::Typewriter tw;
    dlg_view::installSpeechMarkup(tw);
    tw.set_transition("embers");
    tw.label()->set_font_size(15);
    tw.label()->set_size({255, 64});
    const std::string line =
        "\xa7&Something& is %breathing% in\nthe next room. Slow. *Patient.*\nIf I let go of the wall, it sees me.\xa7";
    auto restart = [&] {
        tw.reset();
        tw.append(dlg_view::bytesToUtf8(line));
        tw.start();
    };
    restart();
    eng::DrawList list;
    int frame = 0;
    for (auto _ : state) {
        tw._physics_process(1.0 / 60.0);
        tw.label()->_process(1.0 / 60.0);
        list.commands().clear();
        tw.label()->draw(list);
        benchmark::DoNotOptimize(list.commands().size());
        if (++frame % 90 == 0) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(TypingFrame)->Unit(benchmark::kMicrosecond);

void ViewTypingFrame(benchmark::State& state) {
    eng::SceneTree tree;
    auto holder = std::make_unique<eng::Node2D>("holder");
    auto* view = holder->make_child<dlg_view::DialogueView>();
    tree.root()->add_child(std::move(holder));
    view->model().parse("### b\n&Something& is %breathing% in the next room. *Patient.* It waits.\n");
    auto restart = [&] {
        view->reset();
        view->loadChapter("b");
        view->talk();
        while (view->targetHeight() > 0) tree.step();
    };
    restart();
    eng::DrawList list;
    int frame = 0;
    for (auto _ : state) {
        tree.step();
        list.commands().clear();
        view->engine()->label()->draw(list);
        benchmark::DoNotOptimize(list.commands().size());
        if (++frame % 90 == 0) {
            state.PauseTiming();
            view->exit();
            for (int i = 0; i < 40; ++i) tree.step();
            restart();
            state.ResumeTiming();
        }
    }
    state.counters["lines"] = double(view->engine()->label()->get_line_count());
}
BENCHMARK(ViewTypingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
