/*
 * Runs the program from command line to exit: it reads the options, brings up SDL with or without
 * a window, steps the scene tree by a fixed time and writes screenshots. The options go into App,
 * init() sets up the services, open_first_scene() picks a scene, and run() calls frame() until a
 * limit, a closed window, a signal or the tree ends it. headless_ decides the clock, the kind of
 * renderer and the pacing, and it can still turn true during init() when no display or window can
 * be had. steps_ counts simulated steps, and both the frame limit and screenshot numbers rest on
 * it. shutdown() undoes init() in a fixed order and also runs from the destructor.
 */
#include "engine/app.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "engine/audio.hpp"
#include "engine/files.hpp"
#include "engine/font.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/texture_cache.hpp"
#include "engine/view_scaler.hpp"

namespace eng {

namespace {

bool env_is(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

// Takes the whole string or nothing, and leaves `out` alone on failure: "12" gives 12, "12x" stops
// at the x and is refused.
bool parse_long(const std::string& s, long& out) {
    // strtol would read an empty string as 0 without an error.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

bool parse_size(const std::string& s, int& w, int& h) {
    // Splits at the first x: "640x360" gives 640 and 360, while "1x2x3" leaves "2x3" for the
    // height, which parse_long refuses.
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    long a = 0, b = 0;
    if (!parse_long(s.substr(0, x), a) || !parse_long(s.substr(x + 1), b)) return false;
    // The bounds also make the casts to int exact. w and h are written only once both numbers have
    // passed.
    if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = int(a);
    h = int(b);
    return true;
}

// A SIGTERM or SIGINT: the run ends at the next frame as a closed window
// ends it, whatever SDL's event queue holds.
volatile std::sig_atomic_t quit_signal = 0;
// Only stores the number, as little else is allowed inside a signal handler; quit_signalled() does
// the logging later, from the frame loop.
extern "C" void on_quit_signal(int sig) { quit_signal = sig; }

// SDL says only "x11 not available": say what the environment shows.
std::string x11_hint() {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) return "DISPLAY is not set";
    std::string disp = d;
    // Only a name starting with ':' is looked up as a local socket; others are just reported.
    if (disp[0] != ':') return "DISPLAY is '" + disp + "'";
    // Drops the colon and any screen number: for ":0.1" the dot is at 2, so one character is kept,
    // "0", and the path ends in X0.
    std::string num = disp.substr(1, disp.find('.') == std::string::npos ? std::string::npos : disp.find('.') - 1);
    std::string path = "/tmp/.X11-unix/X" + num;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "DISPLAY is '" + disp + "'";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    const bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    // Kept before close(), which may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (answers) return "an X server listens on DISPLAY '" + disp + "' but refused the connection";
    return "no X server on DISPLAY '" + disp + "': " + path + ": " + std::strerror(err);
}

// Why each video driver that shows a window could not start. Called with
// the video subsystem shut.
std::string video_failures() {
    std::string out;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string d = SDL_GetVideoDriver(i);
        // These two show nothing, so whether they start says nothing about a missing window.
        if (d == "offscreen" || d == "dummy") continue;
        // Cleared so that the text read below comes from this driver's attempt and not from the
        // one before.
        SDL_ClearError();
        // Starts one driver by name. One that works is shut again at once, since only the reasons
        // for failure are collected.
        if (SDL_VideoInit(d.c_str()) == 0) {
            SDL_VideoQuit();
            continue;
        }
        // Copied at once, because SDL's message buffer is reused by later errors.
        std::string why = SDL_GetError();
        if (d == "x11") why += " (" + x11_hint() + ")";
        if (d == "wayland" && !std::getenv("XDG_RUNTIME_DIR")) why += " (XDG_RUNTIME_DIR is not set)";
        out += (out.empty() ? "" : "; ") + d + ": " + why;
    }
    return out.empty() ? "no video driver that shows a window" : out;
}

}  // namespace

std::string app_usage() {
    return "usage: cling [--headless] [--window] [--frames N] [--screenshot FILE.png [--every K]]\n"
           "             [--scene NAME] [--window-size WxH] [--software]\n";
}

// Fills `out` as it goes, so after a false return it may hold the options read so far; `error`
// then says why.
bool parse_app_args(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    std::vector<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A second value would silently win over the first: say so instead.
        if (a.starts_with("--") && std::find(seen.begin(), seen.end(), a) != seen.end()) {
            error = a + " is given twice";
            return false;
        }
        seen.push_back(a);
        // Takes the next argument and moves i past it, so a value is never itself checked as an
        // option: "--scene --window" asks for a scene called "--window".
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--window") {
            out.window_demanded = true;
        } else if (a == "--software") {
            out.software = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return false;
            // 0 is allowed: frame() then ends before the first step, and a screenshot shows the
            // scene as it was opened. A negative number is refused here because inside App it
            // means no limit.
            if (!parse_long(v, n) || n < 0) {
                error = "--frames wants a whole number of steps, not '" + v + "'";
                return false;
            }
            out.frames = n;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--screenshot wants a file name";
                return false;
            }
            // Screenshots are written as PNG; another extension would name a file that is not what it says.
            std::string ext = v.size() >= 4 ? v.substr(v.size() - 4) : "";
            // Compared in lower case, so "A.PNG" passes. The cast is needed because tolower is
            // undefined for negative char values.
            for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".png") {
                error = "--screenshot writes PNG files only: give a name ending in .png, not '" + v + "'";
                return false;
            }
            // Found now, not after every frame has run.
            const std::string parent = std::filesystem::path(v).parent_path().string();
            // A bare file name has no parent path and goes into the working folder.
            const std::string folder = parent.empty() ? std::string(".") : parent;
            if (::access(folder.c_str(), W_OK) != 0) {
                error = "--screenshot cannot write into '" + folder + "': " + std::strerror(errno);
                return false;
            }
            out.screenshot = v;
        } else if (a == "--every") {
            long n = 0;
            if (!value(v)) return false;
            // At least 1, because frame() and save_series_shot() divide by it once it is above 0.
            if (!parse_long(v, n) || n < 1) {
                error = "--every wants a whole number of steps of 1 or more, not '" + v + "'";
                return false;
            }
            out.every = n;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--scene wants a scene name";
                return false;
            }
            out.scene = v;
        } else if (a == "--window-size") {
            if (!value(v)) return false;
            if (!parse_size(v, out.window_w, out.window_h)) {
                error = "--window-size wants WxH in pixels, not '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Checked after the loop, so the order of the options does not matter.
    if (out.headless && out.window_demanded) {
        error = "--headless and --window exclude each other";
        return false;
    }
    if (out.every > 0 && out.screenshot.empty()) {
        error = "--every numbers a series of screenshots: give --screenshot FILE.png too";
        return false;
    }
    return true;
}

// "shot.png" at step 120 gives "shot-000120.png". Zeros pad the number to six digits so the names
// sort by step; longer numbers are written in full.
std::string numbered_screenshot(const std::string& path, uint64_t step) {
    char n[24];
    std::snprintf(n, sizeof n, "-%06llu", static_cast<unsigned long long>(step));
    // Takes the last four characters as the extension, which holds because parse_app_args lets
    // only names ending in .png through.
    const size_t dot = path.size() >= 4 ? path.size() - 4 : path.size();
    return path.substr(0, dot) + n + path.substr(dot);
}

// Both sides grow by the same whole factor, so the window keeps the shape of the base view.
Vec2i default_window_size(int desktop_w, int desktop_h) {
    int s = ViewScaler::scale_for(desktop_w, desktop_h);
    return {ViewScaler::kBaseWidth * s, ViewScaler::kBaseHeight * s};
}

App::App(AppOptions options) : opts_(std::move(options)), tree_(std::make_unique<SceneTree>()) {
    // Taken at construction, so first_frame_ms_ includes the time init() and the first scene need.
    // The counter can be read before SDL_Init.
    start_counter_ = SDL_GetPerformanceCounter();
}

App::~App() { shutdown(); }

// Turning it on saves the previous handlers and turning it off puts them back, so off must follow
// an on. shutdown() keeps to this through inited_, which init() sets just before turning it on.
void App::catch_quit_signals(bool on) {
    struct sigaction sa {};
    if (on) {
        // Forgets a signal from before, which would otherwise end the new run at its first frame.
        quit_signal = 0;
        sa.sa_handler = on_quit_signal;
        sigemptyset(&sa.sa_mask);
        // System calls cut short by the signal are resumed where the system allows it, so other
        // code does not see them fail.
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &sa, &old_term_);
        ::sigaction(SIGINT, &sa, &old_int_);
    } else {
        ::sigaction(SIGTERM, &old_term_, nullptr);
        ::sigaction(SIGINT, &old_int_, nullptr);
    }
}

bool App::quit_signalled() {
    if (quit_signal == 0) return false;
    // closing_ is set just below, so the line is logged once, and not at all when the window was
    // already closing. quit_signal stays set, so later calls keep returning true.
    if (!closing_)
        log_line(std::string("--- ") + (quit_signal == SIGINT ? "SIGINT" : "SIGTERM") + " after step " +
                 std::to_string(steps_) + ": quitting as a closed window does ---");
    closing_ = true;
    return true;
}

void App::shutdown() {
    // Makes a second call do nothing, such as the destructor's after an explicit shutdown.
    if (!inited_) return;
    inited_ = false;
    catch_quit_signals(false);
    // The tree goes first: its nodes may still hold voices and textures.
    tree_.reset();
    // Before the window, since a window renderer draws into it.
    renderer_.reset();
    Audio::get().close();
    textures().clear();
    FontLibrary::get().shutdown();
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // Input outlives the App, so it must let go of the tree and of the mapping set by
    // update_view_mapping().
    Input::get().set_tree(nullptr);
    Input::get().set_window_to_view({});
    SDL_Quit();
}

bool App::init() {
    if (inited_) return true;
    // --window outranks the environment variable; --headless needs no variable.
    headless_ = opts_.headless || (!opts_.window_demanded && env_is("CLING_HEADLESS", "1"));
    // Hints are set before SDL_Init, as some of them are read while SDL starts.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // whole-multiple scaling stays sharp
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // ours, below, also serve headless runs

    // Without a display or a window: stop when a window was asked for, or
    // when nothing would end an unseen run (no --frames); else go on headless.
    auto go_on_without = [this](const std::string& what) {
        // Returns true when the run may go on unseen. Each caller then sets headless_ itself, so
        // the steps after it take the headless path.
        if (opts_.window_demanded) {
            log_error("--- " + what + " (a window was asked for; stopping) ---");
            return false;
        }
        if (opts_.frames < 0) {
            log_error("--- " + what + " (no window and no --frames: stopping; --headless runs without one) ---");
            return false;
        }
        log_error("--- " + what + " (running without a window) ---");
        return true;
    };

    if (!headless_) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            // video_failures() starts the drivers one by one and needs the video subsystem shut.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (!go_on_without("NO DISPLAY: " + video_failures())) {
                SDL_Quit();
                return false;
            }
            headless_ = true;
        } else {
            sdl_video_ = true;
            // With no display SDL falls back to drivers that show nothing.
            const char* drv = SDL_GetCurrentVideoDriver();
            std::string d = drv ? drv : "";
            // SDL counts these as a success, so without this test the run would go on with a
            // window nobody can see.
            if (d == "offscreen" || d == "dummy") {
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                sdl_video_ = false;
                if (!go_on_without("NO DISPLAY: only the '" + d + "' video driver; " + video_failures())) {
                    SDL_Quit();
                    return false;
                }
                headless_ = true;
            }
        }
    }
    // Not an else: headless_ may have been set just above. Failing to start events is only logged,
    // and the run goes on.
    if (headless_) {
        // No window: silent audio, simulated clock.
        ::setenv("CLING_HEADLESS", "1", 1);
        if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
            log_error(std::string("--- SDL EVENTS UNAVAILABLE: ") + SDL_GetError() + " ---");
    }
    // Set before the window is made, so when a later step returns false shutdown() still cleans up
    // what was started.
    inited_ = true;
    catch_quit_signals(true);

    if (!headless_) {
        Vec2i size{opts_.window_w, opts_.window_h};
        if (size.x <= 0 || size.y <= 0) {
            // Starts as the base size, which stays if SDL can tell neither the usable area nor the
            // whole display.
            SDL_Rect usable{0, 0, ViewScaler::kBaseWidth, ViewScaler::kBaseHeight};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
            // Leave room for the title bar.
            int dw = usable.w, dh = usable.h - 40;
            size = default_window_size(dw, dh);
            if (dw < ViewScaler::kBaseWidth || dh < ViewScaler::kBaseHeight) {
                // On a desktop smaller than the base view the window is cut to what fits, each
                // side at least 1.
                size = {std::min(size.x, std::max(1, dw)), std::min(size.y, std::max(1, dh))};
            }
        }
        window_ = SDL_CreateWindow("Cling", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
        if (!window_) {
            if (!go_on_without(std::string("NO WINDOW: ") + SDL_GetError())) return false;
            headless_ = true;
            ::setenv("CLING_HEADLESS", "1", 1);
        } else {
            SDL_SetWindowMinimumSize(window_, 1, 1);
            renderer_ = Renderer::create_window(window_, opts_.software);
            // Without --window the run goes on with its window but draws nothing, as draw() skips
            // a null renderer.
            if (renderer_->is_null() && opts_.window_demanded) {
                log_error("--- NO RENDERER FOR THE WINDOW (a window was asked for; stopping) ---");
                return false;
            }
        }
    }
    if (headless_) {
        Vec2i size{opts_.window_w > 0 ? opts_.window_w : ViewScaler::kBaseWidth,
                   opts_.window_h > 0 ? opts_.window_h : ViewScaler::kBaseHeight};
        // Pixels only when someone will look at them.
        renderer_ = opts_.screenshot.empty() ? Renderer::create_null() : Renderer::create_headless(size.x, size.y);
        window_size_ = size;
    }
    // Has to come after the last place that can change headless_.
    tree_->set_simulated_clock(headless_);

    // Folders and the services that read from them.
    std::string assets = files::assets_dir();
    // The roots are set before audio opens and before any scene loads, so the first lookup already
    // has a folder.
    textures().set_assets_root(assets);
    FontLibrary::get().set_assets_root(assets);
    Audio::get().set_assets_root(assets);
    (void)files::user_dir();  // an unusable data folder is reported now, once

    Audio::get().open();
    Audio::get().attach(*tree_);

    Input& in = Input::get();
    in.set_tree(tree_.get());
    // Needs the window and renderer made above, and gives Input its first mapping.
    update_view_mapping();

    // Taken last, so the time spent in init() does not count as elapsed in the first frame.
    // Open-ended headless runs measure their pace from it.
    last_counter_ = SDL_GetPerformanceCounter();
    return true;
}

// Keeps two sizes apart: points, in which SDL reports the mouse, and pixels, in which the renderer
// draws. On a high-density display 640x360 points may be 1280x720 pixels; the ratio is then 2, and
// a mouse at (100, 50) becomes (200, 100) before it is mapped to the view.
void App::update_view_mapping() {
    Vec2i points = window_size_;
    Vec2i pixels = window_size_;
    if (window_) {
        SDL_GetWindowSize(window_, &points.x, &points.y);
        pixels = points;
        if (renderer_ && renderer_->sdl()) SDL_GetRendererOutputSize(renderer_->sdl(), &pixels.x, &pixels.y);
    }
    // At least 1, as the ratio below divides by points.
    points = {std::max(1, points.x), std::max(1, points.y)};
    pixels = {std::max(1, pixels.x), std::max(1, pixels.y)};
    window_size_ = pixels;
    view_scaler().set_window_size(pixels.x, pixels.y);
    if (renderer_ && !renderer_->is_null() && renderer_->scaler().window_size() != pixels)
        renderer_->set_window_size(pixels.x, pixels.y);
    // A copy, which the lambda captures together with the ratio. The mapping therefore does not
    // follow later changes, and this method must run again whenever the size changes.
    const ViewScaler sc = view_scaler();
    const Vec2 ratio{double(pixels.x) / points.x, double(pixels.y) / points.y};
    Input& in = Input::get();
    in.set_window_size(points.to_vec2());
    in.set_window_to_view([sc, ratio](Vec2 p) { return sc.window_to_view(p * ratio); });
    bool small = sc.smaller_than_base();
    // Logged when the window becomes too small, not at each resize while it stays so.
    if (small && !was_small_)
        log_error("--- WINDOW SMALLER THAN THE VIEW (" + std::to_string(pixels.x) + "x" + std::to_string(pixels.y) +
                  " < " + std::to_string(ViewScaler::kBaseWidth) + "x" + std::to_string(ViewScaler::kBaseHeight) +
                  "): the view is scaled down to fit ---");
    was_small_ = small;
}

bool App::open_first_scene(const std::vector<std::string>& fallbacks) {
    std::vector<std::string> order;
    if (!opts_.scene.empty()) order.push_back(opts_.scene);
    order.insert(order.end(), fallbacks.begin(), fallbacks.end());
    for (const auto& name : order) {
        // The first registered name decides: if change_scene fails for it, false is returned and
        // later names are not tried. Unregistered fallbacks are passed over silently; only the
        // scene asked for by option is reported.
        if (SceneRegistry::get().has(name)) return tree_->change_scene(name);
        if (name == opts_.scene) log_error("--- SCENE NOT FOUND: " + name + " (opening the default scene) ---");
    }
    log_error("--- NO SCENE TO OPEN ---");
    return false;
}

void App::poll_events() {
    SDL_Event e;
    // Empties the queue before stepping, so the steps of this frame see all input that has
    // arrived.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closing_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    update_view_mapping();
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    Input::get().reset_state();  // no key stays held behind our back
                break;
            default:
                Input::get().handle_sdl_event(e);
                break;
        }
    }
}

void App::draw() {
    // Returns before counting, so frames_drawn_ stays 0 with a null renderer.
    if (!renderer_ || renderer_->is_null()) return;
    renderer_->render(*tree_);
    ++frames_drawn_;
    if (first_frame_ms_ < 0.0)
        first_frame_ms_ = double(SDL_GetPerformanceCounter() - start_counter_) * 1000.0 /
                          double(SDL_GetPerformanceFrequency());
}

// One round of the main loop; false means the run is over. A headless round makes exactly one
// step, a windowed round as many as the elapsed time asks for, possibly none.
bool App::frame() {
    if (!inited_ || closing_ || quit_signalled() || tree_->quit_requested()) return false;
    auto limit_reached = [&] { return opts_.frames >= 0 && steps_ >= uint64_t(opts_.frames); };
    if (limit_reached()) return false;
    poll_events();
    // Asked again because the events just handled may have closed the window or made the tree
    // quit.
    if (closing_ || quit_signalled() || tree_->quit_requested()) return false;

    if (headless_) {
        if (before_step) before_step();
        tree_->step(kStep);
        ++steps_;
        // Offscreen pixels are drawn for the last frame only (the screenshot),
        // and for every step of a numbered series.
        if (!opts_.screenshot.empty() && limit_reached()) draw();
        // Comes after the draw above, so at the limit save_series_shot() can use the picture
        // already drawn.
        if (opts_.every > 0 && steps_ % uint64_t(opts_.every) == 0) save_series_shot();
        if (opts_.frames < 0) {
            // Open-ended headless runs keep real-time pace.
            double real = double(SDL_GetPerformanceCounter() - last_counter_) / double(SDL_GetPerformanceFrequency());
            // How far simulated time runs ahead of the clock: with steps of 1/60 s, 600 steps are
            // 10 s, and at 9.9 s real time the loop sleeps 100 ms. Leads of 2 ms or less are left
            // to add up.
            double ahead = double(steps_) * kStep - real;
            if (ahead > 0.002) SDL_Delay(Uint32(ahead * 1000.0));
        }
        return !limit_reached() && !tree_->quit_requested();
    }

    uint64_t now = SDL_GetPerformanceCounter();
    double elapsed = double(now - last_counter_) / double(SDL_GetPerformanceFrequency());
    last_counter_ = now;
    // Counts at most a quarter of a second, so a long stall is not played back as a burst of
    // steps.
    accumulator_ += std::min(elapsed, 0.25);
    if (steps_ == 0) accumulator_ = std::max(accumulator_, kStep);  // the first frame draws at once
    int n = 0;
    // With steps of 1/60 s and 0.04 s saved up, two steps run and about 0.0067 s stays for the
    // next frame. The quit conditions are tested before each step because a step can itself ask to
    // quit.
    while (accumulator_ >= kStep && n < kMaxCatchUpSteps && !limit_reached() && !tree_->quit_requested() &&
           !quit_signalled()) {
        if (before_step) before_step();
        tree_->step(kStep);
        ++steps_;
        ++n;
        accumulator_ -= kStep;
    }
    // Keeps at most one step of backlog, so the next frame does not start with the whole debt.
    if (n == kMaxCatchUpSteps) accumulator_ = std::min(accumulator_, kStep);  // too slow: drop, do not spiral
    if (n > 0) {
        draw();
        // A window steps several times a frame when it lags: the series keeps
        // one picture for each multiple of K it passed.
        if (opts_.every > 0 && steps_ / uint64_t(opts_.every) != (steps_ - uint64_t(n)) / uint64_t(opts_.every))
            save_series_shot();
    } else {
        // Nothing was due: sleep until the next step is, at least 1 ms so the loop does not spin.
        double wait = (kStep - accumulator_) * 1000.0;
        SDL_Delay(Uint32(std::max(1.0, wait)));
    }
    return !limit_reached() && !tree_->quit_requested() && !closing_;
}

int App::run() {
    if (!inited_ && !init()) return 1;
    while (frame()) {
    }
    // A closed window, a signal or the frame limit gives 0; only a quit asked for by the tree
    // brings its own code. A failed init() gives 1, and a failed final screenshot gives 3 unless
    // the tree's code is already nonzero.
    int code = tree_->quit_requested() ? tree_->exit_code() : 0;
    if (!opts_.screenshot.empty() && !save_screenshot(opts_.screenshot) && code == 0) code = 3;
    return code;
}

void App::save_series_shot() {
    // Rounds down to the multiple passed: 12 steps with K 10 are saved as number 10.
    const uint64_t at = steps_ - steps_ % uint64_t(opts_.every);
    const std::string path = numbered_screenshot(opts_.screenshot, at);
    if (renderer_ && renderer_->mode() == Renderer::Mode::Headless) {
        // At the limit frame() has just drawn this step. A failed picture in a series is logged
        // and does not change the exit code.
        if (!limit_reached_now()) draw();
        if (!renderer_->screenshot(path)) log_error("--- SCREENSHOT FAILED: " + path + " ---");
        return;
    }
    if (!save_screenshot(path)) log_error("--- SCREENSHOT FAILED: " + path + " ---");
}

bool App::save_screenshot(const std::string& path) {
    // After shutdown() the tree is gone and there is nothing to draw.
    if (!inited_) return false;
    if (renderer_ && renderer_->mode() == Renderer::Mode::Window) {
        // A run of 0 frames has drawn nothing yet, so there would be no picture to read.
        if (frames_drawn_ == 0) draw();
        if (renderer_->screenshot(path)) return true;
        log_error("--- SCREENSHOT: the window could not be read, drawing offscreen ---");
    } else if (renderer_ && renderer_->mode() == Renderer::Mode::Headless) {
        // Draws again unless frame() already drew this step at the limit. A run that quit early,
        // or has no limit, would otherwise save an old picture or none.
        if (frames_drawn_ == 0 || !(opts_.frames >= 0 && steps_ == uint64_t(opts_.frames))) draw();
        return renderer_->screenshot(path);
    }
    // Reached with a null renderer or a window that could not be read: the tree is drawn once more
    // into a temporary target of the window's pixel size.
    auto off = Renderer::create_headless(window_size_.x, window_size_.y);
    off->render(*tree_);
    return off->screenshot(path);
}

}  // namespace eng
