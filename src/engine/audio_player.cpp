/*
 * Keeps the player's settings and at most one live voice on the shared Audio service. Setters
 * store their value for the next play() and also pass it to the voice when there is one. The voice
 * handle is emptied by stop() or by the finished callback.
 */
#include "engine/audio_player.hpp"

#include "engine/scene_tree.hpp"

namespace eng {

AudioPlayer::AudioPlayer(std::string name) : Node(std::move(name)) {}

AudioPlayer::~AudioPlayer() {
    if (voice_.valid()) Audio::get().stop(voice_);
}

void AudioPlayer::_ready() {
    if (SceneTree* t = get_tree()) Audio::get().attach(*t);
    if (autoplay && has_stream()) play();
}

void AudioPlayer::set_stream(const std::string& name, ClipKind kind) {
    // Setting the same name and kind again leaves a playing sound undisturbed.
    if (name == stream_ && kind == kind_) return;
    stop();
    stream_ = name;
    kind_ = kind;
}

double AudioPlayer::get_length() {
    auto c = Audio::get().clip(stream_, kind_);
    return c ? c->length() : 0.0;
}

void AudioPlayer::set_volume_db(double db) {
    volume_db_ = db;
    if (voice_.valid()) Audio::get().mixer().set_volume_db(voice_, db);
}

void AudioPlayer::set_pitch_scale(double p) {
    pitch_scale_ = p;
    if (voice_.valid()) Audio::get().mixer().set_pitch(voice_, p);
}

void AudioPlayer::set_bus(const std::string& bus) {
    bus_ = bus;
    if (voice_.valid()) Audio::get().mixer().set_bus(voice_, Audio::get().bus(bus));
}

void AudioPlayer::set_loop(bool loop) {
    loop_ = loop;
    if (voice_.valid()) Audio::get().mixer().set_loop(voice_, loop);
}

void AudioPlayer::set_stream_paused(bool paused) {
    paused_ = paused;
    if (voice_.valid()) Audio::get().mixer().set_paused(voice_, paused);
}

void AudioPlayer::play(double from) {
    Audio& a = Audio::get();
    if (SceneTree* t = get_tree()) a.attach(*t);
    // Restarting goes through stop(), which drops the old callback, so the interrupted sound emits
    // no `finished`.
    stop();
    auto c = a.clip_to_play(stream_, kind_);
    if (!c) return;
    VoiceParams p;
    p.volume_db = volume_db_;
    p.pitch = pitch_scale_;
    p.from = from;
    p.loop = loop_;
    p.paused = paused_;
    p.bus = a.bus(bus_);
    voice_ = a.play(c, p);
    if (!voice_.valid()) return;
    // The node may be freed before the callback runs, so it captures a NodeRef instead of `this`.
    // Comparing ids ignores a callback from a voice that has since been replaced.
    NodeRef<AudioPlayer> self(this);
    VoiceId id = voice_;
    a.on_finished(id, [self, id]() {
        AudioPlayer* me = self.get();
        if (!me || !(me->voice_ == id)) return;
        // Cleared before emitting, so a handler that calls play() keeps its new voice.
        me->voice_ = {};
        me->finished.emit();
    });
}

void AudioPlayer::stop() {
    if (!voice_.valid()) return;
    Audio& a = Audio::get();
    a.on_finished(voice_, nullptr);
    a.stop(voice_);
    voice_ = {};
}

bool AudioPlayer::is_playing() const { return voice_.valid() && Audio::get().is_playing(voice_); }

void AudioPlayer::seek(double seconds) {
    if (voice_.valid()) Audio::get().mixer().seek(voice_, seconds);
}

double AudioPlayer::get_playback_position() const {
    return voice_.valid() ? Audio::get().mixer().position(voice_) : 0.0;
}

}  // namespace eng
