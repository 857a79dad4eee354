#pragma once
// Sound files written by the tests themselves: a 16-bit PCM WAV, and an Ogg
// Vorbis tone through the encoder, so the readers meet real files and no
// file is kept in the tree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <vorbis/vorbisenc.h>

inline void write_wav(const std::filesystem::path& path, int rate, int channels, const std::vector<int16_t>& data,
               uint32_t claimed_bytes = 0) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = uint32_t(data.size() * 2);
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(claimed_bytes ? claimed_bytes : bytes);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(bytes));
}

// Encodes `frames` of a sine at `hz` into an Ogg Vorbis file, so the reader is
// tested on real encoder output without any tool at run time.
inline void write_ogg_tone(const std::filesystem::path& p, int rate, int channels, int frames, double hz) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    vorbis_info vi;
    vorbis_info_init(&vi);
    ASSERT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.4f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    auto put = [&](const ogg_page& pg) {
        f.write(reinterpret_cast<const char*>(pg.header), pg.header_len);
        f.write(reinterpret_cast<const char*>(pg.body), pg.body_len);
    };
    while (ogg_stream_flush(&os, &og)) put(og);
    float** buf = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            buf[c][i] = float((c == 0 ? 0.5 : 0.25) * std::sin(2.0 * M_PI * hz * i / rate));
    vorbis_analysis_wrote(&vd, frames);
    vorbis_analysis_wrote(&vd, 0);
    ogg_packet op;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            ogg_stream_packetin(&os, &op);
            while (ogg_stream_pageout(&os, &og)) put(og);
        }
    }
    while (ogg_stream_flush(&os, &og)) put(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}
