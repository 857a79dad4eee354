/*
 * Runs a saw disc that is either off or spinning. Switching on starts the loop sound, picks the
 * moving art and arms the kill area; reset undoes all of it. Touching areas reach sawOrSmash
 * through contact, and the physics step turns only the drawn angle.
 */
#include "world/traps/spinning_blade.hpp"

#include "engine/draw_list.hpp"
#include "levelgen/generated_level.hpp"

namespace world {

SpinningBlade::SpinningBlade() : eng::Node2D("blades") {
    kill_ = make_child<KillArea>("killArea", this);
    kill_->add_shape(eng::Shape2D::circle(kRadius));
    audio_ = make_child<LoopSound>("audio", "blade");
    kill_->area_entered.connect([this](eng::Area2D* a) { contact(a); }, this);
}

void SpinningBlade::applyPlacement(const gen::PlacedObject& o) {
    if (const gen::ParamValue* t = o.param("textures"))
        if (auto* list = std::get_if<std::vector<std::string>>(t)) setTextures(*list);
}

void SpinningBlade::setTextures(const std::vector<std::string>& paths) {
    // A short list changes only what it names: one path sets the plate and leaves the blade, an
    // empty list does nothing.
    if (paths.size() > 0) bottomTexture = paths[0];
    if (paths.size() > 1) bladeTexture = biomeBlade_ = paths[1];
}

// The stock disc swaps between its still and moving art; a biome's own disc
// has one picture and keeps it.
void SpinningBlade::showBlade(const char* stock) {
    // A biome path equal to either stock picture counts as stock, so that disc still swaps its
    // art.
    const bool own = !biomeBlade_.empty() && biomeBlade_ != kSpinTexture && biomeBlade_ != kStillTexture;
    bladeTexture = own ? biomeBlade_ : stock;
}

void SpinningBlade::activate() {
    active_ = true;
    audio_->start();
    showBlade(kSpinTexture);
    kill_->arm(kArmedLayer, kArmedMask);
}

void SpinningBlade::reset() {
    active_ = false;
    audio_->halt();
    showBlade(kStillTexture);
    kill_->disarm();
}

void SpinningBlade::contact(eng::Node* area) {
    // reset clears active_ at once but detection goes off after the step, so a contact arriving in
    // between is dropped here.
    if (active_) sawOrSmash(this, area);
}

void SpinningBlade::_physics_process(double delta) {
    if (active_) spin += kSpin * delta;
}

void SpinningBlade::draw(eng::DrawList& dl) {
    drawBlock(dl, {{-96, -96}, {192, 192}}, {0.14f, 0.13f, 0.13f, 1.0f}, {0.3f, 0.3f, 0.3f, 1.0f});
    const eng::Color steel = active_ ? eng::Color{0.85f, 0.85f, 0.9f, 1.0f} : eng::Color{0.5f, 0.5f, 0.55f, 1.0f};
    dl.circle({0, 0}, kRadius - 10, steel);
    for (int i = 0; i < 8; ++i) {
        // Eight teeth 45 degrees apart: d points outward and n sideways, giving a base 16 wide at
        // radius 68 and a slanted point near radius 80.
        const double a = spin + i * eng::PI / 4;
        const eng::Vec2 d{std::cos(a), std::sin(a)};
        const eng::Vec2 n{-d.y, d.x};
        dl.polygon({d * (kRadius - 12) + n * 8.0, d * (kRadius - 12) - n * 8.0, d * kRadius + n * 10.0}, steel);
    }
    dl.circle({0, 0}, 10.0, active_ ? eng::Color{1.0f, 0.2f, 0.1f, 1.0f} : eng::Color{0.2f, 0.2f, 0.2f, 1.0f});
}

}  // namespace world
