#pragma once
// The Mother as scenes show her outside the fight: she breathes, and rears
// up when a scene asks. No steering, no attacks, no arms.
#include <string>
#include <vector>

#include "engine/kinematic_body.hpp"
#include "engine/scene_file.hpp"

namespace eng {
class AnimationPlayer;
}

namespace bosses {

class MotherBossHub : public eng::KinematicBody2D, public eng::SceneFileRoot {
public:
    static constexpr const char* kKind = "Scenes/MotherBossHub";
    static constexpr const char* kSceneFile = "Assets/scenes/MotherBossHub.json";

    MotherBossHub() : eng::KinematicBody2D("MotherBossHub") {}
    std::string get_class() const override { return "MotherBossHub"; }
    // Filled from its scene file (faults go to the console; she stays bare).
    static std::unique_ptr<MotherBossHub> make();
    bool fillFromText(const std::string& text, const std::string& label, std::vector<std::string>* faults = nullptr);

    void preattack();
    eng::AnimationPlayer* animationPlayer() const;

    void _ready() override;

    bool answers_method(const std::string&) const override { return false; }
    void call_method(const std::string&) override {}
    std::vector<std::string> required_nodes() const override { return {"AnimationPlayer"}; }
};

}  // namespace bosses
