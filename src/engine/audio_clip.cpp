/*
 * Decodes whole WAV and Ogg Vorbis files into float clips held in memory. Both loaders keep the
 * file's rate, reduce the sound to one or two interleaved channels and pass the result through
 * clamp_samples before returning it. A failure gives nullptr, with the reason in `error` when the
 * caller supplied one.
 */
#include "engine/audio_clip.hpp"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstring>

namespace eng {

namespace {
// The range test is negated because every comparison with NaN is false: NaN fails it, then fails
// both later tests and ends at 0, while 1.7 becomes 1.
void clamp_samples(AudioClip& clip) {
    for (float& s : clip.samples)
        if (!(s >= -1.0f && s <= 1.0f)) s = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : 0.0f);  // NaN -> 0
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::load_wav(const std::string& path, std::string* error) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    int out_ch = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // The same rate goes in and out, so only sample format and channel count change.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, Uint8(out_ch), spec.freq) < 0) {
        if (error) *error = SDL_GetError();
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // Whole frames only: a truncated file may end mid-frame.
    int frame_bytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (frame_bytes <= 0) frame_bytes = 1;
    // With 16-bit stereo a frame is 4 bytes, so 1003 bytes are cut to 1000.
    len -= len % Uint32(frame_bytes);
    // SDL converts in place, so the buffer needs room for the data at its largest, len * len_mult.
    std::vector<Uint8> work(size_t(len) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
    if (len > 0) std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = int(len);
    if (cvt.needed && len > 0 && SDL_ConvertAudio(&cvt) < 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // SDL_ConvertAudio sets len_cvt; when no conversion was needed, the input length is the
    // answer.
    int out_bytes = cvt.needed ? cvt.len_cvt : int(len);
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    clip->rate = spec.freq > 0 ? spec.freq : 48000;
    clip->channels = out_ch;
    size_t n = size_t(out_bytes) / sizeof(float);
    n -= n % size_t(out_ch);
    clip->samples.resize(n);
    if (n) std::memcpy(clip->samples.data(), work.data(), n * sizeof(float));
    clamp_samples(*clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::load_ogg(const std::string& path, std::string* error) {
    OggVorbis_File vf;
    int rc = ov_fopen(path.c_str(), &vf);
    // A failed open leaves nothing to release; each exit after this point must call ov_clear.
    if (rc != 0) {
        if (error) *error = rc == OV_ENOTVORBIS ? "not an Ogg Vorbis file" : "unreadable Ogg stream (" + std::to_string(rc) + ")";
        return nullptr;
    }
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        ov_clear(&vf);
        if (error) *error = "Ogg stream without channels or rate";
        return nullptr;
    }
    int in_ch = info->channels;
    int out_ch = in_ch >= 2 ? 2 : 1;
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    clip->rate = int(info->rate);
    clip->channels = out_ch;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Returns up to 4096 frames, one array per channel. The arrays belong to the decoder, so
        // they are copied out before the next read.
        long got = ov_read_float(&vf, &pcm, 4096, &section);
        if (got == OV_HOLE) continue;  // a gap in the data: keep what follows
        if (got <= 0) {
            if (got < 0 && clip->samples.empty()) {
                ov_clear(&vf);
                if (error) *error = "corrupt Ogg data (" + std::to_string(got) + ")";
                return nullptr;
            }
            break;  // end, or damage after some sound: keep what was read
        }
        // Channels past the second fold into left and right alternately.
        for (long f = 0; f < got; ++f) {
            // With five channels, 0, 2 and 4 go left, 1 and 3 right. Sums are not scaled and may
            // pass 1.0, which clamp_samples cuts at the end.
            float l = 0.0f, r = 0.0f;
            for (int c = 0; c < in_ch; ++c) (c % 2 == 0 ? l : r) += pcm[c][f];
            if (out_ch == 1) {
                clip->samples.push_back(l);
            } else {
                clip->samples.push_back(l);
                clip->samples.push_back(r);
            }
        }
    }
    ov_clear(&vf);
    clamp_samples(*clip);
    return clip;
}

}  // namespace eng
