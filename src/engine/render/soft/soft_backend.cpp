/*
 * Draws commands with SoftRaster into CPU pixels and delivers them either to an offscreen surface
 * or to a window through a streaming texture. A frame runs begin_frame, play and blit_chunk calls,
 * optionally begin_lights and end_lights around the light drawing, then end_frame and present.
 * cur_ is the target that drawing goes to, and the light and chunk steps redirect it for a while
 * and put it back. It points into memory that resize may free or reallocate, so begin_frame has to
 * follow a resize before anything is drawn.
 */
#include "engine/render/soft/soft_backend.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/font.hpp"
#include "engine/log.hpp"
#include "engine/texture_cache.hpp"

namespace eng {

namespace {

// Other pixel formats give an empty view, which callers test with valid(). The pitch is in bytes
// and the stride in pixels, so padded rows of 448 bytes have a stride of 112.
TexelView texels_of(SDL_Surface* s) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return {};
    return {static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
}

PixelView pixels_of(SDL_Surface* s) {
    if (!s) return {};
    return {static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
}

Color opaque(Color c) { return {c.r, c.g, c.b, 1}; }

struct SoftChunk final : ChunkPixels {
    PixelBuffer buf;
};

}  // namespace

std::unique_ptr<SoftBackend> SoftBackend::offscreen(Vec2i window, RenderStats& stats) {
    SDL_Surface* s = make_frame_surface(window);
    if (!s) return nullptr;
    std::unique_ptr<SoftBackend> b(new SoftBackend(stats));
    b->surface_ = s;
    return b;
}

std::unique_ptr<SoftBackend> SoftBackend::windowed(SDL_Renderer* r, RenderStats& stats) {
    std::unique_ptr<SoftBackend> b(new SoftBackend(stats));
    b->sdl_ = r;
    return b;
}

SoftBackend::~SoftBackend() {
    for (auto& [k, surf] : glyphs_) SDL_FreeSurface(surf);
    if (sdl_) {
        // Everything made from the renderer goes first, since destroying a renderer also frees its
        // textures and stream_ would then dangle.
        textures().release_renderer(sdl_);
        if (stream_) SDL_DestroyTexture(stream_);
        SDL_DestroyRenderer(sdl_);
    }
    if (surface_) SDL_FreeSurface(surface_);
}

bool SoftBackend::resize(const ViewScaler& scaler) {
    scaler_ = scaler;
    Vec2i ws = scaler.window_size();
    if (remakes(ws)) {
        SDL_FreeSurface(surface_);
        surface_ = make_frame_surface(ws);
        if (!surface_) return false;
    }
    Vec2i v = scaler.view_size();
    if (view_.w != v.x || view_.h != v.y) {
        view_.resize(v.x, v.y);
        light_.resize(v.x, v.y);
    }
    if (sdl_ && (!stream_ || stream_size_ != v)) {
        if (stream_) SDL_DestroyTexture(stream_);
        stream_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, v.x, v.y);
        // The view replaces what lies under it, whatever its alpha bytes hold.
        if (stream_) SDL_SetTextureBlendMode(stream_, SDL_BLENDMODE_NONE);
        else log_once("renderer-stream", std::string("RENDERER: no frame texture (") + SDL_GetError() + ")");
    }
    stream_size_ = v;
    return true;
}

void SoftBackend::begin_frame(Color clear) {
    cur_ = direct() ? pixels_of(surface_) : view_.view();
    // This flag lets the rasteriser take its four-pixel paths, which write alpha as 255, so the
    // clear colour must be opaque too.
    cur_.opaque = true;  // cleared opaque every frame
    SoftRaster::clear(cur_, opaque(clear));
}

void SoftBackend::begin_lights(Color ambient) {
    // Only the view is saved, not the pixels, so the buffers must not be resized before
    // end_lights.
    main_ = cur_;
    cur_ = light_.view();
    cur_.opaque = true;
    SoftRaster::clear(cur_, opaque(ambient));
}

void SoftBackend::end_lights() {
    cur_ = main_;
    // Each colour channel is scaled by the light: 200 under a light of 128 becomes 100. The
    // frame's alpha stays.
    SoftRaster::multiply(cur_, light_.texels());
}

// The cache owns the returned surface, which stays valid only until a later call empties the
// cache. Null means no font or a failed render; that is not cached, so the next call tries again.
SDL_Surface* SoftBackend::glyph(const DrawCommand& c) {
    FontFace face = face_from_name(c.texture);
    int size = std::clamp(c.font_size, 1, 512);
    std::string key = std::to_string(int(face)) + ":" + std::to_string(size) + "|" + c.text;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    TTF_Font* f = FontLibrary::get().font(size, face);
    SDL_Surface* s = nullptr;
    if (f) {
        // Rendered in white, so one cached surface serves every colour: play() tints it.
        SDL_Surface* raw = TTF_RenderUTF8_Blended(f, c.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (raw) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    // Text that changes every frame must not grow the cache without end.
    if (glyphs_.size() >= 1024) {
        // Emptied before the new surface is stored, so the one about to be returned survives.
        for (auto& [k, surf] : glyphs_) SDL_FreeSurface(surf);
        glyphs_.clear();
    }
    if (s) glyphs_.emplace(std::move(key), s);
    return s;
}

void SoftBackend::play(const DrawCommand& c, const Transform2D& view, const Color& extra) {
    using K = DrawCommand::Kind;
    if (c.kind == K::Triangles || c.kind == K::Line) {
        if (c.verts.size() < 3) return;
        TexelView tv;
        if (!c.texture.empty()) {
            tv = texels_of(textures().surface(c.texture));
            // An empty view would make the rasteriser draw the triangles untextured, so a missing
            // texture skips the command.
            if (!tv.valid()) return;
        }
        int passes = vertex_passes(c, extra);
        // Colours above 1 are drawn in bands: a channel of 1.5 gives 1 in pass 0 with the
        // command's own blend, then 0.5 in pass 1, added on top.
        for (int pass = 0; pass <= passes; ++pass)
            SoftRaster::triangles(cur_, c.verts.data(), c.verts.size(), view, tv,
                                  pass == 0 ? c.blend : BlendMode::Add, extra, pass);
        ++stats_.geometry_calls;
        return;
    }
    TexelView tv;
    Rect2 src, dest;
    if (c.kind == K::Texture) {
        tv = texels_of(textures().surface(c.texture));
        src = c.src;
        dest = c.dest;
    } else {
        SDL_Surface* g = glyph(c);
        tv = texels_of(g);
        // Text covers its whole surface at the local origin; c.xform alone places it.
        if (g) dest = src = {0, 0, double(g->w), double(g->h)};
    }
    if (!tv.valid()) return;
    Color col = c.color * extra;
    int passes = overbright_passes(max_rgb(col));
    // The command's own transform applies first, then the view.
    Transform2D m = view * c.xform;
    for (int pass = 0; pass <= passes; ++pass)
        SoftRaster::quad(cur_, tv, src, dest, m, band(col, pass), pass == 0 ? c.blend : BlendMode::Add, c.flip_h,
                         c.flip_v);
    ++stats_.copy_calls;
}

bool SoftBackend::draw_chunk(std::unique_ptr<ChunkPixels>& px, int size, const ChunkCommands& cmds,
                             const Transform2D& to_chunk) {
    if (!px) px = std::make_unique<SoftChunk>();
    // The cast is unchecked, so px must be null or come from this backend.
    PixelBuffer& buf = static_cast<SoftChunk&>(*px).buf;
    if (buf.w != size) buf.resize(size, size);
    else std::memset(buf.px.data(), 0, buf.px.size() * sizeof(uint32_t));
    PixelView saved = cur_;
    cur_ = buf.view();
    const Vec2 target{double(size), double(size)};
    // A tile map's cells are plain quads of one texture: it is looked up
    // once, and each quad goes straight to the rasteriser (what play() would
    // do for them, without its per-command lookups).
    const std::string* last = nullptr;
    TexelView tv;
    for (size_t k = 0; k < cmds.size(); ++k) {
        const DrawCommand& c = cmds[k];
        // Tinted quads, text and shapes need play() for its colour bands, glyphs and vertices;
        // they draw into the chunk as well, because cur_ points there.
        if (c.kind != DrawCommand::Kind::Texture || !(c.color == Color{1, 1, 1, 1})) {
            if (on_screen(c, to_chunk, target)) play(c, to_chunk, {1, 1, 1, 1});
            continue;
        }
        // An invalid result is remembered too, so a run of cells with a missing texture costs one
        // lookup. last points into cmds, which must not change during the loop.
        if (!last || *last != c.texture) {
            tv = texels_of(textures().surface(c.texture));
            last = &c.texture;
        }
        if (!tv.valid()) continue;
        SoftRaster::quad(cur_, tv, c.src, c.dest, to_chunk * c.xform, c.color, c.blend, c.flip_h, c.flip_v);
        ++stats_.copy_calls;
    }
    cur_ = saved;
    return true;
}

void SoftBackend::blit_chunk(const ChunkPixels& px, Rect2 local, const Transform2D& m, Color col, BlendMode blend) {
    // The empty source rectangle stands for the whole chunk texture.
    SoftRaster::quad(cur_, static_cast<const SoftChunk&>(px).buf.texels(), {}, local, m, col, blend, false, false);
    ++stats_.copy_calls;
}

void SoftBackend::show_view(const PixelView& out) const {
    if (scaler_.whole())
        SoftRaster::upscale(out, view_.texels(), scaler_.scale(), scaler_.viewport().position);
    else
        SoftRaster::fit(out, view_.texels(), scaler_.viewport());
}

void SoftBackend::end_frame(Color clear) {
    // Drawing already went straight into the surface, so nothing is left to copy.
    if (direct()) return;
    if (surface_) {
        PixelView out = pixels_of(surface_);
        SoftRaster::clear(out, opaque(clear));
        show_view(out);
        return;
    }
    sdl_clear(sdl_, clear);  // the window's border around the scaled view
    if (!stream_) return;
    // The pitch is in bytes: a view 320 pixels wide has rows of 1280.
    SDL_UpdateTexture(stream_, nullptr, view_.px.data(), view_.w * 4);
    Rect2i vp = scaler_.viewport();
    SDL_Rect dst{vp.position.x, vp.position.y, vp.size.x, vp.size.y};
    SDL_RenderCopy(sdl_, stream_, nullptr, &dst);
    ++stats_.copy_calls;
}

void SoftBackend::present() {
    if (sdl_) SDL_RenderPresent(sdl_);
}

bool SoftBackend::read_pixels(uint32_t* out, Vec2i size, Color clear) {
    if (surface_) {
        copy_surface(surface_, out);
        return true;
    }
    // The frame is the view buffer, scaled as the window shows it.
    std::fill(out, out + size_t(size.x) * size_t(size.y), SoftRaster::pack(opaque(clear)));
    // end_frame only copies from view_, so the last frame can still be read here. out is used as
    // tightly packed rows and must hold size.x * size.y pixels.
    show_view({out, size.x, size.y, size.x});
    return true;
}

}  // namespace eng
