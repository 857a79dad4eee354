#pragma once
// The home town that story mode comes back to between expeditions. The
// mother and the caretaker talk the chapter on: they point at places, open
// the door out, take the artifacts and, at the last, transform. The crowd
// changes with the chapter. The hub leads to the bedroom and back, through
// its door to the next story step, or to the main menu.
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "state/pools.hpp"
#include "story/story_scene.hpp"

namespace story {

// Who of the crowd a chapter frees and who it shows; the rest keep their
// scene state.
struct HubCrowd {
    std::vector<std::string> removed, shown;
};
// The crowd of a chapter; the "...2" chapters are their base's.
HubCrowd hubCrowd(const std::string& chapter);

class Hub : public StoryScene, public state::PoolHolder {
public:
    static constexpr const char* DEFAULT_CHAPTER = "foundartifact";
    static constexpr const char* SCENE_NAME = "hub";
    static constexpr eng::Vec2 MOTHER_AT{10.6, -400.6}, MOTHER_GREETS_AT{10.6, -387.6};
    static constexpr eng::Vec2 PLAYER_GREETED_AT{11.346, -314.77};
    static constexpr double COMING_OUT_ROTATION = -45.0;  // degrees
    static constexpr double LIGHT_BASE = 0.5;
    static constexpr double OPENING_ZOOM = 10.0;  // seconds of the opening zoom, counted down to 2
    static constexpr int PRESENT_SOULS = 50;

    Hub();
    std::string get_class() const override { return "Hub"; }

    bool callTag(const std::string& tag) override;
    void openDoor() override;
    void end(double extraDelay = 0.0, bool mute = true) override;
    void exit() override { leavePolled(true); }
    void doneSpeaking() override;
    void helloPressed() override;
    void addSouls(int count, eng::Vec2 location, int maxSouls = 10, eng::Vec2 soulScale = {1, 1});
    void presetBlade();
    void highPitch();

    bool entering() const { return entering_; }
    bool goingtoBedroom() const { return goingtoBedroom_; }
    bool doorOpen() const { return doorOpen_; }
    double cameraZoom() const { return cameraZoom_; }

    state::PoolSet& poolSet() override { return pools_; }

protected:
    void enter() override;
    void step(double delta) override;
    void leaveNow() override;

private:
    void openTheDoor(bool shake);
    void setCrowd(const std::string& chapter);
    void toBedroom(eng::Node* body);
    void throughDoor(eng::Node* body);
    eng::Node2D* player() const;

    bool entering_ = true;
    bool goingtoBedroom_ = false;
    bool doorOpen_ = false;
    double cameraZoom_ = 0.0;
    state::PoolSet pools_;
};

}  // namespace story
