#pragma once

#include <cstdint>
#include <string>

namespace vx::test {

// Makes the promotion clip the loopback server plays out: an H.264 MP4 of the game's mark (a
// white cube on its edge with a coral core) gliding over a night-blue ground with a light
// floor, drawn by code and encoded with FFmpeg's H.264 encoder. Nothing is fetched.
class ClipMaker {
  public:
    struct Options {
        int width = 192;
        int height = 108;
        int frames = 24;
        int fps = 12;
        // Also written into the file, so that the clip can be read where it is streamed in.
        bool moovFirst = false;
    };
    // The colours the clip is drawn in, for pixel checks (before lossy coding).
    static constexpr uint8_t kGround[3] = {40, 52, 120};
    static constexpr uint8_t kFloor[3] = {236, 200, 96};
    static constexpr uint8_t kFace[3] = {250, 250, 250};
    static constexpr uint8_t kCore[3] = {240, 96, 80};

    // The clip's bytes, or "" with `error` set (no H.264 encoder, among others). A clip of an odd
    // width or height is coded with full-size colour planes (4:4:4), which H.264 allows at any
    // size; others in 4:2:0.
    static std::string Make(const Options& options, std::string& error);
    // The default clip, made once per process; "" when it cannot be made.
    static const std::string& Default();
    // Makes the clip's MP4 sample entry claim `width` x `height`: the size a reader sees before
    // decoding; the pictures keep their real size. False when `clip` has no H.264 entry.
    static bool ClaimSize(std::string& clip, int width, int height);
    // A clip of three frames coded `width` x `height`; with a claimed size, its sample entry
    // claims that instead. "" (and `error`) when it cannot be made.
    static std::string Sized(int width, int height, int claimedWidth, int claimedHeight,
                             std::string& error);
    // The centre of the mark in frame `i` of a clip of `o`, in pixels from the top left.
    static void MarkCentre(const Options& o, int i, int& x, int& y);
};

}  // namespace vx::test
