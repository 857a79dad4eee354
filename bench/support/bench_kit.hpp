#pragma once
// What the benchmark programs share: wall-clock timing, a run of timed
// frames, a user folder of the program's own, and the main that cleans it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace benchsupport {

inline double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Frames timed one by one, so that a slow one never hides in a mean.
struct FrameTimes {
    double sum = 0, worst = 0;
    long n = 0;
    void add(double ms) {
        sum += ms;
        worst = std::max(worst, ms);
        ++n;
    }
    double mean() const { return n ? sum / double(n) : 0.0; }
    void report(benchmark::State& st) const {
        st.counters["mean_ms"] = mean();
        st.counters["worst_ms"] = worst;
        st.counters["frames"] = double(n);
    }
};

// The folder named by `tag` and the process id, with its "user" folder made.
inline std::filesystem::path scratchDir(const std::string& tag) {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("cling_bench_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p / "user");
    return p;
}

// The benchmarks' main: runs those asked for, then removes `scratch`.
inline int runAndClean(int argc, char** argv, const std::filesystem::path& scratch) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch);
    return 0;
}

}  // namespace benchsupport
