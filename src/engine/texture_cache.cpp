#include "engine/texture_cache.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace eng {

// ---------------------------------------------------------------------------
// Stand-in art: a tiny software canvas (ARGB, straight alpha).
namespace {

// Pixels are stored row by row without padding and start fully transparent. Writes are clipped to
// the canvas, so a shape may overshoot its edge; they are not clipped to a tile, so an atlas
// painter that overshoots marks the neighbouring tile.
struct Canvas {
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_), 0u) {}

    static uint32_t pack(Color c) {
        // Clamping keeps a channel inside its byte: 1.6 would become 408 and spill into the next
        // channel. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
        auto b = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return (b(c.a) << 24) | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
    }
    static Color unpack(uint32_t p) {
        return Color::from_rgba8(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
    }
    // Source-over blend of c onto the pixel.
    void blend(int x, int y, Color c) {
        if (x < 0 || y < 0 || x >= w || y >= h || c.a <= 0.0f) return;
        uint32_t& d = px[size_t(y) * size_t(w) + size_t(x)];
        Color dc = unpack(d);
        float a = std::clamp(c.a, 0.0f, 1.0f);
        // Colours are not premultiplied, so each channel is weighted by alpha and then divided by
        // the resulting alpha. Half-opaque red over an empty pixel stays pure red at alpha 0.5;
        // half-opaque white over opaque black gives mid grey at alpha 1.
        float oa = a + dc.a * (1.0f - a);
        if (oa <= 0.0f) { d = 0; return; }
        Color o{(c.r * a + dc.r * dc.a * (1.0f - a)) / oa, (c.g * a + dc.g * dc.a * (1.0f - a)) / oa,
                (c.b * a + dc.b * dc.a * (1.0f - a)) / oa, oa};
        d = pack(o);
    }
    // Replaces the pixel, alpha included, where blend would mix. This is the way to erase, since
    // blend ignores a colour with zero alpha.
    void set(int x, int y, Color c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        px[size_t(y) * size_t(w) + size_t(x)] = pack(c);
    }
    // The rectangle is cut to the canvas before the loops: x0 = -2 with ww = 6 paints columns 0 to
    // 3, and a zero or negative size paints nothing. Pass over = false for a base coat or to clear
    // an area.
    void fill(int x0, int y0, int ww, int hh, Color c, bool over = true) {
        for (int y = std::max(0, y0); y < std::min(h, y0 + hh); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x0 + ww); ++x) over ? blend(x, y, c) : set(x, y, c);
    }
    // The side strips start below the top band and end above the bottom one, so a translucent
    // colour is not blended twice in the corners.
    void outline(int x0, int y0, int ww, int hh, Color c, int t = 1) {
        fill(x0, y0, ww, t, c);
        fill(x0, y0 + hh - t, ww, t, c);
        fill(x0, y0 + t, t, hh - 2 * t, c);
        fill(x0 + ww - t, y0 + t, t, hh - 2 * t, c);
    }
    // Filled ellipse with a soft 1 px edge.
    void ellipse(double cx, double cy, double rx, double ry, Color c) {
        for (int y = int(cy - ry - 1); y <= int(cy + ry + 1); ++y)
            for (int x = int(cx - rx - 1); x <= int(cx + rx + 1); ++x) {
                // Measured from the pixel's centre and scaled by the radii, so d is 1 exactly on
                // the rim. Both radii must be above zero.
                double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                double d = std::sqrt(dx * dx + dy * dy);
                // Turns the distance inside the rim into rough pixels: with both radii 10, d =
                // 0.95 gives 0.5, so the pixel gets half the alpha. Nothing is drawn at or beyond
                // the rim.
                double edge = std::clamp((1.0 - d) * std::min(rx, ry), 0.0, 1.0);
                if (edge > 0.0) blend(x, y, {c.r, c.g, c.b, float(c.a * edge)});
            }
    }
    void line(double x0, double y0, double x1, double y1, Color c, double t = 1.0) {
        double len = std::hypot(x1 - x0, y1 - y0);
        // Two samples per pixel of length leave no gaps, and the minimum of 1 keeps the division
        // below valid when both ends coincide. Samples overlap, but they are written with set, so
        // a translucent colour does not build up along the line.
        int steps = std::max(1, int(len * 2));
        for (int i = 0; i <= steps; ++i) {
            double f = double(i) / steps;
            double x = x0 + (x1 - x0) * f, y = y0 + (y1 - y0) * f;
            for (int oy = -int(t / 2); oy <= int(t / 2); ++oy)
                for (int ox = -int(t / 2); ox <= int(t / 2); ++ox) set(int(x) + ox, int(y) + oy, c);
        }
    }
    // Vertical shading: top lighter, bottom darker, by `amount`.
    void shade(int x0, int y0, int ww, int hh, float amount) {
        for (int y = std::max(0, y0); y < std::min(h, y0 + hh); ++y) {
            // Goes from -amount in the top row to +amount in the bottom one: with 0.25, the top is
            // blended with a quarter of white and the bottom with a quarter of black. The max
            // avoids a division by zero for a single row.
            float f = (float(y - y0) / std::max(1, hh - 1) - 0.5f) * 2.0f * amount;
            Color tone = f < 0 ? Color{1, 1, 1, -f} : Color{0, 0, 0, f};
            for (int x = std::max(0, x0); x < std::min(w, x0 + ww); ++x) {
                // Empty pixels are skipped, or the whole rectangle around a figure would turn
                // grey.
                if ((px[size_t(y) * size_t(w) + size_t(x)] >> 24) == 0) continue;
                // Blending raises the alpha of a translucent pixel. The old alpha is put back
                // afterwards, so soft edges stay soft and only the colour changes.
                uint32_t keep = px[size_t(y) * size_t(w) + size_t(x)] & 0xff000000u;
                blend(x, y, tone);
                uint32_t& d = px[size_t(y) * size_t(w) + size_t(x)];
                d = (d & 0x00ffffffu) | keep;
            }
        }
    }
};

// Hue is counted in turns and wraps, so -0.25 equals 0.75. With s and v at 1, hue 0.25 falls
// halfway through sector 1 and gives (0.5, 1, 0).
Color hsv(double h, double s, double v, double a = 1.0) {
    h = std::fmod(h, 1.0);
    if (h < 0) h += 1.0;
    double i = std::floor(h * 6.0), f = h * 6.0 - i;
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    // A tiny negative hue can round to exactly 1 after the shift above, which makes i equal 6; the
    // modulo brings it back to sector 0.
    switch (int(i) % 6) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    return {float(r), float(g), float(b), float(a)};
}

uint32_t name_hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for the negative values a plain char may hold.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool has(const std::string& s, const char* w) { return s.find(w) != std::string::npos; }

// --- wall atlas roles: which tile of the shared wall set plays which part ---
enum class WallRole { Wall, Wall2, Wall3, OutUL, OutUR, OutDL, OutDR, InUL, InUR, InDL, InDR, Door, DoorTrans, Black };

struct WallTile {
    WallRole role;
    int biome;
};

// The six biome blocks of the wall set, ids 0..80.
WallTile wall_tile(int id) {
    using R = WallRole;
    // The position in the table is the tile id, so inserting or moving an entry changes the
    // meaning of the ids after it. Biome 0 lists its roles in an order of its own, and biomes 3
    // and 4 have fewer straight walls; ids can't be computed as biome * 14 + role.
    static const WallTile table[81] = {
        // biome 0: 0..13
        {R::Wall, 0}, {R::Wall2, 0}, {R::InDL, 0}, {R::OutUR, 0}, {R::InDR, 0}, {R::InUR, 0}, {R::InUL, 0},
        {R::OutUL, 0}, {R::Door, 0}, {R::OutDL, 0}, {R::OutDR, 0}, {R::Wall3, 0}, {R::DoorTrans, 0}, {R::Black, 0},
        // biome 1: 14..27
        {R::Wall, 1}, {R::Wall2, 1}, {R::Wall3, 1}, {R::OutUL, 1}, {R::OutUR, 1}, {R::OutDL, 1}, {R::OutDR, 1},
        {R::InUL, 1}, {R::InUR, 1}, {R::InDL, 1}, {R::InDR, 1}, {R::Door, 1}, {R::DoorTrans, 1}, {R::Black, 1},
        // biome 2: 28..41
        {R::Wall, 2}, {R::Wall2, 2}, {R::Wall3, 2}, {R::OutUL, 2}, {R::OutUR, 2}, {R::OutDL, 2}, {R::OutDR, 2},
        {R::InUL, 2}, {R::InUR, 2}, {R::InDL, 2}, {R::InDR, 2}, {R::Door, 2}, {R::DoorTrans, 2}, {R::Black, 2},
        // biome 3: 42..53 (one straight wall)
        {R::Wall, 3}, {R::OutUL, 3}, {R::OutUR, 3}, {R::OutDL, 3}, {R::OutDR, 3}, {R::InUL, 3}, {R::InUR, 3},
        {R::InDL, 3}, {R::InDR, 3}, {R::Door, 3}, {R::DoorTrans, 3}, {R::Black, 3},
        // biome 4: 54..66
        {R::Wall, 4}, {R::Wall2, 4}, {R::OutUL, 4}, {R::OutUR, 4}, {R::OutDL, 4}, {R::OutDR, 4}, {R::InUL, 4},
        {R::InUR, 4}, {R::InDL, 4}, {R::InDR, 4}, {R::Door, 4}, {R::DoorTrans, 4}, {R::Black, 4},
        // biome 5: 67..80
        {R::Wall, 5}, {R::Wall2, 5}, {R::Wall3, 5}, {R::OutUL, 5}, {R::OutUR, 5}, {R::OutDL, 5}, {R::OutDR, 5},
        {R::InUL, 5}, {R::InUR, 5}, {R::InDL, 5}, {R::InDR, 5}, {R::Door, 5}, {R::DoorTrans, 5}, {R::Black, 5},
    };
    // An unknown id becomes the plain wall of biome 0 instead of reading past the table.
    if (id < 0 || id > 80) return {R::Wall, 0};
    return table[id];
}

// Stone colour of each biome: tunnels, library, forest, nuke, temple, ruins.
Color biome_stone(int b) {
    static const Color c[6] = {
        {0.30f, 0.33f, 0.40f}, {0.42f, 0.30f, 0.22f}, {0.22f, 0.34f, 0.22f},
        {0.30f, 0.38f, 0.30f}, {0.40f, 0.34f, 0.24f}, {0.32f, 0.36f, 0.30f},
    };
    return c[std::clamp(b, 0, 5)];
}

// The alpha of c is dropped: the result is opaque unless a is given.
Color scaled(Color c, float f, float a = 1.0f) { return {c.r * f, c.g * f, c.b * f, a}; }

// One 32 px wall tile. Unflipped, a straight wall faces west (the room is on
// its left), so the lit face runs down the left edge.
// A body and a head seen from above, each with a dark rim, and two eyes.
// Sizes are fractions of the picture: the body's radii of its width and
// height, the head's radius and the eyes' spread of its width.
struct FigureLook {
    double bodyY, bodyRx, bodyRy, headY, headR, eyeY, eyeDx;
    Color rim, body, head, eye;
};

// Each part is painted twice, first in the rim colour and then smaller in its own colour, which
// leaves the rim showing. The head comes after the body so that it lies on top, and the shading
// comes last to cover everything.
void draw_figure(Canvas& cv, const FigureLook& f) {
    const double W = cv.w, H = cv.h, rim = 0.04;
    cv.ellipse(W / 2, H * f.bodyY, W * f.bodyRx, H * f.bodyRy, f.rim);
    cv.ellipse(W / 2, H * f.bodyY, W * (f.bodyRx - rim), H * (f.bodyRy - rim), f.body);
    // Both radii come from the width, so the head stays round in a picture that is not square:
    // 0.22 of a 32 by 40 picture is 7.04 px each way.
    cv.ellipse(W / 2, H * f.headY, W * f.headR, W * f.headR, f.rim);
    cv.ellipse(W / 2, H * f.headY, W * (f.headR - rim), W * (f.headR - rim), f.head);
    // The eyes sit at equal distances from the middle, for example at x = 13.44 and 18.56 for a
    // width of 32 and eyeDx 0.08. Their radius is in pixels and does not grow with the picture.
    cv.ellipse(W * (0.5 - f.eyeDx), H * f.eyeY, 1.5, 1.5, f.eye);
    cv.ellipse(W * (0.5 + f.eyeDx), H * f.eyeY, 1.5, 1.5, f.eye);
    cv.shade(0, 0, int(W), int(H), 0.25f);
}

// Paints one tile with its top-left corner at (ox, oy): stone first, then bricks, then the details
// of the role, then the biome dots. Each layer covers part of the one before, so the order
// matters.
void draw_wall_tile(Canvas& cv, int ox, int oy, int id) {
    const int S = 32;
    WallTile t = wall_tile(id);
    Color stone = biome_stone(t.biome);
    Color dark = scaled(stone, 0.55f), light = scaled(stone, 1.6f), face = scaled(stone, 1.25f);
    // Returns before the bricks and the biome dots, so black tiles look the same in all biomes.
    if (t.role == WallRole::Black) {
        cv.fill(ox, oy, S, S, {0, 0, 0, 1}, false);
        return;
    }
    cv.fill(ox, oy, S, S, stone, false);
    // Brick courses on the body.
    for (int y = 0; y < S; y += 8) {
        cv.fill(ox, oy + y, S, 1, dark);
        // Every other course moves by half a brick: the joints are at x = 0 and 16 in one row, 8
        // and 24 in the next.
        int shift = (y / 8) % 2 ? 8 : 0;
        for (int x = shift; x < S; x += 16) cv.fill(ox + x, oy + y, 1, 8, dark);
    }
    switch (t.role) {
        case WallRole::Wall:
            cv.fill(ox, oy, 6, S, face);
            cv.fill(ox, oy, 2, S, light);
            break;
        case WallRole::Wall2:  // cracked
            cv.fill(ox, oy, 6, S, face);
            cv.fill(ox, oy, 2, S, light);
            cv.line(ox + 10, oy + 4, ox + 20, oy + 16, scaled(stone, 0.3f));
            cv.line(ox + 20, oy + 16, ox + 14, oy + 28, scaled(stone, 0.3f));
            break;
        case WallRole::Wall3:  // mossy
            cv.fill(ox, oy, 6, S, face);
            cv.fill(ox, oy, 2, S, light);
            // The remainders scatter the seven spots without a random generator. The furthest
            // centre in either direction is 27 px into the tile, so with radii of 2.5 and 2 none
            // reaches the next tile.
            for (int i = 0; i < 7; ++i) cv.ellipse(ox + 10 + (i * 7) % 18, oy + 5 + (i * 11) % 24, 2.5, 2.0, {0.25f, 0.5f, 0.2f, 0.9f});
            break;
        case WallRole::OutUL: case WallRole::OutUR: case WallRole::OutDL: case WallRole::OutDR: {
            // Convex corner: two lit faces meet; the outer corner is cut.
            bool up = t.role == WallRole::OutUL || t.role == WallRole::OutUR;
            // The two flags mirror one drawing into four corners. For OutUL the faces run along
            // the top and left edges and the cut is in the top-left.
            bool left = t.role == WallRole::OutUL || t.role == WallRole::OutDL;
            cv.fill(ox, oy + (up ? 0 : S - 6), S, 6, face);
            cv.fill(ox + (left ? 0 : S - 6), oy, 6, S, face);
            cv.fill(ox, oy + (up ? 0 : S - 2), S, 2, light);
            cv.fill(ox + (left ? 0 : S - 2), oy, 2, S, light);
            int cx = left ? ox : ox + S - 6, cy = up ? oy : oy + S - 6;
            // Must overwrite: blending a colour with zero alpha would leave the corner filled.
            cv.fill(cx, cy, 6, 6, {0, 0, 0, 0}, false);
            // Centred on the inner corner of the cut square, so a quarter of the disc fills part
            // of the hole and rounds the corner off.
            cv.ellipse(cx + (left ? 6 : 0), cy + (up ? 6 : 0), 6, 6, light);
            break;
        }
        case WallRole::InUL: case WallRole::InUR: case WallRole::InDL: case WallRole::InDR: {
            // Concave corner: the room touches only the inner corner (lower
            // right for the upper-left corner); a small lit quarter there.
            bool room_right = t.role == WallRole::InUL || t.role == WallRole::InDL;
            // These flags tell where the room is, which is opposite to the corner in the role's
            // name: for InUL both are true and the lit square starts at (24, 24) within the tile.
            bool room_down = t.role == WallRole::InUL || t.role == WallRole::InUR;
            int cx = room_right ? ox + S - 8 : ox, cy = room_down ? oy + S - 8 : oy;
            cv.fill(cx, cy, 8, 8, face);
            cv.fill(room_right ? ox + S - 2 : ox, cy, 2, 8, light);
            cv.fill(cx, room_down ? oy + S - 2 : oy, 8, 2, light);
            // A dark seam from the far corner of the tile to the middle of the lit square; for
            // InUL it runs from (0, 0) to (28, 28).
            cv.line(ox + (room_right ? 0 : S - 1), oy + (room_down ? 0 : S - 1), cx + 4, cy + 4, scaled(stone, 0.4f));
            break;
        }
        case WallRole::Door:  // door frame: a metal post with rivets
            cv.fill(ox, oy, S, S, {0.45f, 0.40f, 0.30f, 1}, false);
            cv.fill(ox + 4, oy, 8, S, {0.62f, 0.55f, 0.35f, 1});
            cv.outline(ox, oy, S, S, {0.2f, 0.17f, 0.1f, 1}, 2);
            for (int y = 5; y < S; y += 9) cv.ellipse(ox + 22, oy + y, 2, 2, {0.85f, 0.8f, 0.55f, 1});
            break;
        case WallRole::DoorTrans:  // threshold: hazard stripes under the door
            // Ground for diagonal stripes, 4 px wide and repeating every 8. Since x - y can be
            // negative, 8 is added before the second modulo: x = 0, y = 3 gives -3, then 5, and
            // the pixel stays dark.
            cv.fill(ox, oy, S, S, {0.08f, 0.08f, 0.08f, 1}, false);
            // Stripes set pixel by pixel, so none spill onto the neighbouring tiles.
            for (int y = 0; y < S; ++y)
                for (int x = 0; x < S; ++x)
                    if (((x - y) % 8 + 8) % 8 < 4) cv.set(ox + x, oy + y, {0.85f, 0.55f, 0.1f, 1});
            // Blended over the finished stripes, so it darkens them by a quarter instead of
            // replacing them.
            cv.fill(ox, oy, S, S, {0, 0, 0, 0.25f});
            break;
        default:
            break;
    }
    // Biome mark: a dot per biome number in the top-right, so ids read apart.
    for (int i = 0; i <= t.biome; ++i) cv.set(ox + S - 3 - i * 2, oy + 1, {1, 1, 1, 0.5f});
}

// Floor set tints: set 0..6 of a biome get distinct hues over the biome's base.
void draw_floor_tile(Canvas& cv, int ox, int oy, int id) {
    const int S = 64;
    // Biome blocks of the floor set: 0: 0..41, 1: 42..83, 2: 84..89, 3: 90..131, 4: 132..137, 5: 138..179.
    static const int starts[6] = {0, 42, 84, 90, 132, 138};
    int biome = 0;
    // Searching from the last block down finds the largest start that is not above id. Id 57 lands
    // in biome 1, which starts at 42; the 15 left over make set 2, variant 3.
    for (int b = 5; b >= 0; --b)
        if (id >= starts[b]) { biome = b; break; }
    int in_biome = id - starts[biome];
    int set = in_biome / 6, variant = in_biome % 6;
    static const Color base[6] = {
        {0.16f, 0.17f, 0.20f}, {0.24f, 0.18f, 0.13f}, {0.14f, 0.20f, 0.12f},
        {0.16f, 0.20f, 0.16f}, {0.22f, 0.19f, 0.13f}, {0.17f, 0.19f, 0.16f},
    };
    // Sets 0 to 6 get hues from 0.08 to 0.92, which stays within one turn, so no two sets share a
    // hue.
    Color tint = hsv(0.08 + set * 0.14, 0.45, 1.0);
    Color b = base[biome];
    // With saturation 0.45 the tint's channels lie between 0.55 and 1, so the base is multiplied
    // by 1.025 to 1.25: enough to tell sets apart while the biome's colour still leads.
    Color c = {b.r * (0.75f + 0.5f * tint.r), b.g * (0.75f + 0.5f * tint.g), b.b * (0.75f + 0.5f * tint.b), 1};
    cv.fill(ox, oy, S, S, c, false);
    Color line = scaled(c, 0.7f), hi = scaled(c, 1.25f);
    // Flagstones split into two rows; the variant moves the joints and adds wear.
    cv.fill(ox, oy + 31, S, 2, line);
    // Across variants 0 to 5 the upper joint moves right from x = 8 to 28, and the lower one moves
    // left from 40 to 25.
    cv.fill(ox + 8 + variant * 4, oy, 2, 31, line);
    cv.fill(ox + 40 - variant * 3, oy + 33, 2, 31, line);
    cv.fill(ox, oy, S, 1, hi);
    // Wear adds up with the variant: odd ones have a crack, 3 and above a worn patch, and 5 also
    // light specks.
    if (variant % 2 == 1) cv.line(ox + 12, oy + 40, ox + 28, oy + 52, scaled(c, 0.5f));
    if (variant >= 3) cv.ellipse(ox + 48, oy + 14, 4 + variant, 3, scaled(c, 0.8f, 0.8f));
    if (variant == 5) for (int i = 0; i < 6; ++i) cv.set(ox + 5 + i * 9, oy + 45 + (i % 3) * 4, hi);
    // Set number as small pips along the bottom, biome along the top.
    for (int i = 0; i <= set; ++i) cv.fill(ox + 3 + i * 4, oy + S - 4, 2, 2, {1, 1, 1, 0.35f});
    for (int i = 0; i <= biome; ++i) cv.fill(ox + S - 5 - i * 4, oy + 2, 2, 2, {1, 1, 1, 0.25f});
}

// Shadow tiles 0..8. Unflipped: 4 sits west of a wall that faces west, so it
// is darkest at its right edge; 1/2/3 ring an upper-left convex corner;
// 5 is the room cell at a lower-right inner corner; 7/8 flank door frames.
void draw_shadow_tile(Canvas& cv, int ox, int oy, int id) {
    const int S = 32;
    // Full strength at distance 0, falling in a straight line to nothing at reach: d = 4 with
    // reach 16 and strength 0.6 gives 0.45.
    auto ramp = [](double d, double reach, double strength) {
        return float(std::clamp(1.0 - d / reach, 0.0, 1.0) * strength);
    };
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            double fx = x + 0.5, fy = y + 0.5;
            float a = 0.0f;
            switch (id) {
                case 0: a = 0.18f; break;  // on the wall itself: a little depth
                // The second factor fades the shadow in over the first 10 rows, so it does not
                // begin with a hard edge at the top; case 2 does the same along x.
                case 1: a = ramp(S - fx, 16, 0.6) * float(std::clamp(fy / 10.0, 0.0, 1.0)); break;
                case 2: a = ramp(S - fy, 16, 0.6) * float(std::clamp(fx / 10.0, 0.0, 1.0)); break;
                case 3: a = ramp(std::hypot(S - fx, S - fy), 16, 0.45); break;
                case 4: a = ramp(S - fx, 16, 0.6); break;
                // The larger of the two ramps is taken, not their sum, so the corner where they
                // meet is no darker than the edges.
                case 5: a = std::max(ramp(S - fx, 16, 0.6), ramp(S - fy, 16, 0.6)); break;
                case 7: a = ramp(S - fx, 12, 0.45); break;
                case 8: a = ramp(std::hypot(S - fx, S - fy), 12, 0.4); break;
                default: a = 0.0f; break;
            }
            // Pixels without shadow, including the whole of tile 6, keep the canvas's initial
            // transparency.
            if (a > 0.0f) cv.set(ox + x, oy + y, {0, 0, 0, a});
        }
}

}  // namespace

// ---------------------------------------------------------------------------

Rect2 TileAtlasLayout::tile_rect(int id) const {
    // A bad id shows tile 0 instead of a rectangle outside the atlas. In the wall layout of 9
    // columns, id 20 is column 2, row 2, at (64, 64).
    if (id < 0 || id >= count) id = 0;
    int cols = std::max(1, columns);
    return {double((id % cols) * tile_size), double((id / cols) * tile_size), double(tile_size), double(tile_size)};
}

// Must agree with stand_in_size: 180 floor tiles in 18 columns need 10 rows of 64 px, the 640 px
// height given there. Tiles beyond the canvas would be clipped away.
TileAtlasLayout TextureCache::atlas_layout(StandInKind kind) {
    switch (kind) {
        case StandInKind::WallAtlas: return {32, 9, 81};
        case StandInKind::FloorAtlas: return {64, 18, 180};
        case StandInKind::ShadowAtlas: return {32, 9, 9};
        default: return {32, 1, 1};
    }
}

// The first match wins, so the order of the tests is part of the result: "enemy_cage.png" is a
// Monster because that test precedes the one for cages. Tests on p see the folders too, while
// those on b see only the file name without its extension.
StandInKind TextureCache::stand_in_kind(const std::string& name) {
    std::string p = lower(name);
    size_t slash = p.find_last_of('/');
    std::string b = slash == std::string::npos ? p : p.substr(slash + 1);
    size_t dot = b.find_last_of('.');
    if (dot != std::string::npos) b = b.substr(0, dot);
    auto starts = [&](const char* w) { return b.rfind(w, 0) == 0; };
    // Words such as "wall" in the middle of a name count only if the path also hints at tiles:
    // "art/tiles/brick_wall.png" is a wall atlas, "brick_wall.png" alone is Unknown.
    bool tiles = has(p, "/tiles/") || has(p, "tileset") || has(p, "atlas") || has(b, "tile");
    if (starts("wall") || (tiles && has(b, "wall"))) return StandInKind::WallAtlas;
    if (starts("floor") || (tiles && has(b, "floor"))) return StandInKind::FloorAtlas;
    if (starts("death") || (tiles && (has(b, "shadow") || has(b, "death")))) return StandInKind::ShadowAtlas;
    if (has(p, "player") || has(p, "hero")) return StandInKind::Player;
    if (has(p, "monster") || has(p, "enemy") || has(p, "boss")) return StandInKind::Monster;
    if (has(b, "cage")) return StandInKind::Cage;
    if (has(p, "/npcs/") || has(b, "npc")) return StandInKind::Figure;
    if (has(b, "door")) return StandInKind::Door;
    if (has(b, "gate")) return StandInKind::Gate;
    if (has(p, "torch") || has(p, "candle")) return StandInKind::Torch;
    if (has(p, "trap") || has(b, "spike") || has(b, "blade") || has(b, "laser") || has(b, "saw"))
        return StandInKind::Trap;
    if (has(p, "blood") || has(p, "gore") || has(b, "splat")) return StandInKind::Blood;
    if (has(p, "item") || has(p, "pickup") || has(b, "box") || has(b, "crate") || has(b, "chest") ||
        has(b, "barrel") || has(b, "dagger") || has(b, "bomb"))
        return StandInKind::Item;
    if (has(b, "light") || has(b, "glow") || has(b, "bokeh") || has(b, "radial")) return StandInKind::Light;
    // An exact match, unlike the tests above: "dotted.png" does not qualify.
    if (b == "dot") return StandInKind::Dot;
    return StandInKind::Unknown;
}

// Kept apart from the painting so that entry() can report a size before any pixel exists.
// make_stand_in uses the same numbers for its canvas, so the size does not change once the picture
// is painted.
Vec2i TextureCache::stand_in_size(StandInKind kind, const std::string& /*name*/) {
    switch (kind) {
        case StandInKind::Player: return {32, 40};
        case StandInKind::Monster: return {56, 56};
        case StandInKind::Figure: return {40, 40};
        case StandInKind::Cage: return {56, 56};
        case StandInKind::WallAtlas: return {9 * 32, 9 * 32};
        case StandInKind::FloorAtlas: return {18 * 64, 10 * 64};
        case StandInKind::ShadowAtlas: return {9 * 32, 32};
        case StandInKind::Door: return {96, 24};
        case StandInKind::Gate: return {160, 64};
        case StandInKind::Item: return {24, 24};
        case StandInKind::Trap: return {32, 32};
        case StandInKind::Torch: return {16, 32};
        case StandInKind::Blood: return {32, 32};
        case StandInKind::Light: return {256, 256};
        case StandInKind::Dot: return {8, 8};
        case StandInKind::Unknown:
        case StandInKind::None: return {32, 32};
    }
    return {32, 32};
}

// Paints on a Canvas and copies the result into a new surface, which the caller then owns; null if
// SDL can't create one. The name affects only Blood, Unknown and None, so other kinds look alike
// whatever they are called.
SDL_Surface* TextureCache::make_stand_in(StandInKind kind, const std::string& name) {
    Vec2i sz = stand_in_size(kind, name);
    Canvas cv(sz.x, sz.y);
    const int W = sz.x, H = sz.y;
    switch (kind) {
        case StandInKind::Player:  // a pale hunched figure, seen from above
            // The numbers follow the field order of FigureLook. Here, in 32 by 40 px, the body is
            // centred at y = 24.8 with radii of 11.52 and 12 px.
            draw_figure(cv, {0.62, 0.36, 0.3, 0.26, 0.22, 0.24, 0.08, {0.1f, 0.1f, 0.12f, 1}, {0.82f, 0.84f, 0.9f, 1},
                             {0.93f, 0.94f, 0.97f, 1}, {0.1f, 0.1f, 0.1f, 1}});
            break;
        case StandInKind::Monster:  // a red hulk with yellow eyes
            cv.ellipse(W / 2.0, H / 2.0, W * 0.46, H * 0.42, {0.25f, 0.02f, 0.02f, 1});
            cv.ellipse(W / 2.0, H / 2.0, W * 0.42, H * 0.38, {0.78f, 0.12f, 0.1f, 1});
            for (int i = 0; i < 5; ++i)
                cv.line(W * 0.2 + i * W * 0.15, H * 0.12, W * 0.22 + i * W * 0.15, H * 0.02, {0.25f, 0.02f, 0.02f, 1}, 2);
            cv.ellipse(W * 0.36, H * 0.42, 4, 3, {1.0f, 0.9f, 0.2f, 1});
            cv.ellipse(W * 0.64, H * 0.42, 4, 3, {1.0f, 0.9f, 0.2f, 1});
            cv.fill(int(W * 0.32), int(H * 0.62), int(W * 0.36), 3, {0.2f, 0.0f, 0.0f, 1});
            cv.shade(0, 0, W, H, 0.3f);
            break;
        case StandInKind::Figure:  // a hooded, robed stranger seen from above, two pale eyes
            draw_figure(cv, {0.58, 0.46, 0.38, 0.34, 0.26, 0.34, 0.07, {0.08f, 0.05f, 0.06f, 1}, {0.36f, 0.16f, 0.2f, 1},
                             {0.22f, 0.1f, 0.13f, 1}, {0.85f, 0.95f, 0.8f, 1}});
            break;
        case StandInKind::Cage:  // iron bars round a dark floor
            // The floor is only 60% opaque, so what lies beneath the cage shows between the bars.
            cv.fill(0, 0, W, H, {0.06f, 0.06f, 0.07f, 0.6f}, false);
            for (int x = 3; x < W; x += 9) cv.fill(x, 0, 3, H, {0.42f, 0.42f, 0.46f, 1});
            cv.outline(0, 0, W, H, {0.5f, 0.5f, 0.55f, 1}, 3);
            break;
        case StandInKind::WallAtlas:
        case StandInKind::FloorAtlas:
        case StandInKind::ShadowAtlas: {
            // The three painters share one signature, so a single loop serves all atlases.
            // Positions come from the same layout that atlas_layout gives to callers, which keeps
            // the painted tiles and the rectangles cut from them in step.
            void (*tile)(Canvas&, int, int, int) = kind == StandInKind::WallAtlas    ? draw_wall_tile
                                                   : kind == StandInKind::FloorAtlas ? draw_floor_tile
                                                                                     : draw_shadow_tile;
            TileAtlasLayout l = atlas_layout(kind);
            for (int id = 0; id < l.count; ++id) {
                Rect2 r = l.tile_rect(id);
                tile(cv, int(r.position.x), int(r.position.y), id);
            }
            break;
        }
        case StandInKind::Door:  // heavy planks with iron bands and a lock light
            cv.fill(0, 0, W, H, {0.33f, 0.22f, 0.12f, 1}, false);
            for (int x = 0; x < W; x += 12) cv.fill(x, 0, 1, H, {0.18f, 0.11f, 0.05f, 1});
            cv.fill(0, 3, W, 3, {0.35f, 0.35f, 0.38f, 1});
            cv.fill(0, H - 6, W, 3, {0.35f, 0.35f, 0.38f, 1});
            cv.outline(0, 0, W, H, {0.1f, 0.06f, 0.02f, 1}, 2);
            cv.ellipse(W / 2.0, H / 2.0, 3, 3, {0.9f, 0.2f, 0.15f, 1});
            break;
        case StandInKind::Gate:  // a portcullis of dark bars
            cv.fill(0, 0, W, H, {0.12f, 0.13f, 0.16f, 1}, false);
            for (int x = 6; x < W; x += 14) cv.fill(x, 0, 5, H, {0.45f, 0.47f, 0.52f, 1});
            for (int y = 10; y < H; y += 20) cv.fill(0, y, W, 4, {0.38f, 0.4f, 0.45f, 1});
            cv.outline(0, 0, W, H, {0.05f, 0.05f, 0.07f, 1}, 3);
            cv.shade(0, 0, W, H, 0.3f);
            break;
        case StandInKind::Item:  // a gold gem with a dark rim
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    // Adding the horizontal and vertical distances gives a diamond instead of a
                    // circle. At 24 px wide it reaches 11.52 px from the centre, and the rim
                    // begins at 9.12.
                    double d = std::fabs(x + 0.5 - W / 2.0) + std::fabs(y + 0.5 - H / 2.0);
                    if (d < W * 0.48) cv.set(x, y, d > W * 0.38 ? Color{0.35f, 0.25f, 0.02f, 1} : Color{1.0f, 0.8f, 0.25f, 1});
                }
            cv.ellipse(W * 0.4, H * 0.35, 2.5, 2, {1, 1, 0.9f, 1});
            break;
        case StandInKind::Trap:  // a steel plate with red spikes
            cv.fill(0, 0, W, H, {0.22f, 0.22f, 0.24f, 1}, false);
            cv.outline(0, 0, W, H, {0.08f, 0.08f, 0.09f, 1}, 2);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    double cx = 6 + i * 10, cy = 6 + j * 10;
                    // Five lines from neighbouring base pixels meet at one tip 8 px higher, which
                    // fills in a solid spike.
                    for (int k = 0; k < 5; ++k) cv.line(cx - 4 + k, cy + 4, cx, cy - 4, {0.8f, 0.12f, 0.1f, 1});
                }
            break;
        case StandInKind::Torch:  // a stick with a flame
            cv.fill(W / 2 - 2, H / 2, 4, H / 2, {0.4f, 0.25f, 0.1f, 1});
            cv.ellipse(W / 2.0, H * 0.32, W * 0.4, H * 0.28, {1.0f, 0.45f, 0.05f, 0.9f});
            cv.ellipse(W / 2.0, H * 0.36, W * 0.2, H * 0.16, {1.0f, 0.9f, 0.4f, 1});
            break;
        case StandInKind::Blood: {  // dark red splatter
            uint32_t h = name_hash(name);
            cv.ellipse(W / 2.0, H / 2.0, W * 0.3, H * 0.26, {0.45f, 0.0f, 0.02f, 0.9f});
            for (int i = 0; i < 6; ++i) {
                // A linear congruential step gives fresh bits for each drop, starting from the
                // name's hash, so a name keeps its splatter on every run. Unsigned overflow is
                // intended and wraps.
                h = h * 1664525u + 1013904223u;
                // The angle is 0 to 6.27 radians, nearly a full turn, and the distance 0.30 to
                // 0.45 of the width, or 9.6 to 14.4 px. Drops that cross the border are clipped.
                double a = (h >> 8) % 628 / 100.0, r = W * (0.3 + ((h >> 20) % 16) / 100.0);
                cv.ellipse(W / 2.0 + std::cos(a) * r, H / 2.0 + std::sin(a) * r, 2 + (h % 3), 2 + (h % 3), {0.5f, 0.02f, 0.04f, 0.85f});
            }
            break;
        }
        case StandInKind::Light:  // white, fading out from the centre
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    // Reaches 1 at the middle of each side; the corners lie beyond that and are
                    // clamped to transparent, so the glow has no square outline.
                    double d = std::hypot(x + 0.5 - W / 2.0, y + 0.5 - H / 2.0) / (W / 2.0);
                    double a = std::clamp(1.0 - d, 0.0, 1.0);
                    // Squaring makes the light fall off faster near the centre: halfway out, alpha
                    // is 0.25.
                    cv.set(x, y, {1, 1, 1, float(a * a)});
                }
            break;
        case StandInKind::Dot:  // a round ink mark with a soft edge
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    double d = std::hypot(x + 0.5 - W / 2.0, y + 0.5 - H / 2.0) / (W / 2.0);
                    // Solid over the inner two thirds of the radius, then fading to nothing at the
                    // rim.
                    if (d < 1.0) cv.set(x, y, {0.78f, 0.14f, 0.1f, float(std::clamp((1.0 - d) * 3.0, 0.0, 1.0))});
                }
            break;
        case StandInKind::Unknown:
        case StandInKind::None: {
            // Different names usually get different colours, so several unknown textures can be
            // told apart on screen.
            double hue = (name_hash(name) % 360) / 360.0;
            cv.fill(0, 0, W, H, hsv(hue, 0.6, 0.7), false);
            cv.line(2, 2, W - 3, H - 3, hsv(hue, 0.6, 0.35));
            cv.line(W - 3, 2, 2, H - 3, hsv(hue, 0.6, 0.35));
            cv.outline(0, 0, W, H, {1.0f, 0.0f, 1.0f, 1}, 2);
            break;
        }
    }
    // This format has the same bit layout as Canvas::pack, which lets the rows be copied without
    // conversion.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Copied row by row because SDL may pad its rows, making pitch larger than W * 4.
    for (int y = 0; y < H; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), cv.px.data() + size_t(y) * size_t(W),
                    size_t(W) * 4);
    return s;
}

// ---------------------------------------------------------------------------

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    // Textures die with their renderers; only surfaces are freed here, and
    // only while SDL is still up (static destruction may follow SDL_Quit).
    for (auto& [n, e] : entries_)
        if (e.surf) SDL_FreeSurface(e.surf);
}

// Entries are stored under the name, not the resolved path, so a new root makes them stale and
// everything is dropped, including surfaces given to put_surface. Pointers handed out earlier are
// invalid afterwards. Setting the same root again keeps the cache.
void TextureCache::set_assets_root(const std::string& root) {
    if (root == root_) return;
    clear();
    root_ = root;
}

std::string TextureCache::resolve(const std::string& name) const {
    // An absolute path is used as it stands, without the assets root.
    if (name.empty() || name[0] == '/') return name;
    std::string rel = name;
    for (const char* pre : {"res://Assets/", "res://", "Assets/"})
        if (rel.rfind(pre, 0) == 0) {
            rel = rel.substr(std::strlen(pre));
            break;
        }
    std::string root = root_.empty() ? files::assets_dir() : root_;
    if (!root.empty() && root.back() != '/') root += '/';
    return root + rel;
}

// Destroys the textures, so their renderers must still be alive. The entry stays in the map,
// emptied; callers remove it themselves.
void TextureCache::free_entry(Entry& e) {
    for (auto& [r, t] : e.textures) SDL_DestroyTexture(t);
    e.textures.clear();
    if (e.surf) SDL_FreeSurface(e.surf);
    e.surf = nullptr;
}

TextureCache::Entry& TextureCache::entry(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second;
    Entry e;
    std::string path = resolve(name);
    SDL_Surface* loaded = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (loaded) {
        // One pixel format everywhere, so stand-ins and files blend alike.
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        // If the conversion failed this is null, and the name is treated like a missing file.
        e.surf = conv;
    }
    if (e.surf) {
        e.size = {e.surf->w, e.surf->h};
    } else {
        e.stand_in = true;
        StandInKind k = stand_in_kind(name);
        // Only the size is settled here; surface() paints the pixels when they are first asked
        // for.
        e.size = stand_in_size(k, name);
        // Names the engine draws itself ("__...") are not missing files.
        if (name.rfind("__", 0) != 0) {
            log_once("texture:" + name, "TEXTURE MISSING: " + name + " (drawing a stand-in)");
            stand_in_names_.push_back(name);
        }
    }
    return entries_.emplace(name, std::move(e)).first->second;
}

Vec2i TextureCache::size(const std::string& name) {
    if (name.empty()) return {0, 0};
    return entry(name).size;
}

SDL_Surface* TextureCache::surface(const std::string& name) {
    if (name.empty()) return nullptr;
    Entry& e = entry(name);
    if (!e.surf && e.stand_in) {
        e.surf = make_stand_in(stand_in_kind(name), name);
        if (e.surf) e.size = {e.surf->w, e.surf->h};
    }
    return e.surf;
}

bool TextureCache::is_stand_in(const std::string& name) {
    if (name.empty()) return false;
    return entry(name).stand_in;
}

SDL_Texture* TextureCache::texture(const std::string& name, SDL_Renderer* r) {
    if (name.empty() || !r) return nullptr;
    SDL_Surface* s = surface(name);
    if (!s) return nullptr;
    // The find can't miss: surface() above has created the entry if it was new.
    Entry& e = entries_.find(name)->second;
    // An SDL texture works only with the renderer that made it, so each entry keeps one per
    // renderer.
    for (auto& [rr, t] : e.textures)
        if (rr == r) return t;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    // A failed upload is not stored, so later calls try again.
    if (!t) {
        log_once("texture-upload:" + name, "TEXTURE UPLOAD FAILED: " + name + ": " + SDL_GetError());
        return nullptr;
    }
    // SDL copies the blend mode of the surface to the new texture; setting it here makes
    // transparency work whatever mode a surface from put_surface had.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    e.textures.emplace_back(r, t);
    return t;
}

// Takes ownership of surf and replaces whatever the name had, textures included. It must not be
// the surface the entry already holds, since that one is freed first. A null surf only removes the
// entry, so the next use loads the name afresh.
void TextureCache::put_surface(const std::string& name, SDL_Surface* surf) {
    auto it = entries_.find(name);
    if (it != entries_.end()) {
        free_entry(it->second);
        entries_.erase(it);
    }
    if (!surf) return;
    Entry e;
    e.surf = surf;
    e.size = {surf->w, surf->h};
    entries_.emplace(name, std::move(e));
}

// Call this before SDL_DestroyRenderer, which frees the renderer's textures itself and would leave
// dangling pointers here. Surfaces are kept, so another renderer can upload them without reading
// the files again.
void TextureCache::release_renderer(SDL_Renderer* r) {
    for (auto& [n, e] : entries_) {
        for (auto& [rr, t] : e.textures)
            if (rr == r) SDL_DestroyTexture(t);
        // The destroyed pointers must leave the list as well, or texture() would return them if a
        // later renderer got the same address.
        e.textures.erase(std::remove_if(e.textures.begin(), e.textures.end(),
                                        [r](const auto& p) { return p.first == r; }),
                         e.textures.end());
    }
}

void TextureCache::clear() {
    for (auto& [n, e] : entries_) free_entry(e);
    entries_.clear();
    stand_in_names_.clear();
}

// One cache for all callers, built on the first call and destroyed at program exit.
TextureCache& textures() {
    static TextureCache c;
    return c;
}

}  // namespace eng
