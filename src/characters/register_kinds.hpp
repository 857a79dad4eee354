#pragma once
// Registers the talking kinds by the scene names the generator and the
// scenes place them under.
namespace characters {
void registerKinds();
}
