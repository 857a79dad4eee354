/*
 * Measures UTF-8 runs and turns them into tinted SDL textures, in two layers. FontLibrary, one
 * instance for the process, finds a face file, opens it per pixel size and remembers fonts and
 * advances. GlyphCache asks it for a font, renders the run in white and keeps the texture in a
 * least-recently-used list. When no font opens, metrics and drawn boxes both come from numbers
 * derived from the size, so layout and picture still agree. TTF starts on the first font request,
 * and shutdown() returns the library to that unstarted state.
 */
#include "engine/font.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <sys/stat.h>

#include "engine/draw_list.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"

namespace eng {

namespace {

const char* const kFaceFile[2] = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"};
const char* const kSystemDirs[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/dejavu",
    "/usr/share/fonts/TTF",
    "/usr/local/share/fonts",
};

// Accepts regular files only, so a directory that carries a font's name is passed over in the
// search.
bool file_exists(const std::string& p) {
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Sizes are bounded before they become part of a cache key: 512 fits in the low 16 bits of the
// font key and cannot spill into the face bits.
int clamp_size(int size) { return std::clamp(size, 1, 512); }

// Adding 0.5 rounds to the nearest step instead of truncating: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t to_byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// ---------------------------------------------------------------- UTF-8

std::vector<char32_t> utf8_decode(std::string_view s) {
    std::vector<char32_t> out;
    // One code point uses at least one byte, so the byte count is an upper bound.
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = (unsigned char)s[i];
        char32_t cp;
        int len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else { out.push_back(0xFFFD); ++i; continue; }
        // A sequence cut off by the end of the string loses only its lead byte; the rest is
        // decoded afresh. E2 82 at the end thus gives two U+FFFD, as 82 cannot start a character.
        if (i + len > n) { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = (unsigned char)s[i + k];
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and out-of-range values are not characters.
        static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by length: C0 80 decodes to 0, below the 0x80 a two-byte form must
        // reach. Stepping one byte rather than len lets decoding pick up again at a valid
        // character inside the bad sequence.
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

void utf8_append(std::string& out, char32_t cp) {
    // Replacing surrogates and values past the range keeps the output valid UTF-8; 0xD800 comes
    // out as EF BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string utf8_encode(char32_t cp) {
    std::string s;
    utf8_append(s, cp);
    return s;
}

FontFace face_from_name(std::string_view name) { return name == "bold" ? FontFace::Bold : FontFace::Regular; }
const char* face_name(FontFace f) { return f == FontFace::Bold ? "bold" : ""; }

// ---------------------------------------------------------------- FontLibrary

FontLibrary& FontLibrary::get() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::~FontLibrary() { shutdown(); }

// Fonts must be closed before TTF_Quit(), and pointers handed out by font() are dead afterwards.
// face_path_ may keep old text, because clearing face_tried_ makes font() search again before
// using it.
void FontLibrary::shutdown() {
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    advances_.clear();
    face_tried_[0] = face_tried_[1] = false;
    if (ttf_ok_) TTF_Quit();
    ttf_ok_ = false;
    ttf_tried_ = false;
}

void FontLibrary::set_assets_root(const std::string& root) {
    // Setting the same root again keeps the open fonts and their pointers alive.
    if (root == assets_root_) return;
    shutdown();
    assets_root_ = root;
}

void FontLibrary::set_font_file(FontFace face, const std::string& path) {
    // Also drops the null entries remembered for a missing file, so the new path gets its chance.
    shutdown();
    face_override_[int(face)] = path;
}

bool FontLibrary::ensure_ttf() {
    // A failed TTF_Init() is remembered too, and is not retried until shutdown() clears the flag.
    if (ttf_tried_) return ttf_ok_;
    ttf_tried_ = true;
    if (TTF_Init() != 0) {
        log_once("font:ttf", std::string("--- FONTS UNAVAILABLE: ") + TTF_GetError() + " (text drawn as boxes) ---");
        ttf_ok_ = false;
    } else {
        ttf_ok_ = true;
    }
    return ttf_ok_;
}

std::string FontLibrary::find_file(FontFace face) const {
    int fi = int(face);
    // An override is final: if its file is absent the answer is empty, with no look at the assets
    // or system folders. For Bold, font() then asks for the regular face.
    if (!face_override_[fi].empty()) return file_exists(face_override_[fi]) ? face_override_[fi] : std::string();
    std::string root = assets_root_;
    if (root.empty()) root = files::assets_dir();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    std::vector<std::string> candidates;
    if (!root.empty()) {
        candidates.push_back(root + "/Fonts/" + kFaceFile[fi]);
        candidates.push_back(root + "/" + kFaceFile[fi]);
    }
    for (const char* d : kSystemDirs) candidates.push_back(std::string(d) + "/" + kFaceFile[fi]);
    for (auto& c : candidates)
        if (file_exists(c)) return c;
    return {};
}

// Probes with size 16; the font opened for that stays cached.
bool FontLibrary::available(FontFace face) { return font(16, face) != nullptr; }

TTF_Font* FontLibrary::font(int size, FontFace face) {
    size = clamp_size(size);
    // Bold at size 16 gives 0x10010.
    uint32_t key = (uint32_t(face) << 16) | uint32_t(size);
    auto it = fonts_.find(key);
    // A stored nullptr is a hit as well, so a size that failed is not opened again before
    // shutdown().
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    int fi = int(face);
    if (ensure_ttf()) {
        // The search runs once per face; the other sizes reuse the path it found.
        if (!face_tried_[fi]) {
            face_tried_[fi] = true;
            face_path_[fi] = find_file(face);
            if (face_path_[fi].empty() && face == FontFace::Bold) {
                // A missing bold face reads as regular text rather than boxes.
                face_path_[fi] = find_file(FontFace::Regular);
                if (!face_path_[fi].empty())
                    log_once(std::string("font:") + kFaceFile[fi],
                             std::string("--- FONT MISSING: ") + kFaceFile[fi] + " (using the regular face) ---");
            }
            if (face_path_[fi].empty())
                log_once(std::string("font:") + kFaceFile[fi],
                         std::string("--- FONT MISSING: ") + kFaceFile[fi] + " (text drawn as boxes) ---");
        }
        if (!face_path_[fi].empty()) {
            f = TTF_OpenFont(face_path_[fi].c_str(), size);
            if (!f) {
                log_once("font:open:" + face_path_[fi],
                         "--- FONT UNREADABLE: " + face_path_[fi] + ": " + TTF_GetError() + " (text drawn as boxes) ---");
                // With face_tried_ already set, an empty path stops further sizes from trying this
                // file, while sizes opened earlier stay usable.
                face_path_[fi].clear();
            }
        }
    }
    fonts_[key] = f;
    return f;
}

FontMetrics FontLibrary::metrics(int size, FontFace face) {
    size = clamp_size(size);
    FontMetrics m;
    if (TTF_Font* f = font(size, face)) {
        m.height = TTF_FontHeight(f);
        m.ascent = TTF_FontAscent(f);
        // SDL_ttf reports the descent as a negative offset from the baseline; FontMetrics wants it
        // positive.
        m.descent = -TTF_FontDescent(f);
        m.advance = advance(U'M', size, face);
    } else {
        // Fixed numbers close to a monospace face, so layout still works.
        m.height = int(size * 1.17 + 0.5);
        m.ascent = int(size * 0.93 + 0.5);
        // Taken as the remainder so ascent and descent add up to the height. Size 16 gives height
        // 19, ascent 15, descent 4 and advance 10.
        m.descent = m.height - m.ascent;
        m.advance = std::max(1, int(size * 0.6 + 0.5));
    }
    return m;
}

int FontLibrary::advance(char32_t cp, int size, FontFace face) {
    size = clamp_size(size);
    if (cp == U'\n') return 0;
    // Face in the top byte, size from bit 32, code point in the low 32 bits, so the three parts
    // cannot overlap.
    uint64_t key = (uint64_t(face) << 56) | (uint64_t(size) << 32) | uint64_t(cp);
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    int adv;
    TTF_Font* f = font(size, face);
    int a = 0;
    if (f && TTF_GlyphMetrics32(f, uint32_t(cp), nullptr, nullptr, nullptr, nullptr, &a) == 0)
        adv = a;
    else if (f)
        adv = advance(U'M', size, face);
    else
        adv = std::max(1, int(size * 0.6 + 0.5));
    advances_[key] = adv;
    return adv;
}

// Adds plain advances without kerning. Line breaks count 0, so a text of several lines measures as
// all its lines laid end to end.
int FontLibrary::text_width(std::string_view utf8, int size, FontFace face) {
    int w = 0;
    for (char32_t c : utf8_decode(utf8)) w += advance(c, size, face);
    return w;
}

// ---------------------------------------------------------------- GlyphCache

GlyphCache::GlyphCache(SDL_Renderer* renderer, size_t max_entries)
    : renderer_(renderer), max_entries_(std::max<size_t>(1, max_entries)) {}

// Must run while the renderer still exists, since SDL_DestroyRenderer() frees the renderer's
// textures itself.
GlyphCache::~GlyphCache() { clear(); }

void GlyphCache::clear() {
    for (auto& e : entries_)
        if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
    entries_.clear();
    index_.clear();
}

GlyphTexture GlyphCache::get(const DrawCommand& cmd) {
    return get(cmd.text, cmd.font_size, cmd.color, face_from_name(cmd.texture));
}

GlyphTexture GlyphCache::get(std::string_view utf8, int size, Color color, FontFace face) {
    if (!renderer_ || utf8.empty()) return {};
    size = clamp_size(size);
    // Regular "Hi" at size 16 has the key "016|Hi". The bar keeps size and text apart, so "1" at
    // size 16 differs from an empty tail at 161. Colour is left out because one white texture
    // serves every tint.
    std::string key;
    key.reserve(utf8.size() + 8);
    key.push_back(char('0' + int(face)));
    key += std::to_string(size);
    key.push_back('|');
    key.append(utf8);
    GlyphTexture tex;
    auto it = index_.find(key);
    if (it != index_.end()) {
        // splice() relinks the node without invalidating iterators, so index_ needs no update.
        entries_.splice(entries_.begin(), entries_, it->second);
        tex = it->second->tex;
    } else {
        // Blank or failed runs are cached with a null texture and count towards the budget too.
        tex = make(utf8, size, face);
        entries_.push_front({key, tex});
        index_[std::move(key)] = entries_.begin();
        // The limit is at least 1 and the new entry sits in front, so the texture about to be
        // returned is never the one evicted. Textures returned by earlier calls can be.
        while (entries_.size() > max_entries_) {
            auto& last = entries_.back();
            if (last.tex.texture) SDL_DestroyTexture(last.tex.texture);
            index_.erase(last.key);
            entries_.pop_back();
        }
    }
    if (tex.texture) {
        SDL_SetTextureColorMod(tex.texture, to_byte(color.r), to_byte(color.g), to_byte(color.b));
        SDL_SetTextureAlphaMod(tex.texture, to_byte(color.a));
    }
    return tex;
}

GlyphTexture GlyphCache::make(std::string_view utf8, int size, FontFace face) {
    auto cps = utf8_decode(utf8);
    bool blank = std::all_of(cps.begin(), cps.end(), [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == 0x3000; });
    if (blank) return {};
    FontLibrary& lib = FontLibrary::get();
    SDL_Surface* surf = nullptr;
    if (TTF_Font* f = lib.font(size, face)) {
        // A string_view need not end in a zero byte, which TTF_RenderUTF8_Blended() requires.
        std::string s(utf8);
        // White, because the colour mod multiplies the pixels: white times the tint is the tint.
        surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    }
    // Reached without a font and also when rendering failed; in the latter case the metrics are
    // those of the real font.
    if (!surf) {
        // No font: a hollow box per character, so text still shows where it is.
        FontMetrics m = lib.metrics(size, face);
        int w = std::max(1, m.advance * int(cps.size()));
        int h = std::max(1, m.height);
        surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surf) return {};
        SDL_FillRect(surf, nullptr, SDL_MapRGBA(surf->format, 0, 0, 0, 0));
        Uint32 white = SDL_MapRGBA(surf->format, 255, 255, 255, 255);
        // At fallback size 16 (height 19, ascent 15, advance 10) top is 3 and bh 12, so a box
        // covers rows 3 to 14 and rests on the baseline. In its cell it spans columns 1 to 8,
        // leaving a pixel free on each side.
        int top = std::max(0, m.height - m.ascent - m.descent) + m.ascent / 4;
        int bh = std::max(2, m.ascent - m.ascent / 4);
        for (size_t i = 0; i < cps.size(); ++i) {
            // Skipped characters still take up a cell, as x0 is computed from the index.
            if (cps[i] == U' ' || cps[i] == U'\t') continue;
            int x0 = int(i) * m.advance + 1, bw = std::max(2, m.advance - 2);
            SDL_Rect edges[4] = {{x0, top, bw, 1}, {x0, top + bh - 1, bw, 1}, {x0, top, 1, bh}, {x0 + bw - 1, top, 1, bh}};
            for (auto& r : edges) SDL_FillRect(surf, &r, white);
        }
    }
    GlyphTexture tex;
    tex.texture = SDL_CreateTextureFromSurface(renderer_, surf);
    // The size has to be read before the surface is freed.
    tex.w = surf->w;
    tex.h = surf->h;
    SDL_FreeSurface(surf);
    if (!tex.texture) return {};
    SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
    return tex;
}

}  // namespace eng
