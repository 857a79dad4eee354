#pragma once
// The running game's services over the global node, installed by the game's
// setup before the first scene opens.
namespace cling {

// Installs the game's service object (idempotent).
void install_services();

}  // namespace cling
