/*
 * Builds or adopts a line of floor traps and drives them while the row is active. Pieces come
 * either from setGap, which creates them, or from children placed later, which adoptPieces
 * collects; built_ makes sure this happens once. Each physics step then keeps a fire row's grates
 * lit, or moves the single gliding saw of a saw track between its two ends.
 */
#include "world/traps/trap_row.hpp"

#include <cmath>
#include <memory>

#include "levelgen/generated_level.hpp"

namespace world {

TrapRow::TrapRow() : eng::Node2D("traprow") {}

void TrapRow::applyPlacement(const gen::PlacedObject& o) {
    type = int(o.num("type", 0.0));
    // Only whole pieces count: a gap of 200 gives floor(200 / 64) = 3.
    count = int(std::floor(o.num("gap", 0.0) / kPieceSpacing));
}

void TrapRow::setUpPiece(FloorTrap* t) {
    if (eng::Area2D* a = t->avoidArea()) a->set_collision_layer(FloorTrap::kAvoidLayer);
    traps_.emplace_back(t);
}

void TrapRow::setGap(double gap, std::optional<int> kind) {
    // With no kind given, an even roll on the gameplay stream picks fire or saw.
    type = kind ? *kind : (randRange(0.0, 1.0) < 0.5 ? 0 : 1);
    count = int(std::floor(gap / kPieceSpacing));
    // Set before the children are added, so adoptPieces will not list them a second time.
    built_ = true;
    const bool saws = type == 1;
    const FloorTrap::Look look = saws ? FloorTrap::Look::Saw : FloorTrap::Look::Fire;
    for (int n = 0; n < count; ++n) {
        auto t = std::make_unique<FloorTrap>(look);
        t->set_position({kPieceSpacing * n + kPieceSpacing, 0.0});
        if (saws) t->set_rotation(eng::PI / 2);
        if (saws) {
            // The left test comes first, so a track of one rail gets the left end piece.
            if (n == 0) t->makeLeft();
            else if (n == count - 1) t->makeRight();
            else t->makeCenter();
        }
        setUpPiece(static_cast<FloorTrap*>(add_child(std::move(t))));
    }
    if (saws) {
        auto g = std::make_unique<FloorTrap>(look);
        g->set_position({kPieceSpacing, 0.0});
        g->set_rotation(eng::PI / 2);
        g->glider = true;
        g->bottomHidden = true;
        auto* raw = static_cast<FloorTrap*>(add_child(std::move(g)));
        setUpPiece(raw);
        // The glider goes in after the rails, so piece(count) is the glider and lower indexes are
        // rails.
        glider_ = raw;
    }
}

// Finding no pieces leaves built_ false, so the next call looks again. Rails are listed in child
// order and the glider last, wherever it stood among the children, which matches the order setGap
// gives.
void TrapRow::adoptPieces() {
    if (built_) return;
    FloorTrap* gl = nullptr;
    std::vector<FloorTrap*> rails;
    for (const auto& c : children())
        if (auto* t = dynamic_cast<FloorTrap*>(c.get())) {
            if (t->glider) gl = t;
            else rails.push_back(t);
        }
    if (rails.empty() && !gl) return;
    built_ = true;
    for (FloorTrap* t : rails) setUpPiece(t);
    if (gl) {
        setUpPiece(gl);
        glider_ = gl;
    }
}

FloorTrap* TrapRow::piece(int i) const {
    if (i < 0 || size_t(i) >= traps_.size()) return nullptr;
    return dynamic_cast<FloorTrap*>(traps_[size_t(i)].get());
}

void TrapRow::activate() {
    adoptPieces();
    active_ = true;
}

void TrapRow::stop() {
    adoptPieces();
    active_ = false;
    for (auto& t : traps_)
        if (auto* f = dynamic_cast<FloorTrap*>(t.get())) f->stop();
}

// Neither the glider's position nor glidingRight is put back here.
void TrapRow::reset() {
    adoptPieces();
    active_ = false;
    for (auto& t : traps_)
        if (auto* f = dynamic_cast<FloorTrap*>(t.get())) f->unactivate();
}

void TrapRow::_physics_process(double delta) {
    adoptPieces();
    if (!active_ || traps_.empty()) return;
    if (type == 0) {
        // Checked every step, so a grate that has gone off by itself is switched on again while
        // the row is active.
        for (auto& t : traps_)
            if (auto* f = dynamic_cast<FloorTrap*>(t.get()); f && !f->active()) f->activate();
        return;
    }
    FloorTrap* g = glider_.get();
    if (!g) return;
    if (!g->active()) g->activate();
    if (glidingRight) {
        // With 5 pieces the right turn is at 5 * 64 - 3 = 317 and the left one at 67. A turning
        // step only rotates the saw by half a turn; travel resumes on the next. Only the end ahead
        // is tested, so a slight overshoot does not turn it twice.
        if (g->get_position().x >= count * kPieceSpacing - kRightEndInset) {
            g->set_rotation(g->get_rotation() + eng::PI);
            glidingRight = false;
        } else {
            g->set_position({g->get_position().x + kGlideSpeed * delta, g->get_position().y});
        }
    } else {
        if (g->get_position().x <= kLeftEnd) {
            g->set_rotation(g->get_rotation() + eng::PI);
            glidingRight = true;
        } else {
            g->set_position({g->get_position().x - kGlideSpeed * delta, g->get_position().y});
        }
    }
}

}  // namespace world
