#pragma once
// The travel map between the places of the story: a marker walks the route
// that the chapter names, leaving a trail of dots, while the camera glides
// to the destination; then the destination's name fades in, the screen is
// covered and the story moves on.
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "story/story_scene.hpp"

namespace eng {
class Sprite;
class Label;
}  // namespace eng

namespace story {

struct MapPlace {
    const char* name;
    std::optional<eng::Vec2> markerStart;  // none: no route leaves it
    eng::Vec2 cameraTarget;
    double zoom;
};

struct MapRoute {
    const char* chapter;
    const char* from;
    const char* to;
    const char* animation;
    bool reverse;
};

const std::vector<MapPlace>& mapPlaces();
const std::vector<MapRoute>& mapRoutes();
const MapPlace* mapPlace(const std::string& name);
const MapRoute* mapRoute(const std::string& chapter);

class TravelMap : public StoryScene {
public:
    static constexpr double START_IN = 2.0;
    static constexpr double ARRIVAL = 3.5;
    static constexpr double DOT_GAP = 12.0;
    static constexpr const char* DEFAULT_CHAPTER = "cultToRuins";

    TravelMap();
    std::string get_class() const override { return "TravelMap"; }

    // The pause menu's leave goes to the main menu.
    void exit() override { leavePolled(true); }

    // Marker scale by height on the map, and the scale its dots end at.
    static double perspective(double y) { return 1.0 - (135.0 - y) / 770.0; }
    static double dotEndScale(double y) { return perspective(y) * 0.6; }

    const std::string& currentChapter() const { return currentChapter_; }
    bool reverse() const { return reverse_; }
    bool started() const { return started_; }
    double exitIn() const { return exitIn_; }
    const std::vector<eng::NodeRef<eng::Sprite>>& allDots() const { return allDots_; }
    eng::Node2D* label() const { return label_.get(); }

protected:
    void enter() override;
    void step(double delta) override;

private:
    void placeDot();
    void routeEnded(const std::string& anim);

    std::string currentChapter_;
    bool reverse_ = false;
    eng::NodeRef<eng::Node2D> label_;
    std::optional<eng::Vec2> zoomLoc_;
    double zoom_ = 1.0;
    double start_ = 0.0;
    bool started_ = false;
    std::vector<eng::NodeRef<eng::Sprite>> dots_;
    std::vector<eng::NodeRef<eng::Sprite>> allDots_;
    std::optional<eng::Vec2> lastDotPlacedPos_;
    double exitIn_ = 0.0;
    bool showedDots_ = false;
};

}  // namespace story
