#pragma once
// A letter on the floor ("Scenes/note"): readable once its door opens (or
// always, for a story entry's placed note); it offers itself through the
// overlay's talk bubble and shows its chapter of "notes" from the first
// line at every reading.
#include "characters/speaker_base.hpp"
#include "game/object_api.hpp"

namespace characters {

class Note : public SpeakerBase, public game::NoteApi, public game::PlacedApi {
public:
    static constexpr const char* PORTRAIT = "Assets/Dialogue/letter_icon.png";

    bool active = false;

    Note();

    void activate() override;
    void reset() override;
    void hello() override;
    void doneSpeaking() override;
    bool takeTag(const Tag& t) override;
    // "dontDeactivate", "alwaysActive", "activated" (a note without a door),
    // "bodyRotation".
    void applyPlacement(const gen::PlacedObject& o) override;

    bool alwaysActive() const override { return alwaysActive_; }
    void setAlwaysActive(bool on) override { alwaysActive_ = on; }
    bool dontDeactivate() const override { return dontDeactivate_; }
    void setDontDeactivate(bool on) override { dontDeactivate_ = on; }

    eng::Node2D* readButton() const { return readBtn_.get(); }

    void _ready() override;
    void _input(const eng::InputEvent& e) override;

protected:
    bool resumes(const Tag&) const override { return false; }
    void approached() override;
    eng::Color standInColour() const override { return {0.9f, 0.85f, 0.7f, 1.0f}; }

private:
    eng::NodeRef<eng::Node2D> readBtn_;
    bool activateOnEntry_ = false;
    bool alwaysActive_ = false;
    bool dontDeactivate_ = false;
};

}  // namespace characters
