/*
 * Plays draw commands through an SDL renderer, either straight into the output or into a
 * view-sized texture that end_frame scales into the viewport. resize has to come before the first
 * frame, since it makes the targets that begin_frame and begin_lights draw into. play serves
 * frames, lights and cached chunks alike, drawing into whichever target is set at the time.
 * Textures, glyphs and targets are tied to one SDL renderer, so replacing that renderer means
 * releasing them first and making them again.
 */
#include "engine/render/sdl/sdl_backend.hpp"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/font.hpp"
#include "engine/log.hpp"
#include "engine/texture_cache.hpp"

namespace eng {

namespace {

SDL_BlendMode sdl_blend(BlendMode b) {
    switch (b) {
        case BlendMode::Add: return SDL_BLENDMODE_ADD;
        case BlendMode::Mod: return SDL_BLENDMODE_MOD;
        case BlendMode::Blend: break;
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_Color sdl_color(Color c) { return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}; }

// A quad of texture coordinates [u0, u1] x [v0, v1] through geometry.
void geometry_quad(SDL_Renderer* r, SDL_Texture* t, const Vec2 (&p)[4], SDL_Color sc, double u0, double v0,
                   double u1, double v1) {
    SDL_Vertex v[4] = {
        {{float(p[0].x), float(p[0].y)}, sc, {float(u0), float(v0)}},
        {{float(p[1].x), float(p[1].y)}, sc, {float(u1), float(v0)}},
        {{float(p[2].x), float(p[2].y)}, sc, {float(u1), float(v1)}},
        {{float(p[3].x), float(p[3].y)}, sc, {float(u0), float(v1)}},
    };
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal, so the corners must come in order around
    // the quad.
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderGeometry(r, t, v, 4, idx, 6);
}

// Owns its texture. SDL frees a renderer's textures along with the renderer, so a chunk has to be
// destroyed before the renderer that made it.
struct SdlChunk final : ChunkPixels {
    SDL_Texture* tex = nullptr;
    ~SdlChunk() override {
        if (tex) SDL_DestroyTexture(tex);
    }
};

}  // namespace

SdlBackend::SdlBackend(RenderStats& stats) : stats_(stats) {}

std::unique_ptr<SdlBackend> SdlBackend::offscreen(Vec2i window, RenderStats& stats) {
    SDL_Surface* s = make_frame_surface(window);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
        // No back-end exists yet to own the surface, so it is freed here.
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b = windowed(r, stats);
    // From here on a set surface_ marks the back-end as offscreen: present skips showing and
    // read_pixels copies from the surface.
    b->surface_ = s;
    return b;
}

// Takes ownership of `r`, which the destructor destroys. The targets are still null until resize
// makes them.
std::unique_ptr<SdlBackend> SdlBackend::windowed(SDL_Renderer* r, RenderStats& stats) {
    std::unique_ptr<SdlBackend> b(new SdlBackend(stats));
    b->sdl_ = r;
    b->glyphs_ = std::make_unique<GlyphCache>(r);
    return b;
}

void SdlBackend::free_targets() {
    // Glyphs and cached textures go while their renderer is still alive. The pointers and the size
    // are reset afterwards, so init_targets makes new targets and a second call destroys nothing
    // twice.
    glyphs_.reset();
    if (sdl_) {
        textures().release_renderer(sdl_);
        for (SDL_Texture** t : {&view_target_, &light_target_, &white_})
            if (*t) SDL_DestroyTexture(*t);
    }
    view_target_ = light_target_ = white_ = nullptr;
    view_target_size_ = {};
}

SdlBackend::~SdlBackend() {
    free_targets();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    // The surface goes last, because the software renderer draws into its pixels.
    if (surface_) SDL_FreeSurface(surface_);
}

bool SdlBackend::resize(const ViewScaler& scaler) {
    scaler_ = scaler;
    Vec2i ws = scaler.window_size();
    if (remakes(ws)) {
        // SDL's software renderer is bound to its surface: make both anew.
        free_targets();
        SDL_DestroyRenderer(sdl_);
        // Cleared at once, so an early return below leaves no dangling pointer for the destructor.
        sdl_ = nullptr;
        SDL_FreeSurface(surface_);
        surface_ = make_frame_surface(ws);
        if (!surface_) return false;
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (!sdl_) return false;
        glyphs_ = std::make_unique<GlyphCache>(sdl_);
    }
    init_targets();
    return true;
}

void SdlBackend::init_targets() {
    Vec2i v = scaler_.view_size();
    // One white pixel stands in for a texture on plain triangles: white times the vertex colour is
    // the vertex colour, whatever the uv.
    if (!white_) {
        SDL_Surface* w = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (w) {
            static_cast<uint32_t*>(w->pixels)[0] = 0xffffffffu;
            white_ = SDL_CreateTextureFromSurface(sdl_, w);
            SDL_FreeSurface(w);
        }
    }
    // The targets follow the view size, not the window's, so a window change that keeps the view
    // size keeps them. A view target that could not be made is tried again at the next call.
    if (view_target_ && view_target_size_ == v) return;
    if (view_target_) SDL_DestroyTexture(view_target_);
    if (light_target_) SDL_DestroyTexture(light_target_);
    view_target_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, v.x, v.y);
    light_target_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, v.x, v.y);
    if (!view_target_ || !light_target_)
        log_once("renderer-targets", std::string("RENDERER: render targets unavailable (") + SDL_GetError() +
                                         "), lights off");
    // The view replaces what lies under it when copied out, while the light target multiplies:
    // light 0.5 over a frame value of 0.8 leaves 0.4.
    if (view_target_) SDL_SetTextureBlendMode(view_target_, SDL_BLENDMODE_NONE);
    if (light_target_) SDL_SetTextureBlendMode(light_target_, SDL_BLENDMODE_MOD);
    view_target_size_ = v;
}

SDL_Texture* SdlBackend::tex(const std::string& name) { return textures().texture(name, sdl_); }

// A null target is SDL's name for the renderer's own output.
void SdlBackend::set_target_main() { SDL_SetRenderTarget(sdl_, direct() ? nullptr : view_target_); }

void SdlBackend::begin_frame(Color clear) {
    set_target_main();
    sdl_clear(sdl_, clear);
}

void SdlBackend::begin_lights(Color ambient) {
    SDL_SetRenderTarget(sdl_, light_target_);
    sdl_clear(sdl_, ambient);
}

void SdlBackend::end_lights() {
    // The frame must be the target again before the copy, as the light texture cannot be drawn
    // from while it is drawn into.
    set_target_main();
    SDL_SetTextureBlendMode(light_target_, SDL_BLENDMODE_MOD);
    SDL_RenderCopy(sdl_, light_target_, nullptr, nullptr);
    ++stats_.copy_calls;
}

void SdlBackend::play(const DrawCommand& c, const Transform2D& view, const Color& extra) {
    using K = DrawCommand::Kind;
    if (c.kind == K::Triangles || c.kind == K::Line) {
        if (c.verts.size() < 3) return;
        SDL_Texture* t = c.texture.empty() ? white_ : tex(c.texture);
        if (!t) return;
        // A brightest channel of 2.5 gives two extra passes, and its bands 1, 1 and 0.5 add up to
        // 2.5 again.
        int passes = vertex_passes(c, extra);
        std::vector<SDL_Vertex> vs(c.verts.size());
        for (int pass = 0; pass <= passes; ++pass) {
            for (size_t i = 0; i < c.verts.size(); ++i) {
                const DrawVertex& d = c.verts[i];
                // Only the view is applied: the vertices of these kinds do not go through c.xform,
                // unlike textures and text below.
                Vec2 p = view.xform(d.pos);
                vs[i].position = {float(p.x), float(p.y)};
                vs[i].color = sdl_color(band(d.color * extra, pass));
                vs[i].tex_coord = {float(d.uv.x), float(d.uv.y)};
            }
            // The first pass uses the command's own blend; the later ones add the overbright rest
            // on top.
            SDL_SetTextureBlendMode(t, pass == 0 ? sdl_blend(c.blend) : SDL_BLENDMODE_ADD);
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, 255);
            SDL_RenderGeometry(sdl_, t, vs.data(), int(vs.size()), nullptr, 0);
            ++stats_.geometry_calls;
        }
        return;
    }
    SDL_Texture* t = nullptr;
    Rect2 src, dest;
    Color col = c.color * extra;
    Vec2i tsize;
    if (c.kind == K::Texture) {
        t = tex(c.texture);
        if (!t) return;
        tsize = textures().size(c.texture);
        // A source rectangle without area means the whole texture.
        src = c.src.size.x > 0.0 && c.src.size.y > 0.0 ? c.src : Rect2{{0, 0}, tsize.to_vec2()};
        dest = c.dest;
    } else {
        if (!glyphs_) return;
        // Text is asked for in white and tinted by the colour mod below. For this kind c.texture
        // holds the name of a font face, not of an image.
        GlyphTexture g = glyphs_->get(c.text, c.font_size, {1, 1, 1, 1}, face_from_name(c.texture));
        t = g.texture;
        if (!t) return;
        tsize = {g.w, g.h};
        src = {0, 0, double(g.w), double(g.h)};
        dest = {0, 0, double(g.w), double(g.h)};
    }
    if (tsize.x <= 0 || tsize.y <= 0) return;
    Transform2D m = view * c.xform;
    int passes = overbright_passes(max_rgb(col));
    // Without rotation or shear a rectangle stays a rectangle, so a plain copy will do; mirroring
    // still counts as such.
    bool axis = std::fabs(m.x.y) < 1e-9 && std::fabs(m.y.x) < 1e-9;
    for (int pass = 0; pass <= passes; ++pass) {
        Color pc = band(col, pass);
        SDL_SetTextureBlendMode(t, pass == 0 ? sdl_blend(c.blend) : SDL_BLENDMODE_ADD);
        SDL_SetTextureColorMod(t, to_byte(pc.r), to_byte(pc.g), to_byte(pc.b));
        SDL_SetTextureAlphaMod(t, to_byte(pc.a));
        if (axis) {
            Vec2 a = m.xform(dest.position), b = m.xform(dest.end());
            // A mirroring transform swaps the corners, and a flip on top of it cancels out. With
            // dest x from 0 to 32, scale -1 and flip_h, a.x is 0 and b.x is -32, so the image is
            // drawn unflipped from -32 with width 32.
            bool fh = c.flip_h != (b.x < a.x), fv = c.flip_v != (b.y < a.y);
            SDL_FRect dr{float(std::min(a.x, b.x)), float(std::min(a.y, b.y)), float(std::fabs(b.x - a.x)),
                         float(std::fabs(b.y - a.y))};
            // Source edges are cut to whole texels here (3.7 becomes 3), while the geometry path
            // below keeps the fraction.
            SDL_Rect sr{int(src.position.x), int(src.position.y), int(src.size.x), int(src.size.y)};
            int flip = (fh ? SDL_FLIP_HORIZONTAL : 0) | (fv ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(sdl_, t, &sr, &dr, 0.0, nullptr, SDL_RendererFlip(flip));
            ++stats_.copy_calls;
        } else {
            // Rotated or sheared: a textured quad through geometry.
            double u0 = src.position.x / tsize.x, v0 = src.position.y / tsize.y;
            double u1 = src.end().x / tsize.x, v1 = src.end().y / tsize.y;
            if (c.flip_h) std::swap(u0, u1);
            if (c.flip_v) std::swap(v0, v1);
            // The corners run in the order geometry_quad expects. A mirroring transform moves the
            // corners themselves, so just the flip flags need to swap coordinates.
            Vec2 p[4] = {m.xform(dest.position), m.xform({dest.end().x, dest.position.y}), m.xform(dest.end()),
                         m.xform({dest.position.x, dest.end().y})};
            geometry_quad(sdl_, t, p, sdl_color(pc), u0, v0, u1, v1);
            ++stats_.geometry_calls;
        }
    }
}

bool SdlBackend::draw_chunk(std::unique_ptr<ChunkPixels>& px, int size, const ChunkCommands& cmds,
                            const Transform2D& to_chunk) {
    if (!px) px = std::make_unique<SdlChunk>();
    // A reference into the chunk, so a texture made here stays with it. Later calls draw into that
    // same texture, and `size` matters only when it is first made.
    SDL_Texture*& t = static_cast<SdlChunk&>(*px).tex;
    if (!t) t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size, size);
    if (!t) return false;
    // The caller's target is put back at the end, so a chunk can be drawn while another target is
    // in use.
    SDL_Texture* back = SDL_GetRenderTarget(sdl_);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(sdl_, t);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    // Cleared to transparent, so places no command covers let what lies behind the chunk show
    // through.
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    // Played with a neutral tint; blit_chunk applies the colour when the chunk is shown.
    for (size_t k = 0; k < cmds.size(); ++k) play(cmds[k], to_chunk, {1, 1, 1, 1});
    SDL_SetRenderTarget(sdl_, back);
    return true;
}

void SdlBackend::blit_chunk(const ChunkPixels& px, Rect2 local, const Transform2D& m, Color col, BlendMode blend) {
    SDL_Texture* t = static_cast<const SdlChunk&>(px).tex;
    if (!t) return;
    Vec2 p[4] = {m.xform(local.position), m.xform({local.end().x, local.position.y}), m.xform(local.end()),
                 m.xform({local.position.x, local.end().y})};
    SDL_SetTextureBlendMode(t, sdl_blend(blend));
    // Mirrored chunks take the geometry path too, since the rectangle below would get a negative
    // width or height.
    if (std::fabs(m.x.y) < 1e-9 && std::fabs(m.y.x) < 1e-9 && m.x.x > 0 && m.y.y > 0) {
        SDL_SetTextureColorMod(t, to_byte(col.r), to_byte(col.g), to_byte(col.b));
        SDL_SetTextureAlphaMod(t, to_byte(col.a));
        // Both edges go to the nearest pixel line, so the neighbouring chunk
        // starts exactly where this one ends: SDL rounds a float rectangle's
        // corner and size apart, which leaves a dark seam.
        int x0 = int(std::lround(p[0].x)), y0 = int(std::lround(p[0].y));
        // Edges at 10.4 and 74.6 give x 10 and width 65, and a neighbour starting at 74.6 begins
        // at 75.
        SDL_Rect dr{x0, y0, int(std::lround(p[2].x)) - x0, int(std::lround(p[2].y)) - y0};
        SDL_RenderCopy(sdl_, t, nullptr, &dr);
        ++stats_.copy_calls;
    } else {
        geometry_quad(sdl_, t, p, sdl_color(col), 0, 0, 1, 1);
        ++stats_.geometry_calls;
    }
}

void SdlBackend::end_frame(Color clear) {
    // Drawn straight into the output, the frame is already in place, and the clear below would
    // wipe it.
    if (direct()) return;
    SDL_SetRenderTarget(sdl_, nullptr);
    sdl_clear(sdl_, clear);  // the window's border around the scaled view
    if (!view_target_) return;
    Rect2i vp = scaler_.viewport();
    SDL_Rect dst{vp.position.x, vp.position.y, vp.size.x, vp.size.y};
    SDL_RenderCopy(sdl_, view_target_, nullptr, &dst);
    ++stats_.copy_calls;
}

void SdlBackend::present() {
    // Offscreen there is no window to show; the surface is the output.
    if (!surface_) SDL_RenderPresent(sdl_);
}

bool SdlBackend::read_pixels(uint32_t* out, Vec2i size, Color) {
    if (surface_) {
        // The copy goes by the surface's own dimensions, not `size`, so `out` needs room for the
        // whole surface.
        copy_surface(surface_, out);
        return true;
    }
    // The row length of size.x * 4 bytes packs the pixels without gaps, as the surface copy does.
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, out, size.x * 4) != 0) {
        log_error(std::string("RENDERER: reading pixels failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
