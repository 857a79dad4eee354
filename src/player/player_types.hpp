#pragma once
// The enumerations shared by the player, the level and the room doors.
// Values count from 0 in this order; the level and doors keep equal copies.

namespace player {

// Which corner of the player's surroundings a corner test found.
enum class CORNER { UpLeft, UpRight, DownLeft, DownRight, None };

// The line of the wall the player walks along (Vertical: up and down).
enum class DIRECTION { Vertical, Horizontal, Unknown };

// On which side of a wall the player stands. North: north of the wall
// (rotation pi/2); South: -pi/2; West: 0; East: pi.
enum class ORIENTATION { South, West, North, East, None };

// A direction of input or of facing along the wall.
enum class POINTING { Up, Down, Left, Right, None };

}  // namespace player
