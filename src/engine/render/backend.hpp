#pragma once
// What draws a frame's commands into pixels. The Renderer collects, culls,
// sorts and keeps the chunks of cached nodes; a back-end only plays what it
// is handed:
//
//   begin_frame(clear)   the frame target, cleared
//   play(cmd, view, ..)  one command (already culled) under a view transform
//   begin_lights(amb) .. the light target: filled with the ambient colour,
//   end_lights()         lights played into it, then multiplied over the frame
//   draw_chunk / blit_chunk  the pixels of one cached chunk, made and shown
//   end_frame(clear)     the view scaled into the output, present() shows it
//   read_pixels(out)     the last frame at output size
//
// Colours above 1 are drawn as extra additive bands (band()), at most
// kMaxOverbright of them; each back-end keeps that rule so all draw alike.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw_list.hpp"
#include "engine/math.hpp"
#include "engine/view_scaler.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

// Counts of one frame (or of the chunks warmed between frames).
struct RenderStats {
    int items = 0;
    int commands = 0;
    int geometry_calls = 0;
    int copy_calls = 0;
    int cache_rebuilds = 0;  // cached nodes with a chunk (re)built this frame
    int chunk_builds = 0;    // chunks drawn anew this frame
    int chunks_kept = 0;     // chunks holding pixels after the frame
};

// The pixels of one chunk, owned by the back-end that drew them.
class ChunkPixels {
public:
    virtual ~ChunkPixels() = default;
};

// The commands a chunk is drawn from: all of `cmds`, or those `pick` names.
struct ChunkCommands {
    const std::vector<DrawCommand>& cmds;
    const std::vector<uint32_t>* pick = nullptr;
    size_t size() const { return pick ? pick->size() : cmds.size(); }
    const DrawCommand& operator[](size_t k) const { return cmds[pick ? (*pick)[k] : k]; }
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // False for the back-end that draws nothing: nothing is collected for it.
    virtual bool draws() const = 0;
    // True when frames are drawn by the engine's CPU rasteriser.
    virtual bool is_soft() const { return false; }
    // The SDL renderer behind it, if any (the window's output size).
    virtual SDL_Renderer* sdl() const { return nullptr; }
    // A window's size in pixels now, which the output follows; false for
    // outputs that change size only when told.
    virtual bool window_pixels(Vec2i& /*out*/) const { return false; }

    // The output becomes `scaler`'s window size. `remakes` says beforehand
    // whether that drops every chunk drawn so far (the Renderer frees its
    // chunks first); resize() false: no output any more.
    virtual bool remakes(Vec2i /*window*/) const { return false; }
    virtual bool resize(const ViewScaler& scaler) = 0;

    virtual void begin_frame(Color /*clear*/) {}
    // Pixels of the target drawn to now (culling).
    virtual Vec2 target_size() const = 0;
    virtual void play(const DrawCommand& c, const Transform2D& view, const Color& extra) = 0;
    // Whether the frame can be multiplied by a light target.
    virtual bool has_lights() const { return false; }
    virtual void begin_lights(Color /*ambient*/) {}
    virtual void end_lights() {}
    // Draws a chunk anew into `px` (made here when null) from commands mapped
    // by `to_chunk`; false when it can hold no pixels.
    virtual bool draw_chunk(std::unique_ptr<ChunkPixels>& /*px*/, int /*size*/, const ChunkCommands& /*cmds*/,
                            const Transform2D& /*to_chunk*/) {
        return false;
    }
    // One band of a chunk shown: `local` (its rectangle in the node's space) by `m`.
    virtual void blit_chunk(const ChunkPixels& /*px*/, Rect2 /*local*/, const Transform2D& /*m*/, Color /*col*/,
                            BlendMode /*blend*/) {}
    virtual void end_frame(Color /*clear*/) {}
    virtual void present() {}

    // A window's back buffer is gone once presented: the frame is drawn again
    // before it is read.
    virtual bool redraws_to_read() const { return false; }
    // The last frame into `out` (window size, 0xAARRGGBB; `clear` around the
    // view); false on failure.
    virtual bool read_pixels(uint32_t* /*out*/, Vec2i /*size*/, Color /*clear*/) { return false; }
};

// Colour bands and screen bounds, the same for every back-end.
constexpr int kMaxOverbright = 3;  // extra additive passes at most

inline uint8_t to_byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
inline float max_rgb(Color c) { return std::max(c.r, std::max(c.g, c.b)); }
// The part of a colour above `k` (0 for the base pass), capped to one unit.
inline Color band(Color c, int k) {
    auto f = [k](float v) { return std::clamp(v - float(k), 0.0f, 1.0f); };
    return {f(c.r), f(c.g), f(c.b), std::clamp(c.a, 0.0f, 1.0f)};
}

// These run for every node and command: inline, so the loops keep them.

// Extra additive passes for a colour whose brightest channel is `over`.
inline int overbright_passes(float over) {
    return over > 1.0f ? std::min(kMaxOverbright, int(std::ceil(over)) - 1) : 0;
}

// The extra passes of a command's vertices under `extra`.
inline int vertex_passes(const DrawCommand& c, const Color& extra) {
    float over = 0.0f;
    for (const auto& v : c.verts) over = std::max(over, max_rgb(v.color * extra));
    return overbright_passes(over);
}

inline Rect2 command_bounds(const DrawCommand& c) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    auto add = [&](Vec2 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    };
    if (c.kind == DrawCommand::Kind::Texture) {
        Rect2 d = c.dest;
        add(c.xform.xform(d.position));
        add(c.xform.xform({d.end().x, d.position.y}));
        add(c.xform.xform(d.end()));
        add(c.xform.xform({d.position.x, d.end().y}));
    } else {
        for (const auto& v : c.verts) add(v.pos);
        if (c.kind == DrawCommand::Kind::Text) add(c.xform.origin);
    }
    if (x1 < x0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The axis-aligned rectangle around `r` under `m`.
inline Rect2 transformed(const Transform2D& m, Rect2 r) {
    Vec2 p[4] = {m.xform(r.position), m.xform({r.end().x, r.position.y}), m.xform(r.end()),
                 m.xform({r.position.x, r.end().y})};
    double x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    double y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

// Whether a view-space rectangle touches [-margin, size + margin].
inline bool meets_view(Rect2 b, Vec2 size, double margin) {
    return b.end().x >= -margin && b.end().y >= -margin && b.position.x <= size.x + margin &&
           b.position.y <= size.y + margin;
}

// Whether a command under `view` meets a target of `size` pixels.
inline bool on_screen(const DrawCommand& c, const Transform2D& view, Vec2 size) {
    if (c.kind == DrawCommand::Kind::Text) return true;  // size known only once laid out
    return meets_view(transformed(view, command_bounds(c)), size, 0.0);
}

// The view fills the output 1:1: drawn straight into it, no copy after.
inline bool fills_output(const ViewScaler& s) {
    return s.scale() == 1 && s.viewport().position == Vec2i{0, 0} && s.view_size() == s.window_size();
}

// SDL plumbing the back-ends share.
// A renderer for a window: accelerated, else software, else any.
SDL_Renderer* open_window_renderer(SDL_Window* window);
// A window-sized 32-bit ARGB surface (offscreen output).
SDL_Surface* make_frame_surface(Vec2i size);
// Whether an output surface has another size than the window (and so must
// be made anew).
bool surface_differs(const SDL_Surface* s, Vec2i window);
// Copies a surface's pixels into `out` (its size, 0xAARRGGBB).
void copy_surface(SDL_Surface* s, uint32_t* out);
// The output size of a window's renderer (false for none or offscreen).
bool window_output_size(SDL_Renderer* r, bool offscreen, Vec2i& out);
// Fills the target of an SDL renderer with an opaque colour.
void sdl_clear(SDL_Renderer* r, Color c);

}  // namespace eng
