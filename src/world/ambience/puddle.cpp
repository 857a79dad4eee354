/*
 * Runs a puddle that reflects the player, rings with ripples and plays a wading sound. Puddle does
 * the thinking in its physics step and writes the results into the material of its child
 * PuddleSurface, which reads them back when it draws; the material's named values are the only
 * link for the mirror and the ripples. Places along the puddle are stored as fractions of its 100
 * px length, and ripple ages are divided by 3, so both sides must keep to the same scaling. The
 * notifier decides when the step runs.
 */
#include "world/ambience/puddle.hpp"

#include <cmath>

#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "world/ambience/ambience_common.hpp"

namespace world {

namespace {
// Frame times added up can overshoot a limit by a rounding error; this keeps such a sum from
// counting as past it.
constexpr double kSlack = 1e-9;
const char* const kRipple[3] = {"ripple1", "ripple2", "ripple3"};
const char* const kRippleAge[3] = {"ripple1age", "ripple2age", "ripple3age"};
}  // namespace

PuddleSurface::PuddleSurface() : eng::Node2D("polygon") {
    material = std::make_shared<eng::Material>();
    material->set("showPlayer", 0.0);
}

namespace {
// The shore bulges at most this much past its 34 x 46 px ellipse.
constexpr double kBulge = 1.0 + 0.12 + 0.08;
// Where the mirrored player stands, along the puddle.
double mirrorY(const eng::Material& m) { return (0.5 - m.get_double("playerY")) * 100.0; }
// A ripple ring's centre along the puddle and its radius; false for a free slot.
bool ripple(const eng::Material& m, int k, double& y, double& radius) {
    const double v = m.get_double(kRipple[k], 0.0), age = m.get_double(kRippleAge[k], 0.0);
    if (v <= 0.0) return false;  // a free or never-used slot
    y = v * 100.0;
    // Undoing the division leaves 18 px of growth per second from a 4 px start, so a ring is 40 px
    // in radius at the end of its 2 s life.
    radius = 4.0 + age * 3.0 * 18.0;  // age is passed divided by 3
    return true;
}
}  // namespace

bool PuddleSurface::draw_extent(eng::Rect2& r, bool& /*global*/) const {
    const eng::Material& m = *material;
    // Each part's box with a few pixels for its lines' width and mitres.
    r = eng::Rect2{38 - 34 * kBulge, 50 - 46 * kBulge, 68 * kBulge, 92 * kBulge}.grow(4.0);
    if (m.get_double("showPlayer") > 0.5) r = r.merge(eng::Rect2{46, mirrorY(m) - 12, 24, 24});
    double y = 0.0, radius = 0.0;
    // A ring can spread beyond the shore, so each live one widens the extent.
    for (int k = 0; k < 3; ++k)
        if (ripple(m, k, y, radius)) r = r.merge(eng::Rect2{58, y, 0, 0}.grow(std::fabs(radius) + 4.0));
    return true;
}

void PuddleSurface::draw(eng::DrawList& list) {
    const eng::Material& m = *material;
    // An uneven pool along the wall: 76 px across, 100 px along it; each of
    // the five pictures bulges differently.
    std::vector<eng::Vec2> shore;
    for (int i = 0; i < 14; ++i) {
        const double a = i * eng::TAU / 14;
        // The sines use whole multiples of the angle, so the outline closes without a step. The
        // two amplitudes are the ones in kBulge; changing them here without kBulge would let the
        // shore leave the box given by draw_extent.
        const double w = 1.0 + 0.12 * std::sin(a * 3 + variant) + 0.08 * std::cos(a * 5 + variant * 2);
        shore.push_back({38 + std::cos(a) * 34 * w, 50 + std::sin(a) * 46 * w});
    }
    list.polygon(shore, {0.22f, 0.3f, 0.4f, 0.35f});
    list.polyline(shore, {0.55f, 0.65f, 0.75f, 0.35f}, 1.0, true);
    list.line({24, 30}, {40, 22}, {0.8f, 0.85f, 0.95f, 0.25f}, 2.0);  // sheen
    if (m.get_double("showPlayer") > 0.5) {
        // The mirrored player: a dim figure upside down, legs by walk frame.
        const double y = mirrorY(m);
        const double side = m.get_double("flip") > 0.5 ? -1.0 : 1.0;
        // Swings the legs over the eight walk frames: frame 0 gives 0, frame 2 gives 5 px, frame 4
        // gives 0 again and frame 6 gives -5 px, with the legs swapped.
        const double step = std::sin(m.get_double("player") * eng::TAU / Puddle::WALK_FRAMES) * 5.0;
        const eng::Color ghost{0.4f, 0.45f, 0.55f, 0.45f};
        list.circle({58, y}, 6, ghost, 10);
        list.line({58, y}, {58 - 8 * side, y + step}, ghost, 3.0);
        list.line({58, y}, {58 - 8 * side, y - step}, ghost, 3.0);
    }
    for (int k = 0; k < 3; ++k) {
        double y = 0.0, r = 0.0;
        if (!ripple(m, k, y, r)) continue;
        const double age = m.get_double(kRippleAge[k], 0.0);
        // The age is still divided by 3 here, so a ring at its full 2 s has 0.6 - 0.667 * 0.9 = 0
        // and has faded out just as its slot is cleared.
        const float a = float(std::max(0.0, 0.6 - age * 0.9));
        std::vector<eng::Vec2> ring;
        for (int i = 0; i < 12; ++i) ring.push_back(eng::Vec2{58, y} + eng::Vec2::from_angle(i * eng::TAU / 12) * r);
        list.polyline(ring, {0.6f, 0.75f, 0.9f, a}, 1.0, true);
    }
}

Puddle::Puddle() : eng::Node2D("puddle") {
    surface_ = make_child<PuddleSurface>();
    audio_ = make_child<eng::AudioPlayer>("audio");
    audio_->set_stream("Assets/Sounds/puddlesteps.wav");
    audio_->set_loop(true);
    notifier_ = amb::addNotifier(this, {0, 0, 76, LENGTH}, [this] { set_physics_process(true); },
                                 [this] { set_physics_process(false); });
}

void Puddle::_ready() { set_physics_process(false); }

// Wrapping the difference lets both signs of a half turn count: a rotation of -3.1 differs from pi
// by -6.24, which wraps to about 0.04 and is within the tolerance.
bool Puddle::facesLeft() const { return std::fabs(eng::wrap_angle(get_rotation() - eng::PI)) < LEFT_TOLERANCE; }

void Puddle::setShader(const std::string& k, double v) { surface_->material->set(k, v); }

// Takes the first free slot, but slots 1 and 2 also wait until the one before is older than
// RIPPLE_GAP. With all free, steady walking fills slot 0 at once, slot 1 after 0.25 s and slot 2
// after 0.5 s, then nothing starts until slot 0 expires. A call that finds no slot is dropped.
void Puddle::rippleAt(double y) {
    int slot = -1;
    if (slotFree(0)) slot = 0;
    else if (slotFree(1) && ripples[0].age > RIPPLE_GAP) slot = 1;
    else if (slotFree(2) && ripples[1].age > RIPPLE_GAP) slot = 2;
    if (slot < 0) return;
    ripples[size_t(slot)].value = facesLeft() ? -y / 100.0 : y / 100.0;
    ripples[size_t(slot)].age = 0.0;
}

void Puddle::_physics_process(double delta) {
    // Ripples age before any of the early returns below, so they go on spreading and fading after
    // the player has walked away.
    for (int k = 0; k < 3; ++k) {
        Ripple& r = ripples[size_t(k)];
        r.age += delta;
        if (r.age > RIPPLE_LIFE + kSlack && r.value > -1.0) {
            r.age = 0.0;
            r.value = -1.0;
            setShader(kRipple[k], 0.0);
            setShader(kRippleAge[k], 0.0);
        } else if (r.value > -1.0) {
            setShader(kRipple[k], r.value);
            setShader(kRippleAge[k], r.age / 3.0);
        }
    }
    if (!init) {
        init = true;
        // Flooring a number from 1 to 5.99 gives 1 to 5; 3.7 picks picture 3. The same number
        // shapes the drawn shore.
        const int n = int(std::floor(amb::cosmetic().randf_range(1.0, 5.99)));
        texture = "Assets/Effects/puddle_0" + std::to_string(n) + ".png";
        surface_->variant = n;
    }
    if (!level_) level_ = game::services().getLevel();
    if (!player_) player_ = amb::playerNode();
    auto* p = game::api<game::PlayerApi>(player_);
    if (!level_ || !p || p->is_spectral()) return;
    const eng::Vec2 me = get_global_position(), at = p->worldPosition();
    const bool left = facesLeft();
    const double dx = me.x - at.x;
    // The player must be on the puddle's open side as well as near: more than 40 px to the right
    // of an unturned puddle, or more than 70 px to the left of a turned one.
    const bool beside = me.distance_to(at) < BESIDE_RANGE && (left ? dx > SIDE_LEFT : dx < SIDE_RIGHT);
    if (!beside) {
        if (audio_->is_playing()) audio_->stop();
        if (showPlayer) {
            showPlayer = false;
            setShader("showPlayer", 0.0);
        }
        return;
    }
    double y = at.y - me.y;
    const bool walking = p->is_walking();
    if (walking && std::fabs(y) > 10 && std::fabs(y) < 90) rippleAt(y);
    // Turned only after rippleAt, which does its own turning and needs the raw distance. From here
    // on y runs from 0 to LENGTH along the puddle either way round.
    if (left) y = -y;
    const bool inside = y >= 0 && y <= LENGTH;
    if (inside && walking) {
        if (!audio_->is_playing()) audio_->play();
    } else {
        audio_->stop();
    }
    showPlayer = true;
    setShader("showPlayer", 1.0);
    const game::PlayerApi::Pose pose = p->pose();
    setShader("flip", pose.turnedOver ? 1.0 : 0.0);
    // mirrorY undoes this: y = 30 is stored as 0.2 and read back as (0.5 - 0.2) * 100 = 30.
    setShader("playerY", -(y / 100.0 - 0.5));
    // A pose without a walk frame leaves the legs in their last position.
    if (pose.walkFrame) setShader("player", double(*pose.walkFrame));
}

}  // namespace world
