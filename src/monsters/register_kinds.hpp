#pragma once
// Registers every monster kind built here by its scene name, and the soul
// for the level's soul pool.
namespace monsters {

void registerKinds();

}  // namespace monsters
