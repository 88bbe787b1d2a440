#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vx {

struct Texture;

// Decodes one local H.264 MP4 file on a worker thread of its own. Only the file protocol and the
// MP4 container are opened (external references off), so a downloaded file that names other
// addresses is refused rather than followed. The worker decodes a few frames ahead into reused
// buffers; the main loop takes the frame that is due and copies it into a texture, so steady
// playback allocates nothing. Frame times grow across loops.
class VideoDecoder {
  public:
    enum class Status { Opening, Ready, Failed };

    // Larger clips are scaled down to fit this square.
    static constexpr int kMaxSide = 640;

    // Starts opening `path` (a path or a "file:" address) at once.
    VideoDecoder(std::string path, bool loop);
    ~VideoDecoder();  // stops and joins the worker
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    Status status() const;
    std::string error() const;  // why it failed; "" otherwise
    // Known once Ready.
    int width() const { return width_; }
    int height() const { return height_; }
    double frameDuration() const { return frameDuration_; }
    // True when the clip does not loop and its last frame has been taken.
    bool ended() const;
    // Frames decoded and waiting to be taken.
    int buffered() const;
    // The worker has nothing more to decode (a clip that does not loop, past its end).
    bool decodedAll() const;

    // Main loop: when a decoded frame is due at `clock` seconds (the latest one if several are),
    // copies it into `out` (rows bottom-up), which must already hold width() x height() pixels,
    // and returns true. Frames that were overtaken are dropped.
    bool TakeFrame(double clock, Texture& out);

    // Whether `url` names a local file, and the path it names.
    static bool LocalPath(const std::string& url, std::string& path);

  private:
    static constexpr int kSlots = 3;
    struct Slot {
        std::vector<uint8_t> rgba;  // top-down rows
        double time = 0;
        bool full = false;
    };
    struct Codec;

    void Run();
    bool Open(Codec& c, std::string& why);
    // Decodes the next frame into a free slot; false at the clip's end (not looping) or on error.
    bool DecodeInto(Codec& c, Slot& slot, std::string& why);

    const std::string path_;
    const bool loop_;
    int width_ = 0, height_ = 0;
    double frameDuration_ = 1.0 / 30;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Status status_ = Status::Opening;
    std::string error_;
    bool stop_ = false;
    bool decodedAll_ = false;
    std::array<Slot, kSlots> slots_;
    int head_ = 0;   // oldest full slot
    int count_ = 0;  // full slots from head_
    std::thread worker_;
};

}  // namespace vx
