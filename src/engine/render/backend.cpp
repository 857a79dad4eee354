#include "engine/render/backend.hpp"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace eng {

int overbright_passes(float over) { return over > 1.0f ? std::min(kMaxOverbright, int(std::ceil(over)) - 1) : 0; }

int vertex_passes(const DrawCommand& c, const Color& extra) {
    float over = 0.0f;
    for (const auto& v : c.verts) over = std::max(over, max_rgb(v.color * extra));
    return overbright_passes(over);
}

Rect2 command_bounds(const DrawCommand& c) {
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

Rect2 transformed(const Transform2D& m, Rect2 r) {
    Vec2 p[4] = {m.xform(r.position), m.xform({r.end().x, r.position.y}), m.xform(r.end()),
                 m.xform({r.position.x, r.end().y})};
    double x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    double y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

bool meets_view(Rect2 b, Vec2 size, double margin) {
    return b.end().x >= -margin && b.end().y >= -margin && b.position.x <= size.x + margin &&
           b.position.y <= size.y + margin;
}

bool on_screen(const DrawCommand& c, const Transform2D& view, Vec2 size) {
    if (c.kind == DrawCommand::Kind::Text) return true;  // size known only once laid out
    return meets_view(transformed(view, command_bounds(c)), size, 0.0);
}

SDL_Renderer* open_window_renderer(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    return r;
}

SDL_Surface* make_frame_surface(Vec2i size) {
    return SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888);
}

bool surface_differs(const SDL_Surface* s, Vec2i window) { return s && (s->w != window.x || s->h != window.y); }

void copy_surface(SDL_Surface* s, uint32_t* out) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out + size_t(y) * size_t(s->w), static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                    size_t(s->w) * 4);
    SDL_UnlockSurface(s);
}

void sdl_clear(SDL_Renderer* r, Color c) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, to_byte(c.r), to_byte(c.g), to_byte(c.b), 255);
    SDL_RenderClear(r);
}

}  // namespace eng
