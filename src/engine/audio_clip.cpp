#include "engine/audio_clip.hpp"

#include <SDL.h>

#include <cstring>

namespace eng {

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
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, Uint8(out_ch), spec.freq) < 0) {
        if (error) *error = SDL_GetError();
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // Whole frames only: a truncated file may end mid-frame.
    int frame_bytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (frame_bytes <= 0) frame_bytes = 1;
    len -= len % Uint32(frame_bytes);
    std::vector<Uint8> work(size_t(len) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
    if (len > 0) std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = int(len);
    if (cvt.needed && len > 0 && SDL_ConvertAudio(&cvt) < 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    int out_bytes = cvt.needed ? cvt.len_cvt : int(len);
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    clip->rate = spec.freq > 0 ? spec.freq : 48000;
    clip->channels = out_ch;
    size_t n = size_t(out_bytes) / sizeof(float);
    n -= n % size_t(out_ch);
    clip->samples.resize(n);
    if (n) std::memcpy(clip->samples.data(), work.data(), n * sizeof(float));
    for (float& s : clip->samples)
        if (!(s >= -1.0f && s <= 1.0f)) s = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : 0.0f);  // NaN -> 0
    return clip;
}

}  // namespace eng
