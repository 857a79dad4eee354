#pragma once
// The talking blade ("Scenes/blade"): waits in the spawn room's corner
// until the start gate calls hello at the end of the level's intro, then
// speaks its chapter of "blade". Its tags can corrupt the player and settle
// the ending ("ending:blade" keeps him loyal, any other value frees him).
#include "characters/speaker_base.hpp"

namespace characters {

class Blade : public SpeakerBase {
public:
    bool approached = false;

    Blade();
    void hello() override;
    bool takeTag(const Tag& t) override;
    void doneSpeaking() override;
    bool playerFaces() const override { return false; }
    void hidePrisoner() override {}

    void _ready() override;

protected:
    bool resumes(const Tag& t) const override;
    eng::Color standInColour() const override { return {0.7f, 0.1f, 0.15f, 1.0f}; }
};

}  // namespace characters
