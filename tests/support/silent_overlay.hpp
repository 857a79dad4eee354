#pragma once
// The overlay's effects as no-ops: test fakes derive from it beside their
// node kind and override only what they record.
#include <string>

#include "game/overlay_api.hpp"

namespace support {

struct SilentOverlay : game::OverlayApi {
    void showDots(bool) override {}
    void hideDots() override {}
    bool dotsShowing() const override { return false; }
    bool dotsHiding() const override { return false; }
    void showGlitch(bool) override {}
    void flash() override {}
    void shortGreenFlash() override {}
    void greenflash(const std::string&, eng::Color) override {}
    void redflash() override {}
    void incCombo(double, const std::string&) override {}
    void exitDialogue() override {}
    void reset() override {}
};

}  // namespace support
