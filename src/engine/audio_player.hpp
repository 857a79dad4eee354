#pragma once
// A node that plays one stream at a time on the engine's mixer: volume in
// dB, pitch, start offset, loop, bus, pause. `finished` is emitted on the
// main thread, at the step after the sound ran out by itself (or was cut
// off for another sound when every voice was busy); stop() emits nothing.
// Freeing the node stops its sound.
#include <string>

#include "engine/audio.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"

namespace eng {

class AudioPlayer : public Node {
public:
    explicit AudioPlayer(std::string name = "AudioPlayer");
    ~AudioPlayer() override;
    std::string get_class() const override { return "AudioPlayer"; }

    // A sound name or asset path (see engine/audio.hpp). Changing it stops the old one.
    void set_stream(const std::string& name, ClipKind kind = ClipKind::Auto);
    const std::string& get_stream() const { return stream_; }
    bool has_stream() const { return !stream_.empty(); }
    // Length of the stream in seconds (0 without one).
    double get_length();

    void set_volume_db(double db);
    double get_volume_db() const { return volume_db_; }
    void set_pitch_scale(double p);
    double get_pitch_scale() const { return pitch_scale_; }
    void set_bus(const std::string& bus);
    const std::string& get_bus() const { return bus_; }
    void set_loop(bool loop);
    bool get_loop() const { return loop_; }
    void set_stream_paused(bool paused);
    bool get_stream_paused() const { return paused_; }

    // Plays on ready.
    bool autoplay = false;

    // Starts (or restarts) the stream `from` seconds in.
    void play(double from = 0.0);
    void stop();
    bool is_playing() const;
    bool playing() const { return is_playing(); }
    void seek(double seconds);
    double get_playback_position() const;

    Signal<> finished;

    void _ready() override;

private:
    std::string stream_;
    ClipKind kind_ = ClipKind::Auto;
    double volume_db_ = 0.0;
    double pitch_scale_ = 1.0;
    std::string bus_ = "Master";
    bool loop_ = false;
    bool paused_ = false;
    VoiceId voice_;
};

}  // namespace eng
