// Audio: the mixer (volume, pitch, offsets, loops, stealing, buses), the
// stand-in sounds, WAV loading, and silent headless play through the service
// and the player node.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/audio_player.hpp"
#include "engine/log.hpp"
#include "engine/mixer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/synth.hpp"
#include "sound_files.hpp"

using namespace eng;

namespace {

// Mixers under test run at this rate, so a 480-frame buffer is 10 ms, and a clip at the same rate
// and pitch 1 moves one sample per output frame.
constexpr int kRate = 48000;

// Every sample holds the same value, so an output sample reads as value times gain wherever the
// voice stands. The frame count is cut to a whole number before it is multiplied by the channels,
// which keeps interleaved frames complete: 0.1 s at 48000 gives 4800 frames.
std::shared_ptr<AudioClip> const_clip(double seconds, float value = 1.0f, int rate = kRate, int channels = 1) {
    auto c = std::make_shared<AudioClip>();
    c->rate = rate;
    c->channels = channels;
    c->samples.assign(size_t(seconds * rate) * size_t(channels), value);
    return c;
}

// Mixes in 10 ms buffers until the voice ends; answers the frames it lasted (to a buffer).
int frames_until_end(Mixer& m, VoiceId id, int limit_frames) {
    int frames = 0;
    std::vector<float> buf(480 * 2);
    // The limit keeps a voice that never ends from hanging the test. The last buffer is counted
    // whole even if the voice ended early in it, which is why callers allow an error of 480
    // frames.
    while (m.is_playing(id) && frames < limit_frames) {
        m.mix(buf.data(), 480);
        frames += 480;
    }
    return frames;
}

// Takes magnitudes, so a negative swing counts as much as a positive one; an empty vector gives 0.
float peak(const std::vector<float>& v) {
    float p = 0;
    for (float s : v) p = std::max(p, std::fabs(s));
    return p;
}

}  // namespace

// ---------------------------------------------------------------- mixer

TEST(MixerTest, VolumeInDecibels) {
    struct Case {
        double db;
        double amplitude;
    };
    // The amplitude is 10^(db/20): -20 dB gives 0.1, and -6.0206 dB gives 0.5 where a plain -6
    // gives 0.501.
    const Case cases[] = {{0.0, 1.0}, {-6.0206, 0.5}, {-6.0, 0.501}, {-20.0, 0.1}, {-12.0412, 0.25}};
    for (const Case& c : cases) {
        Mixer m(kRate, 8);
        VoiceParams p;
        p.volume_db = c.db;
        p.loop = true;
        // At 0 dB the 0.8 stays below full scale, so the clamp on the output cannot hide a wrong
        // gain.
        m.play(const_clip(0.1, 0.8f), p);
        std::vector<float> out(480 * 2);
        m.mix(out.data(), 480);
        // Output is interleaved left and right, so 100 and 101 are the two sides of frame 50.
        EXPECT_NEAR(out[100], 0.8 * c.amplitude, 0.002) << c.db;
        EXPECT_NEAR(out[101], 0.8 * c.amplitude, 0.002) << c.db;  // mono goes to both sides
    }
}

TEST(MixerTest, PitchChangesLength) {
    struct Case {
        double pitch;
        int clip_rate;
        double expect_seconds;
    };
    // The length in seconds is the clip's own length over the pitch, whatever its rate. In the
    // last case 2205 frames at 22050 last 0.1 s, and pitch 2 halves that to 0.05 s, or 2400 output
    // frames.
    const Case cases[] = {
        {1.0, kRate, 0.1}, {0.5, kRate, 0.2}, {0.4, kRate, 0.25}, {1.2, kRate, 0.1 / 1.2},
        {1.0, 24000, 0.1},  // a clip at half the rate still lasts its own length
        {2.0, 22050, 0.05},
    };
    for (const Case& c : cases) {
        Mixer m(kRate, 8);
        VoiceParams p;
        p.pitch = c.pitch;
        VoiceId id = m.play(const_clip(0.1, 0.5f, c.clip_rate), p);
        ASSERT_TRUE(id.valid());
        int frames = frames_until_end(m, id, kRate * 2);
        EXPECT_NEAR(frames, c.expect_seconds * kRate, 480) << c.pitch << " @" << c.clip_rate;
        // A voice that runs out by itself leaves exactly one event, with `stolen` unset; the flag
        // tells it from one pushed out by a newer voice.
        auto ev = m.take_finished();
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].id, id);
        EXPECT_FALSE(ev[0].stolen);
    }
}

TEST(MixerTest, PitchResamplesBetweenSamples) {
    // A ramp played at half speed gives the midpoints between its samples.
    auto c = std::make_shared<AudioClip>();
    c->rate = kRate;
    c->channels = 1;
    // Sample k holds k/100. At pitch 0.5 output frame i reads place i/2, so frame 3 reads place
    // 1.5, between 0.01 and 0.02, and must give 0.015. Picking the nearest sample would fail here.
    for (int i = 0; i < 100; ++i) c->samples.push_back(float(i) / 100.0f);
    Mixer m(kRate, 4);
    VoiceParams p;
    p.pitch = 0.5;
    m.play(c, p);
    std::vector<float> out(8 * 2);
    m.mix(out.data(), 8);
    const float expect[] = {0.0f, 0.005f, 0.01f, 0.015f, 0.02f, 0.025f, 0.03f, 0.035f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[size_t(2 * i)], expect[i], 1e-6) << i;
}

TEST(MixerTest, StereoClipKeepsItsSides) {
    auto c = std::make_shared<AudioClip>();
    c->rate = kRate;
    c->channels = 2;
    // The sides differ in both size and sign, so swapping or averaging them would show.
    for (int i = 0; i < 1000; ++i) {
        c->samples.push_back(0.25f);
        c->samples.push_back(-0.5f);
    }
    Mixer m(kRate, 4);
    m.play(c);
    std::vector<float> out(64 * 2);
    m.mix(out.data(), 64);
    // Indices 20 and 21 are the left and right of frame 10.
    EXPECT_NEAR(out[20], 0.25f, 1e-6);
    EXPECT_NEAR(out[21], -0.5f, 1e-6);
}

TEST(MixerTest, LoopOffsetSeekAndStop) {
    Mixer m(kRate, 8);
    VoiceParams loop;
    loop.loop = true;
    VoiceId looping = m.play(const_clip(0.1), loop);
    std::vector<float> buf(480 * 2);
    for (int i = 0; i < 100; ++i) m.mix(buf.data(), 480);  // 1 s, ten times the clip
    EXPECT_TRUE(m.is_playing(looping));
    // The 48000 mixed frames are ten full passes of 4800, so the place is back at the start; the
    // tolerance is a little over one buffer.
    EXPECT_NEAR(m.position(looping), 0.0, 0.011);
    m.stop(looping);
    EXPECT_FALSE(m.is_playing(looping));
    EXPECT_TRUE(m.take_finished().empty());  // stop() is not an ending

    VoiceParams off;
    // The offset is in seconds of the clip: starting at 0.06 of 0.1 leaves 0.04 s, or 1920 frames.
    off.from = 0.06;
    VoiceId id = m.play(const_clip(0.1), off);
    EXPECT_NEAR(m.position(id), 0.06, 1e-9);
    EXPECT_NEAR(frames_until_end(m, id, kRate), 0.04 * kRate, 480);

    // An offset past the end ends at the next mix; a looping one wraps.
    off.from = 5.0;
    // The voice is ended by the mix and not by `play`, so a single frame has to be mixed before it
    // reads as over.
    id = m.play(const_clip(0.1), off);
    m.mix(buf.data(), 1);
    EXPECT_FALSE(m.is_playing(id));
    off.loop = true;
    // Two whole passes of 0.1 s come off 0.25, which leaves 0.05.
    off.from = 0.25;
    id = m.play(const_clip(0.1), off);
    EXPECT_NEAR(m.position(id), 0.05, 1e-9);

    m.seek(id, 0.02);
    EXPECT_NEAR(m.position(id), 0.02, 1e-9);
    // With the loop taken off, the voice plays out its present pass and ends: from 0.02 that is
    // 0.08 s, or 3840 frames.
    m.set_loop(id, false);
    EXPECT_NEAR(frames_until_end(m, id, kRate), 0.08 * kRate, 480);

    // A paused voice holds its place and still counts as playing.
    VoiceId p = m.play(const_clip(0.1));
    m.set_paused(p, true);
    for (int i = 0; i < 50; ++i) m.mix(buf.data(), 480);
    EXPECT_TRUE(m.is_playing(p));
    EXPECT_DOUBLE_EQ(m.position(p), 0.0);
    // The earlier voices have all ended or been stopped by now, so silence here means that the
    // paused voice adds nothing.
    EXPECT_FLOAT_EQ(peak(buf), 0.0f);

    // Stale ids answer nothing and change nothing.
    m.stop(p);
    VoiceId q = m.play(const_clip(0.1));
    EXPECT_FALSE(m.is_playing(p));
    // Had the old id reached the new voice, -80 dB would bring the sample below to about 0.0001
    // instead of 1.
    m.set_volume_db(p, -80);
    m.mix(buf.data(), 480);
    EXPECT_NEAR(buf[10], 1.0f, 1e-6);
    EXPECT_TRUE(m.is_playing(q));
}

TEST(MixerTest, OldestVoiceIsStolenWhenFull) {
    Mixer m(kRate, 4);
    VoiceParams loop;
    loop.loop = true;
    std::vector<VoiceId> ids;
    // Looping voices never run out, so all four places stay taken and the next `play` has to push
    // one out.
    for (int i = 0; i < 4; ++i) ids.push_back(m.play(const_clip(0.1, 0.1f), loop));
    EXPECT_EQ(m.active_voices(), 4);
    VoiceId fifth = m.play(const_clip(0.1, 0.1f), loop);
    EXPECT_TRUE(fifth.valid());
    EXPECT_FALSE(m.is_playing(ids[0]));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(m.is_playing(ids[size_t(i)]));
    EXPECT_TRUE(m.is_playing(fifth));
    // Losing a voice to stealing is reported as an event, unlike `stop`, so that its owner can
    // learn of it.
    auto ev = m.take_finished();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].id, ids[0]);
    EXPECT_TRUE(ev[0].stolen);
    // Then the next oldest.
    m.play(const_clip(0.1, 0.1f), loop);
    EXPECT_FALSE(m.is_playing(ids[1]));
    EXPECT_TRUE(m.is_playing(ids[2]));
}

TEST(MixerTest, MasterMuteVolumeAndNamedBuses) {
    Mixer m(kRate, 8);
    int music = m.add_bus("Music");
    // Adding a name that exists returns the index it already has, so callers may ask for a bus
    // again without making a second one.
    EXPECT_EQ(m.add_bus("Music"), music);
    EXPECT_EQ(m.bus_index("Master"), 0);
    EXPECT_EQ(m.bus_index("nope"), -1);
    VoiceParams p;
    p.loop = true;
    p.bus = music;
    m.play(const_clip(0.1, 0.8f), p);
    std::vector<float> out(480 * 2);
    m.mix(out.data(), 480);
    EXPECT_NEAR(out[300], 0.8f, 1e-5);

    m.set_bus_mute(0, true);
    m.mix(out.data(), 480);  // ramps down over this buffer
    // A change of gain is spread over the next buffer, so only the second one shows the settled
    // level. The later checks mix twice for the same reason.
    m.mix(out.data(), 480);
    EXPECT_FLOAT_EQ(peak(out), 0.0f);
    m.set_bus_mute(0, false);
    m.set_bus_volume_db(0, -6.0206);
    m.set_bus_volume_db(music, -6.0206);
    m.mix(out.data(), 480);
    m.mix(out.data(), 480);
    // The gains multiply along the route: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_NEAR(out[300], 0.2f, 1e-3);  // a quarter: the bus and Master
    // Master is no longer muted here, so the silence has to come from the voice's own bus.
    m.set_bus_mute(music, true);
    m.mix(out.data(), 480);
    m.mix(out.data(), 480);
    EXPECT_FLOAT_EQ(peak(out), 0.0f);
}

TEST(MixerTest, BusFadeRunsInMixedTime) {
    Mixer m(kRate, 4);
    m.fade_bus(0, -80.0, 1.0);
    EXPECT_TRUE(m.is_bus_fading(0));
    // With a null buffer time still passes but nothing is written. Fifty buffers are 24000 frames,
    // half of the fade, and as the fade is linear in decibels the level is halfway from 0 to -80.
    for (int i = 0; i < 50; ++i) m.mix(nullptr, 480);  // half a second, silently
    EXPECT_NEAR(m.get_bus_volume_db(0), -40.0, 0.01);
    // In all 1.1 s has now passed, more than the fade's length. The level must rest on the target
    // itself, hence the exact comparison.
    for (int i = 0; i < 60; ++i) m.mix(nullptr, 480);
    EXPECT_DOUBLE_EQ(m.get_bus_volume_db(0), -80.0);
    EXPECT_FALSE(m.is_bus_fading(0));
    // Setting the volume cancels a fade; a fade of no time is immediate.
    m.fade_bus(0, 0.0, 2.0);
    m.set_bus_volume_db(0, -10.0);
    // These 0.1 s would move the level off -10 if the fade were still running.
    m.mix(nullptr, 4800);
    EXPECT_DOUBLE_EQ(m.get_bus_volume_db(0), -10.0);
    m.fade_bus(0, -3.0, 0.0);
    EXPECT_DOUBLE_EQ(m.get_bus_volume_db(0), -3.0);
    EXPECT_FALSE(m.is_bus_fading(0));
}

TEST(MixerTest, SilentAdvanceEndsVoicesLikeMixing) {
    Mixer a(kRate, 4), b(kRate, 4);
    VoiceParams p;
    // A pitch that does not divide evenly makes the two ways of advancing prove themselves: 0.3 /
    // 0.7 s is about 20571 frames, so both voices should end in the 43rd buffer, at 20640 frames.
    p.pitch = 0.7;
    VoiceId va = a.play(const_clip(0.3), p);
    VoiceId vb = b.play(const_clip(0.3), p);
    std::vector<float> buf(480 * 2);
    int fa = 0, fb = 0;
    while (a.is_playing(va)) { a.mix(buf.data(), 480); fa += 480; }
    while (b.is_playing(vb)) { b.mix(nullptr, 480); fb += 480; }
    EXPECT_EQ(fa, fb);
}

TEST(MixerTest, OutputIsClampedAndBadInputIgnored) {
    Mixer m(kRate, 8);
    VoiceParams p;
    p.loop = true;
    // The four voices add up to 3.6, which must come out as 1.0.
    for (int i = 0; i < 4; ++i) m.play(const_clip(0.1, 0.9f), p);
    std::vector<float> out(480 * 2);
    m.mix(out.data(), 480);
    EXPECT_FLOAT_EQ(peak(out), 1.0f);

    EXPECT_FALSE(m.play(nullptr).valid());
    EXPECT_FALSE(m.play(std::make_shared<AudioClip>()).valid());
    VoiceParams bad;
    // Bad numbers and an unknown bus do not refuse the voice. It gets a valid id, and what matters
    // is that no NaN reaches the output, where it would spoil every voice mixed with it.
    bad.pitch = std::nan("");
    bad.volume_db = std::nan("");
    bad.bus = 99;
    VoiceId id = m.play(const_clip(0.1), bad);
    EXPECT_TRUE(id.valid());
    m.mix(out.data(), 480);
    for (float s : out) EXPECT_TRUE(std::isfinite(s));
    // Zero and negative frame counts have to return without trouble, with or without a buffer.
    m.mix(out.data(), 0);
    m.mix(nullptr, -5);
}

// ---------------------------------------------------------------- stand-ins

TEST(StandIn, ToneDiffersByNameAndIsStable) {
    const char* names[] = {"boom", "tick", "wetclick", "sigh", "alert", "lever", "victory", "splat"};
    // A set drops duplicates, so its size equals the number of names only if no two of them share
    // a shape.
    std::set<std::tuple<int, double, double, double>> shapes;
    for (const char* n : names) {
        synth::ToneShape s = synth::tone_shape(n);
        EXPECT_GE(s.length, 0.08);
        EXPECT_LE(s.length, 0.41);
        EXPECT_GE(s.freq, 150.0);
        EXPECT_LE(s.freq, 1250.0);
        shapes.insert({s.wave, s.freq, s.length, s.sweep});
        // Building each tone twice shows that it depends on the name alone, with nothing random in
        // it.
        AudioClip a = synth::make_tone(n), b = synth::make_tone(n);
        EXPECT_EQ(a.samples, b.samples) << n;
        EXPECT_TRUE(a.stand_in);
        EXPECT_NEAR(a.length(), s.length, 1e-3);
        float pk = 0;
        for (float v : a.samples) pk = std::max(pk, std::fabs(v));
        EXPECT_GT(pk, 0.05f) << n;
        EXPECT_LE(pk, 0.5f) << n;
    }
    EXPECT_EQ(shapes.size(), std::size(names));
    // One changed letter is enough to give another sound.
    EXPECT_NE(synth::make_tone("boom").samples, synth::make_tone("boon").samples);
}

TEST(StandIn, DroneIsQuietLoopableAndPerTrack) {
    // The low rate keeps the clip small: 8 s at 8000 is 64000 stereo frames.
    AudioClip d = synth::make_drone("drone4", 8000);
    EXPECT_EQ(d.channels, 2);
    EXPECT_NEAR(d.length(), 8.0, 1e-9);
    float pk = 0;
    for (float v : d.samples) pk = std::max(pk, std::fabs(v));
    EXPECT_LT(pk, 0.2f);
    EXPECT_GT(pk, 0.02f);
    // The loop point joins: the last frame is next to the first.
    EXPECT_NEAR(d.samples[d.samples.size() - 2], d.samples[0], 0.01);
    EXPECT_NE(synth::make_drone("Escaping", 8000).samples, d.samples);
}

// ---------------------------------------------------------------- the service

namespace {

// The process id keeps test runs going on side by side out of each other's files. Within one
// process the path is the same for each test, which finds it empty because the fixture removes it
// afterwards.
std::filesystem::path temp_dir() {
    auto p = std::filesystem::temp_directory_path() / ("cling_media_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p / "Sounds");
    return p;
}

// The audio service is one object for the whole process, so voices, bus levels and the assets
// folder would carry over from test to test. Each test starts by putting them back, on a folder of
// its own, and collects the log lines to count them.
class AudioServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument leaves a value already in the environment as it is. This comes before
        // the service is opened, so that opening finds it set.
        setenv("CLING_HEADLESS", "1", 0);
        dir = temp_dir();
        Audio& a = Audio::get();
        a.open();
        a.stop_all();
        a.set_assets_root(dir.string());
        a.set_bus_mute("Master", false);
        a.set_bus_volume_db("Master", 0.0);
        // Hands out endings still waiting from an earlier test without moving time, and does so
        // before the log is captured.
        a.step(0.0);
        set_log_sink([this](const std::string& l) { lines.push_back(l); });
        log_reset_once();
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does; a
        // later log line would otherwise write into a dead object.
        set_log_sink(nullptr);
        Audio::get().stop_all();
        Audio::get().set_assets_root("");
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Counts lines, not occurrences, and matches anywhere in the line: "SOUND" also counts the
    // missing and the unreadable reports.
    int count_lines(const std::string& what) const {
        int n = 0;
        for (auto& l : lines) n += l.find(what) != std::string::npos;
        return n;
    }
    std::filesystem::path dir;
    std::vector<std::string> lines;
};

}  // namespace

TEST_F(AudioServiceTest, HeadlessRunsWithoutDevice) {
    EXPECT_FALSE(Audio::get().has_device());
    EXPECT_TRUE(Audio::get().is_open());
    VoiceId id = Audio::get().play_sound("anything_at_all");
    EXPECT_TRUE(id.valid());
    EXPECT_TRUE(Audio::get().is_playing(id));
}

TEST_F(AudioServiceTest, NamesResolveIntoTheAssetsFolder) {
    Audio& a = Audio::get();
    std::string root = dir.string();
    EXPECT_EQ(a.resolve("boom"), root + "/Sounds/boom.wav");
    EXPECT_EQ(a.resolve("boom.wav"), root + "/Sounds/boom.wav");
    EXPECT_EQ(a.resolve("Assets/Sounds/drone.ogg"), root + "/Sounds/drone.ogg");
    EXPECT_EQ(a.resolve("res://Assets/Sounds/x.wav"), root + "/Sounds/x.wav");
    EXPECT_EQ(a.resolve("/abs/y.wav"), "/abs/y.wav");
    EXPECT_EQ(a.clip(""), nullptr);
    // A root given with a trailing slash joins without doubling it.
    a.set_assets_root(root + "/");
    EXPECT_EQ(a.resolve("Assets/Sounds/drone.ogg"), root + "/Sounds/drone.ogg");
    a.set_assets_root(root);
}

TEST_F(AudioServiceTest, MissingSoundPlaysStandInLoggedOnce) {
    Audio& a = Audio::get();
    for (int i = 0; i < 3; ++i) a.play_sound("zz_missing");
    EXPECT_EQ(count_lines("SOUND MISSING"), 1);
    auto c1 = a.clip("zz_missing");
    EXPECT_TRUE(c1->stand_in);
    EXPECT_EQ(c1, a.clip("zz_missing"));  // cached
    // Another spelling of the same file sounds the same; another name differently.
    EXPECT_EQ(a.clip("Assets/Sounds/zz_missing.wav")->samples, c1->samples);
    EXPECT_NE(a.clip("zz_other")->samples, c1->samples);
    EXPECT_FALSE(a.has_file("zz_missing"));
    // Music names get a drone.
    auto m = a.clip("Assets/Sounds/zz_track.ogg");
    EXPECT_TRUE(m->stand_in);
    EXPECT_EQ(m->channels, 2);
    EXPECT_GT(m->length(), 4.0);
    EXPECT_EQ(count_lines("stand-in drone"), 1);
}

TEST_F(AudioServiceTest, StandInsPlayedInSilenceKeepOnlyTheirLength) {
    Audio& a = Audio::get();
    // This has to come before `clip` is called for the same name: once the sounding clip exists,
    // `clip_to_play` returns that one instead of the silent one.
    auto quiet = a.clip_to_play("Assets/Sounds/zz_hush.ogg");
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->stand_in);
    EXPECT_TRUE(quiet->samples.empty());
    EXPECT_EQ(quiet, a.clip_to_play("zz_hush.ogg"));  // kept once
    // Asked for as a sound, it is the drone itself, of the same length.
    auto heard = a.clip("Assets/Sounds/zz_hush.ogg");
    EXPECT_EQ(heard->samples, synth::make_drone("zz_hush", heard->rate).samples);
    EXPECT_EQ(quiet->frames(), heard->frames());
    EXPECT_EQ(quiet->channels, heard->channels);
    // Once the sound is at hand, play uses it.
    EXPECT_EQ(a.clip_to_play("Assets/Sounds/zz_hush.ogg"), heard);
    // Tones alike; one report per name however it was asked for.
    auto tone = a.clip_to_play("zz_hush_tone");
    EXPECT_TRUE(tone->samples.empty());
    EXPECT_EQ(tone->frames(), synth::make_tone("zz_hush_tone", tone->rate).frames());
    a.clip("zz_hush_tone");
    // One line for the drone and one for the tone, though each was asked for through both calls.
    EXPECT_EQ(count_lines("SOUND MISSING"), 2);
    // A file that is there is read whole.
    write_wav(dir / "Sounds" / "zz_real.wav", kRate, 1, std::vector<int16_t>(480, 8192));
    EXPECT_EQ(a.clip_to_play("zz_real")->samples.size(), 480u);

    // Mixed with sound (a device opened later), it is silence that ends when
    // the drone would have.
    Mixer m(kRate);
    VoiceParams p;
    p.pitch = 1.5;
    VoiceId vq = m.play(quiet, p), vh = m.play(heard, p);
    ASSERT_TRUE(vq.valid());
    std::vector<float> buf(480 * 2);
    // Only the silent clip is left to be mixed, so the zero peak below speaks for it alone.
    m.stop(vh);
    m.mix(buf.data(), 480);
    EXPECT_EQ(peak(buf), 0.0f);
    m.stop(vq);
    // Started afresh, because the voice above had already used up a buffer, and both lengths must
    // be counted from the beginning.
    vq = m.play(quiet, p);
    // The cap has to lie above the clip's length over 1.5, or both counts would stop at it and
    // agree without proving anything.
    int silent_len = frames_until_end(m, vq, 20 * kRate);
    vh = m.play(heard, p);
    EXPECT_EQ(silent_len, frames_until_end(m, vh, 20 * kRate));
}

TEST_F(AudioServiceTest, WavFilesLoadAndOggFallsBackToWav) {
    std::vector<int16_t> data;
    // 16-bit values are divided by 32768, so the samples alternate between -0.5 and 0.5, beginning
    // with the negative one.
    for (int i = 0; i < 2205; ++i) data.push_back(int16_t(i % 2 ? 16384 : -16384));
    write_wav(dir / "Sounds" / "click.wav", 22050, 1, data);
    // 4410 values in two channels are 2205 frames.
    write_wav(dir / "Sounds" / "theme.wav", 22050, 2, std::vector<int16_t>(4410, 8192));
    Audio& a = Audio::get();
    auto c = a.clip("click");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->stand_in);
    EXPECT_EQ(c->rate, 22050);
    EXPECT_EQ(c->channels, 1);
    EXPECT_EQ(c->frames(), 2205u);
    EXPECT_NEAR(c->samples[0], -0.5f, 1e-4);
    EXPECT_NEAR(c->samples[1], 0.5f, 1e-4);
    EXPECT_NEAR(c->length(), 0.1, 1e-9);
    EXPECT_TRUE(a.has_file("click"));

    // Only theme.wav exists. It is found under the .ogg name without any complaint in the log, and
    // `has_file` agrees.
    auto t = a.clip("Assets/Sounds/theme.ogg");
    EXPECT_FALSE(t->stand_in);
    EXPECT_EQ(t->channels, 2);
    EXPECT_TRUE(a.has_file("Assets/Sounds/theme.ogg"));
    EXPECT_EQ(count_lines("SOUND"), 0);
}

TEST_F(AudioServiceTest, OggMusicIsDecodedAndWinsOverAWavOfTheSameName) {
    // Half a second of 440 Hz, stereo: left at 0.5, right at 0.25.
    write_ogg_tone(dir / "Sounds" / "tune.ogg", 22050, 2, 11025, 440.0);
    // The rival differs in every way that is checked: one channel, 100 frames, all silent. Loading
    // it by mistake could not pass.
    write_wav(dir / "Sounds" / "tune.wav", 22050, 1, std::vector<int16_t>(100, 0));
    Audio& a = Audio::get();
    auto t = a.clip("Assets/Sounds/tune.ogg");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->stand_in);
    EXPECT_EQ(t->rate, 22050);
    EXPECT_EQ(t->channels, 2);
    EXPECT_EQ(t->frames(), 11025u);
    // The sides are measured apart, so a swap or a mix of the two would show; the tolerance leaves
    // room for what encoding does to the tone.
    float peak_l = 0, peak_r = 0;
    for (size_t i = 0; i < t->frames(); ++i) {
        peak_l = std::max(peak_l, std::fabs(t->samples[2 * i]));
        peak_r = std::max(peak_r, std::fabs(t->samples[2 * i + 1]));
    }
    EXPECT_NEAR(peak_l, 0.5f, 0.05f);
    EXPECT_NEAR(peak_r, 0.25f, 0.05f);
    EXPECT_EQ(count_lines("SOUND"), 0);

    // A file that only claims to be Ogg says so and plays the stand-in drone.
    std::filesystem::create_directories(dir / "Sounds");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // clip is asked for.
    std::ofstream(dir / "Sounds" / "junk.ogg") << "OggS but not really";
    auto j = a.clip("Assets/Sounds/junk.ogg");
    EXPECT_EQ(j->samples, synth::make_drone("junk", j->rate).samples);
    EXPECT_EQ(count_lines("SOUND UNREADABLE"), 1);
}

TEST_F(AudioServiceTest, BadWavFilesGiveStandIns) {
    {
        // The block closes the file, and so flushes it, before the service reads it.
        std::ofstream f(dir / "Sounds" / "garbage.wav", std::ios::binary);
        f << "this is not a sound file at all";
    }
    {
        // Opening it for writing is enough to create a file of zero bytes.
        std::ofstream f(dir / "Sounds" / "empty.wav", std::ios::binary);
    }
    // A data chunk that claims far more than the file holds.
    write_wav(dir / "Sounds" / "short.wav", 22050, 1, std::vector<int16_t>(100, 1000), 1u << 30);
    Audio& a = Audio::get();
    for (const char* n : {"garbage", "empty"}) {
        auto c = a.clip(n);
        ASSERT_NE(c, nullptr) << n;
        EXPECT_TRUE(c->stand_in) << n;
        EXPECT_GT(c->frames(), 0u);
    }
    auto s = a.clip("short");
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->frames(), 0u);
    // At most one second's worth of frames, far from the hundreds of millions that the header's
    // claim would stand for.
    EXPECT_LE(s->frames(), 22050u);
    // The truncated one loads what is there or falls back; either way it plays.
    EXPECT_GE(count_lines("SOUND UNREADABLE"), 2);
    EXPECT_EQ(count_lines("garbage.wav"), 1);
    EXPECT_EQ(count_lines("empty.wav"), 1);
}

TEST_F(AudioServiceTest, OneShotPoolIsBoundedOldestFirst) {
    Audio& a = Audio::get();
    std::vector<VoiceId> ids;
    // Eight more than the pool holds, with no step in between. No sound has time to end, so each
    // one missing afterwards was pushed out, and those must be the first eight.
    for (int i = 0; i < Audio::kOneShotVoices + 8; ++i) ids.push_back(a.play_sound("zz_pool"));
    int live = 0;
    for (auto& id : ids) live += a.is_playing(id);
    EXPECT_EQ(live, Audio::kOneShotVoices);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(a.is_playing(ids[size_t(i)])) << i;
    EXPECT_TRUE(a.is_playing(ids.back()));
}

TEST_F(AudioServiceTest, MasterMuteAndFadeByName) {
    Audio& a = Audio::get();
    a.set_bus_mute("Master", true);
    EXPECT_TRUE(a.is_bus_mute("Master"));
    a.set_bus_volume_db("Master", -30.0);
    EXPECT_DOUBLE_EQ(a.get_bus_volume_db("Master"), -30.0);
    a.fade_bus("Master", 0.0, 1.5);
    // 45 steps are 0.75 s, half of the 1.5 s fade, so the level is halfway from -30 to 0.
    for (int i = 0; i < 45; ++i) a.step(1.0 / 60.0);  // headless: step moves the fade
    EXPECT_NEAR(a.get_bus_volume_db("Master"), -15.0, 0.05);
    for (int i = 0; i < 60; ++i) a.step(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(a.get_bus_volume_db("Master"), 0.0);
    // Mute and volume are kept apart: a fade up to full volume does not undo the mute.
    EXPECT_TRUE(a.is_bus_mute("Master"));
    // A bus named for the first time sends into Master.
    int sfx = a.bus("Sfx");
    EXPECT_GT(sfx, 0);
    EXPECT_EQ(a.bus("Sfx"), sfx);
    EXPECT_EQ(a.bus("Master"), 0);
}

TEST_F(AudioServiceTest, FinishedCallbacksRunOnStepNotBefore) {
    Audio& a = Audio::get();
    VoiceId id = a.play(const_clip(0.05), {});
    int called = 0;
    a.on_finished(id, [&] { ++called; });
    // The clip is 2400 frames long, so one second of mixing takes it well past its end.
    a.mixer().mix(nullptr, kRate);  // the sound ends as the "device" mixes
    EXPECT_FALSE(a.is_playing(id));
    EXPECT_EQ(called, 0);  // not from the mixing thread
    // A step of no time still delivers the endings that are waiting. The next step shows that a
    // callback is dropped once it has run.
    a.step(0.0);
    EXPECT_EQ(called, 1);
    a.step(1.0);
    EXPECT_EQ(called, 1);

    VoiceId stopped = a.play(const_clip(0.05), {});
    a.on_finished(stopped, [&] { ++called; });
    a.stop(stopped);
    a.step(1.0);
    EXPECT_EQ(called, 1);  // stop() is not an ending
}

TEST_F(AudioServiceTest, PlayerEndsOnTimeHeadless) {
    struct Case {
        double pitch;
        double from;
    };
    const Case cases[] = {{1.0, 0.0}, {0.5, 0.0}, {1.2, 0.0}, {1.0, 0.1}};
    for (const Case& c : cases) {
        SceneTree tree;
        auto* p = tree.root()->make_child<AudioPlayer>("sfx");
        p->set_stream("zz_timed");
        p->set_pitch_scale(c.pitch);
        double len = p->get_length();
        ASSERT_GT(len, 0.05);
        // The value -1 stands for "not finished yet", which also keeps the loop below going. The
        // count goes up after each tree step, so an ending within step n is noted as n - 1; the
        // tolerance of 1.5 covers that.
        int finished_at = -1, steps = 0;
        p->finished.connect([&] { finished_at = steps; });
        p->play(c.from);
        EXPECT_TRUE(p->is_playing());
        int last_playing = 0;
        while (steps < 600 && finished_at < 0) {
            tree.step();
            ++steps;
            if (p->is_playing()) last_playing = steps;
        }
        // What is left of the clip, stretched by the pitch, in steps of 1/60 s: a 0.2 s tone from
        // the start at pitch 0.5 takes 24.
        double expect = (len - c.from) / c.pitch * 60.0;
        EXPECT_NEAR(finished_at, expect, 1.5) << c.pitch << " from " << c.from;
        EXPECT_NEAR(last_playing, expect, 1.5);
        EXPECT_FALSE(p->is_playing());
    }
}

TEST_F(AudioServiceTest, PlayerControlsReachItsVoice) {
    // One second at a constant 8192 / 32768 = 0.25. The player asks for it as .ogg below and gets
    // this file.
    write_wav(dir / "Sounds" / "hum.wav", kRate, 1, std::vector<int16_t>(kRate, 8192));
    SceneTree tree;
    auto owned = std::make_unique<AudioPlayer>("music");
    // The plain pointer is taken before ownership passes to the tree, which keeps the node until
    // it is freed further down.
    AudioPlayer* p = owned.get();
    p->set_stream("Assets/Sounds/hum.ogg");
    p->set_loop(true);
    p->set_volume_db(-6.0206);
    p->autoplay = true;
    EXPECT_FALSE(p->is_playing());
    tree.root()->add_child(std::move(owned));  // autoplay on ready
    ASSERT_TRUE(p->is_playing());
    std::vector<float> a(480 * 2), b(480 * 2);
    Audio::get().mixer().mix(a.data(), 480);
    p->set_volume_db(0.0);
    Audio::get().mixer().mix(b.data(), 480);
    Audio::get().mixer().mix(b.data(), 480);  // past the ramp
    // 0.25 at half amplitude. The very first buffer already has this level, so a new voice does
    // not ramp up to its volume.
    EXPECT_NEAR(a[100], 0.125f, 1e-3);
    EXPECT_NEAR(b[100], 0.25f, 1e-3);

    p->seek(0.5);
    EXPECT_NEAR(p->get_playback_position(), 0.5, 1e-6);
    // The track is 1 s long, so two passes come off and 0.25 is left.
    p->seek(2.25);  // a looping stream wraps
    EXPECT_NEAR(p->get_playback_position(), 0.25, 1e-6);
    for (int i = 0; i < 60 * 10; ++i) tree.step();  // longer than the track: it loops
    EXPECT_TRUE(p->is_playing());

    int fin = 0;
    p->finished.connect([&] { ++fin; });
    p->stop();
    tree.step();
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(fin, 0);

    // Changing the stream stops the old one; freeing the player stops its sound.
    p->play();
    p->set_stream("zz_other_sound");
    EXPECT_FALSE(p->is_playing());
    p->play();
    // Counted while the player sounds, so that the drop by one after the step is its own voice
    // going. `queue_free` itself only marks the node; the step removes it.
    int voices = Audio::get().mixer().active_voices();
    p->queue_free();
    tree.step();
    EXPECT_EQ(Audio::get().mixer().active_voices(), voices - 1);
}

TEST_F(AudioServiceTest, StolenPlayerVoiceReportsFinished) {
    SceneTree tree;
    auto* p = tree.root()->make_child<AudioPlayer>("long");
    p->set_stream("zz_long");
    // A looping sound cannot end by itself, so the signal counted below can only come from the
    // theft.
    p->set_loop(true);
    tree.step();
    int fin = 0;
    p->finished.connect([&] { ++fin; });
    p->play();
    VoiceParams loop;
    loop.loop = true;
    // As many new voices as the mixer has places: the player's is the oldest of the lot and has to
    // give way.
    for (int i = 0; i < Audio::kMaxVoices; ++i) Audio::get().play(const_clip(1.0, 0.01f), loop);
    tree.step();
    // The player finds out during the tree step and emits `finished` once, whereas its own `stop`
    // emits nothing.
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(fin, 1);
}

TEST_F(AudioServiceTest, OneShotsEndWithTheTreeClockWithoutSetup) {
    // Nothing attached by hand: playing inside a running tree is enough.
    SceneTree tree;
    VoiceId id = Audio::get().play_sound("zz_clock", 0.0, 0.5);
    // The last argument of `play_sound` is the pitch, so half speed doubles the time: a 0.2 s tone
    // lasts 0.4 s, or 24 steps.
    double len = Audio::get().clip("zz_clock")->length() / 0.5;
    int steps = 0;
    while (Audio::get().is_playing(id) && steps < 600) {
        tree.step();
        ++steps;
    }
    EXPECT_NEAR(steps, len * 60.0, 1.5);
}
