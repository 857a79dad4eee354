/*
 * Ties scene names to makers: each kind() call hands game::registerKind() a name and a function
 * that builds a fresh node of one class. No trap is built here; that waits until a maker is
 * called.
 */
#include "world/traps/register_traps.hpp"

#include <memory>

#include "game/kinds.hpp"
#include "world/traps/beam_turret.hpp"
#include "world/traps/bullet.hpp"
#include "world/traps/floor_trap.hpp"
#include "world/traps/gatling_turret.hpp"
#include "world/traps/laser.hpp"
#include "world/traps/pressure_plate.hpp"
#include "world/traps/rocket_launcher.hpp"
#include "world/traps/rotating_flame.hpp"
#include "world/traps/small_flame.hpp"
#include "world/traps/flame_thrower.hpp"
#include "world/traps/rock_crusher.hpp"
#include "world/traps/spinning_blade.hpp"
#include "world/traps/trap_row.hpp"
#include "world/traps/trap_switch.hpp"
#include "world/traps/wall_spikes.hpp"

namespace world {

namespace {

// The arguments are taken and captured by value because the maker can run long after kind() has
// returned, when a reference to them would dangle. T must convert to eng::Node, since the maker
// returns it as one.
template <typename T, typename... A>
void kind(const char* scene, A... args) {
    game::registerKind(scene, [=] { return std::unique_ptr<eng::Node>(std::make_unique<T>(args...)); });
}

}  // namespace

void registerTrapKinds() {
    using L = FloorTrap::Look;
    // These five scenes share one class and differ in the Look passed to it.
    kind<FloorTrap>("Scenes/firetrap", L::Fire);
    kind<FloorTrap>("Scenes/spiketrap", L::Spikes);
    kind<FloorTrap>("Scenes/sawtrap", L::Saw);
    kind<FloorTrap>("Scenes/wallTank", L::Tank);
    kind<FloorTrap>("Scenes/wallPlatform", L::Platform);
    kind<TrapRow>("Scenes/FloorTrapRow");
    kind<TrapSwitch>("Scenes/trapswitch");
    kind<WallSpikes>("Scenes/spikes");
    kind<RockCrusher>("Scenes/RockWallTrap");
    kind<SpinningBlade>("Scenes/spinningblade");
    kind<FlameThrower>("Scenes/flamethrower");
    kind<Laser>("Scenes/laser");
    kind<PressurePlate>("Scenes/LaserTriggerTrap");
    // Both names build the same class with no arguments, so nothing here tells the two scenes
    // apart.
    kind<BeamTurret>("Scenes/beamtrap");
    kind<BeamTurret>("Scenes/beamtrapplayer");
    kind<GatlingTurret>("Scenes/gattlinggun");
    kind<Bullet>("Scenes/bullet");
    kind<RocketLauncher>("Scenes/rocket");
    kind<RotatingFlame>("Scenes/rotatingflame");
    kind<SmallFlame>("Scenes/flame");
}

}  // namespace world
