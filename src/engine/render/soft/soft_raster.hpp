#pragma once
// A small CPU rasteriser for 32-bit ARGB pixels (straight alpha): the
// offscreen and software-window drawing. SDL's own software renderer
// spends tens of nanoseconds a pixel on modulated, rotated or gouraud
// shapes; this one draws the game's few kinds of shape directly:
//   - textured quads under any affine transform (nearest texel, flips,
//     colour modulate), fast when axis-aligned;
//   - triangles with a colour per vertex, plain or textured;
//   - whole-buffer multiply (the light pass) and integer upscaling.
// Blend modes BLEND / ADD / MOD as SDL defines them. Edges follow a
// top-left rule, so triangles sharing an edge never blend a pixel twice.
#include <cstdint>
#include <vector>

#include "engine/draw_list.hpp"
#include "engine/math.hpp"

namespace eng {

struct PixelView {
    uint32_t* px = nullptr;
    int w = 0, h = 0;
    int stride = 0;  // in pixels
    // Every pixel is opaque and stays so (a frame, not a see-through cache):
    // lets blending skip the destination alpha.
    bool opaque = false;
    uint32_t* row(int y) const { return px + size_t(y) * size_t(stride); }
};

struct TexelView {
    const uint32_t* px = nullptr;
    int w = 0, h = 0;
    int stride = 0;  // in pixels
    bool valid() const { return px && w > 0 && h > 0; }
};

// A buffer that owns its pixels.
struct PixelBuffer {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    void resize(int w_, int h_) {
        w = w_;
        h = h_;
        px.assign(size_t(w_) * size_t(h_), 0u);
    }
    PixelView view() { return {px.data(), w, h, w}; }
    TexelView texels() const { return {px.data(), w, h, w}; }
};

class SoftRaster {
public:
    static uint32_t pack(Color c);

    static void clear(const PixelView& dst, Color c);
    // A textured quad: `dest` in the quad's own space, placed by `m`
    // (dest space -> pixels); `src` in texels (size 0 = whole texture).
    static void quad(const PixelView& dst, const TexelView& tex, Rect2 src, Rect2 dest, const Transform2D& m,
                     Color mod, BlendMode blend, bool flip_h, bool flip_v);
    // Triangles (3 vertices each) with positions mapped by `m`; `tex`
    // invalid = untextured. Colours are clamped to [0, 1].
    static void triangles(const PixelView& dst, const DrawVertex* v, size_t n, const Transform2D& m,
                          const TexelView& tex, BlendMode blend, Color extra = {1, 1, 1, 1}, int band = 0);
    // dst.rgb *= src.rgb over the whole buffer (same sizes).
    static void multiply(const PixelView& dst, const TexelView& src);
    // Copies src scaled by a whole factor to dst at an offset (opaque).
    static void upscale(const PixelView& dst, const TexelView& src, int scale, Vec2i offset);
    // Copies src into the rectangle `to` of dst, nearest texel (opaque): a
    // view scaled down to fit a small window.
    static void fit(const PixelView& dst, const TexelView& src, Rect2i to);
};

}  // namespace eng
