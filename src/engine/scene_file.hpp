#pragma once
// Scene files: the contents of a hand-made scene (its nodes, their settings
// and its animations with timed property and method keys) as JSON data.
// The scene's code is the class of its root; the file fills it.
//
//   { "nodes": [ { "name": "marker", "kind": "Sprite", "position": [0, 10],
//                  "children": [ { "name": "foot", "kind": "Node2D" } ] },
//                { "name": "anim", "kind": "AnimationPlayer", "animations": {
//                    "walk": { "length": 2, "tracks": [
//                      { "node": "marker", "property": "position", "keys": [[0, [0, 0]], [2, [40, 0]]] },
//                      { "method": [[2, "arrive"]] } ] } } } ] }
//
// The file is checked whole before any node reaches the root: an unknown
// kind or setting, two siblings of one name, a key that calls a method the
// root does not answer, a track on a node that is not there, or a child the
// root's code needs that the file lacks. Each fault is one console line
// naming the file and the place; a faulty file adds nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.hpp"

namespace eng {

// What a root filled from a file offers its animations and asks of the file.
class SceneFileRoot {
public:
    virtual ~SceneFileRoot() = default;
    // Whether a method key may call this name.
    virtual bool answers_method(const std::string& name) const = 0;
    // Runs a method key.
    virtual void call_method(const std::string& name) = 0;
    // Node paths (from the root) that the root's code uses without a check.
    virtual std::vector<std::string> required_nodes() const { return {}; }
};

// Makes the game's kinds by name (the composition root installs it); an
// engine kind is tried first. Null for an unknown kind.
using SceneKindMaker = std::function<std::unique_ptr<Node>(const std::string& kind)>;
void set_scene_kind_maker(SceneKindMaker make);

// Reads `path` (under the assets folder) into `root`. False, with each fault
// on the console and in `faults` when given, when the file is missing,
// malformed or fails a check; the root is then left as it was.
bool load_scene_file(const std::string& path, Node& root, SceneFileRoot& api,
                     std::vector<std::string>* faults = nullptr);
// The same from text; `label` names the file in the messages.
bool load_scene_text(const std::string& text, const std::string& label, Node& root, SceneFileRoot& api,
                     std::vector<std::string>* faults = nullptr);

}  // namespace eng
