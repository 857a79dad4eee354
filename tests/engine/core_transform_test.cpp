// Global transforms are kept between calls: they must follow every change
// on the chain and come out with the very bits of a fresh product.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/canvas_layer.hpp"
#include "engine/node2d.hpp"

using namespace eng;

namespace {

// The product made afresh, from the node up, in the order the engine multiplies.
Transform2D fresh_global(const Node2D& n) {
    Transform2D t = Transform2D::make(n.get_position(), n.get_rotation(), n.get_scale());
    for (const Node* p = n.get_parent(); p && !p->is_canvas_layer(); p = p->get_parent())
        if (auto* p2 = as_node2d(p)) t = Transform2D::make(p2->get_position(), p2->get_rotation(), p2->get_scale()) * t;
    return t;
}

bool same_bits(const Transform2D& a, const Transform2D& b) {
    const double av[6] = {a.x.x, a.x.y, a.y.x, a.y.y, a.origin.x, a.origin.y};
    const double bv[6] = {b.x.x, b.x.y, b.y.x, b.y.y, b.origin.x, b.origin.y};
    for (int i = 0; i < 6; ++i)
        if (std::bit_cast<uint64_t>(av[i]) != std::bit_cast<uint64_t>(bv[i])) return false;
    return true;
}

std::string show(const Transform2D& t) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "[%.17g %.17g | %.17g %.17g | %.17g %.17g]", t.x.x, t.x.y, t.y.x, t.y.y,
                  t.origin.x, t.origin.y);
    return buf;
}

#define EXPECT_FRESH(node) \
    EXPECT_TRUE(same_bits((node).get_global_transform(), fresh_global(node))) \
        << show((node).get_global_transform()) << " vs " << show(fresh_global(node))

// root(Node2D) > mid(plain Node) > parent(Node2D) > child(Node2D)
struct Chain {
    Node2D root{"root"};
    Node* mid = nullptr;
    Node2D* parent = nullptr;
    Node2D* child = nullptr;
    Chain() {
        root.set_position({100, -40});
        root.set_rotation(0.3);
        mid = root.make_child<Node>("mid");
        parent = mid->make_child<Node2D>("parent");
        parent->set_position({7.5, 2.25});
        parent->set_scale({2, 0.5});
        child = parent->make_child<Node2D>("child");
        child->set_position({1, 3});
        child->set_rotation(-1.1);
    }
};

}  // namespace

TEST(GlobalTransform, FollowsEveryWriteOnTheChain) {
    struct Case {
        const char* what;
        std::function<void(Chain&)> change;
        bool moves = true;  // the child ends up elsewhere
    };
    const Case cases[] = {
        {"ancestor moved", [](Chain& c) { c.root.set_position({-3, 9}); }},
        {"ancestor moved along one axis", [](Chain& c) { c.parent->set_position({c.parent->get_position().x, c.parent->get_position().y + 0.125}); }},
        {"ancestor rotated", [](Chain& c) { c.root.set_rotation(2.5); }},
        {"ancestor rescaled", [](Chain& c) { c.parent->set_scale({-1, c.parent->get_scale().y}); }},
        {"ancestor rotation to negative zero", [](Chain& c) { c.root.set_rotation(-0.0); }},
        {"node itself moved", [](Chain& c) { c.child->set_position({42, c.child->get_position().y}); }},
        {"node itself rotated", [](Chain& c) { c.child->set_rotation(c.child->get_rotation() + 0.5); }},
        {"moved and moved back", [](Chain& c) {
             Vec2 was = c.root.get_position();
             c.root.set_position({1, 1});
             (void)c.parent->get_global_transform();
             c.root.set_position(was);
         },
         false},
        {"sibling branch asked first", [](Chain& c) {
             auto* other = c.parent->make_child<Node2D>("other");
             c.parent->set_rotation(0.75);
             (void)other->get_global_transform();  // brings the parent's own cache up to date
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Chain c;
        // Warm every cache on the chain first.
        (void)c.root.get_global_transform();
        (void)c.parent->get_global_transform();
        Transform2D before = c.child->get_global_transform();
        EXPECT_FRESH(*c.child);
        k.change(c);
        EXPECT_FRESH(*c.child);
        EXPECT_FRESH(*c.parent);
        EXPECT_EQ(!same_bits(before, c.child->get_global_transform()), k.moves);
    }
}

TEST(GlobalTransform, FollowsAReparentedNode) {
    Chain c;
    Node2D elsewhere{"elsewhere"};
    elsewhere.set_position({-500, 250});
    elsewhere.set_rotation(1.0);
    (void)c.child->get_global_transform();
    (void)elsewhere.get_global_transform();

    c.child->reparent(&elsewhere);
    EXPECT_FRESH(*c.child);
    EXPECT_TRUE(same_bits(c.child->get_global_transform(), elsewhere.get_transform() * c.child->get_transform()));

    // A whole branch moved: the grandchild's chain changed above its parent.
    auto* grand = c.child->make_child<Node2D>("grand");
    grand->set_position({2, 2});
    (void)grand->get_global_transform();
    c.child->reparent(c.parent);
    EXPECT_FRESH(*grand);

    // Taken out of the tree: it stands alone.
    std::unique_ptr<Node> out = c.parent->remove_child(c.child);
    EXPECT_FRESH(*c.child);
    EXPECT_TRUE(same_bits(c.child->get_global_transform(), c.child->get_transform()));
    // And added again, asked alone in between.
    elsewhere.add_child(std::move(out));
    EXPECT_FRESH(*c.child);
}

// A change reaches down past nodes that keep nothing themselves: a child
// asked before its parent, a plain node whose branch moves.
TEST(GlobalTransform, ReachesPastNodesThatKeepNothing) {
    Chain c;
    (void)c.child->get_global_transform();  // the parent and the root are never asked
    c.root.set_position({5, 5});
    EXPECT_FRESH(*c.child);
    c.root.set_rotation(-2.0);
    EXPECT_FRESH(*c.parent);
    EXPECT_FRESH(*c.child);

    Node2D elsewhere{"elsewhere"};
    elsewhere.set_scale({3, 3});
    (void)c.child->get_global_transform();
    c.mid->reparent(&elsewhere);  // not a 2D node: the chain changes all the same
    EXPECT_FRESH(*c.child);
    EXPECT_FRESH(*c.parent);
    elsewhere.set_position({-1, 8});
    EXPECT_FRESH(*c.child);
}

TEST(GlobalTransform, ACanvasLayerStartsANewSpace) {
    Node2D world{"world"};
    world.set_position({1000, 1000});
    world.set_rotation(0.5);
    auto* layer = world.make_child<CanvasLayer>("hud");
    auto* panel = layer->make_child<Node2D>("panel");
    panel->set_position({10, 20});
    auto* label = panel->make_child<Node2D>("label");
    label->set_position({3, 4});

    EXPECT_TRUE(same_bits(label->get_global_transform(), panel->get_transform() * label->get_transform()));
    world.set_position({-7, -7});
    world.set_rotation(2.0);
    EXPECT_EQ(label->get_global_position(), Vec2(13, 24));
    panel->set_position({11, 20});
    EXPECT_EQ(label->get_global_position(), Vec2(14, 24));

    // Out of the layer into the world: the world's transform applies again.
    panel->reparent(&world);
    EXPECT_FRESH(*label);
    panel->reparent(layer);
    EXPECT_EQ(label->get_global_position(), Vec2(14, 24));
}

TEST(GlobalTransform, GlobalSettersLandOnACachedChain) {
    Chain c;
    (void)c.child->get_global_transform();
    c.child->set_global_position({50, 60});
    Vec2 p = c.child->get_global_position();
    EXPECT_NEAR(p.x, 50, 1e-9);
    EXPECT_NEAR(p.y, 60, 1e-9);
    EXPECT_FRESH(*c.child);

    // Rotations add up only under an even scale.
    c.parent->set_scale({1.5, 1.5});
    c.root.set_rotation(0.9);
    c.child->set_global_rotation(0.25);
    EXPECT_NEAR(c.child->get_global_rotation(), 0.25, 1e-12);
    EXPECT_FRESH(*c.child);
}

// A random forest of 2D nodes, plain nodes and canvas layers, moved,
// rotated, rescaled and reparented at random, asked at random in between:
// every answer has the bits of a fresh product.
TEST(GlobalTransform, MatchesAFreshProductOverRandomChanges) {
    std::mt19937 rng(20261231);
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };

    Node root{"root"};
    std::vector<Node*> all{&root};
    std::vector<Node2D*> nodes2d;
    for (int i = 0; i < 120; ++i) {
        Node* parent = all[pick(all.size())];
        const int kind = int(pick(10));
        Node* n;
        if (kind == 0) n = parent->make_child<Node>("plain");
        else if (kind == 1) n = parent->make_child<CanvasLayer>("layer");
        else {
            auto* n2 = parent->make_child<Node2D>("n" + std::to_string(i));
            n2->set_position({real(-300, 300), real(-300, 300)});
            n2->set_rotation(real(-4, 4));
            if (pick(3) == 0) n2->set_scale({real(-2, 2), real(-2, 2)});
            nodes2d.push_back(n2);
            n = n2;
        }
        all.push_back(n);
    }

    for (int round = 0; round < 3000; ++round) {
        Node2D* n = nodes2d[pick(nodes2d.size())];
        switch (pick(8)) {
            case 0: n->set_position({real(-300, 300), real(-300, 300)}); break;
            case 1: n->set_position({n->get_position().x + real(-1, 1), n->get_position().y}); break;
            case 2: n->set_rotation(real(-4, 4)); break;
            case 3: n->set_scale({n->get_scale().x, real(-2, 2)}); break;
            case 4: n->set_rotation(pick(2) ? 0.0 : -0.0); break;
            case 5: {
                Node* to = all[pick(all.size())];
                n->reparent(to);  // refused when it would make a loop
                break;
            }
            case 6: {
                // Any kind of node changes parent: a plain node or a layer takes its branch along.
                Node* what = all[1 + pick(all.size() - 1)];
                what->reparent(all[pick(all.size())]);
                break;
            }
            default: break;  // no change: the next asks come from the caches
        }
        for (int k = 0; k < 3; ++k) {
            Node2D* q = nodes2d[pick(nodes2d.size())];
            ASSERT_TRUE(same_bits(q->get_global_transform(), fresh_global(*q)))
                << "round " << round << ": " << show(q->get_global_transform()) << " vs " << show(fresh_global(*q));
        }
    }
}
