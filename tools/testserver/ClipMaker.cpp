/*
 * Draws a short animation in memory, encodes it as H.264 in an MP4 and returns the file's bytes.
 * Make has Encode write a temporary file, reads it back and removes it. Encode passes each picture
 * from Draw through the scaler to the encoder, and Drain moves finished packets on to the muxer.
 * ClaimSize edits finished bytes instead, which lets Sized return a clip whose container and
 * pictures disagree about the size.
 */
#include "ClipMaker.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vx::test {

namespace {

struct Encoding {
    AVFormatContext* out = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;
    // Runs on each early return of Encode, so members may still be null; the free calls accept
    // that. The file is closed before the format context that holds its handle is freed.
    ~Encoding() {
        sws_freeContext(scale);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (out && out->pb) avio_closep(&out->pb);
        avformat_free_context(out);
    }
};

// Pixels are packed, three bytes each with no row padding: at width 192, pixel (1, 1) starts at
// byte (192 + 1) * 3 = 579. x and y must lie inside the picture.
void Fill(std::vector<uint8_t>& rgb, int w, int x, int y, const uint8_t c[3]) {
    uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
}

// One frame of the mark gliding across: a square turned 45 degrees is |dx| + |dy| <= r.
void Draw(const ClipMaker::Options& o, int i, std::vector<uint8_t>& rgb) {
    const int w = o.width, h = o.height;
    const int floorTop = h * 3 / 4;
    int cx = 0, cy = 0;
    ClipMaker::MarkCentre(o, i, cx, cy);
    // At height 108 the mark reaches 27 pixels from its centre and the core 10.
    const int r = h / 4, core = h / 10;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = std::abs(x - cx) + std::abs(y - cy);
            // The floor's tiles run towards the mark, one tile width every four frames.
            const bool seam = y >= floorTop && ((x + i * 4) % 32) < 2;
            // The order matters: a core pixel also satisfies d <= r, and a seam pixel also lies on
            // the floor.
            const uint8_t* c = d <= core       ? ClipMaker::kCore
                               : d <= r        ? ClipMaker::kFace
                               : seam          ? ClipMaker::kGround
                               : y >= floorTop ? ClipMaker::kFloor
                                               : ClipMaker::kGround;
            Fill(rgb, w, x, y, c);
        }
}

bool Drain(Encoding& e, AVStream* stream, std::string& error) {
    for (;;) {
        // EAGAIN means the encoder wants another picture, EOF that it has been flushed; both end
        // the loop normally.
        const int r = avcodec_receive_packet(e.codec, e.packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            error = "the encoder failed";
            return false;
        }
        // The encoder counts in frames, but writing the header may have replaced the stream's time
        // base, so timestamps are converted.
        av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
        e.packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the same one
        // serves the next round.
        if (av_interleaved_write_frame(e.out, e.packet) < 0) {
            error = "cannot write the clip";
            return false;
        }
    }
}

bool Encode(const ClipMaker::Options& o, const std::string& path, std::string& error) {
    av_log_set_level(AV_LOG_ERROR);  // not the encoder's statistics
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) h264 = avcodec_find_encoder_by_name("libopenh264");
    if (!h264) {
        error = "no H.264 encoder in this FFmpeg";
        return false;
    }
    Encoding e;
    if (avformat_alloc_output_context2(&e.out, nullptr, "mp4", path.c_str()) < 0 || !e.out) {
        error = "no MP4 writer";
        return false;
    }
    AVStream* stream = avformat_new_stream(e.out, nullptr);
    e.codec = avcodec_alloc_context3(h264);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!stream || !e.codec || !e.frame || !e.packet) {
        error = "out of memory";
        return false;
    }
    e.codec->width = o.width;
    e.codec->height = o.height;
    // One tick is one frame, so the frame index serves as the timestamp: at 12 fps, frame 6 is
    // shown at half a second.
    e.codec->time_base = AVRational{1, o.fps};
    e.codec->framerate = AVRational{o.fps, 1};
    const AVPixelFormat coded =
        (o.width % 2 || o.height % 2) ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
    e.codec->pix_fmt = coded;
    e.codec->gop_size = o.frames;
    // Without B-frames the packets leave the encoder in display order.
    e.codec->max_b_frames = 0;
    // MP4 keeps the codec's parameter sets in its header, not in the stream. The flag has to be
    // set before the encoder is opened.
    if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Results are ignored: an encoder without these private options keeps its own settings.
    av_opt_set(e.codec->priv_data, "preset", "ultrafast", 0);
    av_opt_set(e.codec->priv_data, "crf", "18", 0);
    if (avcodec_open2(e.codec, h264, nullptr) < 0) {
        error = "cannot open the H.264 encoder";
        return false;
    }
    // Copied only after opening, which is when the encoder fills in its parameter sets.
    avcodec_parameters_from_context(stream->codecpar, e.codec);
    stream->time_base = e.codec->time_base;
    stream->avg_frame_rate = e.codec->framerate;
    AVDictionary* muxing = nullptr;
    // With this flag the muxer moves the index ahead of the media data when the trailer is
    // written.
    if (o.moovFirst) av_dict_set(&muxing, "movflags", "+faststart", 0);
    const bool started = avio_open(&e.out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
                         avformat_write_header(e.out, &muxing) >= 0;
    av_dict_free(&muxing);
    if (!started) {
        error = "cannot start the clip's file";
        return false;
    }
    e.frame->format = coded;
    e.frame->width = o.width;
    e.frame->height = o.height;
    if (av_frame_get_buffer(e.frame, 0) < 0) {
        error = "out of memory";
        return false;
    }
    e.scale = sws_getContext(o.width, o.height, AV_PIX_FMT_RGB24, o.width, o.height, coded,
                             SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The scaler's vector code reads a little past the last row's end: a row of slack.
    std::vector<uint8_t> rgb(static_cast<size_t>(o.width) * (o.height + 1) * 3 + 64);
    for (int i = 0; i < o.frames; ++i) {
        Draw(o, i, rgb);
        // The encoder may still refer to the buffer of the last picture; in that case the frame
        // gets a new one, so that picture is not overwritten.
        if (av_frame_make_writable(e.frame) < 0) return false;
        const uint8_t* src[1] = {rgb.data()};
        const int stride[1] = {o.width * 3};
        sws_scale(e.scale, src, stride, 0, o.height, e.frame->data, e.frame->linesize);
        e.frame->pts = i;
        if (avcodec_send_frame(e.codec, e.frame) < 0 || !Drain(e, stream, error)) {
            if (error.empty()) error = "the encoder failed";
            return false;
        }
    }
    // A null frame starts the flush: the encoder hands out what it held back, and Drain runs until
    // EOF. This must come before the trailer, which completes the index.
    if (avcodec_send_frame(e.codec, nullptr) < 0 || !Drain(e, stream, error)) return false;
    if (av_write_trailer(e.out) < 0) {
        error = "cannot finish the clip's file";
        return false;
    }
    return true;
}

}  // namespace

std::string ClipMaker::Sized(int width, int height, int claimedWidth, int claimedHeight,
                             std::string& error) {
    Options o;
    o.width = width;
    o.height = height;
    o.frames = 3;
    std::string clip = Make(o, error);
    // A claimed width of 0 leaves the real size in the entry.
    if (!clip.empty() && claimedWidth && !ClaimSize(clip, claimedWidth, claimedHeight)) {
        error = "the clip's sample entry could not be rewritten";
        clip.clear();
    }
    return clip;
}

bool ClipMaker::ClaimSize(std::string& clip, int width, int height) {
    // A visual sample entry: size and type, 6 reserved bytes, the data reference index, 16
    // bytes of zeros, then the width and height as 16-bit big-endian numbers.
    // The file type box may name "avc1" as a brand; the entry is inside the sample descriptions.
    const size_t descriptions = clip.find("stsd");
    if (descriptions == std::string::npos) return false;
    const size_t type = clip.find("avc1", descriptions);
    // The last of the four bytes written below is at type + 31, hence the 32.
    if (type == std::string::npos || type + 32 > clip.size()) return false;
    const size_t at = type + 4 + 6 + 2 + 16;
    // High byte first: 1920 is 0x0780 and becomes 07 80. Only the low 16 bits of a size are kept.
    clip[at] = static_cast<char>(width >> 8);
    clip[at + 1] = static_cast<char>(width & 0xff);
    clip[at + 2] = static_cast<char>(height >> 8);
    clip[at + 3] = static_cast<char>(height & 0xff);
    return true;
}

void ClipMaker::MarkCentre(const Options& o, int i, int& x, int& y) {
    // Runs from 0 to 1 over the clip, so at width 192 the centre goes from x = 48 to 144. A single
    // frame stays at the start, which also avoids dividing by zero.
    const double t = o.frames > 1 ? static_cast<double>(i) / (o.frames - 1) : 0.0;
    x = static_cast<int>(std::lround(o.width * (0.25 + 0.5 * t)));
    // Keeps the lowest tip just above the floor: at height 108 the centre is 81 - 27 - 2 = 52, the
    // tip is at 79 and the floor starts at 81.
    y = o.height * 3 / 4 - o.height / 4 - 2;
}

std::string ClipMaker::Make(const Options& options, std::string& error) {
    // The process id and this counter keep file names apart between processes and between threads.
    static std::atomic<int> count{0};
    const auto path =
        std::filesystem::temp_directory_path() /
        ("vexlor-clip-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".mp4");
    std::string bytes;
    if (Encode(options, path.string(), error)) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.empty()) error = "the clip came out empty";
    }
    // Removal also follows a failed encode, and with an error code it does not throw when there is
    // no file.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return bytes;
}

const std::string& ClipMaker::Default() {
    // Initialised once even with concurrent callers. A failure is kept too: later calls get the
    // same empty string.
    static const std::string clip = [] {
        std::string error;
        return Make(Options{}, error);
    }();
    return clip;
}

}  // namespace vx::test
