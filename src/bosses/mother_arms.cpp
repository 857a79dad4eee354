/*
 * Walks a pair of arms by keeping each hand at a world position of its own while the body carries
 * the nodes along. _ready settles the stretch limits and nudges the foothold markers. From then on
 * _process measures both hands, lets stepHand plant or move each one, and has setAngles pose the
 * arm, forearm and hand around the result. Both hands share one set of limits, redrawn whenever
 * either lands. Part references may be empty after a failed load, so their users check them first.
 */
#include "bosses/mother_arms.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/collision_shape.hpp"
#include "engine/sprite.hpp"
#include "game/boss_api.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"

namespace bosses {

namespace {
// Turns a node to face a world point from where it stands, as a turning
// limb does: by the angle of the point in its own frame, never more than a
// half turn, so its rotation stays near the last one.
void turnToFace(eng::Node2D& n, eng::Vec2 world) { n.set_rotation(n.get_rotation() + n.to_local(world).angle()); }

// Paths from the pair's root; required_nodes lists the same names that findParts looks up, so a
// renamed node must change here and in the scene file together.
constexpr const char* kArea = "area";
constexpr const char* kTail = "area/tail";
constexpr const char* kSpikes = "spikes";
}  // namespace

// Slot 0 must hold the left hand and slot 1 the right, because index() and applyFootholds rely on
// that order.
MotherBossArms::MotherBossArms() : eng::Node2D("MotherBossArms") {
    hands_[0].side = ArmSide::Left;
    hands_[0].names = {"left_stick", "left_arm", "left_arm/left_forearm", "left_arm/left_forearm/left_hand",
                       "leftFootstep"};
    hands_[0].landing = kLeftLanding;
    hands_[1].side = ArmSide::Right;
    hands_[1].names = {"right_stick", "right_arm", "right_arm/right_forearm", "right_arm/right_forearm/right_hand",
                       "rightFootstep"};
    hands_[1].landing = kRightLanding;
}

// Gives a result only if all six fields are finite numbers with nothing behind the digits.
// "56,60,1,-1,0.5,2" yields upper 56, lower 60, left jitter (1, -1) and right jitter (0.5, 2); an
// empty field, "nan", "5x" or a seventh value rejects the whole record, so no half-read draws get
// through.
std::optional<MotherBossArms::StartDraws> MotherBossArms::parseStartDraws(const std::string& record) {
    double v[6];
    std::istringstream in(record);
    for (int i = 0; i < 6; ++i) {
        std::string field;
        if (!std::getline(in, field, ',') || field.empty()) return std::nullopt;
        char* end = nullptr;
        v[i] = std::strtod(field.c_str(), &end);
        if (end == field.c_str() || *end != '\0' || !std::isfinite(v[i])) return std::nullopt;
    }
    // The sixth read stops at a comma if there is one, so text left over here means too many
    // fields.
    std::string rest;
    if (std::getline(in, rest)) return std::nullopt;
    return StartDraws{v[0], v[1], {v[2], v[3]}, {v[4], v[5]}};
}

std::unique_ptr<MotherBossArms> MotherBossArms::make() {
    auto pair = std::make_unique<MotherBossArms>();
    eng::load_scene_file(kSceneFile, *pair, *pair);
    pair->findParts();
    return pair;
}

bool MotherBossArms::fillFromText(const std::string& text, const std::string& label,
                                  std::vector<std::string>* faults) {
    const bool ok = eng::load_scene_text(text, label, *this, *this, faults);
    // Runs even when loading failed, so that whatever parts did load can be used.
    findParts();
    return ok;
}

std::vector<std::string> MotherBossArms::required_nodes() const {
    std::vector<std::string> nodes{kArea, kTail, kSpikes};
    for (const Hand& h : hands_)
        for (const char* n : {h.names.stick, h.names.arm, h.names.forearm, h.names.hand, h.names.footstep})
            nodes.emplace_back(n);
    return nodes;
}

// The parts exist from filling on: the Mother switches the tail shape on
// before the pair has entered the tree.
void MotherBossArms::findParts() {
    for (Hand& h : hands_) {
        h.stickNode = get_node_as<eng::Node2D>(h.names.stick);
        h.armNode = get_node_as<eng::Node2D>(h.names.arm);
        h.forearmNode = get_node_as<eng::Node2D>(h.names.forearm);
        h.handNode = get_node_as<eng::Node2D>(h.names.hand);
        h.footstepNode = get_node_as<eng::AudioPlayer>(h.names.footstep);
    }
    area_ = get_node_as<eng::Area2D>(kArea);
    tail_ = get_node_as<eng::CollisionShape2D>(kTail);
    spikes_ = get_node_as<eng::Node2D>(kSpikes);
    // Every fill leaves the tail shape off; whoever wants it on must switch it afterwards.
    setTailShape(false);
}

// ---- the pair's interface ----------------------------------------------------------------------

eng::Node* MotherBossArms::hitArea() const { return area_.get(); }

void MotherBossArms::setTailShape(bool on) {
    if (eng::CollisionShape2D* t = tail_.get()) t->set_disabled(!on);
}

bool MotherBossArms::tailShapeOn() const {
    const eng::CollisionShape2D* t = tail_.get();
    return t && !t->is_disabled();
}

eng::Vec2 MotherBossArms::spikesPosition() const {
    const eng::Node2D* s = spikes_.get();
    return s ? s->get_global_position() : get_global_position();
}

// Moves the body and its foothold markers but not the hands' stored places, and that difference is
// what stretches the arms until a hand steps.
void MotherBossArms::placeAt(eng::Vec2 world, double rot) {
    set_global_position(world);
    set_global_rotation(rot);
}


eng::Vec2 MotherBossArms::stickPosition(ArmSide side) const {
    const eng::Node2D* n = hands_[index(side)].stickNode.get();
    return n ? n->get_global_position() : get_global_position();
}

// ---- entering --------------------------------------------------------------------------------------

void MotherBossArms::drawRanges(double lowerSpread) {
    eng::Rng& rng = game::services().rng(game::Stream::Gameplay);
    upperRange_ = kUpperRangeBase + rng.randf_range(0.0, kUpperRangeSpread);
    lowerRange_ = kLowerRangeBase + rng.randf_range(-lowerSpread, lowerSpread);
}

void MotherBossArms::_ready() {
    // A second entry must not connect the touch signal again or draw new ranges.
    if (entered_) return;
    entered_ = true;
    if (eng::Area2D* a = area_.get()) a->area_entered.connect([this](eng::Area2D* other) { reportTouch(other); }, this);
    // The draws keep their order: both ranges, then each stick's x and y.
    StartDraws d;
    if (placedDraws_) {
        d = *placedDraws_;
        upperRange_ = d.upperRange;
        lowerRange_ = d.lowerRange;
    } else {
        drawRanges(kStartLowerSpread);
        eng::Rng& rng = game::services().rng(game::Stream::Gameplay);
        // Left before right and x before y: changing the order would give other values from the
        // same random stream.
        for (eng::Vec2* j : {&d.leftJitter, &d.rightJitter}) {
            j->x = rng.randf_range(-kStickJitter, kStickJitter);
            j->y = rng.randf_range(-kStickJitter, kStickJitter);
        }
    }
    for (Hand& h : hands_) {
        eng::Node2D* stick = h.stickNode.get();
        if (!stick) continue;
        // Taken before the jitter, so the hand first plants on the marker's unshifted spot, and
        // the shifted marker counts from its first step.
        h.stuck = stick->get_global_position();
        if (const eng::Node2D* hand = h.handNode.get()) h.at = hand->get_global_position();
        stick->set_position(stick->get_position() + (h.side == ArmSide::Left ? d.leftJitter : d.rightJitter));
        if (auto* hand = dynamic_cast<eng::Sprite*>(h.handNode.get())) hand->set_texture(kHandTexture);
    }
}

// Without a level or a boss the touch is dropped.
void MotherBossArms::reportTouch(eng::Area2D* area) {
    if (game::LevelApi* level = game::services().level())
        if (game::BossApi* boss = level->boss()) boss->hit(area);
}

// ---- every frame -----------------------------------------------------------------------------------

void MotherBossArms::applyFootholds() {
    // Pair 0 puts its right marker at -36 and its left at -25; pair 1 swaps them. Only x is
    // replaced, so y keeps its start-up jitter.
    const bool even = armIndex_ % 2 == 0;
    if (eng::Node2D* r = hands_[1].stickNode.get()) r->set_position({even ? kFarFoothold : kNearFoothold, r->get_position().y});
    if (eng::Node2D* l = hands_[0].stickNode.get()) l->set_position({even ? kNearFoothold : kFarFoothold, l->get_position().y});
    setStucks_ = true;
}

void MotherBossArms::_process(double delta) {
    // Done once, after the index is known; the default of -1 would otherwise be treated as odd.
    if (!setStucks_ && armIndex_ >= 0) applyFootholds();
    // Both hands measure before either moves.
    double fromOrigin[2] = {0.0, 0.0}, fromShoulder[2] = {0.0, 0.0};
    for (int i = 0; i < 2; ++i) {
        const Hand& h = hands_[i];
        const eng::Node2D* arm = h.armNode.get();
        fromOrigin[i] = get_global_position().distance_to(h.at);
        fromShoulder[i] = arm ? arm->get_global_position().distance_to(h.at) : 0.0;
    }
    for (int i = 0; i < 2; ++i) {
        // The hand moves first so that the arm is posed toward its new place in the same frame.
        stepHand(hands_[i], fromOrigin[i], fromShoulder[i], delta);
        setAngles(hands_[i], delta);
    }
}

void MotherBossArms::stepHand(Hand& h, double fromOrigin, double fromShoulder, double delta) {
    eng::Node2D* stick = h.stickNode.get();
    if (!stick) return;
    if (!h.home) {
        // Two distances decide: shoulder to hand for the stretch, pair origin to hand for
        // closeness. With limits 56 and 60, a hand 55 from the shoulder and 61 from the origin
        // stays, while 56 or 59 lifts it. The movement itself begins on the next frame.
        if (fromShoulder >= upperRange_ || fromOrigin < lowerRange_) h.home = true;
        h.at = h.stuck;
        return;
    }
    // Read again on each frame of a step, since the marker travels with the body.
    h.stuck = stick->get_global_position();
    if (h.stuck.distance_to(h.at) < h.landing) {
        // Snaps the last few pixels, because a pull by a share of the remaining way would only
        // creep closer. From here the hand is planted and ignores the marker.
        h.at = h.stuck;
        h.home = false;
        drawRanges(kStepLowerSpread);
        if (eng::AudioPlayer* s = h.footstepNode.get()) s->play(0.0);
    } else {
        // At 60 frames a second this covers a sixth of the way: 40 px off, the hand moves about
        // 6.7 px.
        h.at += (h.stuck - h.at) * (kStepPull * delta);
    }
}

void MotherBossArms::setAngles(Hand& h, double delta) {
    eng::Node2D* arm = h.armNode.get();
    eng::Node2D* forearm = h.forearmNode.get();
    eng::Node2D* hand = h.handNode.get();
    if (!arm || !forearm || !hand) return;
    const eng::Vec2 held = h.at;
    // Kept because the arm is turned to the hand below only to work out the target; the visible
    // turn starts from this old rotation.
    const double from = arm->get_rotation();
    const double reach = arm->get_global_position().distance_to(held);
    turnToFace(*arm, held);
    // The limb extends along its local -x axis, so facing away from the hand points it there.
    arm->set_rotation(arm->get_rotation() + eng::PI);
    const int target = armTargetDegrees(h.side, wholeDegrees(arm->get_rotation()), reach);
    // Closes about a twentieth of the remaining angle per frame at 60 frames a second, so the arm
    // trails the hand smoothly.
    arm->set_rotation(eng::lerp_angle(from, eng::deg2rad(target), kArmTurn * delta));
    // The forearm hangs from the arm, so it can aim only after the arm has its final rotation.
    forearm->look_at(held);
    forearm->set_rotation(eng::wrap_angle(forearm->get_rotation() + eng::PI));
    forearm->self_modulate.a = forearm->get_global_position().distance_to(held) < kForearmHides ? 0.0f : 1.0f;
    // Placed last, because turning the arm and forearm above has carried the hand node away from
    // its stored place.
    hand->set_global_position(held);
    hand->look_at(get_global_position());
}

}  // namespace bosses
