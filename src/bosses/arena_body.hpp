#pragma once
// What the bosses that are one body filled from their own scene file share:
// the node "boss", the arena's method keys taken as the file's own, and the
// level they fight in.
#include <string>

#include "bosses/arena.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/scene_file.hpp"

namespace bosses {

class ArenaBody : public eng::KinematicBody2D, public eng::SceneFileRoot, public ArenaBoss {
public:
    void callMethod(const std::string& name) override { call_method(name); }

protected:
    ArenaBody() : eng::KinematicBody2D("boss") {}
    eng::Node2D* levelNode() const;
};

}  // namespace bosses
