#include "media/VideoDecoder.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "render/Texture.h"
#include "sys/ThreadReaper.h"

namespace vx {

namespace {

// FFmpeg is loaded when the first video opens, on its decoder's thread, not with the program:
// its libraries and theirs are most of what the game links, and a start needs none of them.
#define VX_FFMPEG_FUNCTIONS(X)                \
    X(avutil, av_dict_free)                   \
    X(avutil, av_dict_set)                    \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_unref)                 \
    X(avutil, av_log_set_level)               \
    X(avutil, av_strerror)                    \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_unref)               \
    X(avcodec, av_parser_close)               \
    X(avcodec, av_parser_init)                \
    X(avcodec, av_parser_parse2)              \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_flush_buffers)         \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_get_name)              \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_receive_frame)         \
    X(avcodec, avcodec_send_packet)           \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_find_input_format)         \
    X(avformat, av_read_frame)                \
    X(avformat, av_seek_frame)                \
    X(avformat, avformat_alloc_context)       \
    X(avformat, avformat_close_input)         \
    X(avformat, avformat_open_input)          \
    X(swscale, sws_freeContext)               \
    X(swscale, sws_getCachedContext)          \
    X(swscale, sws_scale)

struct FfmpegApi {
#define VX_FFMPEG_FIELD(lib, name) decltype(&::name) name = nullptr;
    VX_FFMPEG_FUNCTIONS(VX_FFMPEG_FIELD)
#undef VX_FFMPEG_FIELD
    std::string error;  // empty once every function is found
};

const FfmpegApi& Ff() {
    static const FfmpegApi api = [] {
        FfmpegApi a;
        const auto open = [&a](const char* name, int major) -> void* {
            const std::string file = "lib" + std::string(name) + ".so." + std::to_string(major);
            void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!lib && a.error.empty()) a.error = "no " + file;
            return lib;
        };
        void* const avutil = open("avutil", LIBAVUTIL_VERSION_MAJOR);
        void* const avcodec = open("avcodec", LIBAVCODEC_VERSION_MAJOR);
        void* const avformat = open("avformat", LIBAVFORMAT_VERSION_MAJOR);
        void* const swscale = open("swscale", LIBSWSCALE_VERSION_MAJOR);
        if (!a.error.empty()) return a;
#define VX_FFMPEG_FIND(lib, name)                                   \
    a.name = reinterpret_cast<decltype(a.name)>(dlsym(lib, #name)); \
    if (!a.name && a.error.empty()) a.error = "no " #name " in lib" #lib;
        VX_FFMPEG_FUNCTIONS(VX_FFMPEG_FIND)
#undef VX_FFMPEG_FIND
        // FFmpeg's own messages would go to stderr; the player logs what went wrong itself.
        if (a.error.empty()) a.av_log_set_level(AV_LOG_QUIET);
        return a;
    }();
    return api;
}

// The names of FFmpeg's one demuxer for the ISO media family; nothing else may read the file.
constexpr const char* kMp4Formats = "mov,mp4,m4a,3gp,3g2,mj2";
// Corrupt packets are skipped; this many in a row end the clip.
constexpr int kMaxBadPackets = 30;
// The widest row alignment FFmpeg's decoders give their pictures (for AVX-512).
constexpr int kMaxPictureAlign = 64;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Ff().av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// What the decoder and its worker share; the last of the two to go frees it.
struct VideoDecoder::Shared {
    static constexpr int kSlots = 3;
    struct Slot {
        std::vector<uint8_t> rgba;  // top-down rows
        double time = 0;
        bool full = false;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};  // also read by FFmpeg's reads, which give up on it
    Status status = Status::Opening;
    std::string error;
    bool decodedAll = false;
    std::array<Slot, kSlots> slots;
    int head = 0;   // oldest full slot
    int count = 0;  // full slots from head
    // Written by the worker before it is Ready, read after.
    int width = 0, height = 0;
    double frameDuration = 1.0 / 30;
};

// The worker's own FFmpeg state: made, used and freed on the worker alone.
struct VideoDecoder::Codec {
    Shared& s;
    const bool loop;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    // Reads each packet's parameter sets for the size before the decoder sees the packet; it
    // has a context of its own, never opened, so that it changes nothing of the decoder's.
    AVCodecParserContext* parser = nullptr;
    AVCodecContext* parsed = nullptr;
    SwsContext* scale = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    int64_t startPts = AV_NOPTS_VALUE;
    double loopOffset = 0;  // seconds added to this pass's frame times
    double passEnd = 0;     // end of the latest frame of this pass, from its start
    bool draining = false;
    bool framesThisPass = false;
    int badPackets = 0;

    Codec(Shared& shared, bool looping) : s(shared), loop(looping) {}
    ~Codec() {
        if (!Ff().error.empty()) return;  // nothing was made without FFmpeg
        Ff().sws_freeContext(scale);
        Ff().av_frame_free(&frame);
        Ff().av_packet_free(&packet);
        if (parser) Ff().av_parser_close(parser);
        Ff().avcodec_free_context(&parsed);
        Ff().avcodec_free_context(&codec);
        Ff().avformat_close_input(&format);
    }
    bool Open(const std::string& path, std::string& why);
    // Decodes the next frame into `slot`; false at the clip's end (not looping), on an error or
    // when told to stop.
    bool DecodeInto(Shared::Slot& slot, std::string& why);
};

VideoDecoder::VideoDecoder(std::string path, bool loop, ThreadReaper& reaper)
    : loop_(loop), shared_(std::make_shared<Shared>()), reaper_(reaper) {
    worker_ = std::thread(Run, shared_, std::move(path), loop);
}

VideoDecoder::~VideoDecoder() {
    shared_->stop = true;
    {
        // Taken so that a worker about to wait sees the stop before it sleeps.
        std::lock_guard<std::mutex> lock(shared_->mutex);
    }
    shared_->wake.notify_all();
    reaper_.Adopt(std::move(worker_));
}

VideoDecoder::Status VideoDecoder::status() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->status;
}

std::string VideoDecoder::error() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->error;
}

int VideoDecoder::width() const {
    return shared_->width;
}

int VideoDecoder::height() const {
    return shared_->height;
}

double VideoDecoder::frameDuration() const {
    return shared_->frameDuration;
}

bool VideoDecoder::ended() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return !loop_ && shared_->decodedAll && shared_->count == 0;
}

int VideoDecoder::buffered() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->count;
}

bool VideoDecoder::decodedAll() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->decodedAll;
}

bool VideoDecoder::TakeFrame(double clock, Texture& out) {
    Shared& s = *shared_;
    constexpr int kSlots = Shared::kSlots;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.status != Status::Ready || s.count == 0 || s.slots[s.head].time > clock) return false;
    // Overtaken frames go back to the worker unseen.
    while (s.count > 1 && s.slots[(s.head + 1) % kSlots].time <= clock) {
        s.slots[s.head].full = false;
        s.head = (s.head + 1) % kSlots;
        --s.count;
    }
    const Shared::Slot& slot = s.slots[s.head];
    const int w = s.width, h = s.height;
    const size_t row = static_cast<size_t>(w) * 4;
    if (out.width == w && out.height == h && out.rgba.size() >= row * h) {
        for (int y = 0; y < h; ++y)
            std::memcpy(out.rgba.data() + row * (h - 1 - y), slot.rgba.data() + row * y, row);
        ++out.version;
    }
    s.slots[s.head].full = false;
    s.head = (s.head + 1) % kSlots;
    --s.count;
    s.wake.notify_one();
    return true;
}

void VideoDecoder::Run(const std::shared_ptr<Shared>& shared, const std::string& path, bool loop) {
    Shared& s = *shared;
    constexpr int kSlots = Shared::kSlots;
    Codec c(s, loop);
    std::string why;
    if (!c.Open(path, why) || !c.DecodeInto(s.slots[0], why)) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.status = Status::Failed;
        s.error = why.empty() ? "the clip holds no picture" : why;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.slots[0].full = true;
        s.head = 0;
        s.count = 1;
        s.status = Status::Ready;
    }
    for (;;) {
        Shared::Slot* slot = nullptr;
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.wake.wait(lock, [&] { return s.stop || s.count < kSlots; });
            if (s.stop) return;
            slot = &s.slots[(s.head + s.count) % kSlots];
        }
        // The main loop only reads full slots, so this one is the worker's until published.
        const bool ok = c.DecodeInto(*slot, why);
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!ok) {
            s.decodedAll = true;  // a late error keeps the frames already shown
            return;
        }
        slot->full = true;
        ++s.count;
    }
}

bool VideoDecoder::Codec::Open(const std::string& path, std::string& why) {
    if (!Ff().error.empty()) {
        why = "FFmpeg could not be loaded: " + Ff().error;
        return false;
    }
    AVDictionary* options = nullptr;
    Ff().av_dict_set(&options, "protocol_whitelist", "file", 0);
    Ff().av_dict_set(&options, "format_whitelist", kMp4Formats, 0);
    Ff().av_dict_set(&options, "enable_drefs", "0", 0);
    Ff().av_dict_set(&options, "use_absolute_path", "0", 0);
    const AVInputFormat* mp4 = Ff().av_find_input_format("mp4");
    format = Ff().avformat_alloc_context();
    if (!format || !mp4) {
        Ff().av_dict_free(&options);
        why = "no MP4 reader";
        return false;
    }
    // A read that is slow to come gives up once the decoder has gone.
    format->interrupt_callback.callback = [](void* shared) {
        return static_cast<Shared*>(shared)->stop.load() ? 1 : 0;
    };
    format->interrupt_callback.opaque = &s;
    const std::string address = "file:" + path;
    int r = Ff().avformat_open_input(&format, address.c_str(), mp4, &options);
    Ff().av_dict_free(&options);
    if (r < 0) {
        why = "cannot open the clip: " + AvError(r);
        return false;
    }
    const AVCodec* decoder = nullptr;
    stream = Ff().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        why = "the clip has no video";
        return false;
    }
    const AVStream* video = format->streams[stream];
    if (video->codecpar->codec_id != AV_CODEC_ID_H264) {
        why = std::string("the clip is not H.264 but ") +
              Ff().avcodec_get_name(video->codecpar->codec_id);
        return false;
    }
    const int w = video->codecpar->width, h = video->codecpar->height;
    if (w <= 0 || h <= 0) {
        why = "the clip has no usable size";
        return false;
    }
    if (const std::string refusal = SizeRefusal(w, h); !refusal.empty()) {
        why = "the clip is " + refusal;
        return false;
    }
    codec = Ff().avcodec_alloc_context3(decoder);
    if (!codec || Ff().avcodec_parameters_to_context(codec, video->codecpar) < 0) {
        why = "cannot set up the decoder";
        return false;
    }
    parsed = Ff().avcodec_alloc_context3(decoder);
    parser = Ff().av_parser_init(AV_CODEC_ID_H264);
    if (!parsed || !parser || Ff().avcodec_parameters_to_context(parsed, video->codecpar) < 0) {
        why = "cannot set up the decoder";
        return false;
    }
    parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    codec->thread_count = 1;  // this is the decoding thread
    // The decoder itself holds no picture much larger than a clip may have, whatever size the
    // stream claimed: its buffers are as wide as a row aligned for its vector code.
    codec->max_pixels = kMaxClipPixels + static_cast<int64_t>(kMaxPictureAlign) * kMaxClipSide;
    if ((r = Ff().avcodec_open2(codec, decoder, nullptr)) < 0) {
        why = "cannot open the decoder: " + AvError(r);
        return false;
    }
    packet = Ff().av_packet_alloc();
    frame = Ff().av_frame_alloc();
    if (!packet || !frame) {
        why = "out of memory";
        return false;
    }
    timeBase = video->time_base;
    startPts = video->start_time;
    AVRational rate = video->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = video->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        s.frameDuration = std::clamp(av_q2d(av_inv_q(rate)), 0.004, 1.0);

    const double fit = std::min(1.0, static_cast<double>(kMaxSide) / std::max(w, h));
    s.width = std::max(1, static_cast<int>(std::lround(w * fit)));
    s.height = std::max(1, static_cast<int>(std::lround(h * fit)));
    // A row of slack: the scaler's vector code may write a little past the last row's end.
    for (Shared::Slot& slot : s.slots)
        slot.rgba.assign(static_cast<size_t>(s.width) * (s.height + 1) * 4, 0);
    return true;
}

bool VideoDecoder::Codec::DecodeInto(Shared::Slot& slot, std::string& why) {
    for (;;) {
        if (s.stop) return false;
        int r = Ff().avcodec_receive_frame(codec, frame);
        if (r == 0) {
            AVFrame* f = frame;
            // The stream's size may lie: every picture is held to the bound too.
            if (const std::string refusal = SizeRefusal(f->width, f->height); !refusal.empty()) {
                Ff().av_frame_unref(f);
                why = "the clip's pictures are " + refusal;
                return false;
            }
            scale = Ff().sws_getCachedContext(
                scale, f->width, f->height, static_cast<AVPixelFormat>(f->format), s.width,
                s.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!scale) {
                Ff().av_frame_unref(f);
                why = "cannot convert the clip's pictures";
                return false;
            }
            uint8_t* planes[4] = {slot.rgba.data(), nullptr, nullptr, nullptr};
            int strides[4] = {s.width * 4, 0, 0, 0};
            Ff().sws_scale(scale, f->data, f->linesize, 0, f->height, planes, strides);
            int64_t pts = f->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = f->pts;
            if (startPts == AV_NOPTS_VALUE) startPts = pts == AV_NOPTS_VALUE ? 0 : pts;
            const double inPass = pts == AV_NOPTS_VALUE
                                      ? passEnd
                                      : std::max(0.0, (pts - startPts) * av_q2d(timeBase));
            passEnd = std::max(passEnd, inPass + s.frameDuration);
            slot.time = loopOffset + inPass;
            framesThisPass = true;
            Ff().av_frame_unref(f);
            return true;
        }
        if (r == AVERROR_EOF) {
            if (!loop || !framesThisPass) return false;
            // Round again from the first frame, later by the length of the pass.
            loopOffset += passEnd;
            passEnd = 0;
            framesThisPass = false;
            draining = false;
            Ff().av_seek_frame(format, stream, startPts == AV_NOPTS_VALUE ? 0 : startPts,
                               AVSEEK_FLAG_BACKWARD);
            Ff().avcodec_flush_buffers(codec);
            continue;
        }
        if (r != AVERROR(EAGAIN)) {
            why = "cannot decode the clip: " + AvError(r);
            return false;
        }
        if (draining) return false;  // nothing more will come
        r = Ff().av_read_frame(format, packet);
        if (r < 0) {
            // The end of the file (or of what of it is readable): let the decoder give out the
            // rest.
            Ff().avcodec_send_packet(codec, nullptr);
            draining = true;
            continue;
        }
        if (packet->stream_index == stream) {
            // The size the packet's own parameter sets give, before the decoder makes anything
            // of that size.
            uint8_t* whole = nullptr;
            int wholeSize = 0;
            Ff().av_parser_parse2(parser, parsed, &whole, &wholeSize, packet->data, packet->size,
                                  packet->pts, packet->dts, packet->pos);
            if (const std::string refusal = SizeRefusal(parser->width, parser->height);
                parser->width > 0 && !refusal.empty()) {
                Ff().av_packet_unref(packet);
                why = "the clip's pictures are " + refusal;
                return false;
            }
            r = Ff().avcodec_send_packet(codec, packet);
            // The decoder takes its size from the stream's own parameter sets: one over the
            // bound is the end, even when it refused to make the picture.
            if (const std::string refusal = SizeRefusal(codec->width, codec->height);
                codec->width > 0 && !refusal.empty()) {
                Ff().av_packet_unref(packet);
                why = "the clip's pictures are " + refusal;
                return false;
            }
            if (r < 0 && r != AVERROR(EAGAIN)) {
                if (++badPackets > kMaxBadPackets) {
                    Ff().av_packet_unref(packet);
                    why = "cannot decode the clip: " + AvError(r);
                    return false;
                }
            } else {
                badPackets = 0;
            }
        }
        Ff().av_packet_unref(packet);
    }
}

}  // namespace vx
