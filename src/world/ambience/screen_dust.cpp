/*
 * Keeps a pool of mote sprites and moves their indices between a free list and an alive list.
 * recalc builds the pool from the settings, birth takes the front of the free list, and the
 * physics step ages, tints and moves the living until they return to the back. Camera updates
 * shift the living and supply the position that birth and ageing compare. _ready must run before
 * any birth, because it sets the screen size and fills the free list.
 */
#include "world/ambience/screen_dust.hpp"

#include <algorithm>
#include <cmath>

#include "engine/view_scaler.hpp"
#include "world/ambience/ambience_common.hpp"

namespace world {

namespace {
ScreenDust::Mote moteOf(DustMote* s) {
    ScreenDust::Mote m;
    m.sprite = s;
    return m;
}
}  // namespace

void DustMote::draw(eng::DrawList& list) {
    if (amb::hasArt(texture)) {
        eng::Sprite::draw(list);
        return;
    }
    // Near motes (low frames) are large and soft, far ones small and crisp.
    const double r = 14.0 - frame * 0.3;
    list.circle({0, 0}, r, {1, 1, 1, 0.22f}, 12);
    list.circle({0, 0}, r * 0.5, {1, 1, 1, 0.3f}, 8);
}

ScreenDust::ScreenDust() : eng::Node2D("dust") {
    for (int i = 0; i < ORIGINALS; ++i) {
        auto* s = make_child<DustMote>();
        // Spreads the originals over the depths: frames 2, 6, 11, 15, 20, 24, 29 and 33, within
        // the sheet's 36.
        s->frame = (i * 36) / ORIGINALS + 2;
        s->visible = false;
        motes_.push_back(moteOf(s));
        originals_.push_back(i);
    }
    copies_.resize(ORIGINALS);
}

void ScreenDust::_ready() {
    screenSize = eng::view_scaler().view_size_f();
    recalc();
}

std::optional<game::DustSettings> ScreenDust::biomeDust(int biome) {
    game::DustSettings s;
    switch (biome) {
        case 1:
            s.oddsMult = 0.05;
            s.ParticleMult = 3.0;
            s.redBase = s.greenBase = s.blueBase = 255;
            s.redAdd = s.greenAdd = s.blueAdd = -27;
            s.texture = "Assets/Effects/bokehsheet3.png";
            return s;
        case 2:
            s.oddsMult = 0.01;
            s.ParticleMult = 10.0;
            s.redBase = 255, s.greenBase = 55, s.blueBase = 0;
            s.redAdd = 27, s.greenAdd = 33, s.blueAdd = 0;
            s.texture = "Assets/Effects/bokehsheet4.png";
            return s;
        case 3:
            s.oddsMult = 0.01;
            s.ParticleMult = 10.0;
            s.redBase = s.greenBase = s.blueBase = 255;
            s.redAdd = s.greenAdd = s.blueAdd = -27;
            s.texture = "Assets/Effects/bokehsheet3.png";
            return s;
        default: return std::nullopt;
    }
}

void ScreenDust::loadBiome(int biome) {
    if (auto s = biomeDust(biome)) {
        settings = *s;
        recalc();
    }
}

void ScreenDust::recalc() {
    // Copies are made of the scene's own motes only, so calling it again
    // retunes the set instead of multiplying it.
    free_.clear();
    const int want = std::max(0, int(settings.ParticleMult));
    auto isAlive = [&](int i) { return std::find(alive_.begin(), alive_.end(), i) != alive_.end(); };
    for (size_t o = 0; o < originals_.size(); ++o) {
        const int orig = originals_[o];
        std::vector<int>& mine = copies_[o];
        // Copies are added but not removed: going from a ParticleMult of 10 to 3 keeps ten per
        // original and marks the last seven as out of the set.
        while (int(mine.size()) < want) {
            auto* s = make_child<DustMote>();
            s->frame = motes_[size_t(orig)].sprite->frame;
            s->visible = false;
            mine.push_back(int(motes_.size()));
            motes_.push_back(moteOf(s));
        }
        std::vector<int> set{orig};
        for (size_t c = 0; c < mine.size(); ++c) {
            Mote& m = motes_[size_t(mine[c])];
            // An alive mote that falls out of the set lives on to its end; the physics step then
            // sees inSet false and keeps it off the free list.
            m.inSet = int(c) < want;
            if (m.inSet) set.push_back(mine[c]);
            else if (!isAlive(mine[c])) m.sprite->visible = false;
        }
        for (int i : set) {
            motes_[size_t(i)].sprite->texture = settings.texture;
            // A mote still alive stays on the alive list only.
            if (!isAlive(i)) free_.push_back(i);
        }
    }
    for (auto& m : motes_) m.sprite->texture = settings.texture;
}

// The first call only records the camera. Later ones shift a mote against the movement by 1 -
// frame / 36: frame 2 takes 94 % of it, frame 33 about 8 %.
void ScreenDust::updateCameraPos(eng::Vec2 pos) {
    if (lastCam_ && pos == *lastCam_) return;
    if (lastCam_) {
        const eng::Vec2 moved = pos - *lastCam_;
        for (int i : alive_) {
            DustMote* s = motes_[size_t(i)].sprite;
            s->set_position(s->get_position() - moved * (1.0 - s->frame / DEPTH_FRAMES));
        }
    }
    lastCam_ = pos;
}

void ScreenDust::birth() {
    const int n = std::max<int>(1, int(alive_.size()));
    if (free_.empty()) return;
    eng::Rng& rng = amb::cosmetic();
    // A range of 1 makes the birth certain. With oddsMult 0.05 it stays 1 up to 39 alive and
    // becomes 2, an even chance, at 40.
    const int64_t range = std::max<int64_t>(int64_t(n * settings.oddsMult), 1);
    if (rng.randi_below(range) != 0) return;
    const int i = free_.front();
    free_.erase(free_.begin());
    Mote& m = motes_[size_t(i)];
    m.sprite->visible = true;
    m.sprite->set_position({double(rng.randi_below(int64_t(screenSize.x))), double(rng.randi_below(int64_t(screenSize.y)))});
    m.sprite->set_rotation(rng.randf_range(-eng::PI, eng::PI));
    m.total = m.left = double(rng.randi_range(LIFE_MIN, LIFE_MAX));
    const double vx = double(rng.randi_range(-SPEED, SPEED - 1));
    const double vy = double(rng.randi_range(-SPEED, SPEED - 1));
    m.velocity = {vx, vy};
    m.birthCamera = lastCam_.value_or(eng::Vec2{});
    alive_.push_back(i);
}

void ScreenDust::_physics_process(double delta) {
    if (pause) return;
    // Every other call only stores its delta and the next one adds it, so at 60 steps a second the
    // motes move 30 times a second by 1/30 s.
    skipNext_ = !skipNext_;
    if (skipNext_) {
        carried_ = delta;
        return;
    }
    const double t = delta + carried_;
    carried_ = 0.0;
    // Birth comes before the loop, so a reused sprite gets its new tint and scale in the same step
    // instead of showing those of its last life.
    birth();
    const eng::Vec2 cam = lastCam_.value_or(eng::Vec2{});
    std::vector<int> dead;
    for (int i : alive_) {
        Mote& m = motes_[size_t(i)];
        m.left -= t;
        // Once the camera is over 50 px away sideways from where the mote was born, it ages three
        // times as fast.
        if (std::fabs(m.birthCamera.x - cam.x) > FAST_AGEING_X) m.left -= 2 * t;
        if (m.left <= 0.0) {
            m.sprite->visible = false;
            if (m.inSet) free_.push_back(i);
            dead.push_back(i);
            continue;
        }
        // Falls from 1 to 0, so a colour starts at base + add and ends at base: biome 2's green
        // goes from 88 to 55.
        const double f = m.left / m.total;
        const game::DustSettings& s = settings;
        // A triangle over the life, 0 at both ends and 0.75 halfway. With total 8 and left 2 it is
        // 3 * 2 / 8 / 2 = 0.375.
        const double opacity = 3.0 * (m.total / 2 - std::fabs(m.left - m.total / 2)) / m.total / 2;
        m.sprite->modulate = {float((s.redBase + s.redAdd * f) / 255.0), float((s.greenBase + s.greenAdd * f) / 255.0),
                              float((s.blueBase + s.blueAdd * f) / 255.0), float(opacity)};
        const double sc = 0.9 + 0.2 * f;
        m.sprite->set_scale({sc, sc});
        m.sprite->set_position(m.sprite->get_position() + m.velocity * t);
    }
    // Removed after the loop, since erasing inside it would invalidate the iteration over alive_.
    for (int i : dead) alive_.erase(std::find(alive_.begin(), alive_.end(), i));
}

}  // namespace world
