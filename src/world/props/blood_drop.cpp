/*
 * Sets the sheet layout of a thrown piece by its kind and draws that kind as plain shapes; a new
 * drop stays hidden until its user makes it visible.
 */
#include "world/props/blood_drop.hpp"

namespace world {

BloodDrop::BloodDrop(std::string name, Kind k) : eng::Sprite(std::move(name)), kind(k) {
    switch (k) {
        case Kind::Blood:
            texture = "Assets/Effects/bloodsheet64.png";
            hframes = 4;
            vframes = 4;
            break;
        case Kind::Guts:
            texture = "Assets/Effects/gibs/gutsheet.png";
            hframes = 17;
            break;
        // A droplet has no sheet, so it keeps the sprite's own texture and frame counts.
        case Kind::Droplet:
            break;
    }
    visible = false;
}

void BloodDrop::draw(eng::DrawList& list) {
    eng::Color red{0.55f, 0.02f, 0.04f, 0.9f};
    switch (kind) {
        case Kind::Blood: {
            // The blob has four sizes, by sheet column: frame 6 is column 2 and gives 6 + 2 * 2 =
            // 10 px.
            double r = 6.0 + (frame % 4) * 2.0;
            list.circle({0, 0}, r, red);
            list.circle({r * 0.9, r * 0.3}, r * 0.4, red);
            list.circle({-r * 0.6, -r * 0.8}, r * 0.3, red);
            break;
        }
        case Kind::Guts:
            list.polygon({{-6, -3}, {5, -5}, {7, 3}, {-4, 5}}, {0.6f, 0.15f, 0.2f, 1.0f});
            list.line({-4, 0}, {4, 1}, {0.85f, 0.45f, 0.5f, 1.0f}, 1.5);
            break;
        case Kind::Droplet:
            list.circle({0, 0}, 3.0, red);
            break;
    }
}

}  // namespace world
