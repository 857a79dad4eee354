#include "bosses/register_kinds.hpp"

#include <memory>

#include "bosses/zivhos.hpp"
#include "game/kinds.hpp"
#include "sight/vision.hpp"

namespace bosses {

namespace {
// A feeler's cone: narrow and short, so the swell of the vision attack reads.
std::unique_ptr<eng::Node> makeFeelerVision() {
    sight::VisionShape shape;
    shape.rays = 11;
    shape.halfAngle = 0.32;
    shape.rootLength = 150.0;
    auto v = std::make_unique<sight::Vision>("vision", shape);
    v->maxDistance = 150.0;
    return v;
}
}  // namespace

void registerKinds() {
    game::registerKind("Scenes/bosses/feelerVision", makeFeelerVision);
    game::registerKind("Scenes/bosses/zivhos", []() -> std::unique_ptr<eng::Node> {
        auto boss = std::make_unique<Zivhos>();
        boss->fill("Assets/scenes/zivhos.json");  // faults go to the console; the boss stays bare
        return boss;
    });
}

}  // namespace bosses
