// musicgen <output.ogg>: synthesises the menu theme and writes it as Ogg Vorbis.
//
// The synthesis draws only from its own seeded generator and the Ogg stream has a fixed serial, so
// the same build writes the same bytes every time: the theme is rebuilt, never hand-edited.

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>

#include "theme.hpp"

namespace {

constexpr int kStreamSerial = 0x4B455348;  // "KESH"
constexpr float kQuality = 0.0f;           // about 60 kbit/s for stereo: plenty for a soft theme
constexpr int kChunk = 1024;

bool writePage(FILE* out, const ogg_page& page) {
    return fwrite(page.header, 1, page.header_len, out) == (size_t)page.header_len &&
           fwrite(page.body, 1, page.body_len, out) == (size_t)page.body_len;
}

bool encode(const synth::Loop& music, FILE* out) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, synth::kRate, kQuality) != 0) {
        fprintf(stderr, "musicgen: the Vorbis encoder refused the settings\n");
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "Kesh - menu theme");
    vorbis_comment_add_tag(&comment, "ARTIST", "Corvel");

    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kStreamSerial);

    bool ok = true;
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // The headers get pages of their own, as decoders expect.
    while (ok && ogg_stream_flush(&stream, &page) != 0) ok = writePage(out, page);

    int done = 0;
    bool finished = false;
    while (ok && !finished) {
        int n = music.frames - done;
        if (n > kChunk) n = kChunk;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, n);
            for (int i = 0; i < n; ++i) {
                buffer[0][i] = music.l[done + i];
                buffer[1][i] = music.r[done + i];
            }
            vorbis_analysis_wrote(&dsp, n);
            done += n;
        } else {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ok && ogg_stream_pageout(&stream, &page) != 0) {
                    ok = writePage(out, page);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: musicgen <output.ogg>\n");
        return 2;
    }
    synth::Loop music = theme::render();
    FILE* out = fopen(argv[1], "wb");
    if (!out) {
        fprintf(stderr, "musicgen: cannot write %s\n", argv[1]);
        return 1;
    }
    bool ok = encode(music, out);
    ok = (fclose(out) == 0) && ok;
    if (!ok) {
        fprintf(stderr, "musicgen: failed while writing %s\n", argv[1]);
        remove(argv[1]);
        return 1;
    }
    printf("musicgen: wrote %s (%.1f s, stereo, %d Hz)\n", argv[1], (double)music.frames / synth::kRate, synth::kRate);
    return 0;
}
