/*
 * Runs one decoder from the main loop and keeps the playback state around it. Refresh turns the
 * decoder's status into the prepared and failed flags; OnFrame and both state queries call it, so
 * a caller that polls can see the clip open between frames. The clock moves on only in OnFrame,
 * while the clip is playing and prepared.
 */
#include "media/VideoPlayer.h"

#include "core/EngineContext.h"
#include "core/Time.h"
#include "media/VideoDecoder.h"
#include "render/Texture.h"
#include "sys/Log.h"

namespace vx {

VideoPlayer::VideoPlayer() : texture_(std::make_shared<Texture>()) {}

// The copy starts with its own texture and no decoder, so the two players do not draw into the
// same pixels.
VideoPlayer::VideoPlayer(const VideoPlayer& o)
    : ComponentOf(o),
      playOnAwake(o.playOnAwake),
      source(o.source),
      isLooping(o.isLooping),
      url(o.url),
      texture_(std::make_shared<Texture>()) {}

VideoPlayer::~VideoPlayer() = default;

// Leaves playing_ alone: a clip prepared again while playing starts from zero once it is open.
void VideoPlayer::Prepare() {
    decoder_.reset();
    prepared_ = failed_ = false;
    error_.clear();
    clock_ = 0;
    framesShown_ = 0;
    std::string path;
    if (!VideoDecoder::LocalPath(url, path)) {
        failed_ = true;
        error_ = "only a local file can be played";
        Log("video: " + error_);
        return;
    }
    decoder_ = std::make_unique<VideoDecoder>(path, isLooping, Context().reaper());
}

void VideoPlayer::Refresh() {
    if (!decoder_ || prepared_ || failed_) return;
    switch (decoder_->status()) {
        case VideoDecoder::Status::Opening:
            return;
        case VideoDecoder::Status::Failed:
            failed_ = true;
            error_ = decoder_->error();
            Log("video: " + error_);
            decoder_.reset();
            return;
        case VideoDecoder::Status::Ready:
            break;
    }
    Texture& t = *texture_;
    const size_t need = static_cast<size_t>(decoder_->width()) * decoder_->height() * 4;
    // A clip of the same size keeps its buffer; 640 x 360 needs 921600 elements.
    if (t.rgba.size() != need) t.rgba.assign(need, 0);
    t.width = decoder_->width();
    t.height = decoder_->height();
    prepared_ = true;
    // Clock 0 asks for the opening frame, so a picture can show before Play.
    if (decoder_->TakeFrame(0, t)) ++framesShown_;
}

bool VideoPlayer::isPrepared() {
    Refresh();
    return prepared_;
}

bool VideoPlayer::isFailed() {
    Refresh();
    return failed_;
}

void VideoPlayer::Play() {
    // A failed clip is not retried here, even after Stop, which keeps failed_; only Prepare clears
    // it.
    if (!decoder_ && !prepared_ && !failed_) Prepare();
    playing_ = true;
}

void VideoPlayer::Stop() {
    playing_ = false;
    decoder_.reset();
    prepared_ = false;
    clock_ = 0;
}

int VideoPlayer::width() const {
    return prepared_ ? texture_->width : 0;
}

int VideoPlayer::height() const {
    return prepared_ ? texture_->height : 0;
}

double VideoPlayer::frameRate() const {
    return prepared_ && decoder_ ? 1.0 / decoder_->frameDuration() : 0.0;
}

int VideoPlayer::framesAhead() const {
    return prepared_ && decoder_ ? decoder_->buffered() : 0;
}

bool VideoPlayer::decodedAll() const {
    return prepared_ && decoder_ && decoder_->decodedAll();
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnFrame() {
    Refresh();
    if (!playing_ || !prepared_ || !decoder_) return;
    clock_ += Time::unscaledDeltaTime();
    // Counts one frame even when the clock has passed several.
    if (decoder_->TakeFrame(clock_, *texture_)) ++framesShown_;
}

void VideoPlayer::OnDisable() {
    Stop();
}

}  // namespace vx
