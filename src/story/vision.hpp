#pragma once
// A memory the blade brings up: a subway platform, a forest, a library, an
// office. The persona narrator tells it in the voices of its people while
// the scene lives (cars pass, drops drip, rain falls, a CEO smokes, bullies
// mock); dialogue tags start the struggle and the execution. Then the player
// goes back to the level that opened the vision, the story where it was.
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "state/pools.hpp"
#include "story/story_scene.hpp"

namespace eng {
class AnimatedSprite;
}

namespace story {

class Vision : public StoryScene, public state::PoolHolder {
public:
    static constexpr int CARS = 10, DROPS = 34;
    static constexpr double OPENING_GLITCHES = 2.5;
    static constexpr double CAR_SPEED = 50.0;             // px/s
    static constexpr double CAR_GAP_MIN = 3.0, CAR_GAP_MAX = 10.0;
    static constexpr double ROAD_LEFT = 0.0, ROAD_RIGHT = 420.0;  // a car shows strictly between
    static constexpr double RIGHT_END = 440.0, LEFT_END = -24.0;
    static constexpr eng::Vec2 RIGHT_LANE_START{-24, 32}, LEFT_LANE_START{440, 55};
    static constexpr double ZOOM_TARGET = 0.6, ZOOM_RATE = 0.5;
    static constexpr eng::Vec2 EXECUTE3_AT{205, 329};
    static constexpr double DROP_PAUSE_ODDS = 0.999;
    static constexpr double RAIN_SECONDS = 30000.0;

    // chapter: the persona's chapter of this memory, which is also the scene's name.
    explicit Vision(std::string chapter);
    std::string get_class() const override { return "Vision"; }

    bool callTag(const std::string& tag) override;
    void switchedPersona(const std::string& persona) override;
    void end(double extraDelay = 0.0, bool mute = true) override;
    void exit() override;
    void dotsShown() override;

    const std::string& chapter() const { return chapter_; }
    double timeAlive() const { return timeAlive_; }
    double timeUntilNextCar() const { return timeUntilNextCar_; }
    const std::vector<int>& activeCars() const { return activeCars_; }
    const std::vector<int>& inActiveCars() const { return inActiveCars_; }
    std::optional<eng::Vec2> zoomIn() const { return zoomIn_; }

    state::PoolSet& poolSet() override { return pools_; }

protected:
    void enter() override;
    void step(double delta) override;

private:
    void stepCars(double delta);
    void placeSmoke();
    void ceoFinished();
    void ceoFrame();
    void rollDrops();
    eng::AnimatedSprite* sprite(const std::string& path) const;

    std::string chapter_;
    double timeAlive_ = 0.0;
    double timeSinceLastCar_ = 0.0;
    double timeUntilNextCar_ = 1.0;
    std::vector<int> activeCars_;
    std::vector<int> inActiveCars_;
    std::optional<eng::Vec2> zoomIn_;
    bool exitingGame_ = false;
    state::PoolSet pools_;
};

}  // namespace story
