#pragma once
// Draws a scene tree: through SDL_Renderer, or the engine's CPU rasteriser.
//
// A frame: every visible Node2D whose extent meets the view fills a DrawList (its global
// transform and inherited modulate x self_modulate applied); the lists are
// sorted by canvas layer, then global z, then tree order, and played back
// by the back-end: triangles, textured quads (flips, any rotation), lines
// as quads. Blend modes BLEND / ADD / MOD only.
// Colour components above 1 are drawn as extra additive passes.
//
// The world (layer 0) is seen through the current Camera2D. When a visible
// CanvasModulate is in the world, the world is multiplied by a light target
// filled with its colour plus every enabled Light2D (added). World nodes no
// light can touch (light_mask / z range) are drawn after that pass, darkened
// by the ambient colour alone. CanvasLayers draw in view space.
//
// Tile maps (and nodes that implement CachedDraw) are drawn into 512 px
// chunk targets, built lazily: the chunks the view shows are built when
// first seen, those in a margin around it a few a frame ahead of need, and
// chunks far from the view are dropped once more than kChunkBudget are
// kept. A tile map's chunk is rebuilt only when its own cells change
// (TileMap::region_version) or the tile set does. A node's material acts
// when the chunks are shown (tint, alpha, dissolve, blend, flash, rim), so
// parameters that change every frame cost no rebuild; only a material with
// a registered shader, which may rewrite the commands, is baked into the
// chunks (and rebuilds them when it changes).
//
// Modes: Window (an SDL_Window: SDL_Renderer drawing, or the CPU
// rasteriser uploaded once a frame), Headless (the CPU rasteriser into a
// window-sized surface, or SDL's software renderer on it; frames can be read
// back or saved as PNG) and Null (draws nothing: game-logic tests pay no
// pixels). Each draws through a back-end of its own (engine/render/): the
// renderer collects and keeps the chunks, the back-end makes the pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.hpp"
#include "engine/math.hpp"
#include "engine/render/backend.hpp"
#include "engine/view_scaler.hpp"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

class SceneTree;
class Node;
class Node2D;

// A node whose drawing rarely changes. draw() must emit the same commands
// while draw_version() stays the same; draw_bounds() is the local rectangle
// they cover.
class CachedDraw {
public:
    virtual ~CachedDraw() = default;
    virtual uint64_t draw_version() const = 0;
    virtual Rect2 draw_bounds() const = 0;
};

// The colour behind everything (a level's background).
void set_clear_color(Color c);
Color get_clear_color();

// Named shaders: C++ that rewrites the commands a node with that material
// emitted (tints, flashes, extra passes). Every material also gets the
// standard parameters, read after its shader:
//   "tint"     Color   multiplies every colour
//   "alpha"    double  multiplies alpha
//   "dissolve" double  0..1, fades the node out (alpha x (1 - dissolve))
//   "flash"    Color   an additive pass of the node's shapes in this colour
//                      (its alpha is the strength)
//   "rim"      double  an additive pass of strength rim in "rim_color"
//                      (white when absent)
using ShaderFn = std::function<void(const Material& m, std::vector<DrawCommand>& cmds)>;
// How far (in world pixels) a shader may move what it is given, so nodes
// wearing it can still be left out when off screen. Without one, they are
// always drawn.
using ShaderReachFn = std::function<double(const Material& m)>;
void register_shader(const std::string& name, ShaderFn fn, ShaderReachFn reach = {});
bool has_shader(const std::string& name);
// Applies a material (its shader, then the standard parameters) to commands.
void apply_material(const Material& m, std::vector<DrawCommand>& cmds);

// One collected node's commands, ready to sort and play.
struct DrawItem {
    int layer = 0;
    int z = 0;
    uint32_t order = 0;  // tree order
    bool lit = true;     // multiplied by lights (world items only)
    int view_index = -1; // -1 = the world (camera); else CollectedFrame::layers
    const Node2D* node = nullptr;
    uint32_t first = 0, count = 0;  // into CollectedFrame::commands
    // Cached nodes (tile maps): drawn from chunk textures; no commands.
    bool cached = false;
    uint64_t cache_version = 0;
    Transform2D cached_xform;  // the node's global transform
    Color cached_modulate;
};

struct LightItem {
    uint32_t first = 0, count = 0;
};

struct LayerInfo {
    int layer = 0;
    Transform2D view;  // layer space -> view pixels
};

// What a frame draws, sorted. Built without pixels (tests read it).
struct CollectedFrame {
    Vec2 view_size;
    Transform2D world_view;  // world -> view pixels (the camera)
    bool darkness = false;
    Color ambient;
    std::vector<DrawCommand> commands;
    std::vector<DrawItem> items;  // sorted
    std::vector<DrawCommand> light_commands;  // in world space
    std::vector<LayerInfo> layers;  // one per visible CanvasLayer, in tree order
    void clear();
};

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
    Color color_at(int x, int y) const;
    bool empty() const { return pixels.empty(); }
};

class Renderer {
public:
    enum class Mode { Null, Headless, Window };

    // A renderer for a window: SDL_Renderer drawing (accelerated), or with
    // `software` the engine's CPU rasteriser, uploaded once a frame.
    static std::unique_ptr<Renderer> create_window(SDL_Window* window, bool software = false);
    // Offscreen drawing into a window-sized surface with the CPU rasteriser;
    // the view is window / scale as the view scaler says. `sdl_software`
    // draws through SDL's own software renderer instead (slower; kept so
    // both paths can be checked against each other).
    static std::unique_ptr<Renderer> create_headless(int window_w = ViewScaler::kBaseWidth,
                                                     int window_h = ViewScaler::kBaseHeight,
                                                     bool sdl_software = false);
    static std::unique_ptr<Renderer> create_null();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Mode mode() const { return mode_; }
    // True when frames are drawn by the CPU rasteriser.
    bool is_soft() const { return backend_->is_soft(); }
    bool is_null() const { return mode_ == Mode::Null; }
    SDL_Renderer* sdl() const { return backend_->sdl(); }
    const ViewScaler& scaler() const { return scaler_; }
    // The window (or offscreen surface) changed size.
    void set_window_size(int w, int h);

    // Collects, draws and presents one frame. Null mode does nothing.
    void render(const SceneTree& tree);
    // Collects without drawing (any mode).
    void collect(const SceneTree& tree, CollectedFrame& out) const;
    const CollectedFrame& last_frame() const { return frame_; }

    // The last drawn frame at window size; empty in Null mode.
    Image read_pixels() const;
    // Writes the last frame as PNG; false (with a console line) on failure.
    bool screenshot(const std::string& path) const;

    using Stats = RenderStats;
    const Stats& stats() const { return stats_; }

    // Tile-map chunks kept per cached node, in pixels per side.
    static constexpr int kChunkSize = 512;
    // Chunks (1 MiB each) kept over all cached nodes before the farthest
    // from the view are dropped; the chunks in view are always kept.
    static constexpr int kChunkBudget = 40;
    // View pixels around the view whose chunks are built ahead of need, at
    // most kPrefetchPerFrame a frame.
    static constexpr double kChunkMargin = 256.0;
    static constexpr int kPrefetchPerFrame = 2;
    // View pixels around the view within which nodes still draw: their
    // extents are exact, the margin only absorbs rounding.
    static constexpr double kCullMargin = 16.0;

    // The renderer that draws the running game: the last one made with
    // pixels (null when there is none).
    static Renderer* active();
    // Builds one missing or outdated chunk of a cached node (a tile map)
    // within `radius` pixels of the global point `at`, the nearest first,
    // so a loading screen can warm a level's start one chunk a step. False
    // when every chunk there is ready, the node draws nothing cached, or no
    // more chunks may be kept.
    bool warm_chunk(const Node2D& node, Vec2 at, double radius);

private:
    Renderer();
    void draw_frame();
    void play(const DrawCommand& c, const Transform2D& view, const Color& extra = {1, 1, 1, 1});
    void play_cached(const DrawItem& it, const Transform2D& view);
    void draw_light_pass(const Transform2D& view);
    void drop_chunks();

    Mode mode_ = Mode::Null;
    std::unique_ptr<RenderBackend> backend_;
    ViewScaler scaler_;
    CollectedFrame frame_;
    Stats stats_;

    struct Chunk {
        std::unique_ptr<ChunkPixels> px;  // the back-end's
        uint64_t built = 0;          // the source's version when drawn
        bool valid = false;          // drawn for `built`
        bool pixels = false;         // false: nothing falls in it
        uint64_t last_used = 0;      // frame number
        double dist = 0.0;           // from the view when last used (0 = in view)
    };
    struct CacheEntry {
        uint64_t generation = 0;
        uint64_t version = ~0ull;
        std::unordered_map<uint64_t, Chunk> chunks;  // by chunk coordinates
        // Nodes other than tile maps: the commands of this version bucketed
        // by chunk, with each bucket's hash as its source version.
        std::vector<DrawCommand> cmds;
        std::unordered_map<uint64_t, std::pair<uint64_t, std::vector<uint32_t>>> buckets;
        Rect2i bucket_range;  // chunk coordinates the buckets span
        bool built_this_frame = false;
        bool used = false;
        uint64_t warm_until = 0;  // frame: kept though not drawn (warmed)
    };
    std::unordered_map<const Node2D*, CacheEntry> cache_;
    uint64_t frame_no_ = 0;
    int prefetch_left_ = 0;
    int live_chunks_ = 0;  // chunks with pixels in or around a view this frame
    DrawList chunk_list_;  // a chunk's commands while it is built (storage reused)
    CacheEntry& cache_entry(const Node2D* n, uint64_t key);
    Rect2i chunk_range(const Node2D* n, const CacheEntry& e) const;
    uint64_t chunk_source(const Node2D* n, const CacheEntry& e, Vec2i cell) const;
    bool chunk_ready(const Node2D* n, const CacheEntry& e, Vec2i cell) const;
    Chunk& build_chunk(const Node2D* n, CacheEntry& e, Vec2i cell);
    void blit_chunk(const Chunk& ch, Rect2 local, const Transform2D& m, Color col, BlendMode bm);
    void purge_cache();
    void evict_chunks();
};

}  // namespace eng
