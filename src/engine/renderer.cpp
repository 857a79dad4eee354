/*
 * Turns a scene tree into pixels in two steps. The first walks the tree and fills a frame with
 * flat draw commands, sorted items, canvas layers and lights; the second plays that frame through
 * a back-end, group by group, with the light pass inside the world's group. Cached nodes put no
 * commands in the frame: their drawing is kept in square chunk textures, checked against a version
 * when shown and rebuilt when stale. The renderer's frame counter, per-frame flags and chunk
 * budget tie playback to the clean-up that follows it, so a frame must be collected, played and
 * purged in that order. A renderer that gets no working back-end falls back to one that draws
 * nothing.
 */
#include "engine/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <typeinfo>
#include <unordered_map>

#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/darkness.hpp"
#include "engine/light.hpp"
#include "engine/log.hpp"
#include "engine/node2d.hpp"
#include "engine/render/null/null_backend.hpp"
#include "engine/render/sdl/sdl_backend.hpp"
#include "engine/render/soft/soft_backend.hpp"
#include "engine/scene_tree.hpp"
#include "engine/texture_cache.hpp"
#include "engine/tile_map.hpp"

namespace eng {

// ---------------------------------------------------------------------------
// Clear colour and shaders

namespace {

// Shared by all renderers; handed to the back-end when a frame begins, when it ends and when
// pixels are read back.
Color g_clear_color{0, 0, 0, 1};
Renderer* g_active = nullptr;  // the renderer with pixels made last

// Either function may be empty. Without `fn` the commands stay as they are; without `reach` the
// extent of the drawing is unknown, so its nodes are not culled during collection.
struct Shader {
    ShaderFn fn;
    ShaderReachFn reach;
};

// A function-local static is built on first use, so a shader can be registered from another source
// file's static initialiser.
std::map<std::string, Shader>& shader_registry() {
    static std::map<std::string, Shader> r;
    return r;
}

// Scales the commands from index `from` to the end, both the command's own colour and those of its
// vertices.
void scale_colors(std::vector<DrawCommand>& cmds, size_t from, Color f) {
    for (size_t i = from; i < cmds.size(); ++i) {
        DrawCommand& c = cmds[i];
        c.color = c.color * f;
        for (auto& v : c.verts) v.color = v.color * f;
    }
}

// Copies of the commands, added on top, in one flat colour (flash, rim).
void add_glow_pass(std::vector<DrawCommand>& cmds, Color col, float strength) {
    if (strength <= 0.0f) return;
    // The count is fixed before the loop because the loop appends; testing cmds.size() instead
    // would never end.
    size_t n = cmds.size();
    for (size_t i = 0; i < n; ++i) {
        // Taken by value: push_back may move the vector's storage, which would leave a reference
        // dangling.
        DrawCommand c = cmds[i];
        c.blend = BlendMode::Add;
        Color g{col.r * strength, col.g * strength, col.b * strength, 1.0f};
        // The colour is replaced but the alpha kept, so the glow fades with its shape. White at
        // strength 0.5 gives rgb 0.5 with the command's old alpha.
        float a = c.color.a;
        c.color = {g.r, g.g, g.b, a};
        for (auto& v : c.verts) v.color = {g.r, g.g, g.b, v.color.a};
        cmds.push_back(std::move(c));
    }
}

// Folds one value into a running hash. The old hash is shifted and added in, so the order of the
// values matters: a then b differs from b then a.
uint64_t mix_hash(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
// Hashes the bit pattern, not the number: 0.0 and -0.0 compare equal yet hash apart.
uint64_t hash_double(uint64_t h, double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return mix_hash(h, b);
}
uint64_t hash_string(uint64_t h, const std::string& s) {
    // unsigned char keeps bytes above 127 from being sign-extended into the upper bits.
    for (unsigned char c : s) h = mix_hash(h, c);
    return h;
}
// Colours count as bytes, so a change too small to alter a byte leaves the hash as it was.
uint64_t hash_color(uint64_t h, Color c) {
    return mix_hash(mix_hash(mix_hash(mix_hash(h, to_byte(c.r)), to_byte(c.g)), to_byte(c.b)), to_byte(c.a));
}
// Covers shader, blend mode and parameters, so a change to the values a baked shader draws with
// gives its node a new cache key.
uint64_t hash_material(const Material& m) {
    uint64_t h = hash_string(0x51u, m.shader);
    h = mix_hash(h, uint64_t(m.blend));
    for (const auto& [k, v] : m.params) {
        h = hash_string(h, k);
        if (auto* d = std::get_if<double>(&v)) h = hash_double(h, *d);
        else if (auto* p = std::get_if<Vec2>(&v)) h = hash_double(hash_double(h, p->x), p->y);
        else if (auto* c = std::get_if<Color>(&v)) h = hash_color(h, *c);
    }
    return h;
}

// Fingerprint of a command for chunk comparison. A new field that changes what is drawn has to be
// added here too, or two different commands would hash the same.
uint64_t hash_command(uint64_t h, const DrawCommand& c) {
    // Kind and blend share one number, distinct while blend values stay below 7: kind 1 with blend
    // 2 gives 9.
    h = mix_hash(h, uint64_t(c.kind) * 7 + uint64_t(c.blend));
    h = hash_string(h, c.texture);
    h = hash_double(hash_double(hash_double(hash_double(h, c.dest.position.x), c.dest.position.y), c.dest.size.x),
                    c.dest.size.y);
    h = hash_double(hash_double(hash_double(hash_double(h, c.src.position.x), c.src.position.y), c.src.size.x),
                    c.src.size.y);
    h = hash_double(hash_double(hash_double(h, c.xform.x.x), c.xform.x.y), c.xform.y.x);
    h = hash_double(hash_double(hash_double(h, c.xform.y.y), c.xform.origin.x), c.xform.origin.y);
    h = hash_color(h, c.color);
    // Packs both flips into 0 to 3.
    h = mix_hash(h, uint64_t(c.flip_h) * 2 + uint64_t(c.flip_v));
    for (const auto& v : c.verts) {
        h = hash_double(hash_double(h, v.pos.x), v.pos.y);
        h = hash_double(hash_double(h, v.uv.x), v.uv.y);
        h = hash_color(h, v.color);
    }
    return h;
}

// What the collector needs to know of a node's class, found once per class:
// a dynamic_cast per node and frame costs more than drawing a small sprite.
enum NodeKind : uint8_t { KIND_LAYER = 1, KIND_2D = 2, KIND_MODULATE = 4, KIND_LIGHT = 8, KIND_CACHED = 16 };
// Looks up the dynamic type, so `n` must not be null. The bits combine: a node that is both 2D and
// cached gets 2 | 16 = 18. The table is per thread and needs no lock.
uint8_t kind_of(const Node* n) {
    thread_local std::unordered_map<const std::type_info*, uint8_t> known;
    const std::type_info* t = &typeid(*n);
    auto it = known.find(t);
    if (it != known.end()) return it->second;
    uint8_t k = 0;
    if (dynamic_cast<const CanvasLayer*>(n)) k |= KIND_LAYER;
    if (dynamic_cast<const Node2D*>(n)) k |= KIND_2D;
    if (dynamic_cast<const CanvasModulate*>(n)) k |= KIND_MODULATE;
    if (dynamic_cast<const Light2D*>(n)) k |= KIND_LIGHT;
    if (dynamic_cast<const CachedDraw*>(n) || dynamic_cast<const TileMap*>(n)) k |= KIND_CACHED;
    known.emplace(t, k);
    return k;
}

// Only a registered shader may rewrite a node's commands; other materials
// act when its cached chunks are shown.
bool bakes_material(const Material* m) { return m && !m->shader.empty() && has_shader(m->shader); }

// How far a node's material may move its drawing; negative when unknown.
double material_reach(const Material* m) {
    if (!m || m->shader.empty()) return 0.0;
    auto it = shader_registry().find(m->shader);
    if (it == shader_registry().end()) return 0.0;  // not baked: it moves nothing
    const Shader& s = it->second;
    // Negative is reserved for "unknown", so a reach function that returns less than zero is
    // raised to 0.
    return s.reach ? std::max(0.0, s.reach(*m)) : -1.0;
}

// A plain tile map (drawn cell by cell through draw_cells).
const TileMap* as_tile_map(const Node2D* n) {
    // A subclass that reports another class name gets null here; cache_key then leaves it to be
    // drawn directly, unless it is a CachedDraw.
    auto* tm = dynamic_cast<const TileMap*>(n);
    return tm && tm->get_class() == "TileMap" ? tm : nullptr;
}

// The whole-node key of a cached node's chunks (a tile map's cells are
// versioned per region apart from it); false for nodes drawn directly.
bool cache_key(const Node2D* n, uint64_t& key) {
    // The cheap bit test turns most nodes away before the casts below.
    if (!(kind_of(n) & KIND_CACHED)) return false;
    if (auto* cd = dynamic_cast<const CachedDraw*>(n)) {
        key = cd->draw_version();
    } else if (const TileMap* tm = as_tile_map(n)) {
        // The serial is mixed in so that swapping one tile set for another with an equal version
        // can still change the key.
        key = tm->tile_set() ? mix_hash(tm->tile_set()->version(), tm->tile_set()->serial()) : mix_hash(0, 0);
    } else {
        return false;
    }
    // A baked material is part of the chunk pixels, so its parameters belong in the key. Other
    // materials are applied at show time, and changing them rebuilds nothing.
    if (bakes_material(n->material.get())) key = mix_hash(key, hash_material(*n->material));
    return true;
}

// Packs x into the high and y into the low 32 bits. The casts to uint32_t stop a negative y from
// spilling into x: {1, -1} becomes 0x00000001FFFFFFFF.
uint64_t chunk_id(Vec2i c) { return (uint64_t(uint32_t(c.x)) << 32) | uint32_t(c.y); }

// The cells of a tile map that fall in a chunk (in the map's own space).
Rect2i chunk_cells(const TileMap& tm, Vec2i cell, double S) {
    // Rounds outward, so a cell that straddles a border belongs to both chunks. With S = 100 and
    // cells 32 wide, chunk 1 spans 100 to 200: floor(3.125) = 3 and ceil(6.25) = 7, thus cells 3
    // to 6.
    Vec2 cs = tm.cell_size();
    int x0 = int(std::floor(cell.x * S / cs.x)), y0 = int(std::floor(cell.y * S / cs.y));
    int x1 = int(std::ceil((cell.x + 1) * S / cs.x)), y1 = int(std::ceil((cell.y + 1) * S / cs.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void set_clear_color(Color c) { g_clear_color = c; }
Color get_clear_color() { return g_clear_color; }

// Registering a name again replaces both of its functions.
void register_shader(const std::string& name, ShaderFn fn, ShaderReachFn reach) {
    shader_registry()[name] = {std::move(fn), std::move(reach)};
}
// count() rather than [], which would add an empty entry for each name asked about.
bool has_shader(const std::string& name) { return shader_registry().count(name) != 0; }

// The order matters: shader, blend, tint, then glows. Glows come last so that the blend override
// does not undo their Add mode and the tint does not dim their colour; they do copy the tinted
// alpha.
void apply_material(const Material& m, std::vector<DrawCommand>& cmds) {
    if (!m.shader.empty()) {
        auto it = shader_registry().find(m.shader);
        if (it != shader_registry().end() && it->second.fn) it->second.fn(m, cmds);
    }
    // Plain Blend overrides nothing, so the blend modes chosen by the node's own commands survive.
    if (m.blend != BlendMode::Blend)
        for (auto& c : cmds) c.blend = m.blend;
    Color tint = m.get_color("tint", {1, 1, 1, 1});
    // Dissolve acts as a further fade: alpha 0.8 with dissolve 0.25 gives 0.8 * 0.75 = 0.6.
    float alpha = float(m.get_double("alpha", 1.0)) * float(1.0 - clamp(m.get_double("dissolve", 0.0), 0.0, 1.0));
    if (!(tint == Color{1, 1, 1, 1}) || alpha != 1.0f) scale_colors(cmds, 0, {tint.r, tint.g, tint.b, tint.a * alpha});
    // Counted before the flash pass, so the rim below can leave the flash copies out.
    size_t base = cmds.size();
    if (m.params.count("flash")) {
        // The flash colour's alpha is its strength; the default of 0 adds no pass.
        Color f = m.get_color("flash", {1, 1, 1, 0});
        add_glow_pass(cmds, f, f.a);
    }
    double rim = m.get_double("rim", 0.0);
    if (rim > 0.0) {
        // Glow passes only cover the node's own shapes, not earlier passes.
        std::vector<DrawCommand> own(cmds.begin(), cmds.begin() + long(base));
        // Appends the rim copies behind the `base` originals in `own`; only that new tail is moved
        // back.
        add_glow_pass(own, m.get_color("rim_color", {1, 1, 1, 1}), float(rim));
        cmds.insert(cmds.end(), std::make_move_iterator(own.begin() + long(base)), std::make_move_iterator(own.end()));
    }
}

// Pixels are packed ARGB with alpha in the top byte: 0xFF102030 reads as r 0x10, g 0x20, b 0x30, a
// 0xFF.
Color Image::color_at(int x, int y) const {
    uint32_t p = at(x, y);
    return Color::from_rgba8(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
}

// Resets the frame for another collection. view_size is left alone, as collect sets it straight
// after.
void CollectedFrame::clear() {
    commands.clear();
    items.clear();
    light_commands.clear();
    layers.clear();
    darkness = false;
    ambient = {1, 1, 1, 1};
    world_view = Transform2D{};
}

// ---------------------------------------------------------------------------
// Creation

Renderer::Renderer() : backend_(std::make_unique<NullBackend>()) {}

// Keeps the back-end the constructor installs, so backend_ can be called without a null test.
std::unique_ptr<Renderer> Renderer::create_null() {
    return std::unique_ptr<Renderer>(new Renderer());
}

std::unique_ptr<Renderer> Renderer::create_headless(int window_w, int window_h, bool sdl_software) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->scaler_.set_window_size(window_w, window_h);
    // Read back from the scaler rather than taken from the arguments, so back-end and scaler work
    // with the same size.
    Vec2i ws = r->scaler_.window_size();
    std::unique_ptr<RenderBackend> b;
    if (sdl_software) b = SdlBackend::offscreen(ws, r->stats_);
    else b = SoftBackend::offscreen(ws, r->stats_);
    // A failure still returns a renderer: it keeps the NullBackend and does not become the active
    // one.
    if (!b) {
        log_error(std::string("RENDERER: offscreen renderer failed (") + SDL_GetError() + "), drawing nothing");
        return r;
    }
    b->resize(r->scaler_);
    r->backend_ = std::move(b);
    r->mode_ = Mode::Headless;
    g_active = r.get();
    return r;
}

std::unique_ptr<Renderer> Renderer::create_window(SDL_Window* window, bool software) {
    std::unique_ptr<Renderer> r(new Renderer());
    // The CPU rasteriser only needs a renderer to show its frame: any will do.
    SDL_Renderer* sdl = open_window_renderer(window);
    if (!sdl) {
        log_error(std::string("RENDERER: no renderer for the window (") + SDL_GetError() + "), drawing nothing");
        return r;
    }
    if (software) r->backend_ = SoftBackend::windowed(sdl, r->stats_);
    else r->backend_ = SdlBackend::windowed(sdl, r->stats_);
    Vec2i px;
    // The scaler takes its size from the back-end's own pixel count, and must have it before
    // resize() is called with that scaler.
    r->backend_->window_pixels(px);
    r->scaler_.set_window_size(px.x, px.y);
    r->backend_->resize(r->scaler_);
    r->mode_ = Mode::Window;
    g_active = r.get();
    return r;
}

Renderer::~Renderer() {
    // Only if it is still this one: a renderer made later stays active when an older one goes.
    if (g_active == this) g_active = nullptr;
    drop_chunks();  // their pixels may belong to the back-end's renderer
    backend_.reset();
}

void Renderer::drop_chunks() { cache_.clear(); }

void Renderer::set_window_size(int w, int h) {
    scaler_.set_window_size(w, h);
    // Chunks go before the resize, while the back-end that made their pixels is still as it was.
    if (backend_->remakes(scaler_.window_size())) drop_chunks();
    // If the back-end cannot take the new size, the renderer drops to Null mode for good, and
    // render() returns at once from then on. Chunks are released before their back-end is
    // replaced.
    if (backend_->resize(scaler_)) return;
    drop_chunks();
    backend_ = std::make_unique<NullBackend>();
    mode_ = Mode::Null;
}

// ---------------------------------------------------------------------------
// Collection

namespace {

// State handed down the tree, copied for each node so that siblings do not affect one another.
struct Ctx {
    Transform2D xform;
    Color modulate{1, 1, 1, 1};
    int z = 0;
    int layer = 0;
    // -1 means the world, seen through the camera; otherwise an index into the frame's layers.
    int view_index = -1;
};

// What one enabled world light can reach; both z ends are inclusive.
struct LightRange {
    int zmin, zmax;
    uint32_t mask;
};

// Walks the tree into `out`. It holds the frame's command vector while it works, so finish() must
// run before the frame is read.
struct Collector {
    CollectedFrame& out;
    DrawList list;
    // Counts up in tree order and settles ties between items of equal layer and z.
    uint32_t order = 0;
    std::vector<LightRange> lights;
    bool have_modulate = false;

    // Borrows last frame's command storage, so its memory can be reused.
    explicit Collector(CollectedFrame& o) : out(o) { list.commands().swap(o.commands); list.clear(); }

    // Visits a node before its children, so at equal z a parent is drawn beneath them. An early
    // return here hides the whole subtree.
    void visit(const Node* n, const Ctx& parent) {
        // Hidden 2D nodes (pooled sprites by the thousand) leave before
        // their class is looked up.
        if (const Node2D* n2 = as_node2d(n); n2 && !n2->visible) return;
        Ctx ctx = parent;
        const uint8_t kind = kind_of(n);
        if (kind & KIND_LAYER) {
            auto* cl = static_cast<const CanvasLayer*>(n);
            if (!cl->visible) return;
            // A canvas layer starts afresh: position, modulate and z from above do not carry into
            // it.
            ctx = Ctx{};
            ctx.layer = cl->layer;
            // Read before the push below, so it is the index the new layer will get.
            ctx.view_index = int(out.layers.size());
            out.layers.push_back({cl->layer, cl->get_transform()});
        } else if (kind & KIND_2D) {
            auto* n2 = static_cast<const Node2D*>(n);
            ctx.xform = parent.xform * n2->get_transform();
            // `modulate` passes down to the children; self_modulate is applied later, to this
            // node's own drawing only.
            ctx.modulate = parent.modulate * n2->modulate;
            // With a parent z of 5 and a z_index of -2, a relative node gets 3 and an absolute one
            // -2.
            ctx.z = n2->z_as_relative ? parent.z + n2->z_index : n2->z_index;
            visit_node2d(n2, ctx, kind);
        }
        for (const auto& c : n->children()) visit(c.get(), ctx);
    }

    void visit_node2d(const Node2D* n, const Ctx& ctx, uint8_t kind) {
        bool world = ctx.view_index < 0;
        if (kind & KIND_MODULATE) {
            auto* cm = static_cast<const CanvasModulate*>(n);
            // The first visible modulate of the world sets the ambient; later ones, and those
            // inside canvas layers, have no effect.
            if (world && !have_modulate) {
                have_modulate = true;
                out.darkness = true;
                out.ambient = cm->color;
            }
            return;
        }
        if (kind & KIND_LIGHT) {
            auto* light = static_cast<const Light2D*>(n);
            if (!world || !light->enabled) return;
            // Its range still decides which nodes are lit, seen or not.
            lights.push_back({light->range_z_min, light->range_z_max, light->range_item_cull_mask});
            if (!seen(n, ctx)) return;
            list.set_transform(ctx.xform);
            list.set_modulate({1, 1, 1, 1});
            list.set_blend(BlendMode::Add);
            // Lights draw into a list of their own, so their commands end up in the light pass and
            // not among the items.
            DrawList ll;
            ll.set_transform(ctx.xform);
            ll.set_blend(BlendMode::Add);
            light->draw_light(ll);
            for (auto& c : ll.commands()) {
                // Set again in case draw_light changed the mode: light may only add.
                c.blend = BlendMode::Add;
                out.light_commands.push_back(std::move(c));
            }
            return;
        }
        DrawItem it;
        it.layer = ctx.layer;
        it.z = ctx.z;
        it.order = order++;
        it.node = n;
        it.view_index = ctx.view_index;
        Color mod = ctx.modulate * n->self_modulate;
        // Tile maps (and other cached drawers) are drawn from chunk textures.
        uint64_t version = 0;
        // Cached items carry transform and modulate instead of commands. They skip the view test
        // here because play_cached picks the chunks in view.
        if ((kind & KIND_CACHED) && cache_key(n, version)) {
            it.cached = true;
            it.cache_version = version;
            it.cached_xform = ctx.xform;
            it.cached_modulate = mod;
            out.items.push_back(it);
            return;
        }
        if (!seen(n, ctx)) return;
        auto& cmds = list.commands();
        size_t first = cmds.size();
        list.set_transform(ctx.xform);
        list.set_modulate(mod);
        list.set_blend(BlendMode::Blend);
        const_cast<Node2D*>(n)->draw(list);
        // A node that drew nothing gets no item.
        if (cmds.size() == first) return;
        if (n->material) {
            // The node's commands are cut out so that the material sees these alone; it may also
            // change how many there are, which is why the range is recorded afterwards.
            std::vector<DrawCommand> own(std::make_move_iterator(cmds.begin() + long(first)),
                                         std::make_move_iterator(cmds.end()));
            cmds.resize(first);
            apply_material(*n->material, own);
            cmds.insert(cmds.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
        }
        it.first = uint32_t(first);
        it.count = uint32_t(cmds.size() - first);
        out.items.push_back(it);
    }

    // False when all the node draws lies outside the view and its margin.
    bool seen(const Node2D* n, const Ctx& ctx) const {
        // A registered shader may draw beyond the node's own shapes.
        const double reach = material_reach(n->material.get());
        Rect2 r;
        bool global = false;
        // Unknown extent or unknown shader reach counts as visible: drawing too much is harmless,
        // a missing shape is not.
        if (reach < 0.0 || !n->draw_extent(r, global)) return true;
        const Transform2D& view = ctx.view_index < 0 ? out.world_view : out.layers[size_t(ctx.view_index)].view;
        // The reach is added after the node's transform, so the node's scale does not enlarge it.
        // A 10 wide rectangle at 0, scaled by 2, spans 0 to 20; a reach of 5 makes it -5 to 25.
        if (reach > 0.0) {
            r = transformed(global ? Transform2D{} : ctx.xform, r).grow(reach);
            global = true;
        }
        return meets_view(transformed(global ? view : view * ctx.xform, r), out.view_size, Renderer::kCullMargin);
    }

    void finish() {
        // Gives the commands back. Items refer to them by index, so the sort below moves items
        // only.
        list.commands().swap(out.commands);
        std::stable_sort(out.items.begin(), out.items.end(), [](const DrawItem& a, const DrawItem& b) {
            // Same layer number: the world first, then canvas layers.
            bool aw = a.view_index < 0, bw = b.view_index < 0;
            if (a.layer != b.layer) return a.layer < b.layer;
            if (aw != bw) return aw;
            if (a.z != b.z) return a.z < b.z;
            return a.order < b.order;
        });
        if (out.darkness) {
            for (auto& it : out.items) {
                if (it.view_index >= 0) continue;
                // Lighting is decided for world items alone, and only when there is darkness. One
                // light that matches both z range and mask is enough.
                uint32_t mask = it.node ? it.node->light_mask : 1u;
                it.lit = std::any_of(lights.begin(), lights.end(), [&](const LightRange& l) {
                    return it.z >= l.zmin && it.z <= l.zmax && (mask & l.mask) != 0;
                });
            }
        }
    }
};

}  // namespace

void Renderer::collect(const SceneTree& tree, CollectedFrame& out) const {
    out.clear();
    // View size and camera must be set before the walk, since culling reads them. Without a camera
    // the view stays the identity.
    out.view_size = scaler_.view_size_f();
    if (Camera2D* cam = Camera2D::get_current(&tree)) out.world_view = cam->get_view_transform(out.view_size);
    Collector col(out);
    if (tree.root()) col.visit(tree.root(), Ctx{});
    col.finish();
}

// ---------------------------------------------------------------------------
// Playback

void Renderer::render(const SceneTree& tree) {
    if (mode_ == Mode::Null) return;
    Vec2i px;
    // The window's pixel size is polled each frame, so a resize takes effect before the frame is
    // collected.
    if (backend_->window_pixels(px) && px != scaler_.window_size()) set_window_size(px.x, px.y);
    collect(tree, frame_);
    draw_frame();
    backend_->present();
}

// Plays the frame already collected without looking at the tree, which lets read_pixels call it
// again to redraw the same picture.
void Renderer::draw_frame() {
    stats_ = Stats{};
    stats_.items = int(frame_.items.size());
    stats_.commands = int(frame_.commands.size());
    // Advanced before any chunk is touched: "used this frame" is tested by comparing with this
    // number.
    ++frame_no_;
    prefetch_left_ = kPrefetchPerFrame;
    live_chunks_ = 0;
    for (auto& [n, e] : cache_) {
        // Cleared here and set again by play_cached; purge_cache drops entries that stay unset,
        // apart from warmed ones.
        e.used = false;
        e.built_this_frame = false;
        for (auto& [id, c] : e.chunks) stats_.chunks_kept += c.pixels ? 1 : 0;
    }
    if (!backend_->draws()) return;

    backend_->begin_frame(g_clear_color);
    const bool lights_ok = backend_->has_lights();

    const auto& items = frame_.items;
    auto view_of = [&](const DrawItem& it) -> Transform2D {
        return it.view_index < 0 ? frame_.world_view : frame_.layers[size_t(it.view_index)].view;
    };
    auto draw_item = [&](const DrawItem& it, Color extra) {
        Transform2D v = view_of(it);
        if (it.cached) {
            play_cached(it, v);
            return;
        }
        for (uint32_t i = 0; i < it.count; ++i) play(frame_.commands[it.first + i], v, extra);
    };
    bool darkened = false;
    size_t i = 0;
    while (i < items.size()) {
        // One group: the world, or everything of one canvas layer number.
        bool world = items[i].view_index < 0;
        int layer = items[i].layer;
        // The items are sorted, so a group is one unbroken run. It holds at least item i, so the
        // outer loop moves on.
        size_t j = i;
        while (j < items.size() && (items[j].view_index < 0) == world && items[j].layer == layer) ++j;
        if (world && frame_.darkness && lights_ok) {
            // Lit items go first, so that the light pass falls on them and on nothing drawn after
            // it.
            for (size_t k = i; k < j; ++k)
                if (items[k].lit) draw_item(items[k], {1, 1, 1, 1});
            draw_light_pass(frame_.world_view);
            darkened = true;
            Color amb = frame_.ambient;
            for (size_t k = i; k < j; ++k)
                if (!items[k].lit) draw_item(items[k], {amb.r, amb.g, amb.b, 1});
        } else {
            for (size_t k = i; k < j; ++k) draw_item(items[k], {1, 1, 1, 1});
        }
        i = j;
    }
    // A darkness over an empty world still darkens the clear colour.
    if (frame_.darkness && lights_ok && !darkened) draw_light_pass(frame_.world_view);

    backend_->end_frame(g_clear_color);
    // Runs last, as it relies on the marks that drawing has just set.
    purge_cache();
}

// Begins from the ambient colour; the light commands all carry Add, so overlapping lights sum up.
void Renderer::draw_light_pass(const Transform2D& view) {
    backend_->begin_lights(frame_.ambient);
    for (const auto& c : frame_.light_commands) play(c, view);
    backend_->end_lights();
}

// Tests each command against the target, a finer check than the per-node one made during
// collection.
void Renderer::play(const DrawCommand& c, const Transform2D& view, const Color& extra) {
    if (on_screen(c, view, backend_->target_size())) backend_->play(c, view, extra);
}

// ---------------------------------------------------------------------------
// Cached drawing (tile maps)

Renderer* Renderer::active() { return g_active; }

Renderer::CacheEntry& Renderer::cache_entry(const Node2D* n, uint64_t key) {
    CacheEntry& e = cache_[n];
    // Entries are keyed by address, which a new node can inherit from a deleted one. The
    // generation tells them apart, so old chunks are not shown for a new node.
    if (e.generation != n->generation()) {
        e = CacheEntry{};
        e.generation = n->generation();
    }
    if (e.version == key) return e;
    e.version = key;
    // Every chunk is checked against its source again before it is shown.
    for (auto& [id, c] : e.chunks) c.valid = false;
    e.cmds.clear();
    e.buckets.clear();
    e.bucket_range = {};
    // Tile maps need no command list: build_chunk asks them for the cells of one chunk at a time.
    if (as_tile_map(n)) return e;
    // Other cached nodes: every command, bucketed by the chunks it touches.
    ++stats_.cache_rebuilds;
    e.built_this_frame = true;
    // The list gets no transform or modulate: chunks hold the node's drawing in its own space, and
    // both are applied when shown. Moving or fading the node therefore rebuilds nothing.
    DrawList l;
    const_cast<Node2D*>(n)->draw(l);
    e.cmds = std::move(l.commands());
    if (bakes_material(n->material.get())) apply_material(*n->material, e.cmds);
    const double S = kChunkSize;
    // hx below lx marks a range that is still empty.
    int lx = 0, ly = 0, hx = -1, hy = -1;
    for (size_t i = 0; i < e.cmds.size(); ++i) {
        Rect2 b = command_bounds(e.cmds[i]);
        // Skips only a box empty in both directions; one flat in a single direction goes on.
        if (b.size.x <= 0.0 && b.size.y <= 0.0) continue;
        int cx0 = int(std::floor(b.position.x / S)), cy0 = int(std::floor(b.position.y / S));
        // The small step back keeps a box that ends exactly on a border out of the next chunk:
        // with S = 100, a box from 0 to 100 ends in chunk 0, not 1.
        int cx1 = int(std::floor((b.end().x - 1e-6) / S)), cy1 = int(std::floor((b.end().y - 1e-6) / S));
        // A command that crosses borders is listed in each chunk it touches. Indices are added in
        // rising order, which preserves the drawing order inside a chunk.
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) e.buckets[chunk_id({cx, cy})].second.push_back(uint32_t(i));
        if (hx < lx) lx = cx0, ly = cy0, hx = cx1, hy = cy1;
        lx = std::min(lx, cx0), ly = std::min(ly, cy0), hx = std::max(hx, cx1), hy = std::max(hy, cy1);
    }
    for (auto& [id, b] : e.buckets) {
        // One hash over the chunk's commands in order; chunk_source returns it as the chunk's
        // version.
        uint64_t h = 0x1234;
        for (uint32_t i : b.second) h = hash_command(h, e.cmds[i]);
        b.first = h;
    }
    if (hx >= lx) e.bucket_range = {lx, ly, hx - lx + 1, hy - ly + 1};
    return e;
}

// The chunks that can hold anything, as a limit on what play_cached and warm_chunk look at. For a
// tile map it follows from the grid's bounds, for other nodes from the buckets.
Rect2i Renderer::chunk_range(const Node2D* n, const CacheEntry& e) const {
    const TileMap* tm = as_tile_map(n);
    if (!tm) return e.bucket_range;
    if (tm->used_cell_count() == 0 || !tm->tile_set()) return {};
    const double S = kChunkSize;
    Vec2 a = tm->map_to_world({tm->grid_x0(), tm->grid_y0()});
    // The corner past the last cell, hence the same small step back as in cache_entry.
    Vec2 b = tm->map_to_world({tm->grid_x0() + tm->grid_w(), tm->grid_y0() + tm->grid_h()});
    int cx0 = int(std::floor(a.x / S)), cy0 = int(std::floor(a.y / S));
    int cx1 = int(std::floor((b.x - 1e-6) / S)), cy1 = int(std::floor((b.y - 1e-6) / S));
    return {cx0, cy0, cx1 - cx0 + 1, cy1 - cy0 + 1};
}

// The value a chunk is compared with: the version of its cells for a tile map, otherwise the hash
// of its commands, or 0 where there are none.
uint64_t Renderer::chunk_source(const Node2D* n, const CacheEntry& e, Vec2i cell) const {
    if (const TileMap* tm = as_tile_map(n)) return tm->region_version(chunk_cells(*tm, cell, kChunkSize));
    auto it = e.buckets.find(chunk_id(cell));
    return it == e.buckets.end() ? 0 : it->second.first;
}

bool Renderer::chunk_ready(const Node2D* n, const CacheEntry& e, Vec2i cell) const {
    // find() rather than [], so that asking about a chunk does not create it.
    auto it = e.chunks.find(chunk_id(cell));
    return it != e.chunks.end() && it->second.valid && it->second.built == chunk_source(n, e, cell);
}

// Makes or remakes one chunk and records the source it was made from. The caller sets the chunk's
// distance.
Renderer::Chunk& Renderer::build_chunk(const Node2D* n, CacheEntry& e, Vec2i cell) {
    Chunk& ch = e.chunks[chunk_id(cell)];
    ch.built = chunk_source(n, e, cell);
    ch.valid = true;
    ch.last_used = frame_no_;
    // The commands that fall in this chunk, in the order the node draws them.
    DrawList& l = chunk_list_;
    l.clear();
    // Points at the vector itself, not its elements, so it stays good while draw_cells fills the
    // list below.
    const std::vector<DrawCommand>* cmds = &l.commands();
    const std::vector<uint32_t>* pick = nullptr;
    if (const TileMap* tm = as_tile_map(n)) {
        tm->draw_cells(l, chunk_cells(*tm, cell, kChunkSize));
        if (bakes_material(n->material.get())) apply_material(*n->material, l.commands());
    } else {
        auto it = e.buckets.find(chunk_id(cell));
        if (it != e.buckets.end()) pick = &it->second.second;
        cmds = &e.cmds;
    }
    // Without a pick, the node's full list means that no command touches this chunk, so the count
    // is 0 rather than the size of the list.
    size_t count = pick ? pick->size() : (cmds == &e.cmds ? 0 : cmds->size());
    if (count == 0) {
        // Nothing here: keep no pixels.
        ch.px.reset();
        ch.pixels = false;
        return ch;
    }
    ++stats_.chunk_builds;
    // Counts a tile map once a frame, however many of its chunks are rebuilt.
    if (!e.built_this_frame && as_tile_map(n)) ++stats_.cache_rebuilds;
    e.built_this_frame = true;
    const double S = kChunkSize;
    // Shifts the chunk's corner to 0, 0: with S = 100, cell {2, -1} moves the drawing by -200 and
    // +100.
    Transform2D to_chunk = Transform2D::make({-cell.x * S, -cell.y * S}, 0.0);
    ch.pixels = backend_->draw_chunk(ch.px, kChunkSize, ChunkCommands{*cmds, pick}, to_chunk);
    return ch;
}

void Renderer::blit_chunk(const Chunk& ch, Rect2 local, const Transform2D& m, Color col, BlendMode bm) {
    if (!ch.px) return;
    // A colour too bright for one pass is shown in several: the first with the wanted blend, the
    // rest added on top. At 0 extra passes the loop still runs once.
    int passes = overbright_passes(max_rgb(col));
    for (int pass = 0; pass <= passes; ++pass)
        backend_->blit_chunk(*ch.px, local, m, band(col, pass), pass == 0 ? bm : BlendMode::Add);
}

namespace {

// The chunks (of size S in the node's space) that the view rectangle
// [-margin, size + margin] covers under `m` (node space -> view pixels).
Rect2i view_chunks(const Transform2D& m, Vec2 size, double margin, double S) {
    // A view squashed to a line or point cannot be inverted; it covers no chunks.
    if (std::fabs(m.x.cross(m.y)) < 1e-12) return {};
    Transform2D inv = m.affine_inverse();
    // All four corners are needed, since under rotation any of them may be the outermost. With no
    // transform, a 320 x 180 view, no margin and S = 100, this gives chunks 0 to 3 across and 0 to
    // 1 down.
    Vec2 p[4] = {inv.xform({-margin, -margin}), inv.xform({size.x + margin, -margin}),
                 inv.xform({size.x + margin, size.y + margin}), inv.xform({-margin, size.y + margin})};
    double x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    double y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    constexpr double kFar = 1e8;  // a degenerate camera must not make the range overflow
    x0 = std::clamp(x0, -kFar, kFar), x1 = std::clamp(x1, -kFar, kFar);
    y0 = std::clamp(y0, -kFar, kFar), y1 = std::clamp(y1, -kFar, kFar);
    int cx0 = int(std::floor(x0 / S)), cy0 = int(std::floor(y0 / S));
    int cx1 = int(std::floor(x1 / S)), cy1 = int(std::floor(y1 / S));
    return {cx0, cy0, cx1 - cx0 + 1, cy1 - cy0 + 1};
}

// Rectangles that merely touch share no cells and give an empty result.
Rect2i intersect(Rect2i a, Rect2i b) {
    int x0 = std::max(a.position.x, b.position.x), y0 = std::max(a.position.y, b.position.y);
    int x1 = std::min(a.position.x + a.size.x, b.position.x + b.size.x);
    int y1 = std::min(a.position.y + a.size.y, b.position.y + b.size.y);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The right and bottom edges are outside, matching the loops over these ranges.
bool inside(Rect2i r, int x, int y) {
    return x >= r.position.x && y >= r.position.y && x < r.position.x + r.size.x && y < r.position.y + r.size.y;
}

}  // namespace

// Shows a cached item from its chunks, building those that are missing or stale. It runs during
// draw_frame and spends that frame's prefetch allowance.
void Renderer::play_cached(const DrawItem& it, const Transform2D& view) {
    const Node2D* n = it.node;
    CacheEntry& e = cache_entry(n, it.cache_version);
    e.used = true;
    Transform2D m = view * it.cached_xform;
    Vec2 vs = backend_->target_size();
    const double S = kChunkSize;
    Rect2i content = chunk_range(n, e);
    // `seen` must be complete this frame; `ahead` reaches further by the margin. Both are limited
    // to where the node has content.
    Rect2i seen = intersect(view_chunks(m, vs, 0.0, S), content);
    Rect2i ahead = intersect(view_chunks(m, vs, kChunkMargin, S), content);
    Vec2 centre = m.affine_inverse().xform(vs * 0.5);

    // The material, applied to the chunks as they are shown.
    struct Pass {
        Color col;
        BlendMode blend;
    };
    // Three at most: the base, the flash and the rim.
    Pass passes[3];
    int pass_count = 0;
    const Material* mat = n->material.get();
    // A baked material is already in the pixels; applying it here would count it twice.
    if (mat && !bakes_material(mat)) {
        Color tint = mat->get_color("tint", {1, 1, 1, 1});
        // The same fade as in apply_material; the two have to be changed together.
        float alpha = float(mat->get_double("alpha", 1.0)) * float(1.0 - clamp(mat->get_double("dissolve", 0.0), 0.0, 1.0));
        Color base = it.cached_modulate * Color{tint.r, tint.g, tint.b, tint.a * alpha};
        passes[pass_count++] = {base, mat->blend};
        auto glow = [&](Color g, float strength) {
            if (strength <= 0.0f) return;
            // Uses the base's alpha, so a faded node glows less.
            passes[pass_count++] = {Color{g.r * strength, g.g * strength, g.b * strength, 1.0f} *
                                        Color{it.cached_modulate.r, it.cached_modulate.g, it.cached_modulate.b, base.a},
                                    BlendMode::Add};
        };
        if (mat->params.count("flash")) {
            Color f = mat->get_color("flash", {1, 1, 1, 0});
            glow(f, f.a);
        }
        glow(mat->get_color("rim_color", {1, 1, 1, 1}), float(mat->get_double("rim", 0.0)));
    } else {
        passes[pass_count++] = {it.cached_modulate, BlendMode::Blend};
    }

    // Chunks in view are made now; those just outside it a few a frame.
    for (int cy = ahead.position.y; cy < ahead.position.y + ahead.size.y; ++cy)
        for (int cx = ahead.position.x; cx < ahead.position.x + ahead.size.x; ++cx) {
            Vec2i cell{cx, cy};
            bool in_view = inside(seen, cx, cy);
            Vec2 mid{(cx + 0.5) * S, (cy + 0.5) * S};
            // In view is written as exactly 0, which evict_chunks relies on to spare the chunk.
            double dist = in_view ? 0.0 : (mid - centre).length();
            if (!chunk_ready(n, e, cell)) {
                // Ahead of need only while the chunks around the views fit the budget.
                if (!in_view && (prefetch_left_ <= 0 || live_chunks_ >= kChunkBudget)) continue;
                if (!in_view) --prefetch_left_;
                auto was = e.chunks.find(chunk_id(cell));
                // chunks_kept was counted when the frame began, so only the difference is added:
                // +1 for new pixels, 0 for a redraw, -1 for a chunk that became empty.
                bool had = was != e.chunks.end() && was->second.pixels;
                Chunk& built = build_chunk(n, e, cell);
                stats_.chunks_kept += int(built.pixels) - int(had);
            }
            Chunk& ch = e.chunks[chunk_id(cell)];
            // Set for chunks ahead of the view as well, so they rank as fresh when chunks are
            // evicted.
            ch.last_used = frame_no_;
            ch.dist = dist;
            live_chunks_ += ch.pixels ? 1 : 0;
            if (!in_view || !ch.pixels) continue;
            Rect2 local{cx * S, cy * S, S, S};
            for (int k = 0; k < pass_count; ++k) blit_chunk(ch, local, m, passes[k].col, passes[k].blend);
        }
}

// Builds at most one chunk, the nearest that is not ready within `radius` of the global point
// `at`. It returns true only when it built one, so a caller can spread the work over many calls.
bool Renderer::warm_chunk(const Node2D& node, Vec2 at, double radius) {
    if (!backend_->draws()) return false;
    uint64_t key = 0;
    if (!cache_key(&node, key)) return false;
    CacheEntry& e = cache_entry(&node, key);
    // Keeps the entry through purge_cache for 600 frames, even though no drawn item uses it yet.
    e.warm_until = frame_no_ + 600;
    int kept = 0;
    // Counted afresh, as calls may come between frames. At the budget nothing is built, since the
    // new chunk would push another out.
    for (auto& [n, en] : cache_)
        for (auto& [id, c] : en.chunks) kept += c.pixels ? 1 : 0;
    if (kept >= kChunkBudget) return false;
    const double S = kChunkSize;
    Transform2D g = node.get_global_transform();
    Vec2 centre = g.xform_inv(at);
    // The smaller axis scale gives the larger local radius, so nothing in reach is missed: scales
    // 2 and 0.5 with radius 100 give 200. The floor of 1e-9 avoids a division by zero.
    double scale = std::max(1e-9, std::min(g.x.length(), g.y.length()));
    double r = radius / scale;
    Rect2i near{int(std::floor((centre.x - r) / S)), int(std::floor((centre.y - r) / S)), 0, 0};
    near.size = {int(std::floor((centre.x + r) / S)) - near.position.x + 1,
                 int(std::floor((centre.y + r) / S)) - near.position.y + 1};
    near = intersect(near, chunk_range(&node, e));
    bool found = false;
    Vec2i best;
    double best_d = 0.0;
    for (int cy = near.position.y; cy < near.position.y + near.size.y; ++cy)
        for (int cx = near.position.x; cx < near.position.x + near.size.x; ++cx) {
            if (chunk_ready(&node, e, {cx, cy})) continue;
            double d = (Vec2{(cx + 0.5) * S, (cy + 0.5) * S} - centre).length();
            // On equal distance the first one found wins.
            if (!found || d < best_d) found = true, best = {cx, cy}, best_d = d;
        }
    if (!found) return false;
    Chunk& ch = build_chunk(&node, e, best);
    // Turned back from node units into global ones.
    ch.dist = best_d * scale;
    return true;
}

void Renderer::evict_chunks() {
    // Over budget: drop the chunks seen longest ago, then the farthest.
    struct Cand {
        // Stays valid while chunks are dropped, because this method erases chunks only, never
        // entries.
        CacheEntry* e;
        uint64_t id;
        uint64_t last;
        double dist;
        uint64_t node;  // generation: ties go by it, never by where the cache keeps the node
    };
    std::vector<Cand> cands;
    int kept = 0;
    for (auto& [n, e] : cache_)
        for (auto& [id, c] : e.chunks) {
            if (!c.pixels) continue;
            ++kept;
            // Chunks in view are not candidates, so the total may stay over budget when the views
            // alone need more.
            if (c.last_used == frame_no_ && c.dist == 0.0) continue;  // in view now
            cands.push_back({&e, id, c.last_used, c.dist, e.generation});
        }
    if (kept > kChunkBudget) {
        std::sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
            if (a.last != b.last) return a.last < b.last;
            if (a.dist != b.dist) return a.dist > b.dist;
            if (a.node != b.node) return a.node < b.node;
            return a.id < b.id;
        });
        for (const Cand& c : cands) {
            if (kept <= kChunkBudget) break;
            c.e->chunks.erase(c.id);
            --kept;
        }
    }
    // Empty chunks cost no pixels but are dropped once out of sight.
    for (auto& [n, e] : cache_)
        for (auto f = e.chunks.begin(); f != e.chunks.end();) {
            // Empty chunks are remembered for 60 frames. Adding on the left, rather than
            // subtracting from frame_no_, cannot wrap below zero in the first frames.
            if (!f->second.pixels && f->second.last_used + 60 < frame_no_) f = e.chunks.erase(f);
            else ++f;
        }
    stats_.chunks_kept = kept;
}

// Drops the entries of nodes not shown this frame, deleted ones included, unless they are still
// being kept warm.
void Renderer::purge_cache() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (!it->second.used && it->second.warm_until < frame_no_) {
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    // After the loop, so that only surviving entries count towards the budget.
    evict_chunks();
}

// ---------------------------------------------------------------------------
// Read-back

Image Renderer::read_pixels() const {
    Image img;
    if (!backend_->draws()) return img;
    Vec2i ws = scaler_.window_size();
    img.w = ws.x;
    img.h = ws.y;
    img.pixels.resize(size_t(ws.x) * size_t(ws.y));
    // A back-end that does not hold on to its picture plays the last collected frame again first.
    if (backend_->redraws_to_read()) const_cast<Renderer*>(this)->draw_frame();
    // A failed read gives an empty image, not a half-filled one.
    if (!backend_->read_pixels(img.pixels.data(), ws, g_clear_color)) return Image{};
    return img;
}

bool Renderer::screenshot(const std::string& path) const {
    Image img = read_pixels();
    if (img.empty()) {
        log_error("SCREENSHOT FAILED: nothing drawn (" + path + ")");
        return false;
    }
    // The surface borrows the image's pixels, so `img` must outlive it. The row length is in
    // bytes, four to a pixel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.w, img.h, 32, img.w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log_error("SCREENSHOT FAILED: " + path + ": " + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // Frees the surface only; the pixels still belong to `img`. It is done before the result is
    // tested, so that both outcomes release it.
    SDL_FreeSurface(s);
    if (rc != 0) {
        log_error("SCREENSHOT FAILED: " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
