/*
 * Checks what drawing records before it becomes pixels. The first tests drive a DrawList by hand;
 * the RenderCollect tests build a small scene and let Renderer::collect turn it into a
 * CollectedFrame. There each DrawItem names its node and a run of commands by index (first,
 * count), while the world view and the layer views are kept apart as transforms. A node that
 * records nothing, or is culled as out of view, has no item, and the culling tests rely on that.
 * Scene changes show up only after another collect, which refills the same frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/darkness.hpp"
#include "engine/light.hpp"
#include "engine/line_node.hpp"
#include "engine/particles.hpp"
#include "engine/polygon_node.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"

using namespace eng;

namespace {

// A node that draws one 10x10 rect at its origin in a given colour.
class Box : public Node2D {
public:
    // The default colour is white, so whatever colour ends up on a vertex is the product of the
    // modulates alone.
    explicit Box(std::string n, Color c = {1, 1, 1, 1}) : Node2D(std::move(n)), col(c) {}
    void draw(DrawList& l) override { l.rect({0, 0, 10, 10}, col); }
    Color col;
};

// Gives the position before any camera or layer view is applied; callers that want view pixels
// pass it through world_view or the layer's view. The item's first command must have vertices, as
// those of Box do.
Vec2 first_vertex(const CollectedFrame& f, const DrawItem& it) { return f.commands[it.first].verts[0].pos; }

// Returns null when the node recorded nothing. The result points into f.items, so the tests look
// it up again after every collect instead of keeping it.
const DrawItem* item_of(const CollectedFrame& f, const Node2D* n) {
    for (const auto& it : f.items)
        if (it.node == n) return &it;
    return nullptr;
}

// Items are stored in the order they are drawn, back to front, so this list of names is the paint
// order.
std::vector<std::string> order_names(const CollectedFrame& f) {
    std::vector<std::string> out;
    for (const auto& it : f.items) out.push_back(it.node->name());
    return out;
}

bool near(Vec2 a, Vec2 b, double eps = 1e-9) { return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps; }

}  // namespace

TEST(RenderDrawList, CommandsCarryTransformModulateAndBlend) {
    DrawList l;
    // Transform, modulate and blend are state of the list: they apply to the commands recorded
    // after them, so they must be set before the rect. The same transform still holds for the
    // texture call further down.
    l.set_transform(Transform2D::make({100, 50}, PI / 2, {2, 2}));
    l.set_modulate({0.5f, 1, 1, 0.5f});
    l.set_blend(BlendMode::Add);
    l.rect({0, 0, 10, 5}, {1, 0.5f, 1, 1});
    ASSERT_EQ(l.commands().size(), 1u);
    const DrawCommand& c = l.commands()[0];
    EXPECT_EQ(c.kind, DrawCommand::Kind::Triangles);
    EXPECT_EQ(c.blend, BlendMode::Add);
    // A rect is recorded as two triangles of three vertices each, already transformed.
    ASSERT_EQ(c.verts.size(), 6u);
    // (10, 0) turns a quarter and doubles: (100, 70).
    EXPECT_TRUE(near(c.verts[1].pos, {100, 70}, 1e-9));
    // Modulate multiplies the rect's colour per channel: red 1 * 0.5, green 0.5 * 1, alpha 1 *
    // 0.5.
    EXPECT_FLOAT_EQ(c.verts[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(c.verts[0].color.g, 0.5f);
    EXPECT_FLOAT_EQ(c.verts[0].color.a, 0.5f);

    l.texture("Assets/x.png", {0, 0, 4, 4}, {1, 1, 1, 1}, {}, true, false);
    const DrawCommand& t = l.commands()[1];
    EXPECT_EQ(t.kind, DrawCommand::Kind::Texture);
    EXPECT_TRUE(t.flip_h);
    // A texture command carries the transform itself, unlike the rect, whose vertices were moved
    // when recorded.
    EXPECT_TRUE(near(t.xform.origin, {100, 50}));
    l.texture("", {0, 0, 4, 4});  // no name: nothing
    EXPECT_EQ(l.commands().size(), 2u);
}

TEST(RenderDrawList, LinesScaleWidthAndPolygonsTriangulate) {
    DrawList l;
    l.set_transform(Transform2D::make({0, 0}, 0.0, {3, 3}));
    l.line({0, 0}, {10, 0}, {1, 1, 1, 1}, 2.0);
    ASSERT_EQ(l.commands().size(), 1u);
    EXPECT_EQ(l.commands()[0].kind, DrawCommand::Kind::Line);
    // The width is scaled along with the end points: 2 * 3 = 6.
    EXPECT_DOUBLE_EQ(l.commands()[0].width, 6.0);
    l.line({5, 5}, {5, 5}, {1, 1, 1, 1});  // zero length: nothing
    EXPECT_EQ(l.commands().size(), 1u);

    // A concave L of 6 points clips into 4 triangles whose area equals the L's.
    DrawList p;
    // The corner at (10, 10) is the concave one. The area is a 20 x 10 bar plus a 10 x 10 block,
    // 200 + 100 = 300.
    std::vector<Vec2> L = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    p.polygon(L, {1, 0, 0, 1});
    ASSERT_EQ(p.commands().size(), 1u);
    const auto& v = p.commands()[0].verts;
    // Clipping n points leaves n - 2 triangles: 6 - 2 = 4, with 3 vertices each.
    ASSERT_EQ(v.size(), 12u);
    double area = 0;
    // Half the cross product of two edges is a triangle's area; fabs drops the sign, so the
    // winding of the output does not matter.
    for (size_t i = 0; i < v.size(); i += 3) area += std::fabs((v[i + 1].pos - v[i].pos).cross(v[i + 2].pos - v[i].pos)) / 2;
    EXPECT_DOUBLE_EQ(area, 300.0);
    // Clockwise input gives the same area.
    DrawList q;
    q.polygon(std::vector<Vec2>(L.rbegin(), L.rend()), {1, 0, 0, 1});
    double area2 = 0;
    const auto& w = q.commands()[0].verts;
    for (size_t i = 0; i < w.size(); i += 3) area2 += std::fabs((w[i + 1].pos - w[i].pos).cross(w[i + 2].pos - w[i].pos)) / 2;
    EXPECT_DOUBLE_EQ(area2, 300.0);
    // Fewer than 3 points: nothing.
    q.polygon({{0, 0}, {1, 1}}, {1, 1, 1, 1});
    // The list still holds just the L from above; the two-point polygon added no empty command.
    EXPECT_EQ(q.commands().size(), 1u);
}

TEST(RenderDrawList, FanColoursCentreAndEdge) {
    DrawList l;
    l.fan({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {1, 1, 1, 1}, {0, 0, 0, 0});
    const auto& v = l.commands()[0].verts;
    // The first point is the centre and the other three form an open edge, giving the triangles
    // (0, 1, 2) and (0, 2, 3). The fan is not closed back to its first edge point, which would
    // make 9 vertices.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(v[1].color, (Color{0, 0, 0, 0}));
    // The second triangle starts at the centre again.
    EXPECT_EQ(v[3].pos, (Vec2{0, 0}));
}

// Holds one scene per test and a null renderer, which is enough because the tests read the
// collected frame and not pixels. With no current camera the view is 416 x 825 with world (0, 0)
// at its top left.
class RenderCollect : public ::testing::Test {
protected:
    SceneTree tree;
    std::unique_ptr<Renderer> r = Renderer::create_null();
    CollectedFrame f;
    Node2D* scene = nullptr;
    void SetUp() override { scene = tree.root()->make_child<Node2D>("scene"); }
    void collect() { r->collect(tree, f); }
    // Collects; true when the node drew into the frame.
    bool drawn(const Node2D* n) {
        // Overwrites f, so a caller may go on to read the frame's other fields for the same
        // moment.
        collect();
        return item_of(f, n) != nullptr;
    }
};

namespace {

// A 20x20 square centred on the node.
Polygon2D* square(Node* parent) {
    // Reaches 10 px to each side, so its centre can lie up to 10 px outside the view while part of
    // it still shows.
    auto* p = parent->make_child<Polygon2D>("square");
    p->polygon = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    return p;
}

// A 32x32 sprite of a stand-in texture, drawn `offset` from the node.
Node2D* sprite_at(Node2D* parent, Vec2 offset) {
    // The region fixes the drawn size at 32 x 32 whatever the texture measures. The offset moves
    // the picture and not the node, so culling by node position alone would be wrong.
    auto* sp = parent->make_child<Sprite>("sprite", "missing.png");
    sp->region_enabled = true;
    sp->region_rect = {0, 0, 32, 32};
    sp->offset = offset;
    return sp;
}

// A sprite that draws a wide bar of its own instead of its texture.
class Banner : public Sprite {
public:
    // Its drawing spans 2000 px to either side of the node, far beyond the sprite's own rectangle.
    // Placed at x = 1500 it covers -500 to 3500 and crosses the view, so a subclass with its own
    // draw must not be culled by that rectangle.
    Banner() : Sprite("banner", "missing.png") {}
    void draw(DrawList& l) override { l.rect({-2000, 0, 4000, 8}, {1, 1, 1, 1}); }
};

// One particle, still, at the node's position.
Particles2D* one_particle(Node* parent, bool local) {
    // The long lifetime keeps the spark alive through the 0.1 s the tests advance, and zero
    // velocity and gravity keep it where it was emitted. With local false it stays in world space;
    // with local true it moves with the node.
    auto* p = parent->make_child<Particles2D>("spark");
    p->local_coords = local;
    p->amount = 1;
    p->lifetime = 10;
    p->initial_velocity = 0;
    p->gravity = {0, 0};
    return p;
}

}  // namespace

TEST_F(RenderCollect, GlobalTransformAndInheritedModulate) {
    auto* parent = scene->make_child<Node2D>("parent");
    parent->set_position({100, 0});
    parent->set_scale({2, 2});
    parent->modulate = {0.5f, 0.5f, 0.5f, 1};
    auto* child = parent->make_child<Box>("child");
    child->set_position({10, 5});
    child->self_modulate = {1, 0, 1, 1};
    auto* grand = child->make_child<Box>("grand");
    collect();
    const DrawItem* c = item_of(f, child);
    const DrawItem* g = item_of(f, grand);
    ASSERT_TRUE(c && g);
    // The parent's scale applies to the child's position: 100 + 2 * 10 = 120 and 0 + 2 * 5 = 10.
    // The grandchild sits at the child's origin and lands on the same point.
    EXPECT_TRUE(near(first_vertex(f, *c), {120, 10}));
    EXPECT_TRUE(near(first_vertex(f, *g), {120, 10}));
    // Modulate is inherited; self_modulate stays on its node.
    EXPECT_EQ(f.commands[c->first].verts[0].color, (Color{0.5f, 0, 0.5f, 1}));
    // Green is back to 0.5 here: the child's self_modulate zeroed its own green but is not passed
    // on.
    EXPECT_EQ(f.commands[g->first].verts[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(RenderCollect, HiddenParentHidesSubtree) {
    auto* parent = scene->make_child<Box>("parent");
    parent->make_child<Box>("child");
    // Only the parent's flag changes; the child's own flag stays set, so showing the parent again
    // brings both back.
    parent->visible = false;
    collect();
    EXPECT_TRUE(f.items.empty());
    parent->visible = true;
    collect();
    EXPECT_EQ(f.items.size(), 2u);
}

TEST_F(RenderCollect, ZOrderThenTreeOrder) {
    auto* a = scene->make_child<Box>("a");
    auto* b = scene->make_child<Box>("b");
    auto* c = scene->make_child<Box>("c");
    auto* c1 = c->make_child<Box>("c1");
    a->z_index = 5;
    b->z_index = 0;
    c->z_index = -1;
    c1->z_index = 2;  // relative: -1 + 2 = 1
    collect();
    // The effective z values are c -1, b 0, c1 1 and a 5, lowest drawn first. Sorting can
    // therefore place b between c and its child.
    EXPECT_EQ(order_names(f), (std::vector<std::string>{"c", "b", "c1", "a"}));
    c1->z_as_relative = false;  // absolute 2
    c1->z_index = -5;
    collect();
    // At -5 the child is drawn even before its parent at -1.
    EXPECT_EQ(order_names(f), (std::vector<std::string>{"c1", "c", "b", "a"}));
    // Equal z keeps tree order.
    a->z_index = b->z_index = c->z_index = 0;
    c1->z_as_relative = true;
    c1->z_index = 0;
    collect();
    // Tree order puts a parent ahead of its children, so later nodes and children cover earlier
    // ones.
    EXPECT_EQ(order_names(f), (std::vector<std::string>{"a", "b", "c", "c1"}));
}

TEST_F(RenderCollect, CameraMovesWorldButNotCanvasLayers) {
    auto* cam = scene->make_child<Camera2D>("cam");
    cam->set_position({1000, 2000});
    cam->set_zoom({2, 2});
    cam->make_current();
    auto* world_box = scene->make_child<Box>("world");
    world_box->set_position({1000, 2000});
    auto* layer = scene->make_child<CanvasLayer>("ui", 5);
    layer->offset = {7, 9};
    auto* ui_box = layer->make_child<Box>("ui_box");
    ui_box->set_position({3, 1});
    ui_box->z_index = -100;  // still above the world: layers come first
    scene->set_position({5000, 5000});  // a moved parent does not move the layer
    // Cancels the scene's move: 5000 - 4000 = 1000 and 5000 - 3000 = 2000. The camera gets the
    // same local position below, so both are again at world (1000, 2000).
    world_box->set_position({1000 - 5000, 2000 - 5000});
    cam->set_position(world_box->get_position());
    collect();
    ASSERT_EQ(f.layers.size(), 1u);
    EXPECT_EQ(order_names(f), (std::vector<std::string>{"world", "ui_box"}));
    const DrawItem* w = item_of(f, world_box);
    const DrawItem* u = item_of(f, ui_box);
    Vec2 wv = f.world_view.xform(first_vertex(f, *w));
    // The camera's centre shows at the view centre.
    EXPECT_TRUE(near(wv, {208, 412.5}, 1e-9));
    // view_index picks the entry in f.layers for an item on a canvas layer. That view adds the
    // layer's offset: (3, 1) + (7, 9) = (10, 10), untouched by camera, zoom or the moved scene.
    Vec2 uv = f.layers[size_t(u->view_index)].view.xform(first_vertex(f, *u));
    EXPECT_TRUE(near(uv, {10, 10}));
    // A layer behind the world sorts first.
    layer->layer = -1;
    // The world counts as layer 0, so -1 goes behind it, and the layer number outranks any
    // z_index.
    collect();
    EXPECT_EQ(order_names(f), (std::vector<std::string>{"ui_box", "world"}));
    layer->visible = false;
    collect();
    EXPECT_EQ(order_names(f), (std::vector<std::string>{"world"}));
}

TEST_F(RenderCollect, DarknessAndLightsAreGathered) {
    auto* cm = scene->make_child<CanvasModulate>("dark", Color{0.1f, 0.1f, 0.2f, 1});
    auto* light = scene->make_child<Light2D>("light");
    light->set_position({50, 50});
    light->energy = 2.0;
    light->color = {1, 0.5f, 0.25f, 1};
    auto* lit = scene->make_child<Box>("lit");
    auto* unlit = scene->make_child<Box>("unlit");
    unlit->light_mask = 2;  // the light's cull mask is 1
    collect();
    EXPECT_TRUE(f.darkness);
    EXPECT_EQ(f.ambient, cm->color);
    ASSERT_EQ(f.light_commands.size(), 1u);
    EXPECT_EQ(f.light_commands[0].blend, BlendMode::Add);
    // Energy multiplies the light's colour without clamping at 1: red 1 * 2 = 2, green 0.5 * 2 =
    // 1.
    EXPECT_FLOAT_EQ(f.light_commands[0].color.r, 2.0f);
    EXPECT_FLOAT_EQ(f.light_commands[0].color.g, 1.0f);
    EXPECT_TRUE(item_of(f, lit)->lit);
    EXPECT_FALSE(item_of(f, unlit)->lit);
    // Outside the light's z range counts as unlit too.
    light->range_z_max = -1;
    collect();
    // The box has z 0, which is above the light's new upper bound of -1.
    EXPECT_FALSE(item_of(f, lit)->lit);
    // A disabled light gives nothing; a hidden darkness turns the pass off.
    light->enabled = false;
    cm->visible = false;
    collect();
    EXPECT_TRUE(f.light_commands.empty());
    EXPECT_FALSE(f.darkness);
}

TEST_F(RenderCollect, MaterialParametersChangeCommands) {
    auto* b = scene->make_child<Box>("b", Color{0.5f, 0.5f, 0.5f, 1});
    b->material = std::make_shared<Material>();
    b->material->set("tint", Color{1, 0, 0, 1});
    b->material->set("dissolve", 0.75);
    collect();
    const DrawItem* it = item_of(f, b);
    ASSERT_EQ(it->count, 1u);
    // Tint multiplies the colour, leaving red 0.5 and clearing green and blue; dissolve takes its
    // share off the alpha, 1 - 0.75 = 0.25.
    EXPECT_EQ(f.commands[it->first].verts[0].color, (Color{0.5f, 0, 0, 0.25f}));

    // A flash adds one additive copy per command, in the flash colour.
    b->material->params.clear();
    b->material->set("flash", Color{1, 1, 1, 0.5f});
    collect();
    it = item_of(f, b);
    ASSERT_EQ(it->count, 2u);
    // The additive copy follows the normal command within the same item, so it is drawn over it.
    const DrawCommand& glow = f.commands[it->first + 1];
    EXPECT_EQ(glow.blend, BlendMode::Add);
    EXPECT_FLOAT_EQ(glow.verts[0].color.r, 0.5f);

    // A registered shader runs before the standard parameters.
    register_shader("test_invert", [](const Material& m, std::vector<DrawCommand>& cmds) {
        // A shader works on the node's recorded commands in place and reads its inputs from the
        // material, with 1.0 used when k is not set.
        float k = float(m.get_double("k", 1.0));
        for (auto& c : cmds)
            for (auto& v : c.verts) v.color = {k - v.color.r, k - v.color.g, k - v.color.b, v.color.a};
    });
    b->material->params.clear();
    b->material->shader = "test_invert";
    b->material->set("k", 1.0);
    b->material->blend = BlendMode::Mod;
    collect();
    it = item_of(f, b);
    EXPECT_EQ(f.commands[it->first].verts[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(f.commands[it->first].blend, BlendMode::Mod);
    EXPECT_TRUE(has_shader("test_invert"));
    // An unknown shader name draws as plain.
    b->material->shader = "no_such_shader";
    // Clearing params resets neither shader nor blend, as both are fields of the material, so the
    // blend is put back by hand.
    b->material->blend = BlendMode::Blend;
    collect();
    EXPECT_EQ(f.commands[item_of(f, b)->first].verts[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(RenderCollect, SpriteFramesRegionsAndFlips) {
    auto* s = scene->make_child<Sprite>("s", "Assets/__test/unknown_sheet.png");  // 32x32 stand-in
    s->hframes = 4;
    s->vframes = 2;
    s->frame = 6;
    s->flip_v = true;
    // Four columns and two rows cut the 32 x 32 texture into 8 x 16 frames. Frame 6 is column 6 %
    // 4 = 2 of row 6 / 4 = 1, hence (16, 16).
    EXPECT_EQ(s->get_source_rect().position, (Vec2{16, 16}));
    EXPECT_EQ(s->get_source_rect().size, (Vec2{8, 16}));
    // A centred sprite starts half a frame up and left of its node. Once centring is off, the
    // offset alone sets the corner.
    EXPECT_EQ(s->get_rect().position, (Vec2{-4, -8}));
    s->centered = false;
    s->offset = {1, 2};
    EXPECT_EQ(s->get_rect().position, (Vec2{1, 2}));
    s->frame = 9;  // wraps
    // There are 8 frames, so 9 wraps to frame 1: second column, first row.
    EXPECT_EQ(s->get_source_rect().position, (Vec2{8, 0}));
    s->region_enabled = true;
    s->region_rect = {4, 4, 8, 8};
    s->hframes = s->vframes = 1;
    s->frame = 0;
    // With a region enabled, frames are cut from the region and not from the whole texture.
    EXPECT_EQ(s->get_source_rect().position, (Vec2{4, 4}));
    collect();
    const DrawItem* it = item_of(f, s);
    ASSERT_TRUE(it);
    const DrawCommand& c = f.commands[it->first];
    EXPECT_EQ(c.kind, DrawCommand::Kind::Texture);
    EXPECT_TRUE(c.flip_v);
    EXPECT_EQ(c.src.size, (Vec2{8, 8}));
    s->texture.clear();
    collect();
    EXPECT_EQ(item_of(f, s), nullptr);
}

TEST_F(RenderCollect, PolygonAndLineNodes) {
    auto* p = scene->make_child<Polygon2D>("p");
    p->polygon = {{0, 0}, {10, 0}, {10, 10}};
    p->vertex_colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    p->offset = {5, 5};
    auto* ln = scene->make_child<Line2D>("ln");
    ln->points = {{0, 0}, {10, 0}, {20, 0}};
    ln->width = 4;
    ln->gradient = Gradient({1, 0, 0, 1}, {0, 0, 1, 1});
    collect();
    const DrawCommand& pc = f.commands[item_of(f, p)->first];
    ASSERT_EQ(pc.verts.size(), 3u);
    bool saw_green_at_corner = false;
    // Looks the corner up by position, because triangulation may emit the vertices in another
    // order. Point (10, 0) plus the offset (5, 5) is (15, 5), and it must keep its own colour.
    for (auto& v : pc.verts)
        if (v.pos == Vec2{15, 5}) saw_green_at_corner = v.color == Color{0, 1, 0, 1};
    EXPECT_TRUE(saw_green_at_corner);
    const DrawCommand& lc = f.commands[item_of(f, ln)->first];
    EXPECT_EQ(lc.kind, DrawCommand::Kind::Line);
    // Two segments, each a quad of 6 vertices, so that every point can have its own gradient
    // colour.
    EXPECT_EQ(lc.verts.size(), 12u);
    // The middle point takes the middle of the gradient.
    bool mid = false;
    for (auto& v : lc.verts)
        if (std::fabs(v.pos.x - 10) < 1e-9) mid = std::fabs(v.color.r - 0.5f) < 1e-6 && std::fabs(v.color.b - 0.5f) < 1e-6;
    EXPECT_TRUE(mid);
    EXPECT_NEAR(lc.verts[0].pos.y, 2.0, 1e-9);  // half the width above or below
}

// The view with no camera is [0, 416] x [0, 825] in world pixels.
TEST_F(RenderCollect, CullNodesOutsideTheViewRecordNothingAndEdgesStay) {
    // The factory builds a node under the scene, which is then moved to `at`; `seen` says whether
    // it must appear in the frame.
    struct Case {
        const char* what;
        std::function<Node2D*(Node2D*)> make;
        Vec2 at;
        bool seen;
    };
    const Case cases[] = {
        {"square inside", square, {200, 400}, true},
        {"square poking in from the left", square, {-5, 400}, true},
        {"square poking in from below", square, {200, 830}, true},
        {"square far left", square, {-500, 400}, false},
        {"square far below", square, {200, 2000}, false},
        {"square off a corner", square, {-300, -300}, false},
        {"thick line off the top whose width reaches in",
         [](Node2D* s) {
             auto* l = s->make_child<Line2D>("line");
             l->points = {{-100, 0}, {100, 0}};
             l->width = 40;
             return l;
         },
         {200, -30},
         true},
        {"thin line far off the top",
         [](Node2D* s) {
             auto* l = s->make_child<Line2D>("line");
             l->points = {{-100, 0}, {100, 0}};
             return l;
         },
         {200, -300},
         false},
        {"sprite far right", [](Node2D* s) { return sprite_at(s, {}); }, {1000, 400}, false},
        {"sprite offset into the view from the right", [](Node2D* s) { return sprite_at(s, {-700, 0}); }, {1000, 400},
         true},
        {"sprite subclass drawing its own way reaches in from afar",
         [](Node2D* s) -> Node2D* { return s->make_child<Banner>(); }, {1500, 400}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node2D* n = c.make(scene);
        n->set_position(c.at);
        EXPECT_EQ(drawn(n), c.seen);
        // Freeing is deferred until the tree steps, so both calls are needed before the next case
        // starts on an empty scene.
        n->queue_free();
        tree.step();
    }
}

TEST_F(RenderCollect, CullParentTransformsAndTheCameraCount) {
    auto* arm = scene->make_child<Node2D>("arm");
    auto* sq = square(arm);
    sq->set_position({600, 0});
    // The square spans x 590 to 610, right of the view's edge at 416.
    EXPECT_FALSE(drawn(sq));
    // Turned a quarter about (100, 100): the square lands at (100, 700).
    arm->set_position({100, 100});
    arm->set_rotation(3.14159265358979 / 2);
    EXPECT_TRUE(drawn(sq));
    // Scaled down to nothing far away stays out; a big scale reaches back in.
    arm->set_rotation(0);
    // Unscaled, the square's centre is at -2000 + 600 = -1400, far to the left.
    arm->set_position({-2000, 400});
    EXPECT_FALSE(drawn(sq));
    arm->set_scale({4, 4});  // 600 * 4 - 2000 = 400
    EXPECT_TRUE(drawn(sq));
    // A camera elsewhere moves the view away from it.
    auto* cam = scene->make_child<Camera2D>("cam");
    // The view now spans x 4792 to 5208, while the square is still around (400, 400).
    cam->set_position({5000, 5000});
    cam->make_current();
    EXPECT_FALSE(drawn(sq));
    cam->set_position({400, 400});
    EXPECT_TRUE(drawn(sq));
}

TEST_F(RenderCollect, CullCanvasLayersInTheirOwnSpace) {
    auto* cam = scene->make_child<Camera2D>("cam");
    cam->set_position({5000, 5000});
    cam->make_current();
    auto* layer = scene->make_child<CanvasLayer>("ui", 1);
    auto* sq = square(layer);
    sq->set_position({100, 100});
    EXPECT_TRUE(drawn(sq));  // the camera does not move a layer
    // Shifts the square to x = 100 - 1000 = -900. Layer content is culled against the layer's own
    // view, so its offset counts although the camera does not.
    layer->offset = {-1000, 0};
    EXPECT_FALSE(drawn(sq));
}

TEST_F(RenderCollect, CullWorldParticlesWhereTheyAre) {
    // Emitted inside the view, then the emitter leaves: the spark stays seen.
    auto* world = one_particle(scene, false);
    world->set_position({200, 400});
    // Must run before the node moves: the spark is emitted at the node's current place and then
    // stays at (200, 400). Culling has to go by the particles and not by the emitter.
    world->advance(0.1);
    world->set_position({5000, 5000});
    EXPECT_TRUE(drawn(world));
    // A local spark follows its emitter out.
    auto* local = one_particle(scene, true);
    local->set_position({200, 400});
    local->advance(0.1);
    EXPECT_TRUE(drawn(local));
    local->set_position({5000, 5000});
    EXPECT_FALSE(drawn(local));
}

TEST_F(RenderCollect, CullLightsOutOfViewDrawNothingYetStillLight) {
    scene->make_child<CanvasModulate>("dark", Color{0.1f, 0.1f, 0.1f, 1});
    auto* light = scene->make_child<Light2D>("light");
    // The light reaches only 50 px from its node, so at x = 3000 nothing of it falls into the
    // view.
    light->polygon = {{0, 0}, {50, -20}, {50, 20}};
    light->set_position({3000, 400});
    auto* sq = square(scene);
    sq->set_position({200, 400});
    ASSERT_TRUE(drawn(sq));
    EXPECT_TRUE(f.light_commands.empty());
    // Its range still marks the square lit, as when it was drawn.
    EXPECT_TRUE(f.items[0].lit);
    light->set_position({200, 400});
    // Called for the collect it does; the result is not needed.
    drawn(sq);
    EXPECT_EQ(f.light_commands.size(), 1u);
}

TEST_F(RenderCollect, CullShadersThatMoveDrawingSayHowFar) {
    // Pushes a copy of everything 300 px to the right.
    auto push = [](const Material&, std::vector<DrawCommand>& cmds) {
        // The count is taken first because the loop appends to the same vector; testing against
        // the live size would never end. Each command is also copied before push_back, which may
        // move the storage.
        size_t n = cmds.size();
        for (size_t i = 0; i < n; ++i) {
            DrawCommand c = cmds[i];
            for (auto& v : c.verts) v.pos.x += 300;
            cmds.push_back(std::move(c));
        }
    };
    register_shader("test_push_blind", push);
    // Same shader, but with a function that says how far it can move drawing, here 300 px. Culling
    // widens the node's bounds by that much.
    register_shader("test_push", push, [](const Material&) { return 300.0; });
    auto* sq = square(scene);
    sq->set_position({-200, 400});  // its copy lands at x = 100
    sq->material = std::make_shared<Material>();
    sq->material->shader = "test_push";
    EXPECT_TRUE(drawn(sq));
    sq->set_position({-400, 400});
    // Even moved by 300 the copy spans only x -110 to -90, so the node can be left out.
    EXPECT_FALSE(drawn(sq));
    // A shader that does not say is never left out.
    sq->material->shader = "test_push_blind";
    sq->set_position({-5000, 400});
    // Its copy at x = -4700 is out of view as well, but without a stated reach the renderer cannot
    // know that and has to keep the node.
    EXPECT_TRUE(drawn(sq));
}
