#pragma once
// Where the Mother's upper arms aim. Her arms are no solved limbs: the
// upper arm keeps to a band of angles on its side of the body and the
// forearm simply reaches for the hand. Pure maths, no node.
namespace bosses {

enum class ArmSide { Left, Right };

// Radians as whole degrees, cut toward zero.
int wholeDegrees(double radians);

// The upper arm's target rotation in whole degrees, from its rotation `a`
// (whole degrees, once it faces away from the hand) and the distance from
// the shoulder to the hand. Remainders keep the sign of the dividend, as
// C++'s % does.
int armTargetDegrees(ArmSide side, int a, double reach);

}  // namespace bosses
