#pragma once
// The program around the scene tree: SDL, the window, the fixed 60 Hz step
// loop, input polling, drawing and audio.
//
// Windowed runs step on a real-time accumulator (at most a few catch-up
// steps a frame) and draw once after the steps of each frame, so frames are
// locked to steps (60 a second at most). Headless runs open no window, use
// the tree's simulated clock and step as fast as asked (--frames N); with
// no frame count they keep real-time pace instead of spinning a core.
//
// Troubles give one console line and the program goes on:
//   no display       -> headless, with why each video driver failed; but
//                       exit code 1 when --window demanded one, or when no
//                       --frames would ever end the unseen run
//   window smaller than the base view -> drawn at scale 1, view cropped
//   no audio device  -> silent (the audio service says so)
//   missing font / texture / data folder -> their services say so
//
// A SIGTERM or SIGINT ends the run at the next frame, as closing the window
// does (exit code 0).
//
// Options:
//   --headless            no window (also CLING_HEADLESS=1)
//   --window              a window is required: fail if it cannot open
//   --frames N            run N steps, then quit
//   --screenshot FILE     write the last frame as PNG before quitting
//   --scene NAME          open this scene first
//   --window-size WxH     window (or offscreen frame) size in pixels
//   --software            software renderer for the window
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"

struct SDL_Window;

namespace eng {

class Renderer;

struct AppOptions {
    bool headless = false;
    bool window_demanded = false;
    long frames = -1;  // -1: until quit
    std::string screenshot;
    long every = 0;  // with a screenshot: also one every that many steps, numbered
    std::string scene;
    int window_w = 0, window_h = 0;  // 0: chosen from the desktop
    bool software = false;
    bool help = false;
};

// Parses the command line (argv[0] excluded). False with a message on a bad
// option; unknown options are errors, so typos do not pass silently.
bool parse_app_args(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string app_usage();
// "shot.png" and step 120 give "shot-000120.png".
std::string numbered_screenshot(const std::string& path, uint64_t step);

// The default window: the base view times the largest whole number that
// fits the usable desktop (never below 1).
Vec2i default_window_size(int desktop_w, int desktop_h);

class App {
public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxCatchUpSteps = 4;

    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // SDL, window or offscreen target, renderer, audio, input, folders.
    // False only when a demanded window cannot be opened.
    bool init();
    // Opens options().scene, or the first of `fallbacks` that is
    // registered; false (with a line) when none is.
    bool open_first_scene(const std::vector<std::string>& fallbacks);
    // Runs until the tree asks to quit, the window closes or the frame count
    // is reached; writes the screenshot if asked. Returns the exit code.
    int run();
    // One frame: events, the steps that are due (exactly one when
    // headless), drawing. False once the program should end.
    bool frame();
    void request_quit(int code = 0) { tree_->quit(code); }

    SceneTree& tree() { return *tree_; }
    Renderer* renderer() const { return renderer_.get(); }
    SDL_Window* window() const { return window_; }
    bool headless() const { return headless_; }
    const AppOptions& options() const { return opts_; }
    uint64_t steps_run() const { return steps_; }
    uint64_t frames_drawn() const { return frames_drawn_; }
    // Milliseconds from construction to the end of the first drawn frame
    // (negative until then).
    double first_frame_ms() const { return first_frame_ms_; }

    // Draws the current tree offscreen (or reads the window) and writes a PNG.
    bool save_screenshot(const std::string& path);
    // One picture of a numbered series (--every).
    void save_series_shot();
    bool limit_reached_now() const { return opts_.frames >= 0 && steps_ >= uint64_t(opts_.frames); }
    // Called before each step (after the events of the frame).
    std::function<void()> before_step;

private:
    void poll_events();
    // SIGTERM and SIGINT end the run as a closed window does.
    void catch_quit_signals(bool on);
    bool quit_signalled();
    void draw();
    void update_view_mapping();
    void shutdown();

    AppOptions opts_;
    std::unique_ptr<SceneTree> tree_;
    std::unique_ptr<Renderer> renderer_;
    SDL_Window* window_ = nullptr;
    bool headless_ = false;
    bool sdl_video_ = false;
    bool closing_ = false;
    bool was_small_ = false;
    bool inited_ = false;
    uint64_t steps_ = 0;
    uint64_t frames_drawn_ = 0;
    uint64_t start_counter_ = 0;
    uint64_t last_counter_ = 0;
    double accumulator_ = 0.0;
    double first_frame_ms_ = -1.0;
    Vec2i window_size_{ViewScaler::kBaseWidth, ViewScaler::kBaseHeight};  // in pixels of the drawable
    struct sigaction old_term_ {}, old_int_ {};
};

}  // namespace eng
