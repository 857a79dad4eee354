// The CPU rasteriser's four-pixel paths against its one-pixel paths. The
// groups of four run only on a frame marked opaque; the same opaque pixels
// not marked so take the one-pixel way, which must give the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "engine/rng.hpp"
#include "engine/render/soft/soft_raster.hpp"

using namespace eng;

namespace {

struct QuadCase {
    const char* name;
    double angle;
    double scale;
    Color mod;
    BlendMode blend;
    int tolerance;  // plain blended texels in groups round their own way
};

void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.name; }

PixelBuffer noise(int w, int h, uint32_t seed, bool opaque) {
    PixelBuffer b;
    b.resize(w, h);
    Rng rng(seed);
    for (auto& p : b.px) {
        uint32_t a = opaque ? 255u : std::array<uint32_t, 4>{0u, 255u, 128u, rng.randi_below(256)}[rng.randi_below(4)];
        p = (a << 24) | (rng.randi_below(256) << 16) | (rng.randi_below(256) << 8) | rng.randi_below(256);
    }
    return b;
}

class RasterGroups : public ::testing::TestWithParam<QuadCase> {};

}  // namespace

TEST_P(RasterGroups, FourAtATimeMatchesOneAtATime) {
    const QuadCase& qc = GetParam();
    const PixelBuffer tex = noise(37, 29, 11, false);
    const PixelBuffer start = noise(160, 120, 5, true);
    Transform2D m = Transform2D::make({80.3, 60.7}, qc.angle);
    m.x = m.x * qc.scale;
    m.y = m.y * qc.scale;
    const Rect2 dest{-18.5, -14.5, 37, 29};

    PixelBuffer whole = start;
    PixelView wv = whole.view();
    wv.opaque = true;
    SoftRaster::quad(wv, tex.texels(), {}, dest, m, qc.mod, qc.blend, false, true);

    PixelBuffer single = start;
    SoftRaster::quad(single.view(), tex.texels(), {}, dest, m, qc.mod, qc.blend, false, true);
    int worst = 0, changed = 0;
    for (size_t i = 0; i < whole.px.size(); ++i) {
        changed += whole.px[i] != start.px[i];
        for (int sh = 0; sh < 32; sh += 8)
            worst = std::max(worst, std::abs(int((whole.px[i] >> sh) & 255) - int((single.px[i] >> sh) & 255)));
    }
    EXPECT_GT(changed, 500);  // the quad was drawn
    EXPECT_LE(worst, qc.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RasterGroups,
    ::testing::Values(QuadCase{"Plain", 0.0, 1.0, {1, 1, 1, 1}, BlendMode::Blend, 1},
                      QuadCase{"Rotated", 0.7, 1.0, {1, 1, 1, 1}, BlendMode::Blend, 1},
                      QuadCase{"Scaled", 0.0, 1.7, {1, 1, 1, 1}, BlendMode::Blend, 0},
                      QuadCase{"Modulated", 0.0, 1.0, {0.6f, 0.3f, 0.9f, 0.8f}, BlendMode::Blend, 0},
                      QuadCase{"ModulatedScaled", 0.0, 2.3, {0.6f, 0.3f, 0.9f, 0.8f}, BlendMode::Blend, 0},
                      QuadCase{"ModulatedRotated", 2.1, 1.3, {0.2f, 0.9f, 0.5f, 1.0f}, BlendMode::Blend, 0},
                      QuadCase{"Added", 0.0, 1.0, {1, 1, 1, 1}, BlendMode::Add, 0},
                      QuadCase{"Brightened", 0.0, 1.0, {0.4f, 0.2f, 0.2f, 1}, BlendMode::Add, 0},
                      QuadCase{"BrightenedRotated", -0.9, 0.8, {0.4f, 0.2f, 0.7f, 0.6f}, BlendMode::Add, 0}),
    [](const ::testing::TestParamInfo<QuadCase>& i) { return std::string(i.param.name); });

TEST(RasterSpans, FlatBlendedTrianglesMatchOneAtATime) {
    const PixelBuffer start = noise(200, 100, 9, true);
    const DrawVertex tri[3] = {{{3.2, 2.5}, {0.9f, 0.4f, 0.1f, 0.55f}, {}},
                               {{197.0, 20.3}, {0.9f, 0.4f, 0.1f, 0.55f}, {}},
                               {{60.5, 97.1}, {0.9f, 0.4f, 0.1f, 0.55f}, {}}};
    PixelBuffer whole = start;
    PixelView wv = whole.view();
    wv.opaque = true;
    SoftRaster::triangles(wv, tri, 3, Transform2D{}, TexelView{}, BlendMode::Blend);
    // Not marked opaque: every pixel goes the one-at-a-time way.
    PixelBuffer single = start;
    SoftRaster::triangles(single.view(), tri, 3, Transform2D{}, TexelView{}, BlendMode::Blend);
    EXPECT_NE(whole.px, start.px);
    EXPECT_EQ(whole.px, single.px);
}

// Every rotation, scale, modulate and blend of a table, placed across each
// edge of the frame (groups that end past the buffer) and drawn from part
// of the texture: the groups of four match the one-pixel way.
TEST(RasterGroups, SweepOfPlacementsMatchesOneAtATime) {
    const PixelBuffer tex = noise(41, 23, 17, false);
    const PixelBuffer start = noise(150, 110, 3, true);
    struct Look {
        Color mod;
        BlendMode blend;
        int tolerance;  // as in the table above
    };
    const Look looks[] = {{{1, 1, 1, 1}, BlendMode::Blend, 1},
                          {{0.6f, 0.3f, 0.9f, 0.8f}, BlendMode::Blend, 0},
                          {{1, 1, 1, 0.35f}, BlendMode::Blend, 0},
                          {{1, 1, 1, 1}, BlendMode::Add, 0},
                          {{0.4f, 0.2f, 0.7f, 0.6f}, BlendMode::Add, 0}};
    const double angles[] = {0.0, 1e-7, 0.3, 1.5707963267948966, 2.5, 3.141592653589793, -0.9, 4.0};
    const double scales[] = {0.45, 1.0, 1.7, 3.1};
    // Inside, across the left, right, top and bottom edges and a corner.
    const Vec2 places[] = {{75.3, 55.6}, {1.2, 50.5}, {148.7, 60.2}, {70.5, 0.4}, {66.1, 109.3}, {149.6, 109.8}};
    const Rect2 srcs[] = {{}, {3.5, 2, 30, 17.25}};
    int cases = 0;
    for (const Look& look : looks)
        for (double angle : angles)
            for (double scale : scales)
                for (const Vec2& at : places)
                    for (const Rect2& src : srcs) {
                        Transform2D m = Transform2D::make(at, angle);
                        m.x = m.x * scale;
                        m.y = m.y * scale;
                        const bool flip = (cases & 1) != 0;
                        const Rect2 dest{-20.5, -11.5, 41, 23};
                        PixelBuffer whole = start;
                        PixelView wv = whole.view();
                        wv.opaque = true;
                        SoftRaster::quad(wv, tex.texels(), src, dest, m, look.mod, look.blend, flip, !flip);
                        PixelBuffer single = start;
                        SoftRaster::quad(single.view(), tex.texels(), src, dest, m, look.mod, look.blend, flip, !flip);
                        int worst = 0;
                        for (size_t i = 0; i < whole.px.size(); ++i)
                            for (int sh = 0; sh < 32; sh += 8)
                                worst = std::max(worst, std::abs(int((whole.px[i] >> sh) & 255) -
                                                                 int((single.px[i] >> sh) & 255)));
                        ASSERT_LE(worst, look.tolerance)
                            << "angle " << angle << " scale " << scale << " at " << at.x << "," << at.y << " blend "
                            << int(look.blend) << " mod alpha " << look.mod.a << " part " << src.size.x;
                        EXPECT_NE(whole.px, start.px);
                        ++cases;
                    }
}

// A flipped, scaled sprite's columns run down towards the texture's left
// edge, and rounding of the step could carry the last pixel of a row one
// texel past it (into the next texture along in an atlas, or before the
// buffer). The texture here sits in a magenta frame that must never show.
TEST(RasterQuads, FlippedScaledSpritesReadOnlyTheirTexture) {
    struct Case {
        int w, h;
        double scale_x, scale_y;
        Vec2 at;
        Rect2 dest;
    };
    // Placements that used to take one texel too many.
    const Case cases[] = {
        {20, 5, 4.738642077158862, 2.133082051789013, {57.76133416233133, 54.642953452241507},
         {-36.795988612457641, -1.397759952378351, 32.731608631956306, 7.2222935403310498}},
        {13, 5, 4.5270123770675603, 0.92522903472430207, {44.743931165812384, 34.811121044715001},
         {-21.942972503684871, -3.7973685672845461, 20.563713506904193, 16.973650557826225}},
        {1, 5, 2.5533648265142901, 1.9586603557703302, {11.292858679032175, 49.201326282751445},
         {-31.770003776287979, -8.5423350135187235, 36.943063692730874, 17.691956244599094}},
    };
    constexpr uint32_t kFrame = 0xffff00ffu, kTexel = 0xff20c040u;
    for (const Case& c : cases)
        for (bool opaque : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (opaque ? " onto a frame" : " onto a chunk"));
            const int stride = c.w + 16;
            std::vector<uint32_t> buf(size_t(stride) * size_t(c.h + 2), kFrame);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) buf[size_t(y + 1) * size_t(stride) + 8 + size_t(x)] = kTexel;
            const TexelView tex{buf.data() + stride + 8, c.w, c.h, stride};
            PixelBuffer frame;
            frame.resize(64, 64);
            SoftRaster::clear(frame.view(), {0, 0, 0, 1});
            PixelView fv = frame.view();
            fv.opaque = opaque;
            Transform2D m = Transform2D::make(c.at, 0.0);
            m.x = m.x * c.scale_x;
            m.y = m.y * c.scale_y;
            SoftRaster::quad(fv, tex, {}, c.dest, m, {1, 1, 1, 1}, BlendMode::Blend, true, false);
            EXPECT_EQ(std::count(frame.px.begin(), frame.px.end(), kFrame), 0);
            EXPECT_GT(std::count(frame.px.begin(), frame.px.end(), kTexel), 0);
        }
}
