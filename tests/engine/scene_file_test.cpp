// Scene files: what a good file builds, and the faults that keep a file
// from opening, each named by file and place, with the root left untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/collision_shape.hpp"
#include "engine/label.hpp"
#include "engine/node2d.hpp"
#include "engine/polygon_node.hpp"
#include "engine/scene_file.hpp"
#include "engine/sprite.hpp"
#include "engine/static_body.hpp"

namespace {

// The root plays two parts: it is the node that receives the built children and the SceneFileRoot
// that the loader asks about methods and needed nodes. The tests therefore pass the same object
// twice to the load functions.
class Root : public eng::Node2D, public eng::SceneFileRoot {
public:
    Root() : eng::Node2D("testlevel") {}
    // These two names are what method keys in an animation may call. A key that names another one,
    // such as 'dance' below, is a fault when the file loads, not when the animation plays.
    bool answers_method(const std::string& n) const override { return n == "arrive" || n == "glitch"; }
    // Calls are kept in the order they arrive, so a test can check which keys have fired and in
    // what sequence.
    void call_method(const std::string& n) override { calls.push_back(n); }
    // Paths listed here must exist once the file is built, or the load fails. Most tests leave the
    // list empty, which asks for nothing.
    std::vector<std::string> required_nodes() const override { return required; }
    std::vector<std::string> calls;
    std::vector<std::string> required;
};

// The numbers are chosen so that the test can follow them: walk starts the marker at the place its
// node already has, and the title starts with alpha 0 so that its fade to 1 shows.
const char* kGood = R"({ "nodes": [
  { "name": "marker", "kind": "Polygon2D", "position": [10, 20], "polygon": [[0,-4],[4,4],[-4,4]],
    "color": [1.5, 0.2, 0.1, 1], "z_index": 3,
    "children": [ { "name": "foot", "kind": "Node2D", "position": [0, 4] } ] },
  { "name": "title", "kind": "Label", "text": "THE HUB", "align": "center", "modulate": [1, 1, 1, 0] },
  { "name": "dot", "kind": "Sprite", "texture": "Assets/Intermap/dot.png", "visible": false,
    "material": { "shader": "fog", "params": { "glob_pos": [0.5, 1], "tint": [2, 1, 1, 1], "rmult": 1.2 } } },
  { "name": "anim", "kind": "AnimationPlayer", "animations": {
    "walk": { "length": 2, "tracks": [
      { "node": "marker", "property": "position", "keys": [[0, [10, 20]], [2, [50, 20]]] },
      { "node": "title", "property": "modulate:a", "keys": [[0, 0], [2, 1]] },
      { "method": [[1, "glitch"], [2, "arrive"]] } ] } } } ] })";

TEST(SceneFile, AGoodFileBuildsItsNodesSettingsAndAnimations) {
    Root root;
    std::vector<std::string> faults;
    // The message falls back to an empty string because a failed load that reported no fault would
    // otherwise index an empty vector.
    ASSERT_TRUE(eng::load_scene_text(kGood, "good.json", root, root, &faults)) << (faults.empty() ? "" : faults[0]);
    auto* marker = root.get_node_as<eng::Polygon2D>("marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->get_position(), (eng::Vec2{10, 20}));
    EXPECT_EQ(marker->polygon.size(), 3u);
    EXPECT_FLOAT_EQ(marker->color.r, 1.5f) << "tints above 1 are kept";
    EXPECT_EQ(marker->z_index, 3);
    // The foot is reached by its path under the marker, and its position is the local one from the
    // file, not the sum with the marker's [10, 20].
    EXPECT_EQ(root.get_node_as<eng::Node2D>("marker/foot")->get_position(), (eng::Vec2{0, 4}));
    EXPECT_EQ(root.get_node_as<eng::Label>("title")->get_text(), "THE HUB");
    auto* dot = root.get_node_as<eng::Sprite>("dot");
    EXPECT_FALSE(dot->visible);
    ASSERT_TRUE(dot->material);
    // Shader parameters keep the type that their form in the file gives them: a bare number is
    // read back as a double, a list of four as a colour.
    EXPECT_DOUBLE_EQ(dot->material->get_double("rmult"), 1.2);
    EXPECT_FLOAT_EQ(dot->material->get_color("tint").r, 2.0f);

    auto* anim = root.get_node_as<eng::AnimationPlayer>("anim");
    ASSERT_TRUE(anim->play("walk"));
    // At 1.5 of 2 seconds the marker has gone three quarters of the way from 10 to 50: 10 + 40 *
    // 0.75 = 40. The method key at 1 has been passed and the one at 2 has not, so only glitch is
    // called.
    anim->advance(1.5);
    EXPECT_EQ(root.calls, (std::vector<std::string>{"glitch"}));
    EXPECT_DOUBLE_EQ(marker->get_position().x, 40.0);
    // This lands exactly on the length of 2. A key that sits on the very end must still fire, and
    // must not repeat glitch, while the tracks come to rest on their last values.
    anim->advance(0.5);
    EXPECT_EQ(root.calls, (std::vector<std::string>{"glitch", "arrive"}));
    EXPECT_DOUBLE_EQ(marker->get_position().x, 50.0);
    // The track names modulate:a, so it drives the alpha alone, from the 0 in the file to 1.
    EXPECT_FLOAT_EQ(root.get_node_as<eng::Node2D>("title")->modulate.a, 1.0f);
}

// One row of the table below: a label for failure messages, the file's text, the piece of a fault
// line it must cause, and the node paths the root asks for.
struct Faulty {
    const char* what;
    std::string text;
    std::string expected;  // a piece of the fault line
    std::vector<std::string> required = {};
};

TEST(SceneFile, AFaultyFileOpensNothingAndNamesFileAndPlace) {
    // Places in a fault line count from 0. In the unanswered method row the keys are arrive,
    // glitch, glitch and dance, so the bad one is key 3 of track 0, and the repeated glitch is no
    // fault.
    const std::vector<Faulty> cases = {
        {"garbage", "{ nodes: ", "SCENE FILE bad.json: not a scene"},
        {"no node list", R"({"layout": []})", "SCENE FILE bad.json: not a scene"},
        {"unknown kind", R"({"nodes": [{"name": "x", "kind": "Dragon"}]})", "nodes/x is of the unknown kind 'Dragon'"},
        {"unknown setting", R"({"nodes": [{"name": "x", "kind": "Node2D", "texture": "a.png"}]})",
         "nodes/x has the setting 'texture', which a Node2D lacks"},
        {"malformed value", R"({"nodes": [{"name": "x", "position": [1]}]})", "nodes/x has a malformed 'position'"},
        {"duplicate top name", R"({"nodes": [{"name": "x"}, {"name": "x"}]})", "nodes/x is a second child of that name"},
        {"duplicate child name", R"({"nodes": [{"name": "x", "children": [{"name": "y"}, {"name": "y"}]}]})",
         "nodes/x/y is a second child of that name"},
        {"nameless node", R"({"nodes": [{"kind": "Node2D"}]})", "nodes has no name"},
        {"unanswered method", R"({"nodes": [{"name": "anim", "kind": "AnimationPlayer", "animations": {
            "walk": {"length": 3, "tracks": [{"method": [[1, "arrive"], [2, "glitch"], [2.5, "glitch"], [3, "dance"]]}]}}}]})",
         "nodes/anim/animations/walk track 0 key 3 calls 'dance', which the root does not answer"},
        {"track on a missing node", R"({"nodes": [{"name": "anim", "kind": "AnimationPlayer", "animations": {
            "walk": {"length": 1, "tracks": [{"node": "ghost", "property": "position", "keys": [[0, [0, 0]]]}]}}}]})",
         "walk track 0 moves 'ghost', which is not in the file"},
        {"property the node lacks", R"({"nodes": [{"name": "n", "kind": "Node"}, {"name": "anim", "kind": "AnimationPlayer",
            "animations": {"a": {"length": 1, "tracks": [{"node": "n", "property": "position", "keys": [[0, [0, 0]]]}]}}}]})",
         "animates 'position', which 'n' does not have"},
        {"zero length", R"({"nodes": [{"name": "anim", "kind": "AnimationPlayer", "animations": {"a": {"length": 0}}}]})",
         "animations/a needs a positive length"},
        {"frames without a count", R"({"nodes": [{"name": "s", "kind": "AnimatedSprite", "frames": {"lie": {"speed": 6}}}]})",
         "nodes/s/frames/lie needs a whole count of at least 1"},
        {"shown animation it lacks", R"({"nodes": [{"name": "s", "kind": "AnimatedSprite",
            "frames": {"lie": {"count": 2}}, "animation": "stand"}]})", "nodes/s shows the animation 'stand', which it lacks"},
        {"needed child missing", R"({"nodes": [{"name": "marker"}]})", "nodes/marker/foot is needed by the scene's code",
         {"marker/foot"}},
    };
    for (const auto& c : cases) {
        // A fresh root for each case keeps one row's nodes and required paths from leaking into
        // the next.
        Root root;
        root.required = c.required;
        // A child from before the load gives the count something to lose: ending at 1 shows that
        // the failed load neither added nodes nor removed those already there.
        root.make_child<eng::Node2D>("kept");
        std::vector<std::string> faults;
        EXPECT_FALSE(eng::load_scene_text(c.text, "bad.json", root, root, &faults)) << c.what;
        // This has to stop the test, as the lines below read faults[0].
        ASSERT_FALSE(faults.empty()) << c.what;
        bool found = false;
        // One bad file may report several faults, so the expected piece may stand in whichever
        // line holds it.
        for (const auto& f : faults) found = found || f.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": " << faults[0];
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix of the line. A match further on would give npos.
        EXPECT_EQ(faults[0].rfind("--- SCENE FILE bad.json: ", 0), 0u) << faults[0];
        EXPECT_EQ(root.get_child_count(), 1) << c.what << ": a faulty file adds nothing";
    }
}

// A sprite of timed frames without pictures (its children draw it), and the
// static body whose shapes a scene switches off.
TEST(SceneFile, AnimatedSpritesKeepTheirTimingAndStaticBodiesTheirShapes) {
    // The idle frames leave loop out and the lie frames set it to false, so the checks below cover
    // both the default and the explicit value.
    const char* text = R"({"nodes": [
      {"name": "sleeper", "kind": "AnimatedSprite", "frames": {"idle": {"count": 2, "speed": 2},
         "lie": {"count": 6, "speed": 6, "loop": false}}, "animation": "lie", "playing": true,
       "children": [{"name": "head", "kind": "Polygon2D", "polygon": [[0,0],[4,0],[0,4]]}]},
      {"name": "walls", "kind": "StaticBody2D", "layer": 3,
       "children": [{"name": "mat", "kind": "CollisionShape2D", "rect": [40, 20]}]}]})";
    Root root;
    std::vector<std::string> faults;
    ASSERT_TRUE(eng::load_scene_text(text, "sprites.json", root, root, &faults)) << (faults.empty() ? "" : faults[0]);
    auto* s = root.get_node_as<eng::AnimatedSprite>("sleeper");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_animation(), "lie");
    EXPECT_TRUE(s->is_playing());
    EXPECT_EQ(s->frames->get_frame_count("lie"), 6);
    EXPECT_FALSE(s->frames->animations.at("lie").loop);
    EXPECT_TRUE(s->frames->animations.at("idle").loop);
    int finished = 0;
    // The counter is captured by reference and counts how often the signal fires, so a second
    // firing would show as well as a missing one.
    s->animation_finished.connect([&] { ++finished; });
    // Six frames at 6 a second last 1 second. The two advances stop at 0.99 and 1.01, on either
    // side of that end, so rounding cannot decide the result.
    s->advance(0.99);
    EXPECT_EQ(finished, 0);
    s->advance(0.02);
    EXPECT_EQ(finished, 1) << "six frames at six a second end after one second";
    auto* walls = root.get_node_as<eng::StaticBody2D>("walls");
    ASSERT_NE(walls, nullptr);
    // The layer is kept as the plain value 3 from the file; it is not turned into a bit at
    // position 3.
    EXPECT_EQ(walls->collision_layer(), 3u);
    EXPECT_NE(root.get_node_as<eng::CollisionShape2D>("walls/mat"), nullptr);
}

TEST(SceneFile, ANameTheRootAlreadyHasIsADuplicate) {
    Root root;
    // The duplicate check must look at the children the root had before the load, not only at
    // names within the file.
    root.make_child<eng::Node2D>("static");
    std::vector<std::string> faults;
    EXPECT_FALSE(eng::load_scene_text(R"({"nodes": [{"name": "static"}]})", "dup.json", root, root, &faults));
    // Exactly one fault also shows that a node without a kind is accepted, since this one names
    // none.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("nodes/static is a second child"), std::string::npos);
}

TEST(SceneFile, AMissingFileIsOneLine) {
    Root root;
    std::vector<std::string> faults;
    EXPECT_FALSE(eng::load_scene_file("Assets/scenes/no_such_scene.json", root, root, &faults));
    ASSERT_EQ(faults.size(), 1u);
    // The whole line is compared, so the path must appear just as the caller gave it.
    EXPECT_EQ(faults[0], "--- SCENE FILE Assets/scenes/no_such_scene.json: cannot be read ---");
}

TEST(SceneFile, GameKindsComeFromTheInstalledMaker) {
    // The maker is shared by all loads in the process, not tied to one root. It returns null for a
    // kind it does not know, which leaves the loader to report the fault.
    eng::set_scene_kind_maker([](const std::string& kind) -> std::unique_ptr<eng::Node> {
        if (kind == "Scenes/thing") return std::make_unique<eng::Node2D>();
        return nullptr;
    });
    Root root;
    // The fault list is optional and is left out here.
    EXPECT_TRUE(eng::load_scene_text(R"({"nodes": [{"name": "t", "kind": "Scenes/thing", "position": [3, 4]}]})",
                                     "kinds.json", root, root));
    ASSERT_NE(root.get_node_as<eng::Node2D>("t"), nullptr);
    EXPECT_EQ(root.get_node_as<eng::Node2D>("t")->get_position(), (eng::Vec2{3, 4})) << "common settings apply to game kinds";
    // Taking the maker out again keeps it from reaching other tests, and lets the next load show
    // that the kind is unknown without it.
    eng::set_scene_kind_maker(nullptr);
    // The first root already has a child named t, so loading into it again would fail as a
    // duplicate and prove nothing about the kind.
    Root other;
    EXPECT_FALSE(eng::load_scene_text(R"({"nodes": [{"name": "t", "kind": "Scenes/thing"}]})", "kinds.json", other, other));
}

}  // namespace
