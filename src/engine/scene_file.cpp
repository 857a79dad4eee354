/*
 * Builds a node tree from JSON text and hands it to a given root when the text held no fault. A
 * reader walks the "nodes" list recursively, makes each node by its kind, applies its settings,
 * then reads its children, gathering faults as text instead of stopping at the first. Animations
 * come after the tree, because their tracks look nodes up by path. Everything grows under a
 * temporary root and moves to the real one as the last step, so a rejected text leaves the real
 * root's children as they were.
 */
#include "engine/scene_file.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <type_traits>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/collision_shape.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/files.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/polygon_node.hpp"
#include "engine/sprite.hpp"
#include "engine/static_body.hpp"
#include "engine/timer.hpp"

namespace eng {

namespace {

using json = nlohmann::json;

// Holds the installed maker in a function-local static, so it exists by the first use, even from
// another file's static initialisation. It starts empty, and node() tests for that before calling
// it.
SceneKindMaker& kindMaker() {
    static SceneKindMaker make;
    return make;
}

// Settings every node takes, then those of each engine kind.
const std::set<std::string> kCommon = {"name", "kind", "children", "pause"};
const std::set<std::string> k2D = {"position", "rotation", "scale", "visible", "modulate", "self_modulate",
                                   "z_index", "material"};

// Matches the exact, case-sensitive kind name. Null is no fault yet: it sends node() on to the
// installed maker. A kind added here also needs its keys in settingsOf, or node() faults its
// special settings as ones it lacks.
std::unique_ptr<Node> makeEngineKind(const std::string& kind) {
    if (kind == "Node") return std::make_unique<Node>();
    if (kind == "Node2D") return std::make_unique<Node2D>();
    if (kind == "Sprite") return std::make_unique<Sprite>();
    if (kind == "AnimatedSprite") return std::make_unique<AnimatedSprite>();
    if (kind == "Label") return std::make_unique<Label>();
    if (kind == "Polygon2D") return std::make_unique<Polygon2D>();
    if (kind == "Camera2D") return std::make_unique<Camera2D>();
    if (kind == "AudioPlayer") return std::make_unique<AudioPlayer>();
    if (kind == "AnimationPlayer") return std::make_unique<AnimationPlayer>();
    if (kind == "CanvasLayer") return std::make_unique<CanvasLayer>();
    if (kind == "Timer") return std::make_unique<Timer>();
    if (kind == "Area2D") return std::make_unique<Area2D>();
    if (kind == "StaticBody2D") return std::make_unique<StaticBody2D>();
    if (kind == "CollisionShape2D") return std::make_unique<CollisionShape2D>();
    return nullptr;
}

// The keys a file may give an engine kind. A "Timer", for instance, takes name, kind, children and
// pause, plus wait_time, one_shot and autostart, so a "position" on it is a fault. This set only
// permits keys; reading them is up to settings() and collision(), and the three must be kept in
// step.
std::set<std::string> settingsOf(const std::string& kind) {
    std::set<std::string> s = kCommon;
    auto add = [&](std::initializer_list<const char*> l) {
        for (const char* k : l) s.insert(k);
    };
    // Lists the kinds without a place in 2D, so a new kind gets position, scale and the rest
    // unless it is named here.
    if (kind != "Node" && kind != "AnimationPlayer" && kind != "AudioPlayer" && kind != "CanvasLayer" &&
        kind != "Timer")
        s.insert(k2D.begin(), k2D.end());
    if (kind == "Sprite") add({"texture", "centered", "offset", "hframes", "vframes", "frame", "flip_h"});
    // Frames without pictures: the sprite keeps the time and the ends of its
    // animations, and its children draw the figure.
    if (kind == "AnimatedSprite") add({"frames", "animation", "playing", "speed_scale"});
    if (kind == "Label") add({"text", "font_size", "size", "align", "valign", "color", "autowrap"});
    if (kind == "Polygon2D") add({"polygon", "color", "texture"});
    if (kind == "Camera2D") add({"zoom", "current", "smoothing"});
    if (kind == "AudioPlayer") add({"stream", "volume_db", "pitch", "loop", "autoplay"});
    if (kind == "AnimationPlayer") add({"animations", "autoplay", "physics"});
    if (kind == "CanvasLayer") add({"layer"});
    if (kind == "Timer") add({"wait_time", "one_shot", "autostart"});
    // The same key "layer" means collision layer bits here and the canvas layer's number above;
    // collision() reads the one and settings() the other.
    if (kind == "Area2D" || kind == "StaticBody2D") add({"layer", "mask"});
    if (kind == "CollisionShape2D") add({"rect", "circle"});
    return s;
}

// Reads one scene text. Faults pile up in `faults` while reading goes on, so one load can report
// several mistakes, and the caller decides by that list whether the result may be used. Animation
// lists are queued as pointers into the parsed document, which must therefore outlive the call to
// animations().
class Reader {
public:
    Reader(std::string label, SceneFileRoot& api, Node& root) : label_(std::move(label)), api_(api), root_(root) {}

    void fault(const std::string& where, const std::string& what) {
        faults.push_back("--- SCENE FILE " + label_ + ": " + where + " " + what + " ---");
    }

    static bool num(const json& j) { return j.is_number(); }
    // A single number fills both parts, so "scale": 2 gives (2, 2), while a list must hold exactly
    // two numbers. On failure `out` is left alone, and callers rely on that to keep a default.
    bool vec2(const json& j, Vec2& out) {
        if (j.is_number()) {
            out = {j.get<double>(), j.get<double>()};
            return true;
        }
        if (!j.is_array() || j.size() != 2 || !num(j[0]) || !num(j[1])) return false;
        out = {j[0].get<double>(), j[1].get<double>()};
        return true;
    }
    // Three or four numbers, with alpha 1 when it is left out: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
    // The parts are checked before `out` is written, so a bad list leaves the old colour whole.
    bool color(const json& j, Color& out) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
        for (const auto& c : j)
            if (!num(c)) return false;
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
        return true;
    }

    // Makes one node with its whole subtree and gives the caller ownership. Null means that the
    // node itself could not be made and that a fault was recorded; a node with merely bad settings
    // or children still comes back, so reading goes on to find further mistakes.
    std::unique_ptr<Node> node(const json& j, const std::string& where) {
        if (!j.is_object()) {
            fault(where, "is not an object");
            return nullptr;
        }
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            fault(where, "has no name");
            return nullptr;
        }
        const std::string name = j["name"].get<std::string>();
        // The path used in fault messages grows with the depth: a node Lock inside a top-level
        // Door is reported as nodes/Door/Lock.
        const std::string at = where + "/" + name;
        const std::string kind = j.value("kind", std::string("Node2D"));
        std::unique_ptr<Node> n = makeEngineKind(kind);
        bool engineKind = n != nullptr;
        // The installed maker is asked only for kinds the engine does not know, so it cannot
        // replace a built-in one such as "Sprite".
        if (!n && kindMaker()) n = kindMaker()(kind);
        if (!n) {
            fault(at, "is of the unknown kind '" + kind + "'");
            return nullptr;
        }
        n->set_name(name);
        // Kinds from the installed maker skip this test, since their permitted keys are not known
        // here. For engine kinds it catches misspelt settings, which would otherwise be ignored
        // without a word.
        if (engineKind) {
            const std::set<std::string> allowed = settingsOf(kind);
            for (auto it = j.begin(); it != j.end(); ++it)
                if (!allowed.count(it.key())) fault(at, "has the setting '" + it.key() + "', which a " + kind + " lacks");
        }
        settings(*n, j, at);
        collision(*n, j, at);
        if (j.contains("children")) {
            if (!j["children"].is_array()) {
                fault(at, "children is not a list");
            } else {
                // Names must differ among the children of one parent, because tracks and required
                // nodes are found by path. The same name under another parent is fine, as each
                // call has its own set.
                std::set<std::string> names;
                for (size_t i = 0; i < j["children"].size(); ++i) {
                    std::unique_ptr<Node> c = node(j["children"][i], at);
                    if (!c) continue;
                    if (!names.insert(c->name()).second) {
                        fault(at + "/" + c->name(), "is a second child of that name");
                        continue;
                    }
                    n->add_child(std::move(c));
                }
            }
        }
        if (auto* ap = dynamic_cast<AnimationPlayer*>(n.get()); ap && j.contains("animations"))
            pendingAnims_.push_back({ap, &j["animations"], at});
        return n;
    }

    // Applies the settings present in `j`; an absent key leaves the node's own default. The blocks
    // go by dynamic_cast and not by the kind's name, so a node from the installed maker that
    // derives from Sprite gets both the Node2D and the Sprite settings.
    void settings(Node& n, const json& j, const std::string& at) {
        auto bad = [&](const char* key) { fault(at, std::string("has a malformed '") + key + "'"); };
        // Without this key the node keeps the pause mode it was made with. Any value but the two
        // words, including one that is not a string, is a fault.
        if (j.contains("pause")) {
            std::string p = j["pause"].is_string() ? j["pause"].get<std::string>() : "";
            if (p == "always") n.set_pause_mode(PauseMode::Process);
            else if (p == "pausable") n.set_pause_mode(PauseMode::Stop);
            else bad("pause");
        }
        if (auto* n2 = dynamic_cast<Node2D*>(&n)) {
            Vec2 v;
            if (j.contains("position")) {
                if (vec2(j["position"], v)) n2->set_position(v);
                else bad("position");
            }
            if (j.contains("scale")) {
                if (vec2(j["scale"], v)) n2->set_scale(v);
                else bad("scale");
            }
            if (j.contains("rotation")) {
                if (num(j["rotation"])) n2->set_rotation(j["rotation"].get<double>());
                else bad("rotation");
            }
            if (j.contains("visible")) {
                if (j["visible"].is_boolean()) n2->visible = j["visible"].get<bool>();
                else bad("visible");
            }
            // color() writes straight into the node's field, which works because it touches
            // nothing when the list is malformed.
            if (j.contains("modulate") && !color(j["modulate"], n2->modulate)) bad("modulate");
            if (j.contains("self_modulate") && !color(j["self_modulate"], n2->self_modulate)) bad("self_modulate");
            if (j.contains("z_index")) {
                if (j["z_index"].is_number_integer()) n2->z_index = j["z_index"].get<int>();
                else bad("z_index");
            }
            if (j.contains("material")) material(*n2, j["material"], at);
        }
        if (auto* s = dynamic_cast<Sprite*>(&n)) {
            if (j.contains("texture")) s->texture = j["texture"].is_string() ? j["texture"].get<std::string>() : "";
            if (j.contains("centered")) s->centered = j["centered"].is_boolean() && j["centered"].get<bool>();
            if (j.contains("offset") && !vec2(j["offset"], s->offset)) bad("offset");
            if (j.contains("flip_h")) s->flip_h = j["flip_h"].is_boolean() && j["flip_h"].get<bool>();
            // Clamped so that the sheet has at least one column and one row: an "hframes" of 0 or
            // -3 becomes 1.
            if (j.contains("hframes")) s->hframes = std::max(1, j.value("hframes", 1));
            if (j.contains("vframes")) s->vframes = std::max(1, j.value("vframes", 1));
            if (j.contains("frame")) s->frame = j.value("frame", 0);
        }
        if (auto* as = dynamic_cast<AnimatedSprite*>(&n)) animatedFrames(*as, j, at);
        if (auto* l = dynamic_cast<Label*>(&n)) {
            if (j.contains("text")) {
                if (j["text"].is_string()) l->set_text(j["text"].get<std::string>());
                else bad("text");
            }
            if (j.contains("font_size")) l->set_font_size(std::max(1, j.value("font_size", 16)));
            Vec2 sz;
            if (j.contains("size")) {
                if (vec2(j["size"], sz)) l->set_size(sz);
                else bad("size");
            }
            Color c;
            if (j.contains("color")) {
                if (color(j["color"], c)) l->set_color(c);
                else bad("color");
            }
            if (j.contains("autowrap")) l->set_autowrap(j["autowrap"].is_boolean() && j["autowrap"].get<bool>());
            // Alignments by word: 0, 1, 2 for left/top, centre, right/bottom.
            auto word = [&](const char* key, std::initializer_list<const char*> words) -> int {
                // The position in the word list is the enum value, so "center" gives 1. Reordering
                // a list would change what the files mean. An unknown word, or a value that is not
                // a string, records a fault and gives -1, on which the callers leave the alignment
                // alone.
                std::string w = j[key].is_string() ? j[key].get<std::string>() : "";
                int i = 0;
                for (const char* c : words) {
                    if (w == c) return i;
                    ++i;
                }
                bad(key);
                return -1;
            };
            if (j.contains("align"))
                if (int a = word("align", {"left", "center", "right"}); a >= 0) l->set_align(Label::Align(a));
            if (j.contains("valign"))
                if (int a = word("valign", {"top", "center", "bottom"}); a >= 0) l->set_valign(Label::VAlign(a));
        }
        if (auto* p = dynamic_cast<Polygon2D*>(&n)) {
            if (j.contains("polygon")) {
                const json& pts = j["polygon"];
                // A polygon needs at least three points. The loop ends at the first bad point,
                // since `ok` is part of its condition.
                bool ok = pts.is_array() && pts.size() >= 3;
                for (size_t i = 0; ok && i < pts.size(); ++i) {
                    Vec2 v;
                    // vec2 also takes a bare number, which would turn a flat list such as [0, 5,
                    // 9] into the points (0, 0), (5, 5) and (9, 9). The is_array test rejects
                    // that.
                    ok = vec2(pts[i], v) && pts[i].is_array();
                    if (ok) p->polygon.push_back(v);
                }
                if (!ok) bad("polygon");
            }
            if (j.contains("color") && !color(j["color"], p->color)) bad("color");
            if (j.contains("texture")) p->texture = j["texture"].is_string() ? j["texture"].get<std::string>() : "";
        }
        if (auto* c = dynamic_cast<Camera2D*>(&n)) {
            if (j.contains("zoom")) {
                // Starts from the present zoom, so that a malformed value sets the same zoom again
                // instead of zero.
                Vec2 z = c->get_zoom();
                if (!vec2(j["zoom"], z)) bad("zoom");
                c->set_zoom(z);
            }
            if (j.contains("current")) c->set_current(j["current"].is_boolean() && j["current"].get<bool>());
            if (j.contains("smoothing")) {
                if (num(j["smoothing"])) {
                    // One number does two things: its presence turns smoothing on and its value is
                    // the speed. Leaving the key out keeps the camera's defaults.
                    c->set_smoothing_enabled(true);
                    c->set_smoothing_speed(j["smoothing"].get<double>());
                } else {
                    bad("smoothing");
                }
            }
        }
        if (auto* a = dynamic_cast<AudioPlayer*>(&n)) {
            if (j.contains("stream") && j["stream"].is_string()) a->set_stream(j["stream"].get<std::string>());
            if (j.contains("volume_db") && num(j["volume_db"])) a->set_volume_db(j["volume_db"].get<double>());
            if (j.contains("pitch") && num(j["pitch"])) a->set_pitch_scale(j["pitch"].get<double>());
            if (j.contains("loop")) a->set_loop(j["loop"].is_boolean() && j["loop"].get<bool>());
            if (j.contains("autoplay")) a->autoplay = j["autoplay"].is_boolean() && j["autoplay"].get<bool>();
        }
        if (auto* ap = dynamic_cast<AnimationPlayer*>(&n)) {
            if (j.contains("autoplay")) ap->autoplay = j["autoplay"].is_string() ? j["autoplay"].get<std::string>() : "";
            // Only true changes anything; false or no key leaves the player's own callback in
            // place.
            if (j.value("physics", false)) ap->process_callback = ProcessCallback::Physics;
        }
        if (auto* cl = dynamic_cast<CanvasLayer*>(&n)) {
            if (j.contains("layer")) cl->layer = j.value("layer", 1);
        }
        if (auto* t = dynamic_cast<Timer*>(&n)) {
            if (j.contains("wait_time") && num(j["wait_time"])) t->wait_time = j["wait_time"].get<double>();
            if (j.contains("one_shot")) t->one_shot = j["one_shot"].is_boolean() && j["one_shot"].get<bool>();
            if (j.contains("autostart")) t->autostart = j["autostart"].is_boolean() && j["autostart"].get<bool>();
        }
    }

    // "frames": {"name": {"count": n, "speed": fps, "loop": bool}}; then the
    // animation shown first and whether it plays.
    void animatedFrames(AnimatedSprite& as, const json& j, const std::string& at) {
        // Works in order: the frames first, then the animation to show, which is checked against
        // them. A "frames" that is not an object ends the reading here, as there would be nothing
        // to check the name against.
        if (j.contains("frames")) {
            if (!j["frames"].is_object()) {
                fault(at, "has a malformed 'frames'");
                return;
            }
            // A fresh set for this sprite, so adding animations here cannot alter frames that
            // another sprite holds.
            as.frames = std::make_shared<SpriteFrames>();
            for (auto it = j["frames"].begin(); it != j["frames"].end(); ++it) {
                const json& a = *it;
                // The tests run left to right and each relies on the one before: the count is
                // looked up only in an object that has it, and compared only once it is known to
                // be a whole number. A bad entry is skipped and the remaining ones are still read.
                if (!a.is_object() || !a.contains("count") || !a["count"].is_number_integer() ||
                    a["count"].get<int>() < 1 || (a.contains("speed") && !num(a["speed"]))) {
                    fault(at + "/frames/" + it.key(), "needs a whole count of at least 1 and a numeric speed");
                    continue;
                }
                as.frames->add_animation(it.key(), a.value("speed", 5.0), a.value("loop", true));
                // Adds the frames with an empty picture name; just their number and the speed
                // matter for timing. A count of 3 at speed 6 lasts 3 / 6 = 0.5 seconds per round.
                for (int f = 0; f < a["count"].get<int>(); ++f) as.frames->add_frame(it.key(), "");
            }
        }
        if (j.contains("speed_scale") && num(j["speed_scale"])) as.speed_scale = j["speed_scale"].get<double>();
        // "playing" counts only together with "animation": true starts that animation, while false
        // or no key just selects it. A name missing from the frames is a fault, which also covers
        // an entry rejected above.
        if (j.contains("animation")) {
            std::string a = j["animation"].is_string() ? j["animation"].get<std::string>() : "";
            if (!as.frames || !as.frames->has_animation(a)) fault(at, "shows the animation '" + a + "', which it lacks");
            else if (j.value("playing", false)) as.play(a);
            else as.set_animation(a);
        }
    }

    // Layers and masks go to any collision object, shapes to collision shape nodes. It runs for
    // every node beside settings(), and does nothing for the other types.
    void collision(Node& n, const json& j, const std::string& at) {
        if (auto* a = dynamic_cast<CollisionObject2D*>(&n)) {
            if (j.contains("layer")) a->set_collision_layer(j.value("layer", 1u));
            if (j.contains("mask")) a->set_collision_mask(j.value("mask", 1u));
        }
        if (auto* c = dynamic_cast<CollisionShape2D*>(&n)) {
            Vec2 size;
            // A "rect" wins over a "circle" when both are given, even when the rect is malformed.
            // Sizes must be above zero; a single number makes a square, so "rect": 16 is 16 by 16.
            if (j.contains("rect")) {
                if (vec2(j["rect"], size) && size.x > 0 && size.y > 0) c->set_shape(Shape2D::rectangle_size(size));
                else fault(at, "has a malformed 'rect'");
            } else if (j.contains("circle")) {
                if (num(j["circle"]) && j["circle"].get<double>() > 0) c->set_shape(Shape2D::circle(j["circle"].get<double>()));
                else fault(at, "has a malformed 'circle'");
            }
        }
    }

    // Builds a new material for this one node. A bad parameter is left out with a fault, and the
    // others are still set.
    void material(Node2D& n, const json& j, const std::string& at) {
        if (!j.is_object()) {
            fault(at, "has a malformed 'material'");
            return;
        }
        auto m = std::make_shared<Material>();
        m->shader = j.value("shader", std::string());
        if (j.contains("params") && j["params"].is_object()) {
            for (auto it = j["params"].begin(); it != j["params"].end(); ++it) {
                Vec2 v;
                Color c;
                // The form of the value picks the parameter's type: 0.5 is stored as a double, [1,
                // 2] as a Vec2, and a list of three or four numbers as a Color. Anything else, a
                // boolean or a string for instance, is a fault.
                if (it->is_number()) m->params[it.key()] = it->get<double>();
                else if (it->is_array() && it->size() == 2 && vec2(*it, v)) m->params[it.key()] = v;
                else if (color(*it, c)) m->params[it.key()] = c;
                else fault(at, "has a malformed material parameter '" + it.key() + "'");
            }
        }
        n.material = m;
    }

    // Animations are read once the whole tree stands, so tracks can name any node.
    void animations(Node& root) {
        // Walks the players in the order node() finished them, which puts a nested player before
        // one that contains it. A player whose "animations" is not an object is passed over, and
        // the rest are still read.
        for (auto& p : pendingAnims_) {
            const json& all = *p.anims;
            if (!all.is_object()) {
                fault(p.where + "/animations", "is not an object");
                continue;
            }
            for (auto it = all.begin(); it != all.end(); ++it) animation(root, *p.player, it.key(), *it, p.where);
        }
    }

    void animation(Node& root, AnimationPlayer& player, const std::string& name, const json& j,
                   const std::string& playerAt) {
        const std::string at = playerAt + "/animations/" + name;
        // The length must be a number above zero, and without it the animation is not added at
        // all. Past this point the animation exists, and a bad track costs just that track.
        if (!j.is_object() || !j.contains("length") || !num(j["length"]) || j["length"].get<double>() <= 0.0) {
            fault(at, "needs a positive length");
            return;
        }
        Animation& a = player.add_animation(name, j["length"].get<double>(), j.value("loop", false));
        if (!j.contains("tracks")) return;
        if (!j["tracks"].is_array()) {
            fault(at, "tracks is not a list");
            return;
        }
        for (size_t t = 0; t < j["tracks"].size(); ++t) track(root, a, j["tracks"][t], at + " track " + std::to_string(t));
    }

    // Reads one track, which either calls methods or moves one property of one node. The presence
    // of "method" decides: such a track returns early, and its "node", "property" and "keys" are
    // never looked at.
    void track(Node& root, Animation& a, const json& j, const std::string& at) {
        if (j.contains("method")) {
            if (!j["method"].is_array()) {
                fault(at, "method is not a list of keys");
                return;
            }
            std::vector<Animation::MethodKey> keys;
            for (size_t k = 0; k < j["method"].size(); ++k) {
                const json& key = j["method"][k];
                if (!key.is_array() || key.size() != 2 || !num(key[0]) || !key[1].is_string()) {
                    fault(at + " key " + std::to_string(k), "is not [time, \"method\"]");
                    continue;
                }
                std::string m = key[1].get<std::string>();
                // Asked while loading, so that a misspelt method name shows up as a fault now and
                // not when the animation reaches the key.
                if (!api_.answers_method(m)) {
                    fault(at + " key " + std::to_string(k), "calls '" + m + "', which the root does not answer");
                    continue;
                }
                // The key's closure copies the method name but holds just a pointer to `api`, so
                // the SceneFileRoot must live for as long as this animation can play.
                SceneFileRoot* api = &api_;
                keys.push_back({key[0].get<double>(), [api, m] { api->call_method(m); }, m});
            }
            // Bound to the real root and not to the `root` parameter, which is the temporary one
            // and is gone when the load ends.
            a.add_method_track(std::move(keys), &root_);
            return;
        }
        const std::string path = j.value("node", std::string());
        const std::string prop = j.value("property", std::string());
        // The path is looked up under the temporary root, so a track can reach nodes from this
        // text but not those the real root already had.
        Node* target = path.empty() ? &root : root.get_node(path);
        if (!target) {
            fault(at, "moves '" + path + "', which is not in the file");
            return;
        }
        if (!j.contains("keys") || !j["keys"].is_array()) {
            fault(at, "has no keys");
            return;
        }
        bool discrete = j.value("discrete", false);
        const json& keys = j["keys"];
        // Null when the target is not a Node2D. The branches below all require it, so a track on a
        // Timer, for instance, ends in the fault at the bottom.
        auto* n2 = dynamic_cast<Node2D*>(target);
        // One key reader for every value kind: [time, value], each malformed key a fault.
        auto readKeys = [&](auto parse, const char* shape, auto& out) {
            for (size_t k = 0; k < keys.size(); ++k) {
                const json& key = keys[k];
                // The key type comes from the vector passed in, so the same loop serves numbers,
                // vectors and colours. The parser fills v.value, and the key is stored only if
                // that succeeds.
                typename std::decay_t<decltype(out)>::value_type v{};
                if (key.is_array() && key.size() == 2 && num(key[0]) && parse(key[1], v.value)) {
                    v.time = key[0].get<double>();
                    out.push_back(v);
                } else {
                    fault(at + " key " + std::to_string(k), std::string("is not [time, ") + shape + "]");
                }
            }
        };
        auto scalarKeys = [&](std::vector<Animation::Key<double>>& out) {
            // Booleans become 1 or 0, so "visible" can be keyed with true and false as well as
            // with numbers.
            readKeys([](const json& v, double& d) {
                if (v.is_boolean()) d = v.get<bool>() ? 1.0 : 0.0;
                else if (v.is_number()) d = v.get<double>();
                else return false;
                return true;
            }, "number", out);
        };
        auto vecKeys = [&](std::vector<Animation::Key<Vec2>>& out) {
            readKeys([&](const json& v, Vec2& p) { return vec2(v, p); }, "[x, y]", out);
        };
        auto colorKeys = [&](std::vector<Animation::Key<Color>>& out) {
            readKeys([&](const json& v, Color& c) { return color(v, c); }, "[r, g, b, a]", out);
        };
        // The setters below hold this reference and ask it for the node at every call. When it
        // gives null they do nothing, so a track need not end with its node.
        NodeRef<Node2D> ref(n2);
        if (n2 && (prop == "position" || prop == "scale")) {
            std::vector<Animation::Key<Vec2>> ks;
            vecKeys(ks);
            bool pos = prop == "position";
            a.add_vec2_track([ref, pos](Vec2 v) { if (Node2D* n = ref.get()) pos ? n->set_position(v) : n->set_scale(v); }, ks,
                             discrete, target);
        } else if (n2 && (prop == "modulate" || prop == "self_modulate")) {
            std::vector<Animation::Key<Color>> ks;
            colorKeys(ks);
            bool self = prop == "self_modulate";
            a.add_color_track([ref, self](Color c) { if (Node2D* n = ref.get()) (self ? n->self_modulate : n->modulate) = c; },
                              ks, discrete, target);
        } else if (n2 && (prop == "rotation" || prop == "modulate:a" || prop == "self_modulate:a" || prop == "visible" ||
                          (prop == "frame" && dynamic_cast<Sprite*>(n2)))) {
            std::vector<Animation::Key<double>> ks;
            scalarKeys(ks);
            std::string p = prop;
            // One setter serves all the scalar properties and picks by name on each call.
            // "visible" and "frame" are forced to be discrete whatever the file says, as values in
            // between make no sense for them.
            a.add_track([ref, p](double v) {
                Node2D* n = ref.get();
                if (!n) return;
                if (p == "rotation") n->set_rotation(v);
                else if (p == "modulate:a") n->modulate.a = float(v);
                else if (p == "self_modulate:a") n->self_modulate.a = float(v);
                else if (p == "visible") n->visible = v > 0.5;
                else if (auto* s = dynamic_cast<Sprite*>(n)) s->frame = int(v);
            }, ks, discrete || prop == "visible" || prop == "frame", target);
        } else {
            fault(at, "animates '" + prop + "', which '" + path + "' does not have");
        }
    }

    std::vector<std::string> faults;

private:
    struct PendingAnims {
        AnimationPlayer* player;
        const json* anims;
        std::string where;
    };
    std::string label_;
    SceneFileRoot& api_;
    Node& root_;  // the real root, which method keys are bound to
    std::vector<PendingAnims> pendingAnims_;
};

// Logs each fault, appends them to the caller's list if there is one, and returns true when there
// were none. What the list already held stays in it.
bool report(std::vector<std::string>& faults, std::vector<std::string>* out) {
    for (const auto& f : faults) log_error(f);
    if (out) out->insert(out->end(), faults.begin(), faults.end());
    return faults.empty();
}

}  // namespace

// Replaces any maker set before; an empty function leaves just the engine's kinds. Scenes already
// built are not affected.
void set_scene_kind_maker(SceneKindMaker make) { kindMaker() = std::move(make); }

bool load_scene_text(const std::string& text, const std::string& label, Node& root, SceneFileRoot& api,
                     std::vector<std::string>* faults) {
    Reader r(label, api, root);
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // turns into an ordinary fault.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array()) {
        r.faults.push_back("--- SCENE FILE " + label + ": not a scene (a JSON object with a list \"nodes\") ---");
        return report(r.faults, faults);
    }
    // Built under a stand-in root so that nothing reaches the real one unless all is well.
    Node staging(root.name());
    // Names already under the real root count as taken. A top-level node called like an existing
    // child is therefore a fault and does not become a second node of that name.
    std::set<std::string> names;
    for (const auto& c : root.children()) names.insert(c->name());
    for (size_t i = 0; i < doc["nodes"].size(); ++i) {
        std::unique_ptr<Node> n = r.node(doc["nodes"][i], "nodes");
        if (!n) continue;
        if (!names.insert(n->name()).second) {
            r.fault("nodes/" + n->name(), "is a second child of that name");
            continue;
        }
        staging.add_child(std::move(n));
    }
    // Must follow the loop above, since tracks find their nodes by path under the temporary root.
    r.animations(staging);
    // A required node may come from this text or stand under the real root already; it is a fault
    // only when neither has it.
    for (const std::string& need : api.required_nodes())
        if (!staging.get_node(need) && !root.get_node(need)) r.fault("nodes/" + need, "is needed by the scene's code and missing");
    // A single fault ends the load here, and the temporary root takes the nodes built so far with
    // it. Past this line the children change owner one at a time, until the temporary root is
    // empty.
    if (!report(r.faults, faults)) return false;
    while (staging.get_child_count() > 0) root.add_child(staging.remove_child(staging.get_child(0)));
    return true;
}

bool load_scene_file(const std::string& path, Node& root, SceneFileRoot& api, std::vector<std::string>* faults) {
    std::optional<std::string> text = files::read_text_file(files::resolve(path));
    if (!text) {
        std::vector<std::string> f{"--- SCENE FILE " + path + ": cannot be read ---"};
        // The list holds one fault, so this logs it and returns false with the root untouched.
        return report(f, faults);
    }
    return load_scene_text(*text, path, root, api, faults);
}

}  // namespace eng
