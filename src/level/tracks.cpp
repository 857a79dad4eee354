/*
 * Builds the level's audio players and drives them through plain node pointers, each call casting
 * the node first, so null or a node of another kind passes without effect.
 */
#include "level/tracks.hpp"

#include "engine/audio_player.hpp"

namespace lvl::track {

std::unique_ptr<eng::Node> make(const std::string& name, const std::string& stream, double db) {
    auto t = std::make_unique<eng::AudioPlayer>(name);
    // An empty name leaves the player without a stream; setStream can give it one later.
    if (!stream.empty()) t->set_stream(stream);
    t->set_volume_db(db);
    return t;
}

bool isPlaying(eng::Node* track) {
    auto* t = dynamic_cast<eng::AudioPlayer*>(track);
    return t && t->is_playing();
}
void play(eng::Node* track, double from) {
    if (auto* t = dynamic_cast<eng::AudioPlayer*>(track)) t->play(from);
}
void stop(eng::Node* track) {
    if (auto* t = dynamic_cast<eng::AudioPlayer*>(track)) t->stop();
}
// 0.0 also stands for a missing track, so it does not prove that one exists.
double volumeDb(eng::Node* track) {
    auto* t = dynamic_cast<eng::AudioPlayer*>(track);
    return t ? t->get_volume_db() : 0.0;
}
void setVolumeDb(eng::Node* track, double db) {
    if (auto* t = dynamic_cast<eng::AudioPlayer*>(track)) t->set_volume_db(db);
}
void setStream(eng::Node* track, const std::string& stream) {
    if (auto* t = dynamic_cast<eng::AudioPlayer*>(track)) t->set_stream(stream);
}

}  // namespace lvl::track
