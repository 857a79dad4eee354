#pragma once
// Frames drawn by the engine's CPU rasteriser: into a window-sized surface
// (offscreen, read back or saved), or into a view buffer uploaded to a
// window once a frame.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/backend.hpp"
#include "engine/render/soft/soft_raster.hpp"

struct SDL_Texture;

namespace eng {

class SoftBackend final : public RenderBackend {
public:
    // Null when the surface cannot be made.
    static std::unique_ptr<SoftBackend> offscreen(Vec2i window, RenderStats& stats);
    // Shows its frames through `r` (owned from now on).
    static std::unique_ptr<SoftBackend> windowed(SDL_Renderer* r, RenderStats& stats);
    ~SoftBackend() override;
    SoftBackend(const SoftBackend&) = delete;
    SoftBackend& operator=(const SoftBackend&) = delete;

    bool draws() const override { return true; }
    bool is_soft() const override { return true; }
    SDL_Renderer* sdl() const override { return sdl_; }
    bool window_pixels(Vec2i& out) const override { return window_output_size(sdl_, surface_ != nullptr, out); }
    bool remakes(Vec2i window) const override { return surface_differs(surface_, window); }
    bool resize(const ViewScaler& scaler) override;

    void begin_frame(Color clear) override;
    Vec2 target_size() const override { return {double(cur_.w), double(cur_.h)}; }
    void play(const DrawCommand& c, const Transform2D& view, const Color& extra) override;
    bool has_lights() const override { return true; }
    void begin_lights(Color ambient) override;
    void end_lights() override;
    bool draw_chunk(std::unique_ptr<ChunkPixels>& px, int size, const ChunkCommands& cmds,
                    const Transform2D& to_chunk) override;
    void blit_chunk(const ChunkPixels& px, Rect2 local, const Transform2D& m, Color col, BlendMode blend) override;
    void end_frame(Color clear) override;
    void present() override;
    bool read_pixels(uint32_t* out, Vec2i size, Color clear) override;

private:
    explicit SoftBackend(RenderStats& stats) : stats_(stats) {}
    bool direct() const { return surface_ && fills_output(scaler_); }
    // The view buffer as the window shows it: a whole multiple, or shrunk to fit.
    void show_view(const PixelView& out) const;
    SDL_Surface* glyph(const DrawCommand& c);

    RenderStats& stats_;
    ViewScaler scaler_;
    SDL_Surface* surface_ = nullptr;  // offscreen output (window size)
    SDL_Renderer* sdl_ = nullptr;     // window output
    SDL_Texture* stream_ = nullptr;   // the view, uploaded each frame
    Vec2i stream_size_;
    PixelView cur_;   // where drawing goes now
    PixelView main_;  // the frame target while lights are drawn
    PixelBuffer view_, light_;
    std::unordered_map<std::string, SDL_Surface*> glyphs_;
};

}  // namespace eng
