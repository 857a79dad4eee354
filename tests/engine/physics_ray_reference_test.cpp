// The wall walk of intersect_ray checked, to the last bit, against a plain
// cell-by-cell walk written out here: random rays, rays along grid lines,
// from cell corners, of zero length, from outside the storage, from inside
// walls, through door cells opened and shut between batches, and through a
// moved, stretched and turned map. Then whole queries with shapes against
// a brute-force pass over every piece of every shape in the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/collision_geometry.hpp"
#include "engine/rng.hpp"
#include "physics_fixture.hpp"

using namespace eng;
using physics_test::kCols;
using physics_test::kRows;
using physics_test::kWall;

namespace {

struct WallHit {
    bool hit = false;
    double fraction = 1.0;
    Vec2 point, normal;
    Vec2i cell;
    int tile = -1;
};

// One map, walked a cell at a time: the start rules, then a step across the
// nearer cell boundary, both at once within 1e-12 (1 + t) of a corner, where
// the two side cells are looked at first.
WallHit reference_walk(const TileMap& m, Vec2 from, Vec2 to, bool from_inside) {
    WallHit out;
    const Vec2 d = to - from;
    const Transform2D inv = (Transform2D() * m.get_transform()).affine_inverse();
    const Vec2 local[4] = {{-1.0, 0.0}, {1.0, 0.0}, {0.0, -1.0}, {0.0, 1.0}};
    Vec2 face[4];
    for (int i = 0; i < 4; ++i) face[i] = Vec2{inv.x.dot(local[i]), inv.y.dot(local[i])}.normalized();
    const int gx0 = m.grid_x0(), gy0 = m.grid_y0(), gw = m.grid_w(), gh = m.grid_h();
    if (gw == 0 || gh == 0) return out;
    auto stored = [&](int x, int y) { return x >= gx0 && y >= gy0 && x < gx0 + gw && y < gy0 + gh; };
    auto blocked = [&](int x, int y, bool ax, bool ay) {
        return m.is_solid_cell(x, y) && (!ax || m.is_solid_cell(x - 1, y)) && (!ay || m.is_solid_cell(x, y - 1));
    };
    auto hit = [&](double t, int f, int x, int y) {
        out.hit = true;
        out.fraction = t;
        out.point = from + d * t;
        out.normal = f < 0 ? Vec2{} : face[f];
        out.cell = {x, y};
        out.tile = m.get_cell(x, y);
        return out;
    };
    auto face_of = [](bool x_face, int sx, int sy) { return (x_face ? 0 : 2) + int((x_face ? sx : sy) < 0); };

    const double icx = 1.0 / m.cell_size().x, icy = 1.0 / m.cell_size().y;
    const double px = (inv.x.x * from.x + inv.y.x * from.y + inv.origin.x) * icx;
    const double py = (inv.x.y * from.x + inv.y.y * from.y + inv.origin.y) * icy;
    const double vx = (inv.x.x * d.x + inv.y.x * d.y) * icx;
    const double vy = (inv.x.y * d.x + inv.y.y * d.y) * icy;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double ivx = vx != 0.0 ? 1.0 / vx : inf, ivy = vy != 0.0 ? 1.0 / vy : inf;

    double t0 = 0.0, t1 = 1.0;
    int entry_axis = -1;
    if (vx == 0.0) {
        if (px < gx0 || px > gx0 + gw) return out;
    } else {
        double ta = (gx0 - px) * ivx, tb = (gx0 + gw - px) * ivx;
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) {
            t0 = ta;
            entry_axis = 0;
        }
        t1 = std::min(t1, tb);
    }
    if (vy == 0.0) {
        if (py < gy0 || py > gy0 + gh) return out;
    } else {
        double ta = (gy0 - py) * ivy, tb = (gy0 + gh - py) * ivy;
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) {
            t0 = ta;
            entry_axis = 1;
        }
        t1 = std::min(t1, tb);
    }
    if (t0 > t1) return out;

    const double spx = t0 > 0.0 ? px + vx * t0 : px, spy = t0 > 0.0 ? py + vy * t0 : py;
    int cx = int(std::floor(spx)), cy = int(std::floor(spy));
    const bool on_x = spx == cx || entry_axis == 0, on_y = spy == cy || entry_axis == 1;
    if (entry_axis == 0) cx = vx > 0 ? gx0 : gx0 + gw - 1;
    else if (on_x && vx < 0) --cx;
    if (entry_axis == 1) cy = vy > 0 ? gy0 : gy0 + gh - 1;
    else if (on_y && vy < 0) --cy;
    if (!stored(cx, cy)) return out;

    const bool along_x = on_x && vx == 0.0, along_y = on_y && vy == 0.0;
    const int sx = vx > 0 ? 1 : -1, sy = vy > 0 ? 1 : -1;
    bool inside_run = false;
    if (blocked(cx, cy, along_x, along_y)) {
        bool enter_x = on_x && vx != 0.0, enter_y = on_y && vy != 0.0;
        if (entry_axis >= 0) {
            enter_x = entry_axis == 0;
            enter_y = entry_axis == 1;
        }
        if (enter_x || enter_y) {
            const bool x_face = enter_x && (!enter_y || std::fabs(vx) >= std::fabs(vy));
            return hit(t0, face_of(x_face, sx, sy), cx, cy);
        }
        if (from_inside) return hit(t0, -1, cx, cy);
        inside_run = true;
    }
    if (vx == 0.0 && vy == 0.0) return out;

    const bool plain = !along_x && !along_y, diagonal = vx != 0.0 && vy != 0.0;
    const double tdx = std::fabs(ivx), tdy = std::fabs(ivy);
    double tmx = vx != 0.0 ? (cx + int(vx > 0) - px) * ivx : inf;
    double tmy = vy != 0.0 ? (cy + int(vy > 0) - py) * ivy : inf;
    for (;;) {
        const double diff = tmx - tmy;
        if (diagonal && std::fabs(diff) <= 1e-12 * (1.0 + std::fabs(tmx))) {
            const double tt = tmx;
            if (tt > t1) return out;
            if (!inside_run) {
                if (blocked(cx + sx, cy, along_x, along_y)) return hit(tt, face_of(true, sx, sy), cx + sx, cy);
                if (blocked(cx, cy + sy, along_x, along_y)) return hit(tt, face_of(false, sx, sy), cx, cy + sy);
            }
            cx += sx;
            cy += sy;
            tmx += tdx;
            tmy += tdy;
            if (!stored(cx, cy)) return out;
            if (m.is_solid_cell(cx, cy) && (plain || blocked(cx, cy, along_x, along_y))) {
                if (!inside_run) return hit(tt, face_of(std::fabs(vx) >= std::fabs(vy), sx, sy), cx, cy);
            } else {
                inside_run = false;
            }
            continue;
        }
        const bool bx = diff < 0.0;
        const double tt = bx ? tmx : tmy;
        if (tt > t1) return out;
        if (bx) {
            cx += sx;
            tmx += tdx;
        } else {
            cy += sy;
            tmy += tdy;
        }
        if (!stored(cx, cy)) return out;
        if (m.is_solid_cell(cx, cy) && (plain || blocked(cx, cy, along_x, along_y))) {
            if (!inside_run) return hit(tt, face_of(bx, sx, sy), cx, cy);
        } else {
            inside_run = false;
        }
    }
}

// The same ray through the world (whose only wall map is `m`) and through
// the plain walk: every field equal, bit for bit.
void expect_same(PhysicsWorld& w, const TileMap& m, Vec2 from, Vec2 to, bool from_inside) {
    RayQuery q;
    q.from = from;
    q.to = to;
    q.hit_from_inside = from_inside;
    const RayHit h = w.intersect_ray(q);
    const WallHit r = reference_walk(m, from, to, from_inside);
    SCOPED_TRACE(testing::Message() << std::hexfloat << "from " << from.x << "," << from.y << " to " << to.x << ","
                                    << to.y << (from_inside ? " (hit from inside)" : ""));
    ASSERT_EQ(h.hit, r.hit);
    if (!r.hit) return;
    ASSERT_TRUE(h.is_tile);
    EXPECT_EQ(h.collider, &m);
    EXPECT_EQ(h.shape, -1);
    EXPECT_EQ(h.cell, r.cell);
    EXPECT_EQ(h.tile, r.tile);
    // Bitwise: no tolerance.
    EXPECT_EQ(std::bit_cast<uint64_t>(h.fraction), std::bit_cast<uint64_t>(r.fraction));
    EXPECT_EQ(std::bit_cast<uint64_t>(h.point.x), std::bit_cast<uint64_t>(r.point.x));
    EXPECT_EQ(std::bit_cast<uint64_t>(h.point.y), std::bit_cast<uint64_t>(r.point.y));
    EXPECT_EQ(std::bit_cast<uint64_t>(h.normal.x), std::bit_cast<uint64_t>(r.normal.x));
    EXPECT_EQ(std::bit_cast<uint64_t>(h.normal.y), std::bit_cast<uint64_t>(r.normal.y));
}

// Rays of every kind the walk treats apart, `cell` px to a cell, over an
// area of `cols` x `rows` cells (with a margin of three cells round it).
template <typename F>
void each_ray(Rng& rng, int count, double cell, int cols, int rows, F&& fn) {
    auto any_point = [&] {
        return Vec2{rng.randf_range(-3 * cell, (cols + 3) * cell), rng.randf_range(-3 * cell, (rows + 3) * cell)};
    };
    auto grid_point = [&] {
        return Vec2{double(rng.randi_range(-3, cols + 3)) * cell, double(rng.randi_range(-3, rows + 3)) * cell};
    };
    auto any_dir = [&] { return Vec2::from_angle(rng.randf_range(0, TAU)) * rng.randf_range(1, 60) * cell; };
    for (int i = 0; i < count; ++i) {
        const bool inside = rng.randi_range(0, 3) == 0;
        Vec2 from, to;
        switch (i % 10) {
        case 0:  // anywhere, any way
        case 1:
            from = any_point();
            to = from + any_dir();
            break;
        case 2: {  // along a vertical or a horizontal grid line
            const Vec2 g = grid_point(), a = any_point();
            const double len = rng.randf_range(-60, 60) * cell;
            if (rng.randi_range(0, 1)) {
                from = {g.x, a.y};
                to = from + Vec2{0, len};
            } else {
                from = {a.x, g.y};
                to = from + Vec2{len, 0};
            }
            break;
        }
        case 3:  // from a cell corner, any way
            from = grid_point();
            to = from + any_dir();
            break;
        case 4: {  // from a corner at 45 degrees, through corner after corner
            from = grid_point();
            const double k = double(rng.randi_range(1, 40)) * cell;
            to = from + Vec2{rng.randi_range(0, 1) ? k : -k, rng.randi_range(0, 1) ? k : -k};
            break;
        }
        case 5:  // zero length, on corners and off them
            from = rng.randi_range(0, 1) ? grid_point() : any_point();
            to = from;
            break;
        case 6:  // ending on a corner or a grid line
            from = any_point();
            to = grid_point();
            if (rng.randi_range(0, 1)) to.y += rng.randf_range(0, cell);
            break;
        case 7:  // short: inside one or two cells
            from = any_point();
            to = from + Vec2::from_angle(rng.randf_range(0, TAU)) * rng.randf_range(0, 1.5) * cell;
            break;
        case 8: {  // from far outside the storage, in
            const Vec2 at = any_point();
            from = at + Vec2::from_angle(rng.randf_range(0, TAU)) * 200.0 * cell;
            to = rng.randi_range(0, 1) ? at : from + (at - from) * 2.0;
            break;
        }
        default: {  // steep and shallow: one axis barely moves
            from = any_point();
            const double len = rng.randf_range(-60, 60) * cell, slip = rng.randf_range(-0.5, 0.5) * cell;
            to = from + (rng.randi_range(0, 1) ? Vec2{len, slip} : Vec2{slip, len});
            break;
        }
        }
        fn(from, to, inside);
    }
}

struct RayReference : physics_test::Room {
    void scatter(Rng& rng, int n) {
        for (int i = 0; i < n; ++i)
            walls->set_cell(int(rng.randi_range(0, kCols - 1)), int(rng.randi_range(0, kRows - 1)), kWall);
    }
    void check_batch(Rng& rng, int count) {
        each_ray(rng, count, 32.0, kCols, kRows, [&](Vec2 from, Vec2 to, bool inside) {
            expect_same(*world, *walls, from, to, inside);
        });
    }
};

TEST_F(RayReference, OpenRoomAndPillars) {
    Rng rng(5);
    check_batch(rng, 4000);
    scatter(rng, 60);
    // Pillars meeting only at corners, for the corner rule.
    for (int k = 0; k < 6; ++k) {
        walls->set_cell(2 + k, 20 + k, kWall);
        walls->set_cell(9 - k, 28 + k, kWall);
    }
    check_batch(rng, 12000);
}

// Rays that pass a pillar's corner by a hair: the two crossings there come
// within a few 1e-12 of each other, so the walk meets them at, inside and
// just outside the corner band, where a quick step must still match the
// cell-by-cell walk. Some pillars meet only at corners.
TEST_F(RayReference, RaysThatPassAPillarCornerByAHair) {
    std::vector<Vec2i> pillars;
    for (int k = 0; k < 6; ++k) {
        pillars.push_back({2 + k, 20 + k});
        pillars.push_back({9 - k, 28 + k});
        pillars.push_back({1 + 2 * k, 9});
    }
    for (Vec2i p : pillars) walls->set_cell(p.x, p.y, kWall);
    Rng rng(29);
    const double cell = 32.0;
    for (int i = 0; i < 8000; ++i) {
        const Vec2i p = pillars[size_t(rng.randi_range(0, int64_t(pillars.size()) - 1))];
        const Vec2 corner{double(p.x + rng.randi_range(0, 1)) * cell, double(p.y + rng.randi_range(0, 1)) * cell};
        // From a way back along a slope of (kx, ky) cells, to the corner or
        // some steps past it, the end nudged across the line by a hair.
        const int kx = int(rng.randi_range(1, 6)) * (rng.randi_range(0, 1) ? 1 : -1);
        const int ky = int(rng.randi_range(1, 6)) * (rng.randi_range(0, 1) ? 1 : -1);
        const Vec2 step{double(kx) * cell, double(ky) * cell};
        const Vec2 from = corner - step * rng.randf_range(0.3, 2.5);
        Vec2 to = corner + step * double(rng.randi_range(0, 2));
        const double hair = double(rng.randi_range(-16, 16)) * 0.5e-12 * (to - from).length();
        if (rng.randi_range(0, 1)) to.x += hair;
        else to.y += hair;
        expect_same(*world, *walls, from, to, i % 7 == 0);
    }
}

// The same hair's breadth early on a long ray: the corner comes at a small
// fraction of it and the ray runs on into the room's far wall, so the tie
// band, 1e-12 (1 + t), is at its narrowest where the walk meets it.
TEST_F(RayReference, LongRaysThatPassACornerByAHairEarlyOn) {
    for (int k = 0; k < 6; ++k) walls->set_cell(2 + k, 20 + k, kWall);
    Rng rng(31);
    const double cell = 32.0;
    for (int i = 0; i < 6000; ++i) {
        const int k = int(rng.randi_range(0, 5));
        const Vec2 corner{double(2 + k + rng.randi_range(0, 1)) * cell, double(20 + k + rng.randi_range(0, 1)) * cell};
        const Vec2 slope{double(rng.randi_range(1, 6)) * (rng.randi_range(0, 1) ? cell : -cell),
                         double(rng.randi_range(1, 6)) * (rng.randi_range(0, 1) ? cell : -cell)};
        const Vec2 from = corner - slope * rng.randf_range(0.3, 1.5);
        Vec2 to = corner + slope * rng.randf_range(100.0, 400.0);
        // Nudged so that the two crossings at the corner come k 0.5e-12
        // apart as fractions of the ray.
        const double len = (to - from).length(), near = (corner - from).length();
        const double hair = double(rng.randi_range(-16, 16)) * 0.5e-12 * len * len / near;
        if (rng.randi_range(0, 1)) to.x += hair;
        else to.y += hair;
        expect_same(*world, *walls, from, to, i % 5 == 0);
    }
}

TEST_F(RayReference, DoorCellsThatOpenAndShutBetweenRays) {
    Rng rng(17);
    scatter(rng, 25);
    // Doors: the gaps in two inner walls and one in the outer wall.
    for (int x = 0; x < kCols; ++x) {
        walls->set_cell(x, 12, kWall);
        walls->set_cell(x, 25, kWall);
    }
    const Vec2i doors[] = {{5, 12}, {6, 12}, {0, 25}, {11, 25}, {kCols, 18}, {kCols, 19}};
    for (int round = 0; round < 40; ++round) {
        for (Vec2i c : doors) walls->set_cell(c.x, c.y, rng.randi_range(0, 1) ? kWall : TileMap::INVALID_CELL);
        if (round % 7 == 3) tree.step();
        check_batch(rng, 300);
        // Rays aimed through each door from either side.
        for (Vec2i c : doors) {
            const Vec2 mid{c.x * 32.0 + 16.0, c.y * 32.0 + 16.0};
            for (int k = 0; k < 10; ++k) {
                const Vec2 from = mid + Vec2::from_angle(rng.randf_range(0, TAU)) * rng.randf_range(20, 400);
                const Vec2 to = from + (mid + Vec2{rng.randf_range(-16, 16), rng.randf_range(-16, 16)} - from) * 3.0;
                expect_same(*world, *walls, from, to, k % 3 == 0);
            }
        }
    }
}

TEST(RayReferenceMaps, MovedStretchedAndTurnedMaps) {
    struct Pose {
        Vec2 position, scale;
        double rotation;
        Vec2 cell;
    } poses[] = {
        {{0, 0}, {1, 1}, 0.0, {32, 32}},
        {{13.5, -7.25}, {1.5, 0.75}, 0.0, {32, 32}},
        {{-40, 22}, {1, 1}, 0.0, {24, 40}},
        {{5, 9}, {-1, 1}, 0.0, {32, 32}},
        {{100, -30}, {1, 1}, PI / 2, {32, 32}},
        {{3, 4}, {1.25, 0.8}, 0.3, {20, 20}},
    };
    for (const Pose& p : poses) {
        SCOPED_TRACE(testing::Message() << "pose at " << p.position.x << "," << p.position.y << " rot " << p.rotation);
        SceneTree tree;
        auto* m = tree.root()->make_child<TileMap>("Walls", p.cell);
        m->set_tile_set(std::make_shared<TileSet>());
        m->set_position(p.position);
        m->set_scale(p.scale);
        m->set_rotation(p.rotation);
        Rng rng(31);
        // No enclosing wall: many rays leave through the storage's edge.
        for (int i = 0; i < 90; ++i) m->set_cell(int(rng.randi_range(-2, 14)), int(rng.randi_range(-2, 20)), kWall);
        PhysicsWorld& w = PhysicsWorld::of(tree);
        // Rays in the map's frame, taken out to the world through its transform.
        const Transform2D t = m->get_transform();
        each_ray(rng, 6000, p.cell.x, 13, 19, [&](Vec2 from, Vec2 to, bool inside) {
            expect_same(w, *m, t.xform(from), t.xform(to), inside);
        });
    }
}

// ---------------------------------------------------------------------------
// Shapes: every piece of every enabled shape of every object, in world space
// and in tree order, against the ray with the narrow-phase tests, and the
// walls by the plain walk above.

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }
std::pair<uint64_t, uint64_t> bits(Vec2 v) { return {bits(v.x), bits(v.y)}; }

// One piece the ray meets (or starts in, with hit_from_inside), or the wall.
struct Candidate {
    double t = 1.0;
    Vec2 normal;
    Node* collider = nullptr;
    int shape = -1;
    bool tile = false;
    WallHit wall;
};

bool excluded_by(const RayQuery& q, const Node* n) {
    return std::find(q.exclude.begin(), q.exclude.end(), n) != q.exclude.end();
}

// The ray against one world-space piece made as the world makes it: the
// points through the transform, normals and box from them, a circle scaled
// by the larger axis. Pieces that are plain axis boxes take the slab test.
void test_piece(const phys::Piece& local, const Transform2D& t, const RayQuery& q, Vec2 d, std::vector<Candidate>& out,
                Node* collider, int shape, bool wall_at_start) {
    phys::Piece w;
    w.circle = local.circle;
    w.center = t.xform(local.center);
    Rect2 box;
    bool axis_box = false;
    if (local.circle) {
        w.radius = local.radius * std::max(t.x.length(), t.y.length());
        box = {w.center - Vec2{w.radius, w.radius}, Vec2{2 * w.radius, 2 * w.radius}};
    } else {
        for (Vec2 v : local.v) w.v.push_back(t.xform(v));
        w.n.resize(w.v.size());
        phys::compute_normals(w.v.data(), int(w.v.size()), w.n.data());
        box = phys::bounds_of(w.view());
        axis_box = phys::is_axis_box(w.n.data(), int(w.n.size()));
    }
    const Vec2 inv_d{d.x != 0.0 ? 1.0 / d.x : 1e300, d.y != 0.0 ? 1.0 / d.y : 1e300};
    double tt = 0.0;
    Vec2 n;
    bool inside = false;
    // A piece is looked at only when the ray meets its box: one grazing an
    // edge of a turned box by a rounding is kept out by the box.
    double enter = 0.0;
    if (!axis_box && !phys::ray_aabb(q.from, inv_d, box, 1.0, enter)) return;
    const bool hit = axis_box ? phys::ray_box(q.from, inv_d, box, 1.0, tt, n, inside)
                              : phys::ray_piece(w.view(), q.from, d, tt, n, inside);
    if (hit && tt <= 1.0) out.push_back({tt, n, collider, shape, false, {}});
    else if (!hit && inside && q.hit_from_inside && !wall_at_start) out.push_back({0.0, {}, collider, shape, false, {}});
}

// Every candidate of the query: the wall first (when met), then the shapes.
std::vector<Candidate> candidates(SceneTree& tree, TileMap* walls, const RayQuery& q) {
    std::vector<Candidate> out;
    const Vec2 d = q.to - q.from;
    bool wall_at_start = false;
    if (q.collide_with_bodies && (walls->collision_layer & q.mask) && !excluded_by(q, walls)) {
        const WallHit wh = reference_walk(*walls, q.from, q.to, q.hit_from_inside);
        if (wh.hit) {
            out.push_back({wh.fraction, wh.normal, walls, -1, true, wh});
            wall_at_start = wh.fraction == 0.0;
        }
    }
    tree.walk([&](Node* n) {
        auto* o = dynamic_cast<CollisionObject2D*>(n);
        if (!o || !(o->collision_layer() & q.mask) || excluded_by(q, o)) return;
        if (dynamic_cast<Area2D*>(o) ? !q.collide_with_areas : !q.collide_with_bodies) return;
        const Transform2D xf = o->get_global_transform();
        int index = 0;
        for (const auto& c : o->children()) {
            auto* cs = dynamic_cast<CollisionShape2D*>(c.get());
            if (!cs) continue;
            if (!cs->is_disabled())
                for (const phys::Piece& p : phys::decompose(cs->shape()))
                    test_piece(p, xf * cs->get_transform(), q, d, out, o, index, wall_at_start);
            ++index;
        }
        for (const auto& ds : o->direct_shapes()) {
            if (!ds.disabled)
                for (const phys::Piece& p : phys::decompose(ds.shape)) test_piece(p, xf * ds.local, q, d, out, o, index, wall_at_start);
            ++index;
        }
    });
    return out;
}

// The query's answer is the nearest candidate, the wall on a tie with a
// shape; between shapes at the very same fraction either may answer (the
// world takes the first it meets). Equal to the last bit.
void expect_same_query(PhysicsWorld& w, SceneTree& tree, TileMap* walls, const RayQuery& q) {
    const RayHit h = w.intersect_ray(q);
    const std::vector<Candidate> all = candidates(tree, walls, q);
    SCOPED_TRACE(testing::Message() << std::hexfloat << "from " << q.from.x << "," << q.from.y << " to " << q.to.x << ","
                                    << q.to.y << " mask " << q.mask << (q.hit_from_inside ? " (hit from inside)" : "")
                                    << (q.collide_with_areas ? " areas" : "") << (q.collide_with_bodies ? " bodies" : "")
                                    << " excluding " << q.exclude.size());
    double t = 2.0;
    for (const Candidate& c : all) t = std::min(t, c.t);
    ASSERT_EQ(h.hit, t <= 1.0);
    if (!h.hit) return;
    const Candidate* match = nullptr;
    for (const Candidate& c : all) {
        if (c.t != t) continue;
        if (c.tile) {  // a wall at the nearest fraction answers
            match = &c;
            break;
        }
        if (!match && c.collider == h.collider && c.shape == h.shape && bits(c.normal) == bits(h.normal)) match = &c;
    }
    ASSERT_NE(match, nullptr) << "answered by " << (h.collider ? h.collider->name() : "nothing") << " shape " << h.shape;
    EXPECT_EQ(h.collider, match->collider);
    EXPECT_EQ(h.shape, match->shape);
    EXPECT_EQ(h.is_tile, match->tile);
    const Vec2 point = match->tile ? match->wall.point : (t == 0.0 ? q.from : q.from + (q.to - q.from) * t);
    EXPECT_EQ(bits(h.fraction), bits(t));
    EXPECT_EQ(bits(h.point), bits(point));
    EXPECT_EQ(bits(h.normal), bits(match->normal));
    if (match->tile) {
        EXPECT_EQ(h.cell, match->wall.cell);
        EXPECT_EQ(h.tile, match->wall.tile);
    } else {
        EXPECT_EQ(h.tile, -1);
    }
}

struct ShapeReference : RayReference {
    Rng rng{23};
    std::vector<CollisionObject2D*> objects;

    Shape2D any_shape() {
        const double a = rng.randf_range(3, 40), b = rng.randf_range(3, 40);
        switch (rng.randi_range(0, 5)) {
        case 0: return Shape2D::circle(a);
        case 1:
        case 2: return Shape2D::rectangle({a, b});
        case 3: return Shape2D::convex({{0, -b}, {a, 0}, {0, b}, {-a * 0.5, b * 0.25}});
        case 4: return Shape2D::polygon({{-a, -b}, {a, -b}, {a, 0}, {0, 0}, {0, b}, {-a, b}});  // an L: two pieces
        default: return Shape2D::segment({-a, -b}, {a, b});
        }
    }
    // Bodies and areas all over the room: some turned, some on broad-phase
    // cell lines with edges on them, some with a second direct shape, some
    // with a shape turned off, a few far larger than the room.
    void populate(int n) {
        for (int i = 0; i < n; ++i) {
            Vec2 pos{rng.randf_range(-20, 404), rng.randf_range(-20, 1236)};
            if (i % 7 == 0) pos = {128.0 * rng.randi_range(0, 3), 128.0 * rng.randi_range(0, 9)};
            const uint32_t layer = 1u << rng.randi_range(0, 3);
            Shape2D shape = i % 7 == 0 ? Shape2D::rectangle({64, 32}) : any_shape();
            if (i % 29 == 0) shape = Shape2D::rectangle({2000, 10});
            CollisionObject2D* o = i % 3 == 0 ? static_cast<CollisionObject2D*>(make<Area2D>("area", pos, shape, layer, layer))
                                              : make<StaticBody2D>("body", pos, shape, layer, layer);
            if (i % 4 == 1) o->set_rotation(rng.randf_range(0, TAU));
            if (i % 8 == 2) o->set_rotation(PI / 2);
            if (i % 5 == 3) o->add_shape(any_shape(), Transform2D::make({rng.randf_range(-30, 30), 0}, rng.randf_range(0, 1)));
            if (i % 11 == 4) static_cast<CollisionShape2D*>(o->get_child(0))->set_disabled(true);
            objects.push_back(o);
        }
        tree.step();
    }
    RayQuery any_query(Vec2 from, Vec2 to, bool inside) {
        RayQuery q;
        q.from = from;
        q.to = to;
        q.hit_from_inside = inside;
        q.mask = rng.randi_range(0, 3) == 0 ? 0xFFFFFFFFu : uint32_t(rng.randi_range(1, 15));
        q.collide_with_areas = rng.randi_range(0, 2) == 0;
        q.collide_with_bodies = rng.randi_range(0, 5) != 0;
        if (rng.randi_range(0, 3) == 0)
            for (int k = rng.randi_range(1, 4); k > 0; --k) q.exclude.push_back(objects[size_t(rng.randi_range(0, int(objects.size()) - 1))]);
        if (rng.randi_range(0, 9) == 0) q.exclude.push_back(walls);
        return q;
    }
    void check_shapes(int count) {
        each_ray(rng, count, 32.0, kCols, kRows, [&](Vec2 from, Vec2 to, bool inside) {
            expect_same_query(*world, tree, walls, any_query(from, to, inside));
        });
        // Rays aimed at the objects themselves, from near and far.
        for (int i = 0; i < count / 4; ++i) {
            const CollisionObject2D* o = objects[size_t(rng.randi_range(0, int(objects.size()) - 1))];
            const Vec2 at = o->get_position() + Vec2{rng.randf_range(-20, 20), rng.randf_range(-20, 20)};
            const Vec2 from = at + Vec2::from_angle(rng.randf_range(0, TAU)) * rng.randf_range(0, 300);
            expect_same_query(*world, tree, walls, any_query(from, from + (at - from) * rng.randf_range(0.5, 3.0), i % 5 == 0));
        }
    }
};

TEST_F(ShapeReference, BodiesAndAreasOfEveryKind) {
    scatter(rng, 20);
    populate(60);
    check_shapes(6000);
}

TEST_F(ShapeReference, PackedScenesAndObjectsMovedBetweenQueries) {
    populate(200);
    check_shapes(3000);
    // Moved by hand (seen after a sync), moved in a step, and a moving body
    // whose pieces leave the grid for the loose list until the next sync.
    auto* mover = make<KinematicBody2D>("mover", {200, 600}, Shape2D::rectangle({12, 12}));
    objects.push_back(mover);
    tree.step();
    for (int round = 0; round < 6; ++round) {
        for (int k = 0; k < 20; ++k) {
            CollisionObject2D* o = objects[size_t(rng.randi_range(0, int(objects.size()) - 2))];
            o->set_position(o->get_position() + Vec2{rng.randf_range(-40, 40), rng.randf_range(-40, 40)});
        }
        if (round % 2) world->sync();
        else tree.step();
        mover->move_and_collide({rng.randf_range(-60, 60), rng.randf_range(-60, 60)});
        check_shapes(800);
    }
}

// Many bodies and areas moving between syncs, so that rays find the moved
// ones by the cells they pass: moved twice before a sync, onto the ray
// grid's lines and corners, off the grid altogether, and with their layer
// changed while moved. As many movers as make the moved list's bit sets
// one word, two, and more.
struct ManyMovers : ShapeReference, testing::WithParamInterface<int> {};

TEST_P(ManyMovers, RaysAnswerAsTheReferenceBetweenSyncs) {
    populate(80);
    std::vector<CollisionObject2D*> movers;
    for (int i = 0; i < GetParam(); ++i) {
        const Vec2 pos{rng.randf_range(0, 384), rng.randf_range(0, 1216)};
        const Shape2D shape = i % 2 ? any_shape() : Shape2D::rectangle({16, 16});
        const uint32_t layer = 1u << rng.randi_range(0, 3);
        // No mask: their moves meet nothing and go the whole way.
        if (i % 3 == 0) movers.push_back(make<Area2D>("moving area", pos, shape, layer, 0));
        else movers.push_back(make<KinematicBody2D>("mover", pos, shape, layer, 0));
        objects.push_back(movers.back());
    }
    auto move = [&](CollisionObject2D* o, Vec2 by) {
        if (auto* k = dynamic_cast<KinematicBody2D*>(o)) {
            k->move_and_collide(by);
        } else {
            o->set_position(o->get_position() + by);
            world->object_moved(o);
        }
    };
    tree.step();
    world->sync();
    for (int round = 0; round < 10; ++round) {
        for (CollisionObject2D* m : movers) {
            switch (rng.randi_range(0, 5)) {
            case 0: break;  // stays where the grid has it
            case 1:
                move(m, {rng.randf_range(-90, 90), rng.randf_range(-90, 90)});
                move(m, {rng.randf_range(-90, 90), rng.randf_range(-90, 90)});
                break;
            case 2:  // edges and corners on the lines of the ray grid
                m->set_position({128.0 * rng.randi_range(0, 3) + 16.0 * rng.randi_range(-1, 1),
                               128.0 * rng.randi_range(0, 9) + 16.0 * rng.randi_range(-1, 1)});
                world->object_moved(m);
                break;
            case 3:  // far off the room, then perhaps back
                m->set_position({rng.randf_range(-900, -300), rng.randf_range(-900, 2000)});
                world->object_moved(m);
                if (rng.randi_range(0, 1)) move(m, {rng.randf_range(400, 1100), 0});
                break;
            case 4:  // another layer, before or after a move
                if (rng.randi_range(0, 1)) move(m, {rng.randf_range(-20, 20), 0});
                m->set_collision_layer(1u << rng.randi_range(0, 3));
                break;
            default: move(m, {rng.randf_range(-20, 20), rng.randf_range(-20, 20)}); break;
            }
        }
        check_shapes(700);
        if (round % 3 == 2) {
            tree.step();
            world->sync();
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Movers, ManyMovers, testing::Values(36, 100, 200));

// Moved pieces at the very same distance answer in the order they moved,
// before a piece that stayed; a wall at that distance answers before all.
TEST_F(ShapeReference, MovedPiecesAtOneDistanceAnswerInTheOrderTheyMoved) {
    struct Row {
        double y;
        int movers;       // moved onto the still box's place, a little apart
        bool first_low;   // the lower one moves first
    };
    const Row rows[] = {{100, 2, true}, {230, 2, false}, {384, 1, true}, {512, 2, true},
                        {650, 3, false}, {768, 2, false}, {900, 1, false}, {1100, 3, true}};
    std::vector<KinematicBody2D*> spare;
    for (int i = 0; i < 20; ++i)
        spare.push_back(make<KinematicBody2D>("mover", {20.0 + 16.0 * i, 1180}, Shape2D::rectangle({8, 8}), 1, 0));
    std::vector<StaticBody2D*> still;
    for (const Row& r : rows) still.push_back(make<StaticBody2D>("still", {200, r.y}, Shape2D::rectangle({8, 8})));
    // One in the right wall's face.
    KinematicBody2D* in_wall = spare.back();
    spare.pop_back();
    // A step, then a sync for the frame after it: what moves from here on
    // stays loose until the next one.
    tree.step();
    world->sync();

    size_t next = 0;
    std::vector<std::vector<KinematicBody2D*>> order(std::size(rows));
    for (size_t k = 0; k < std::size(rows); ++k) {
        const Row& r = rows[k];
        std::vector<double> offsets = {-3.0, 3.0, 0.0};
        offsets.resize(size_t(r.movers));
        if (!r.first_low) std::reverse(offsets.begin(), offsets.end());
        for (double dy : offsets) {
            KinematicBody2D* m = spare[next++];
            m->set_position({200, r.y + dy});
            world->object_moved(m);
            order[k].push_back(m);
        }
    }
    // The rest wander, so that the loose list is long.
    while (next < spare.size()) spare[next++]->move_and_collide({0, -40});
    in_wall->set_position({392, 300});
    world->object_moved(in_wall);

    for (size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(testing::Message() << "row at " << rows[k].y);
        for (double side : {-1.0, 1.0}) {
            // Along the row and through the moved boxes' corners.
            for (double dy : {0.5, 5.0, 10.0}) {
                RayQuery q;
                q.from = {200 + side * 150, rows[k].y + dy};
                q.to = {200 - side * 150, rows[k].y + dy};
                const RayHit h = world->intersect_ray(q);
                Node* first = dy < 8.0 ? still[k] : nullptr;
                for (auto m = order[k].rbegin(); m != order[k].rend(); ++m)
                    if (std::fabs((*m)->get_position().y - q.from.y) < 8.0) first = *m;
                EXPECT_EQ(h.collider, first) << "dy " << dy << " side " << side;
                if (first) {
                    EXPECT_NEAR(h.fraction, (150.0 - 8.0) / 300.0, 1e-12);
                }
                expect_same_query(*world, tree, walls, q);
            }
        }
    }
    // Both at exactly one half.
    RayQuery q;
    q.from = {320, 300};
    q.to = {448, 300};
    const RayHit h = world->intersect_ray(q);
    EXPECT_TRUE(h.is_tile);
    EXPECT_EQ(h.fraction, 0.5);
    q.exclude = {walls};
    EXPECT_EQ(world->intersect_ray(q).collider, in_wall);
}

TEST_F(ShapeReference, ShapesThatTouchAndOverlapExactly) {
    // Crates edge to edge on the broad-phase lines, a body and an area of one
    // shape in one place, and boxes inside boxes: rays along their edges and
    // through their corners tie between shapes.
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 4; ++y) objects.push_back(make<StaticBody2D>("crate", {32.0 + 64.0 * x, 160.0 + 64.0 * y}, Shape2D::rectangle({32, 32})));
    for (int i = 0; i < 10; ++i) {
        const Vec2 pos{128.0 * rng.randi_range(0, 3), 640.0 + 64.0 * rng.randi_range(0, 8)};
        objects.push_back(make<StaticBody2D>("twin", pos, Shape2D::circle(16)));
        objects.push_back(make<Area2D>("twin", pos, Shape2D::circle(16)));
        objects.push_back(make<StaticBody2D>("outer", pos + Vec2{0, 32}, Shape2D::rectangle({30, 20})));
        objects.push_back(make<Area2D>("inner", pos + Vec2{0, 32}, Shape2D::rectangle({10, 10})));
    }
    tree.step();
    check_shapes(6000);
    for (double y = 128.0; y <= 416.0; y += 32.0) {
        RayQuery q;
        q.from = {-10, y};
        q.to = {500, y};
        expect_same_query(*world, tree, walls, q);
        q.from = {y - 128.0, 0.0};
        q.to = {y - 128.0, 1200.0};
        q.collide_with_areas = true;
        expect_same_query(*world, tree, walls, q);
    }
}

// A world of no more than 64 pieces has its rays test every box at once
// rather than walk the cells; a query that may hit from inside still walks
// them. From a start inside nothing the two must answer alike, to the last
// bit and at ties too.
void expect_as_walked(PhysicsWorld& w, RayQuery q) {
    q.hit_from_inside = false;
    const RayHit quick = w.intersect_ray(q);
    q.hit_from_inside = true;
    const RayHit walked = w.intersect_ray(q);
    if (walked.hit && walked.fraction == 0.0) return;  // starts inside something
    SCOPED_TRACE(testing::Message() << std::hexfloat << "from " << q.from.x << "," << q.from.y << " to " << q.to.x << ","
                                    << q.to.y << " mask " << q.mask << " excluding " << q.exclude.size());
    ASSERT_EQ(quick.hit, walked.hit);
    EXPECT_EQ(quick.collider, walked.collider);
    EXPECT_EQ(quick.shape, walked.shape);
    EXPECT_EQ(quick.is_tile, walked.is_tile);
    EXPECT_EQ(bits(quick.fraction), bits(walked.fraction));
    EXPECT_EQ(bits(quick.point), bits(walked.point));
    EXPECT_EQ(bits(quick.normal), bits(walked.normal));
}

struct FewPieces : ShapeReference {
    std::vector<Vec2> faces;  // the middle of each shared face
    // Circles whose boxes touch the lines of the 128 px ray grid, twins in
    // one place, boxes across many cells and crates face to face.
    void populate_few() {
        for (int i = 0; i < 16; ++i) {
            const double r = rng.randf_range(4, 30);
            const Vec2 line{128.0 * rng.randi_range(1, 2), 128.0 * rng.randi_range(1, 8)};
            const Vec2 side{rng.randi_range(0, 1) ? r : -r, rng.randi_range(0, 1) ? r : -r};
            objects.push_back(make<StaticBody2D>("on a line", line + side, Shape2D::circle(r), 1u << (i % 3), 1));
        }
        for (int i = 0; i < 6; ++i) {
            const Vec2 pos{rng.randf_range(40, 344), rng.randf_range(40, 1176)};
            objects.push_back(make<StaticBody2D>("twin", pos, Shape2D::circle(12)));
            objects.push_back(make<Area2D>("twin", pos, Shape2D::circle(12)));
        }
        objects.push_back(make<StaticBody2D>("long", {192, 400}, Shape2D::rectangle({170, 6})));
        objects.push_back(make<StaticBody2D>("tall", {250, 700}, Shape2D::rectangle({6, 400})));
        for (int i = 0; i < 6; ++i)
            objects.push_back(make<StaticBody2D>("crate", {64.0 + 32.0 * i, 1000.0 + (i % 2) * 16.0}, Shape2D::rectangle({16, 16 + (i % 2) * 16.0})));
        // Pairs with a face in common, the second made larger round it, so
        // that it comes first by the top of its box.
        for (int i = 0; i < 3; ++i) {
            const Vec2 at{100.0 + 90.0 * i, 300.0 + 150.0 * i};
            faces.push_back(at - Vec2{10, 0});
            objects.push_back(make<StaticBody2D>("face", at, Shape2D::rectangle({10, 10})));
            objects.push_back(make<StaticBody2D>("face", at + Vec2{10, 0}, Shape2D::rectangle({20, 30})));
        }
        for (int i = 0; i < 10; ++i) {
            const Vec2 pos{rng.randf_range(20, 364), rng.randf_range(20, 1196)};
            objects.push_back(make<StaticBody2D>("any", pos, i % 2 ? Shape2D::circle(rng.randf_range(3, 20)) : any_shape(), 1u << (i % 4), 1));
        }
        tree.step();
    }
    // Random rays of every kind, rays along the grid lines tangent to the
    // circles on them, and rays aimed at the pieces.
    void check_few(int count) {
        each_ray(rng, count, 32.0, kCols, kRows, [&](Vec2 from, Vec2 to, bool) {
            RayQuery q = any_query(from, to, false);
            expect_same_query(*world, tree, walls, q);
            expect_as_walked(*world, q);
        });
        for (CollisionObject2D* o : objects) {
            if (o->name() != "on a line") continue;
            const Vec2 c = o->get_position();
            const double r = std::fabs(c.x - 128.0 * std::round(c.x / 128.0));
            for (double sx : {-r, r}) {
                RayQuery q;
                q.from = {c.x + sx, c.y - 300};
                q.to = {c.x + sx, c.y + 300};
                expect_as_walked(*world, q);
                q.from = {c.x - 300, c.y + sx};
                q.to = {c.x + 300, c.y + sx};
                expect_as_walked(*world, q);
            }
        }
        for (int i = 0; i < count / 4; ++i) {
            const CollisionObject2D* o = objects[size_t(rng.randi_range(0, int(objects.size()) - 1))];
            const Vec2 at = o->get_position() + Vec2{rng.randf_range(-20, 20), rng.randf_range(-20, 20)};
            const Vec2 from = at + Vec2::from_angle(rng.randf_range(0, TAU)) * rng.randf_range(0, 300);
            RayQuery q = any_query(from, from + (at - from) * rng.randf_range(0.5, 3.0), false);
            expect_same_query(*world, tree, walls, q);
            expect_as_walked(*world, q);
        }
    }
};

TEST_F(FewPieces, RaysAnswerAsTheWalkDoes) {
    populate_few();
    check_few(6000);
    // Shared faces, crates face to face and twins: the same fraction from
    // two pieces.
    for (Vec2 f : faces)
        for (double y = -9.0; y <= 9.0; y += 3.0)
            for (double slope : {0.0, 0.25, -0.5}) {
                RayQuery q;
                q.from = f + Vec2{-80.0, y - 80.0 * slope};
                q.to = f + Vec2{80.0, y + 80.0 * slope};
                expect_as_walked(*world, q);
            }
    for (double x = 56.0; x < 240.0; x += 4.0) {
        RayQuery q;
        q.from = {x, 900};
        q.to = {x, 1100};
        expect_as_walked(*world, q);
        q.collide_with_areas = true;
        expect_as_walked(*world, q);
    }
}

TEST_F(FewPieces, MovedPiecesAndMoreThanOneWordOfThem) {
    populate_few();
    // Moved since the sync: tested from the loose list, not where the grid has them.
    for (int k = 0; k < 8; ++k) {
        CollisionObject2D* o = objects[size_t(rng.randi_range(0, int(objects.size()) - 1))];
        o->set_position(o->get_position() + Vec2{rng.randf_range(-60, 60), rng.randf_range(-60, 60)});
        world->object_moved(o);
    }
    check_few(1500);
    // Past 64 pieces the rays walk the cells; back under, they test them all again.
    std::vector<CollisionObject2D*> more;
    for (int i = 0; i < 24; ++i) {
        more.push_back(make<StaticBody2D>("more", {rng.randf_range(20, 364), rng.randf_range(20, 1196)}, Shape2D::circle(9)));
        objects.push_back(more.back());
    }
    tree.step();
    check_few(1500);
    for (CollisionObject2D* o : more) {
        objects.erase(std::find(objects.begin(), objects.end(), o));
        o->queue_free();
    }
    tree.step();
    check_few(1500);
}

}  // namespace
