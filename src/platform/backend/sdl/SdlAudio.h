#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "media/AudioSource.h"

struct Mix_Chunk;

namespace vx {

// Sound effects through SDL2_mixer. A clip's samples are converted to the device's format once
// and kept, keyed by the clip's contents, so playing the same sound again only starts a channel.
// Up to kChannels sounds play at once; a sound with no free channel is dropped.
class SdlAudio : public AudioOutput {
  public:
    static constexpr int kChannels = 16;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default device; false (logged "audio: ...") when none opens: the game then plays
    // silent. Does not install itself in the engine context.
    bool Open();
    void Close();
    bool isOpen() const { return open_; }

    void Play(const AudioClip& clip, float volume) override;

    size_t cachedClips() const { return chunks_.size(); }
    int playing() const;  // channels sounding now

  private:
    struct Converted {
        std::vector<uint8_t> bytes;  // the chunk plays from here
        std::unique_ptr<Mix_Chunk> chunk;
    };
    Converted* ChunkFor(const AudioClip& clip);

    bool open_ = false;
    bool startedAudio_ = false;
    int rate_ = 0, channels_ = 0;
    uint16_t format_ = 0;
    std::unordered_map<uint64_t, Converted> chunks_;
};

}  // namespace vx
