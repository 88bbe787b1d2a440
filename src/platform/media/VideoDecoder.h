#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace vx {

class ThreadReaper;
struct Texture;

// Decodes one local H.264 MP4 file on a worker thread of its own. Only the file protocol and the
// MP4 container are opened (external references off), so a downloaded file that names other
// addresses is refused rather than followed. A clip larger than kMaxClipSide a side or
// kMaxClipPixels in all is refused: by the size its stream claims, before decoding; by the size
// each packet's parameter sets give, before the decoder sees the packet; and by the size of every
// decoded picture. So a clip that claims a small size never makes the decoder hold big pictures
// or tables. The worker decodes a few frames ahead into reused buffers; the main loop takes the
// frame that is due and copies it into a texture, so steady playback allocates nothing. Frame
// times grow across loops.
class VideoDecoder {
  public:
    enum class Status { Opening, Ready, Failed };

    // Larger clips are scaled down to fit this square.
    static constexpr int kMaxSide = 640;
    // The largest clip played.
    static constexpr int kMaxClipSide = 1280;
    static constexpr int64_t kMaxClipPixels = 1280 * 720;

    // Starts opening `path` (a path or a "file:" address) at once. The worker goes to `reaper`
    // when the decoder goes, so `reaper` must outlive it.
    VideoDecoder(std::string path, bool loop, ThreadReaper& reaper);
    // Tells the worker to stop and hands it to the reaper: it never waits for the worker, which
    // keeps what it still uses alive itself.
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    Status status() const;
    std::string error() const;  // why it failed; "" otherwise
    // Known once Ready.
    int width() const;
    int height() const;
    double frameDuration() const;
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
    // Why a clip of `width` x `height` pixels is not played; "" when it is.
    static std::string SizeRefusal(int width, int height);

  private:
    struct Shared;
    struct Codec;

    // The worker: it shares the state with the decoder, so it may outlive it.
    static void Run(const std::shared_ptr<Shared>& s, const std::string& path, bool loop);

    const bool loop_;
    std::shared_ptr<Shared> shared_;
    ThreadReaper& reaper_;
    std::thread worker_;
};

}  // namespace vx
