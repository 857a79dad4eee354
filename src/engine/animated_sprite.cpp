/*
 * Stores named frame lists and plays them on a sprite. play and the setters choose the animation
 * and frame, step_frames moves the frame on with time, and draw shows the current one. Changes of
 * frame and ends of runs are told through signals, whose handlers may change or delete the sprite,
 * so state is settled before each emit and checked after it where stepping goes on. The methods
 * that change playback wake the sprite first, while those that read the frame for size or drawing
 * catch up its nap.
 */
#include "engine/animated_sprite.hpp"

#include <algorithm>
#include <typeinfo>

#include "engine/log.hpp"
#include "engine/texture_cache.hpp"

namespace eng {

SpriteFrames::Anim& SpriteFrames::add_animation(const std::string& name, double speed, bool loop) {
    // An existing animation keeps its frames; only its speed and loop are overwritten.
    Anim& a = animations[name];
    a.speed = speed;
    a.loop = loop;
    return a;
}

void SpriteFrames::add_frame(const std::string& anim, const std::string& texture, Rect2 region) {
    animations[anim].frames.push_back({texture, region});
}

void SpriteFrames::add_strip(const std::string& anim, const std::string& texture, int count, Vec2 frame_size,
                             int columns, int first) {
    // Keeps the division and remainder below from dividing by zero.
    if (columns < 1) columns = 1;
    Anim& a = animations[anim];
    for (int i = 0; i < count; ++i) {
        int cell = first + i;
        // Cells run row by row: cell 5 in 4 columns is column 1, row 1.
        Vec2 at{double(cell % columns) * frame_size.x, double(cell / columns) * frame_size.y};
        a.frames.push_back({texture, Rect2(at, frame_size)});
    }
}

int SpriteFrames::get_frame_count(const std::string& anim) const {
    auto it = animations.find(anim);
    return it == animations.end() ? 0 : int(it->second.frames.size());
}

const SpriteFrames::Frame* SpriteFrames::get_frame(const std::string& anim, int index) const {
    auto it = animations.find(anim);
    if (it == animations.end() || index < 0 || index >= int(it->second.frames.size())) return nullptr;
    // Points into the stored list, so it should not be held while frames are added.
    return &it->second.frames[size_t(index)];
}

std::function<Vec2(const std::string&)>& AnimatedSprite::texture_size_lookup() {
    static std::function<Vec2(const std::string&)> f;
    return f;
}

int AnimatedSprite::get_frame_count() const { return frames ? frames->get_frame_count(animation_) : 0; }

void AnimatedSprite::doze() {
    if (!playing_ || !frames) return;
    auto it = frames->animations.find(animation_);
    // Only a looping run may nap; a one-shot has an end to reach and report.
    if (it != frames->animations.end() && it->second.loop) nap_process();
}

void AnimatedSprite::set_animation(const std::string& anim) {
    wake();
    // Naming the current animation again does not restart it.
    if (anim == animation_) return;
    animation_ = anim;
    frame_ = 0;
    frame_time_ = 0.0;
    finished_ = false;
    frame_changed.emit();
}

void AnimatedSprite::set_frame(int i) {
    wake();
    int count = get_frame_count();
    if (count <= 0) i = 0;
    else i = std::clamp(i, 0, count - 1);
    // Even when the frame stays the same, its time starts afresh and a finished run no longer
    // counts as finished.
    frame_time_ = 0.0;
    finished_ = false;
    if (i == frame_) return;
    frame_ = i;
    frame_changed.emit();
}

void AnimatedSprite::play(const std::string& anim_in, bool backwards) {
    wake();
    const std::string anim = anim_in.empty() ? animation_ : anim_in;
    if (frames && !frames->has_animation(anim)) {
        // Only logged: the missing name is still taken on, with a count of 0, and step_frames then
        // does nothing for it.
        log_once("anim:" + anim, "--- SPRITE ANIMATION NOT FOUND: " + anim + " (" + name() + ") ---");
    }
    // Lets callers ask for the same run every step without restarting it.
    if (anim == animation_ && playing_ && backwards == backwards_ && !finished_) return;
    const bool changed = anim != animation_;
    backwards_ = backwards;
    const int count = frames ? frames->get_frame_count(anim) : 0;
    const int first = backwards ? std::max(0, count - 1) : 0;
    if (changed) {
        animation_ = anim;
        frame_ = first;
        frame_time_ = 0.0;
        finished_ = false;
        frame_changed.emit();
    } else if (finished_ || !playing_) {
        // Starting a run that had ended (or never began) from its first frame.
        const int last = backwards ? 0 : std::max(0, count - 1);
        // A run stopped midway resumes from its frame and time. One standing on its last frame
        // starts over, or it would end at once. Reversing a run that is still playing reaches
        // neither branch, so it turns round from the frame it is on.
        if (finished_ || frame_ == last) {
            frame_time_ = 0.0;
            finished_ = false;
            if (frame_ != first) {
                frame_ = first;
                frame_changed.emit();
            }
        }
    }
    set_playing(true);
}

Vec2 AnimatedSprite::get_frame_size() const {
    catch_up_nap();
    const SpriteFrames::Frame* f = frames ? frames->get_frame(animation_, frame_) : nullptr;
    if (!f) return {};
    // A region's size wins, then the lookup hook if one is set, then the texture cache.
    if (f->region.size.x > 0.0 && f->region.size.y > 0.0) return f->region.size;
    if (auto& look = texture_size_lookup()) return look(f->texture);
    return textures().size(f->texture).to_vec2();
}

void AnimatedSprite::_process(double delta) { step_frames(delta); }

void AnimatedSprite::advance(double delta) {
    wake();
    step_frames(delta);
}

void AnimatedSprite::step_frames(double delta) {
    if (!playing_ || !frames) return;
    auto it = frames->animations.find(animation_);
    if (it == frames->animations.end()) return;
    const SpriteFrames::Anim& a = it->second;
    const int count = int(a.frames.size());
    const double fps = a.speed * speed_scale;
    // Written as a negation so that a NaN speed stops here too. A negative speed_scale does not
    // play backwards; it holds the frame.
    if (count == 0 || !(fps > 0.0)) return;
    const double frame_len = 1.0 / fps;
    // A handler may free this sprite or switch its animation; the loop checks both after emitting
    // and leaves before touching stale state.
    NodeRef<AnimatedSprite> self(this);
    const std::string anim = animation_;
    frame_time_ += delta;
    // Several frames may pass in one long step; each change is reported.
    int guard = 0;
    // At 10 frames a second a step of 0.25 passes two frames and keeps 0.05 for the next. The
    // small tolerance stops rounding from delaying a frame by a step, and the guard bounds the
    // work of one call.
    while (playing_ && frame_time_ >= frame_len - 1e-9 && guard++ < 1000) {
        frame_time_ -= frame_len;
        const bool at_last = backwards_ ? frame_ <= 0 : frame_ >= count - 1;
        if (at_last) {
            if (a.loop) {
                frame_ = backwards_ ? count - 1 : 0;
                // Emitted at each wrap of a loop, not only at the end of a one-shot; frame_
                // already holds the new first frame.
                animation_finished.emit();
                if (!self || animation_ != anim) return;
                if (count > 1) frame_changed.emit();
            } else {
                // The run is fully stopped before the signal, so a handler can call play at once;
                // returning keeps this step from advancing that new run.
                finished_ = true;
                set_playing(false);
                frame_time_ = 0.0;
                animation_finished.emit();
                return;
            }
        } else {
            frame_ += backwards_ ? -1 : 1;
            frame_changed.emit();
        }
        if (!self || animation_ != anim) return;
    }
}

bool AnimatedSprite::draw_extent(Rect2& r, bool& /*global*/) const {
    // The exact type is compared, so subclasses get false even if they draw the same way.
    if (typeid(*this) != typeid(AnimatedSprite)) return false;  // a kind drawing its own way says its own extent
    Vec2 size = get_frame_size();
    Vec2 at = offset;
    if (centered) at -= size * 0.5;
    r = {at, size};
    return true;
}

void AnimatedSprite::draw(DrawList& list) {
    catch_up_nap();
    const SpriteFrames::Frame* f = frames ? frames->get_frame(animation_, frame_) : nullptr;
    if (!f || f->texture.empty()) return;
    Vec2 size = get_frame_size();
    if (size.x <= 0.0 || size.y <= 0.0) return;
    Vec2 at = offset;
    if (centered) at -= size * 0.5;
    list.texture(f->texture, Rect2(at, size), self_modulate, f->region, flip_h, flip_v);
}

}  // namespace eng
