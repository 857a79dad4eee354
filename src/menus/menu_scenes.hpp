#pragma once
// The screens of the menus by scene name: "mainmenu", "intro", "loading"
// and "score".
namespace menus {

// Registers the four scenes. Safe to call again.
void registerMenuScenes();

}  // namespace menus
