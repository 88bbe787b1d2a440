#include "media/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "ui/RawImage.h"

namespace vx {

namespace {

// The names of FFmpeg's one demuxer for the ISO media family; nothing else may read the file.
constexpr const char* kMp4Formats = "mov,mp4,m4a,3gp,3g2,mj2";
// Corrupt packets are skipped; this many in a row end the clip.
constexpr int kMaxBadPackets = 30;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct VideoDecoder::Codec {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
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

    ~Codec() {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

bool VideoDecoder::LocalPath(const std::string& url, std::string& path) {
    if (url.empty()) return false;
    if (url.rfind("file://", 0) == 0) {
        path = url.substr(7);
    } else if (url.rfind("file:", 0) == 0) {
        path = url.substr(5);
    } else if (url.find("://") != std::string::npos || url.find(':') < url.find('/')) {
        return false;  // another protocol ("https://", "concat:", "subfile,,...:")
    } else {
        path = url;
    }
    return !path.empty();
}

VideoDecoder::VideoDecoder(std::string path, bool loop) : path_(std::move(path)), loop_(loop) {
    // FFmpeg's own messages would go to stderr; the player logs what went wrong itself.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    worker_ = std::thread([this] { Run(); });
}

VideoDecoder::~VideoDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

VideoDecoder::Status VideoDecoder::status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

std::string VideoDecoder::error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

bool VideoDecoder::ended() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !loop_ && decodedAll_ && count_ == 0;
}

int VideoDecoder::buffered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

bool VideoDecoder::decodedAll() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return decodedAll_;
}

bool VideoDecoder::TakeFrame(double clock, Texture& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (status_ != Status::Ready || count_ == 0 || slots_[head_].time > clock) return false;
    // Overtaken frames go back to the worker unseen.
    while (count_ > 1 && slots_[(head_ + 1) % kSlots].time <= clock) {
        slots_[head_].full = false;
        head_ = (head_ + 1) % kSlots;
        --count_;
    }
    const Slot& s = slots_[head_];
    const size_t row = static_cast<size_t>(width_) * 4;
    if (out.width == width_ && out.height == height_ && out.rgba.size() >= row * height_) {
        for (int y = 0; y < height_; ++y)
            std::memcpy(out.rgba.data() + row * (height_ - 1 - y), s.rgba.data() + row * y, row);
        ++out.version;
    }
    slots_[head_].full = false;
    head_ = (head_ + 1) % kSlots;
    --count_;
    wake_.notify_one();
    return true;
}

void VideoDecoder::Run() {
    Codec c;
    std::string why;
    if (!Open(c, why) || !DecodeInto(c, slots_[0], why)) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = Status::Failed;
        error_ = why.empty() ? "the clip holds no picture" : why;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[0].full = true;
        head_ = 0;
        count_ = 1;
        status_ = Status::Ready;
    }
    for (;;) {
        Slot* slot = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || count_ < kSlots; });
            if (stop_) return;
            slot = &slots_[(head_ + count_) % kSlots];
        }
        // The main loop only reads full slots, so this one is the worker's until published.
        const bool ok = DecodeInto(c, *slot, why);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ok) {
            decodedAll_ = true;  // a late error keeps the frames already shown
            return;
        }
        slot->full = true;
        ++count_;
    }
}

bool VideoDecoder::Open(Codec& c, std::string& why) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kMp4Formats, 0);
    av_dict_set(&options, "enable_drefs", "0", 0);
    av_dict_set(&options, "use_absolute_path", "0", 0);
    const AVInputFormat* mp4 = av_find_input_format("mp4");
    c.format = avformat_alloc_context();
    if (!c.format || !mp4) {
        av_dict_free(&options);
        why = "no MP4 reader";
        return false;
    }
    const std::string address = "file:" + path_;
    int r = avformat_open_input(&c.format, address.c_str(), mp4, &options);
    av_dict_free(&options);
    if (r < 0) {
        why = "cannot open the clip: " + AvError(r);
        return false;
    }
    const AVCodec* decoder = nullptr;
    c.stream = av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (c.stream < 0 || !decoder) {
        why = "the clip has no video";
        return false;
    }
    AVStream* stream = c.format->streams[c.stream];
    if (stream->codecpar->codec_id != AV_CODEC_ID_H264) {
        why = std::string("the clip is not H.264 but ") +
              avcodec_get_name(stream->codecpar->codec_id);
        return false;
    }
    const int w = stream->codecpar->width, h = stream->codecpar->height;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        why = "the clip has no usable size";
        return false;
    }
    c.codec = avcodec_alloc_context3(decoder);
    if (!c.codec || avcodec_parameters_to_context(c.codec, stream->codecpar) < 0) {
        why = "cannot set up the decoder";
        return false;
    }
    c.codec->thread_count = 1;  // this is the decoding thread
    if ((r = avcodec_open2(c.codec, decoder, nullptr)) < 0) {
        why = "cannot open the decoder: " + AvError(r);
        return false;
    }
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    if (!c.packet || !c.frame) {
        why = "out of memory";
        return false;
    }
    c.timeBase = stream->time_base;
    c.startPts = stream->start_time;
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        frameDuration_ = std::clamp(av_q2d(av_inv_q(rate)), 0.004, 1.0);

    const double fit = std::min(1.0, static_cast<double>(kMaxSide) / std::max(w, h));
    width_ = std::max(1, static_cast<int>(std::lround(w * fit)));
    height_ = std::max(1, static_cast<int>(std::lround(h * fit)));
    for (Slot& s : slots_) s.rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    return true;
}

bool VideoDecoder::DecodeInto(Codec& c, Slot& slot, std::string& why) {
    for (;;) {
        int r = avcodec_receive_frame(c.codec, c.frame);
        if (r == 0) {
            AVFrame* f = c.frame;
            c.scale = sws_getCachedContext(
                c.scale, f->width, f->height, static_cast<AVPixelFormat>(f->format), width_,
                height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!c.scale) {
                av_frame_unref(f);
                why = "cannot convert the clip's pictures";
                return false;
            }
            uint8_t* planes[4] = {slot.rgba.data(), nullptr, nullptr, nullptr};
            int strides[4] = {width_ * 4, 0, 0, 0};
            sws_scale(c.scale, f->data, f->linesize, 0, f->height, planes, strides);
            int64_t pts = f->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) pts = f->pts;
            if (c.startPts == AV_NOPTS_VALUE) c.startPts = pts == AV_NOPTS_VALUE ? 0 : pts;
            const double inPass = pts == AV_NOPTS_VALUE
                                      ? c.passEnd
                                      : std::max(0.0, (pts - c.startPts) * av_q2d(c.timeBase));
            c.passEnd = std::max(c.passEnd, inPass + frameDuration_);
            slot.time = c.loopOffset + inPass;
            c.framesThisPass = true;
            av_frame_unref(f);
            return true;
        }
        if (r == AVERROR_EOF) {
            if (!loop_ || !c.framesThisPass) return false;
            // Round again from the first frame, later by the length of the pass.
            c.loopOffset += c.passEnd;
            c.passEnd = 0;
            c.framesThisPass = false;
            c.draining = false;
            av_seek_frame(c.format, c.stream, c.startPts == AV_NOPTS_VALUE ? 0 : c.startPts,
                          AVSEEK_FLAG_BACKWARD);
            avcodec_flush_buffers(c.codec);
            continue;
        }
        if (r != AVERROR(EAGAIN)) {
            why = "cannot decode the clip: " + AvError(r);
            return false;
        }
        if (c.draining) return false;  // nothing more will come
        r = av_read_frame(c.format, c.packet);
        if (r < 0) {
            // The end of the file (or of what of it is readable): let the decoder give out the
            // rest.
            avcodec_send_packet(c.codec, nullptr);
            c.draining = true;
            continue;
        }
        if (c.packet->stream_index == c.stream) {
            r = avcodec_send_packet(c.codec, c.packet);
            if (r < 0 && r != AVERROR(EAGAIN)) {
                if (++c.badPackets > kMaxBadPackets) {
                    av_packet_unref(c.packet);
                    why = "cannot decode the clip: " + AvError(r);
                    return false;
                }
            } else {
                c.badPackets = 0;
            }
        }
        av_packet_unref(c.packet);
    }
}

}  // namespace vx
