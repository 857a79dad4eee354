#pragma once
// Frames drawn through SDL_Renderer: a window's (accelerated when it can
// be), or SDL's own software renderer on a window-sized surface (slower;
// kept so both ways of drawing can be checked against each other).
// Untextured shapes use a white texel: SDL's software renderer turns
// untextured quads into fills that ignore the blend mode.
#include <memory>
#include <string>

#include "engine/render/backend.hpp"

struct SDL_Texture;

namespace eng {

class GlyphCache;

class SdlBackend final : public RenderBackend {
public:
    // Null when the surface or its renderer cannot be made.
    static std::unique_ptr<SdlBackend> offscreen(Vec2i window, RenderStats& stats);
    // Draws into a window through `r` (owned from now on).
    static std::unique_ptr<SdlBackend> windowed(SDL_Renderer* r, RenderStats& stats);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool draws() const override { return true; }
    SDL_Renderer* sdl() const override { return sdl_; }
    bool window_pixels(Vec2i& out) const override { return window_output_size(sdl_, surface_ != nullptr, out); }
    bool remakes(Vec2i window) const override { return surface_differs(surface_, window); }
    bool resize(const ViewScaler& scaler) override;

    void begin_frame(Color clear) override;
    Vec2 target_size() const override { return scaler_.view_size_f(); }
    void play(const DrawCommand& c, const Transform2D& view, const Color& extra) override;
    bool has_lights() const override { return light_target_ != nullptr; }
    void begin_lights(Color ambient) override;
    void end_lights() override;
    bool draw_chunk(std::unique_ptr<ChunkPixels>& px, int size, const ChunkCommands& cmds,
                    const Transform2D& to_chunk) override;
    void blit_chunk(const ChunkPixels& px, Rect2 local, const Transform2D& m, Color col, BlendMode blend) override;
    void end_frame(Color clear) override;
    void present() override;
    bool redraws_to_read() const override { return !surface_; }
    bool read_pixels(uint32_t* out, Vec2i size, Color clear) override;

private:
    explicit SdlBackend(RenderStats& stats);
    bool direct() const { return fills_output(scaler_); }
    void set_target_main();
    void init_targets();
    void free_targets();
    SDL_Texture* tex(const std::string& name);

    RenderStats& stats_;
    ViewScaler scaler_;
    SDL_Surface* surface_ = nullptr;  // offscreen output (window size)
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* view_target_ = nullptr;
    SDL_Texture* light_target_ = nullptr;
    SDL_Texture* white_ = nullptr;  // 1x1 texel for untextured shapes
    Vec2i view_target_size_;
    std::unique_ptr<GlyphCache> glyphs_;
};

}  // namespace eng
