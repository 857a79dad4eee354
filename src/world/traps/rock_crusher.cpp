/*
 * Two wall nodes slide along x in a four-state loop, RetractStill, Smashing, SmashStill,
 * Retracting, stepped only while active_ is set. A wall's inner face lies kShutX from its node's
 * origin, so the nodes stand at -kShutX and kShutX when the faces meet at 0. The kill shapes
 * belong to a separate child, so placeShapes() must follow a move of the walls. setGap() sets the
 * opening and the rest positions that reset() goes back to.
 */
#include "world/traps/rock_crusher.hpp"

#include <algorithm>

#include "engine/draw_list.hpp"
#include "levelgen/generated_level.hpp"

namespace world {

RockCrusher::RockCrusher() : eng::Node2D("rocks") {
    // The walls slide out of the room's walls: drawn under the wall map, their
    // retracted length stays hidden in the stone instead of showing in the void.
    z_index = kDrawZ;
    left_ = make_child<eng::Node2D>("leftWall");
    right_ = make_child<eng::Node2D>("rightWall");
    // Each wall's "pos" marker sits on its inner face.
    left_->make_child<eng::Node2D>("pos")->set_position({kShutX, 0.0});
    right_->make_child<eng::Node2D>("pos")->set_position({-kShutX, 0.0});
    left_->set_position({restLeft, left_->get_position().y});
    right_->set_position({restRight, right_->get_position().y});
    kill_ = make_child<KillArea>("killArea", this);
    // The order fixes the indices placeShapes() uses: 0 for the left wall, 1 for the right.
    kill_->add_shape(eng::Shape2D::rectangle({kWallWidth / 2, kWallHeight / 2}));
    kill_->add_shape(eng::Shape2D::rectangle({kWallWidth / 2, kWallHeight / 2}));
    placeShapes();
    scrape_ = make_child<LoopSound>("scrape", "scrape");
    kill_->area_entered.connect([this](eng::Area2D* a) { contact(a); }, this);
}

void RockCrusher::applyPlacement(const gen::PlacedObject& o) {
    if (o.param("gap")) setGap(o.num("gap"));
    if (const gen::ParamValue* t = o.param("textures"))
        if (auto* list = std::get_if<std::vector<std::string>>(t)) setTextures(*list);
}

// For a gap of 100 the nodes rest at -173 and 173 and the faces at -50 and 50, which gives 100.
double RockCrusher::wallDistance() const {
    return (right_->get_position().x - kShutX) - (left_->get_position().x + kShutX);
}

void RockCrusher::placeShapes() {
    const double half = kWallWidth / 2;
    kill_->set_direct_shape_transform(0, eng::Transform2D::make({left_->get_position().x + kShutX - half, 0.0}, 0.0));
    kill_->set_direct_shape_transform(1, eng::Transform2D::make({right_->get_position().x - kShutX + half, 0.0}, 0.0));
}

void RockCrusher::setGap(double g, std::optional<int>) {
    gap = g;
    state = STATE::RetractStill;
    retractTimer = RETRACT_STILL_TIME;
    left_->set_position({-kShutX - g / 2, left_->get_position().y});
    right_->set_position({kShutX + g / 2, right_->get_position().y});
    restLeft = left_->get_position().x;
    restRight = right_->get_position().x;
    placeShapes();
}

// A short list leaves the remaining textures as they were; a glow needs a third path that is not
// empty.
void RockCrusher::setTextures(const std::vector<std::string>& paths) {
    if (paths.size() > 0) leftTexture = paths[0];
    if (paths.size() > 1) rightTexture = paths[1];
    if (paths.size() > 2 && !paths[2].empty()) {
        glowTexture = paths[2];
        hasGlow = true;
        glowAlpha = 0.0f;
    }
}

void RockCrusher::activate() {
    active_ = true;
    kill_->arm(kArmedLayer, kArmedMask);
}

void RockCrusher::stop() {
    active_ = false;
    kill_->disarm();
    scrape_->halt();
}

// The state and its timer are left alone, so the next activate() goes on from them with the walls
// at rest. After a setGap(), a reset in Retracting turns to RetractStill on the first step, as the
// distance already equals the gap.
void RockCrusher::reset() {
    active_ = false;
    kill_->disarm();
    left_->set_position({restLeft, left_->get_position().y});
    right_->set_position({restRight, right_->get_position().y});
    placeShapes();
    scrape_->halt();
    glowAlpha = 0.0f;
}

void RockCrusher::contact(eng::Node* area) {
    if (active_) sawOrSmash(this, area);
}

void RockCrusher::_physics_process(double delta) {
    emitting = false;
    if (!active_) return;
    const double d = wallDistance();
    switch (state) {
        case STATE::RetractStill:
            glowAlpha = 0.0f;
            if (runDown(retractTimer, delta)) state = STATE::Smashing;
            break;
        case STATE::SmashStill:
            glowAlpha = hasGlow ? 1.0f : 0.0f;
            if (runDown(smashTimer, delta)) {
                state = STATE::Retracting;
                scrape_->start();
            }
            break;
        case STATE::Smashing: {
            // Speed grows as the walls near: with a gap of 100 it is 123 at the start and 246 at
            // 50 apart. With a gap of 200 the cap of 1700 takes over below about 14.5. The floor
            // under d avoids a division by zero when the walls already touch.
            const double v = std::min(kMaxSpeed, smashSpeed * gap / std::max(d, 1e-6));
            lastSpeed = v;
            const double step = v * delta;
            // Within 10 the walls snap shut. The second test catches a step long enough to carry
            // them past the middle; they move as mirror images, so checking the left one covers
            // both.
            if (d < 10.0 || left_->get_position().x + step > -kShutX) {
                left_->set_position({-kShutX, left_->get_position().y});
                right_->set_position({kShutX, right_->get_position().y});
                state = STATE::SmashStill;
                smashTimer = SMASH_STILL_TIME;
                emitting = true;
                sound("smash");
            } else {
                left_->set_position({std::min(-kShutX, left_->get_position().x + step), left_->get_position().y});
                right_->set_position({std::max(kShutX, right_->get_position().x - step), right_->get_position().y});
            }
            break;
        }
        case STATE::Retracting:
            // d was measured before this step's move, so the walls can end slightly wider than the
            // gap. With 1/60 s steps each wall moves 1, d grows by 2, and a gap of 100 takes 50
            // steps.
            if (d >= gap - kTimeEps) {
                state = STATE::RetractStill;
                retractTimer = RETRACT_STILL_TIME;
                scrape_->halt();
            } else {
                left_->set_position({left_->get_position().x - retractSpeed * delta, left_->get_position().y});
                right_->set_position({right_->get_position().x + retractSpeed * delta, right_->get_position().y});
                // Fades from 1 towards 0 as the walls part: 0.75 at 25 of 100. A gap of 0 takes
                // the branch above, so this does not divide by zero.
                if (hasGlow) glowAlpha = float((gap - wallDistance()) / gap);
            }
            break;
    }
    placeShapes();
}

void RockCrusher::draw(eng::DrawList& dl) {
    const double half = kWallWidth / 2, hh = kWallHeight / 2;
    const eng::Color stone{0.32f, 0.3f, 0.28f, 1.0f};
    const eng::Color edge = !active_ ? eng::Color{0.45f, 0.45f, 0.45f, 1.0f}
                          : state == STATE::Smashing ? eng::Color{1.0f, 0.25f, 0.1f, 1.0f}
                          : state == STATE::SmashStill ? eng::Color{1.0f, 0.6f, 0.1f, 1.0f}
                                                       : eng::Color{0.6f, 0.6f, 0.3f, 1.0f};
    const double lx = left_->get_position().x + kShutX, rx = right_->get_position().x - kShutX;
    drawBlock(dl, {{lx - 2 * half, -hh}, {2 * half, 2 * hh}}, stone, edge);
    drawBlock(dl, {{rx, -hh}, {2 * half, 2 * hh}}, stone, edge);
    // Five teeth a side, centred from y -44 to 44, reach 10 past the face, which is where the kill
    // shape ends.
    for (int j = -2; j <= 2; ++j) {
        dl.polygon({{lx, j * 22.0 - 8}, {lx, j * 22.0 + 8}, {lx + 10, j * 22.0}}, {0.6f, 0.58f, 0.55f, 1.0f});
        dl.polygon({{rx, j * 22.0 - 8}, {rx, j * 22.0 + 8}, {rx - 10, j * 22.0}}, {0.6f, 0.58f, 0.55f, 1.0f});
    }
    if (hasGlow && glowAlpha > 0.0f) {
        dl.rect({{lx - 6, -hh}, {6, 2 * hh}}, {1.0f, 0.3f, 0.05f, glowAlpha});
        dl.rect({{rx, -hh}, {6, 2 * hh}}, {1.0f, 0.3f, 0.05f, glowAlpha});
    }
}

}  // namespace world
