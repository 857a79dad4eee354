#pragma once
// Registers the story scenes by the names the story script uses.
namespace story {
void registerStoryScenes();
}
