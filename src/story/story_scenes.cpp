/*
 * Gives the scene registry one factory per story scene. Each factory builds a new root and fills
 * it from its JSON file when called, and returns null when the file does not open. Scene changes
 * ask for these names, as Nightmare does with "nightmare", so a renamed entry needs its callers
 * changed too.
 */
#include "story/story_scenes.hpp"

#include "engine/scene_tree.hpp"
#include "story/bedroom.hpp"
#include "story/comic.hpp"
#include "story/hub.hpp"
#include "story/cult_hub.hpp"
#include "story/lab.hpp"
#include "story/nightmare.hpp"
#include "story/travel_map.hpp"
#include "story/trigger_room.hpp"
#include "story/vision.hpp"

namespace story {

void registerStoryScenes() {
    eng::SceneRegistry& r = eng::SceneRegistry::get();
    r.add("map", [] { return StoryScene::make<TravelMap>("Assets/scenes/map.json"); });
    r.add("comic", [] { return StoryScene::make<Comic>("Assets/scenes/comic.json"); });
    r.add("nightmare", [] { return StoryScene::make<Nightmare>("Assets/scenes/nightmare.json"); });
    r.add("hub", [] { return StoryScene::make<Hub>("Assets/scenes/hub.json"); });
    r.add("bedroom", [] { return StoryScene::make<Bedroom>("Assets/scenes/bedroom.json"); });
    r.add("culthub", [] { return StoryScene::make<CultHub>("Assets/scenes/culthub.json"); });
    r.add("lab", [] { return StoryScene::make<Lab>("Assets/scenes/lab.json"); });
    // The blade's memories: one kind, a file and a chapter each.
    for (const char* v : {"subway", "forest", "library", "office"}) {
        const std::string name = v;
        // The name is captured by value, since the factory outlives this pass of the loop. Vision
        // takes it in its constructor, so make(), which default-constructs the root, does not fit.
        r.add(name, [name] {
            auto root = std::make_unique<Vision>(name);
            if (!root->fill("Assets/scenes/" + name + ".json")) return std::unique_ptr<eng::Node>();
            return std::unique_ptr<eng::Node>(std::move(root));
        });
    }
    r.add("triggerroom", [] { return StoryScene::make<TriggerRoom>("Assets/scenes/triggerroom.json"); });
}

}  // namespace story
