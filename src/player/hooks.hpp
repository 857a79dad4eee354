#pragma once
// What the player calls on the overlay's aimer and on a player-placed turret
// (later parts of the game implement these; the player leaves alone a node
// that lacks one).
namespace player {

// The overlay, while its aimer button is held down.
struct AimerOverlayApi {
    virtual ~AimerOverlayApi() = default;
    bool aimBtnDown = false;
};

// A turret the player placed: 0 turns it fully left, 1 fully right.
struct AimableTurretApi {
    virtual ~AimableTurretApi() = default;
    virtual void aim(double value) = 0;
};

}  // namespace player
