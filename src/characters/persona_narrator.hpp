#pragma once
// The invisible narrator of the blade's visions ("Scenes/personaNPC"): it
// tells its chapter of "bladebacks" in the voices of the people of the
// memory, changing the portrait beside the box at every "persona" tag.
#include "characters/speaker_base.hpp"

namespace characters {

class PersonaNarrator : public SpeakerBase {
public:
    static constexpr int PERSONA_STEPS = 60;  // 1.0 s before the new voice speaks
    static const char* portraitOf(const std::string& persona);

    PersonaNarrator();
    void hello() override;
    void doneSpeaking() override;
    bool takeTag(const Tag& t) override;

    void _ready() override;

protected:
    bool resumes(const Tag& t) const override;
};

}  // namespace characters
