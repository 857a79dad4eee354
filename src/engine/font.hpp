#pragma once
// Fonts and glyph textures through SDL2_ttf.
//
// Text draw commands (DrawCommand::Kind::Text) carry:
//   text       UTF-8 glyph(s) to draw as one run
//   font_size  pixel size
//   color      tint (components clamped to [0, 1] by the cache)
//   texture    the face: "" (or "regular") or "bold" -- see face_from_name()
//   xform      places the run: the texture's top-left corner (top of the
//              line box, not the baseline) goes to xform.origin, and the
//              basis rotates/scales it like any textured quad.
//
// FontLibrary answers metrics with or without a renderer (layout runs the
// same headless). GlyphCache turns a run into a texture for one renderer.
// A missing font file gives one console line; metrics fall back to fixed
// monospace numbers and the cache draws hollow boxes, never a crash.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.hpp"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng {

enum class FontFace : uint8_t { Regular = 0, Bold = 1 };

// "bold" -> Bold; anything else -> Regular.
FontFace face_from_name(std::string_view name);
const char* face_name(FontFace f);  // "" or "bold", for DrawCommand::texture

struct FontMetrics {
    int height = 0;   // line box height in pixels
    int ascent = 0;   // baseline distance from the line top
    int descent = 0;  // below the baseline (positive)
    int advance = 0;  // monospace cell width (advance of 'M')
};

class FontLibrary {
public:
    static FontLibrary& get();

    // Where to look first: <root>/Fonts/<file>, then <root>/<file>, then system paths.
    // Changing it closes loaded fonts so the next use loads from the new root.
    void set_assets_root(const std::string& root);
    const std::string& assets_root() const { return assets_root_; }
    // Uses exactly this file for a face, skipping the search ("" restores the
    // search). A path that does not exist makes the face missing.
    void set_font_file(FontFace face, const std::string& path);

    // True when the file for this face was found and opened (loads on first call).
    bool available(FontFace face = FontFace::Regular);
    // The TTF font at a size, or nullptr when the file is missing. Owned here.
    TTF_Font* font(int size, FontFace face = FontFace::Regular);

    FontMetrics metrics(int size, FontFace face = FontFace::Regular);
    // Advance of one code point in pixels.
    int advance(char32_t cp, int size, FontFace face = FontFace::Regular);
    // Width of a UTF-8 run in pixels (sum of advances).
    int text_width(std::string_view utf8, int size, FontFace face = FontFace::Regular);

    // Closes every font (and TTF itself). Safe to call more than once.
    void shutdown();
    ~FontLibrary();

private:
    FontLibrary() = default;
    bool ensure_ttf();
    std::string find_file(FontFace face) const;

    std::string assets_root_;
    bool ttf_ok_ = false;
    bool ttf_tried_ = false;
    bool face_tried_[2] = {false, false};
    std::string face_path_[2];
    std::string face_override_[2];
    std::unordered_map<uint32_t, TTF_Font*> fonts_;                  // key: face<<16 | size
    std::unordered_map<uint64_t, int> advances_;                     // key: face, size, code point
};

struct GlyphTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;  // texture size in pixels; h is the line box height
};

// Textures of glyph runs, rendered white and tinted per call. Least recently
// used runs are dropped past a budget, so dialogue that changes every frame
// does not grow memory.
class GlyphCache {
public:
    explicit GlyphCache(SDL_Renderer* renderer, size_t max_entries = 2048);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The run's texture with colour and alpha mod already set for `color`:
    // copy it straight away (a later get() of the same run may change the mod).
    // Returns a texture of nothing (nullptr) for empty or all-blank text.
    GlyphTexture get(std::string_view utf8, int size, Color color, FontFace face = FontFace::Regular);
    // Same, for a Text draw command.
    GlyphTexture get(const struct DrawCommand& cmd);

    void clear();
    size_t size() const { return entries_.size(); }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    struct Entry {
        std::string key;
        GlyphTexture tex;
    };
    GlyphTexture make(std::string_view utf8, int size, FontFace face);

    SDL_Renderer* renderer_;
    size_t max_entries_;
    std::list<Entry> entries_;  // front = most recently used
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

// UTF-8 helpers shared by layout and the cache. Invalid bytes decode as U+FFFD.
std::vector<char32_t> utf8_decode(std::string_view s);
void utf8_append(std::string& out, char32_t cp);
std::string utf8_encode(char32_t cp);

}  // namespace eng
