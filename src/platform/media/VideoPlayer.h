#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Component.h"

namespace vx {

class VideoDecoder;
struct Texture;

// Plays a local H.264 MP4 file into a texture (rows bottom-up, as a raw image draws it), at the
// clip's own rate on the real clock. Prepare() opens and decodes on a worker thread; the frame
// that is due is copied into the texture on the main loop, into the same pixels every time.
// Deactivating the object stops the clip; a later Prepare() opens it again. Stopping, preparing
// again or destroying the player never waits for the worker: the engine's reaper joins it.
class VideoPlayer : public ComponentOf<VideoPlayer> {
  public:
    enum class Source { Url };

    bool playOnAwake = true;  // prepare and play as soon as the object is enabled
    Source source = Source::Url;
    bool isLooping = false;
    // A path or a "file:" address; any other address fails to prepare.
    std::string url;

    VideoPlayer();
    VideoPlayer(const VideoPlayer& o);  // the settings, not the playback
    ~VideoPlayer() override;

    void Prepare();
    // Opened, and its first frame is in the texture.
    bool isPrepared();
    // Could not be prepared (missing file, not an MP4, not H.264, larger than a clip may be, no
    // picture); see error().
    bool isFailed();
    const std::string& error() const { return error_; }
    void Play();  // prepares first when needed
    void Pause() { playing_ = false; }
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds of the clip played since Play.
    double time() const { return clock_; }

    // The frames land here; the same texture for the player's whole life.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // How many frames have reached the texture since the last Prepare.
    uint64_t framesShown() const { return framesShown_; }
    int width() const;
    int height() const;
    double frameRate() const;
    // Frames the worker has decoded ahead of the clock (0 when not prepared).
    int framesAhead() const;
    // The worker has decoded all it will (the end of a clip that does not loop).
    bool decodedAll() const;

    void OnEnable() override;
    void OnFrame() override;
    void OnDisable() override;

  private:
    // Notices the decoder's state: the texture is sized when it is ready.
    void Refresh();

    std::shared_ptr<Texture> texture_;
    std::unique_ptr<VideoDecoder> decoder_;
    std::string error_;
    bool prepared_ = false;
    bool failed_ = false;
    bool playing_ = false;
    double clock_ = 0;
    uint64_t framesShown_ = 0;
};

}  // namespace vx
