/*
 * Produces a small Ogg Vorbis file for the clip tests by running a generated sine through
 * libvorbis. Samples pass from the analysis buffer to blocks, from blocks to packets, and from
 * packets to Ogg pages, which WritePages sends to the file. The three header packets must go out
 * before any audio.
 */
#include "tests/engine/audio/OggFile.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace test_audio {
namespace {

constexpr int kRate = 44100;

// Without flush, only pages that libogg considers full enough are written; with it, whatever is
// pending is forced out, even as a short page.
void WritePages(ogg_stream_state& stream, std::ofstream& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

}  // namespace

bool WriteOggTone(const std::filesystem::path& path, double seconds, double hz) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel at variable bit rate, quality 0.4. A refused setup also makes the function
    // return false.
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.4f) != 0) return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing here makes the audio start on a fresh page, as the Vorbis format requires.
    WritePages(stream, out, true);

    const int total = static_cast<int>(seconds * kRate);
    // The <= gives one extra pass with n = 0 to end the stream. One second is 44100 samples: 43
    // passes of 1024, one of 68, then the empty one, whose added 1 ends the loop.
    for (int written = 0; written <= total;) {
        const int n = std::min(1024, total - written);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, n);
            for (int i = 0; i < n; ++i) {
                buffer[0][i] =
                    static_cast<float>(0.5 * std::sin(2 * M_PI * hz * (written + i) / kRate));
            }
        }
        vorbis_analysis_wrote(&dsp, n);  // 0 marks the end of the stream
        written += n > 0 ? n : 1;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                WritePages(stream, out, false);
            }
        }
    }
    WritePages(stream, out, true);

    // Cleared in reverse order of set-up, since the block refers to the dsp state and that refers
    // to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // A failed write leaves the stream in a failed state, so one check here covers the writes
    // above.
    return static_cast<bool>(out);
}

}  // namespace test_audio
