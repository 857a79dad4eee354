#pragma once
// Animated sprites: named animations of frames, each frame a texture name
// and a source region (size 0: the whole texture). The sprite steps through
// the frames of its animation at `speed` frames a second (times
// speed_scale), forward or backwards, looping or stopping on the last frame.
//
// Signals: frame_changed whenever the shown frame (or animation) changes;
// animation_finished when the last frame (the first, backwards) has had its
// time: every pass for a looping animation, once for one that does not loop
// (which then stops on that frame).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node2d.hpp"
#include "engine/signal.hpp"

namespace eng {

struct SpriteFrames {
    struct Frame {
        std::string texture;
        Rect2 region;  // source rectangle in pixels; size 0 = whole texture
    };
    struct Anim {
        std::vector<Frame> frames;
        double speed = 5.0;  // frames a second
        bool loop = true;
    };
    std::map<std::string, Anim> animations;

    Anim& add_animation(const std::string& name, double speed = 5.0, bool loop = true);
    bool has_animation(const std::string& name) const { return animations.count(name) > 0; }
    void add_frame(const std::string& anim, const std::string& texture, Rect2 region = {});
    // Adds `count` frames cut from a sheet, left to right then top to bottom,
    // each `frame_size` big, `columns` to a row, starting at cell `first`.
    void add_strip(const std::string& anim, const std::string& texture, int count, Vec2 frame_size,
                   int columns, int first = 0);
    int get_frame_count(const std::string& anim) const;
    const Frame* get_frame(const std::string& anim, int index) const;
};

class AnimatedSprite : public Node2D {
public:
    explicit AnimatedSprite(std::string name = "AnimatedSprite") : Node2D(std::move(name)) { set_playing(false); }
    std::string get_class() const override { return "AnimatedSprite"; }

    std::shared_ptr<SpriteFrames> frames;
    double speed_scale = 1.0;
    bool centered = true;
    Vec2 offset;
    bool flip_h = false, flip_v = false;

    // Plays `anim` (empty: the current one). A new animation starts at its
    // first frame (its last, backwards); the same one playing the same way
    // carries on; a finished one starts over.
    void play(const std::string& anim = {}, bool backwards = false);
    void stop() {
        wake();
        set_playing(false);
    }
    bool is_playing() const {
        catch_up_nap();
        return playing_;
    }
    bool is_backwards() const { return backwards_; }

    // Changes the animation without starting it; the frame goes to 0.
    void set_animation(const std::string& anim);
    const std::string& get_animation() const { return animation_; }
    // Shows frame i (clamped), restarting its time.
    void set_frame(int i);
    int get_frame() const {
        catch_up_nap();
        return frame_;
    }
    int get_frame_count() const;

    // Its owner may let a looping animation doze while what it reports
    // would change nothing (unseen, its listeners idle), and keep frames
    // and speed_scale as they are meanwhile: it leaves the walk, and plays
    // the frames it missed, reports and all, when anything reads it
    // (catch_up) or changes it (which wakes it).
    void doze();
    void wake() { wake_from_nap(); }
    void catch_up() const { catch_up_nap(); }
    bool is_dozing() const { return is_napping(); }

    Signal<> frame_changed;
    Signal<> animation_finished;

    // Size of the shown frame: its region, or the whole texture's size (from
    // the texture cache, a stand-in's size when the file is absent).
    Vec2 get_frame_size() const;
    void _process(double delta) final;
    void draw(DrawList& list) override;
    bool draw_extent(Rect2& r, bool& global) const override;
    // Plays on by `delta` seconds as a step would.
    void advance(double delta);

    // Replaces the texture cache as the answer to how big a whole texture
    // is (tests, tools); empty: the texture cache.
    static std::function<Vec2(const std::string&)>& texture_size_lookup();

protected:
    void missed_step(double delta) override { step_frames(delta); }

private:
    void step_frames(double delta);
    // Not playing, a step has nothing to do.
    void set_playing(bool on) {
        playing_ = on;
        rest_passes(false, !on);
    }
    std::string animation_ = "default";
    int frame_ = 0;
    double frame_time_ = 0.0;
    bool playing_ = false;
    bool backwards_ = false;
    bool finished_ = false;
};

}  // namespace eng
