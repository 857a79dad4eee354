/*
 * Holds the SDL steps the back-ends share: opening a renderer, making and copying the output
 * surface, asking its size and clearing a target.
 */
#include "engine/render/backend.hpp"

#include <SDL.h>

#include <cstring>

namespace eng {

SDL_Renderer* open_window_renderer(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    // The last try asks for no flags, so the renderer it gives may lack render-target support.
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    return r;
}

SDL_Surface* make_frame_surface(Vec2i size) {
    return SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888);
}

bool surface_differs(const SDL_Surface* s, Vec2i window) { return s && (s->w != window.x || s->h != window.y); }

void copy_surface(SDL_Surface* s, uint32_t* out) {
    SDL_LockSurface(s);
    // Copied row by row because a surface's pitch can exceed its width times 4, while `out` is
    // packed: at width 3 its rows start at 0, 3 and 6.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out + size_t(y) * size_t(s->w), static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                    size_t(s->w) * 4);
    SDL_UnlockSurface(s);
}

bool window_output_size(SDL_Renderer* r, bool offscreen, Vec2i& out) {
    if (!r || offscreen) return false;
    return SDL_GetRendererOutputSize(r, &out.x, &out.y) == 0;
}

void sdl_clear(SDL_Renderer* r, Color c) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, to_byte(c.r), to_byte(c.g), to_byte(c.b), 255);
    SDL_RenderClear(r);
}

}  // namespace eng
