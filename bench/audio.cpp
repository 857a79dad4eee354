// Mixing cost: one 10 ms buffer (480 stereo frames at 48 kHz) with many
// pitched voices, as the audio thread does a hundred times a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/mixer.hpp"
#include "engine/synth.hpp"

using namespace eng;

namespace {

constexpr int kFrames = 480;

void fill(Mixer& m, int voices) {
    const char* names[] = {"boom", "tick", "gore", "sigh", "alert", "lever", "splat", "scream"};
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (const char* n : names) clips.push_back(std::make_shared<AudioClip>(synth::make_tone(n, 44100)));
    clips.push_back(std::make_shared<AudioClip>(synth::make_drone("music", 48000)));  // stereo
    for (int i = 0; i < voices; ++i) {
        VoiceParams p;
        p.pitch = 0.4 + 0.8 * double(i % 9) / 8.0;  // 0.4 .. 1.2, as the game plays them
        p.volume_db = -double(i % 12);
        p.loop = true;
        p.bus = i % 2;
        m.play(clips[size_t(i) % clips.size()], p);
    }
}

void BM_Mix10ms(benchmark::State& state) {
    const int voices = int(state.range(0));
    Mixer m(48000, 128);
    m.add_bus("Sfx");
    fill(m, voices);
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        m.mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["voices"] = voices;
}
BENCHMARK(BM_Mix10ms)->Arg(1)->Arg(8)->Arg(32)->Arg(96)->Unit(benchmark::kMicrosecond);

// Headless: the same voices only move on in time.
void BM_Advance10msSilent(benchmark::State& state) {
    Mixer m(48000, 128);
    fill(m, 32);
    for (auto _ : state) m.mix(nullptr, kFrames);
}
BENCHMARK(BM_Advance10msSilent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
