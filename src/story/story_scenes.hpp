#pragma once
// Registers the story scenes by the names the story script uses (and the
// trigger room, which story rooms open by name).
namespace story {
void registerStoryScenes();
}
