#pragma once
// The bosses' kinds, by the scene names the arenas use.
namespace bosses {
void registerKinds();
}
