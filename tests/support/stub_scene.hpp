#pragma once
// A scene root for tests that need no level: it answers the layers others
// ask a scene for from its own children "container", "Walls", "Floor" and
// "static".
#include <string>
#include <utility>

#include "engine/node2d.hpp"
#include "engine/tile_map.hpp"
#include "game/overlay_api.hpp"
#include "game/scene_api.hpp"

struct StubScene : eng::Node2D, game::SceneController {
    explicit StubScene(std::string name = "level") : eng::Node2D(std::move(name)) {}
    eng::Node2D* container() const override { return get_node_as<eng::Node2D>("container"); }
    eng::TileMap* walls() const override { return get_node_as<eng::TileMap>("Walls"); }
    eng::Node2D* floor() const override { return get_node_as<eng::Node2D>("Floor"); }
    game::OverlayApi* overlay() const override { return get_node_as<game::OverlayApi>("static"); }
};
