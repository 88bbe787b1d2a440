// VideoDecoder in the browser: the browser's own HTML video element plays the downloaded file
// (read from the game's files into a blob, so nothing but that file is ever played), muted and
// inline, and each frame that is due is drawn into a small 2D canvas and copied into the
// texture (rows bottom-up), which the renderer uploads as it does the desktop decoder's. A clip
// the browser cannot play, or one over the size limits, fails as the desktop decoder's does.
#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "media/VideoDecoder.h"
#include "ui/RawImage.h"

// clang-format off
EM_JS(int, vx_video_open, (const char* path, int loop, int maxSide), {
    var clips = Module.vxClips || (Module.vxClips = {next: 1});
    var id = clips.next++;
    var c = {state: 0, error: "", width: 0, height: 0, lastTime: -1, ended: false};
    clips[id] = c;
    var bytes;
    try {
        bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
        c.state = 2;
        c.error = "cannot read the clip";
        return id;
    }
    c.url = URL.createObjectURL(new Blob([bytes], {type: "video/mp4"}));
    var v = document.createElement("video");
    c.video = v;
    v.muted = true;
    v.playsInline = true;
    v.setAttribute("playsinline", "");
    v.loop = !!loop;
    v.preload = "auto";
    v.onerror = function() {
        c.state = 2;
        c.error = "the browser cannot play the clip";
    };
    v.onended = function() { c.ended = true; };
    v.onloadeddata = function() {
        if (c.state !== 0) return;
        c.sourceWidth = v.videoWidth;
        c.sourceHeight = v.videoHeight;
        var scale = Math.min(1, maxSide / Math.max(v.videoWidth, v.videoHeight, 1));
        c.width = Math.max(1, Math.round(v.videoWidth * scale));
        c.height = Math.max(1, Math.round(v.videoHeight * scale));
        c.canvas = document.createElement("canvas");
        c.canvas.width = c.width;
        c.canvas.height = c.height;
        c.context = c.canvas.getContext("2d", {willReadFrequently: true});
        var p = v.play();
        if (p && p.catch) p.catch(function() {
            c.state = 2;
            c.error = "the browser will not play the clip";
        });
        if (c.state === 0) c.state = 1;
    };
    v.src = c.url;
    v.load();
    return id;
});

EM_JS(int, vx_video_state, (int id), { var c = Module.vxClips[id]; return c ? c.state : 2; });
EM_JS(int, vx_video_width, (int id, int source), {
    var c = Module.vxClips[id]; return c ? (source ? c.sourceWidth : c.width) : 0;
});
EM_JS(int, vx_video_height, (int id, int source), {
    var c = Module.vxClips[id]; return c ? (source ? c.sourceHeight : c.height) : 0;
});
EM_JS(int, vx_video_ended, (int id), { var c = Module.vxClips[id]; return c && c.ended ? 1 : 0; });
EM_JS(char*, vx_video_error, (int id), {
    var c = Module.vxClips[id];
    var text = c ? c.error : "";
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

// Copies the video's current picture into `out` (w x h RGBA, rows bottom-up) when it has moved
// on since the last copy.
EM_JS(int, vx_video_take, (int id, unsigned char* out, int w, int h), {
    var c = Module.vxClips[id];
    if (!c || c.state !== 1 || c.width !== w || c.height !== h) return 0;
    var v = c.video;
    if (v.readyState < 2 || v.currentTime === c.lastTime) return 0;
    c.lastTime = v.currentTime;
    c.context.drawImage(v, 0, 0, w, h);
    var pixels = c.context.getImageData(0, 0, w, h).data;
    var row = w * 4;
    for (var y = 0; y < h; ++y)
        HEAPU8.set(pixels.subarray((h - 1 - y) * row, (h - y) * row), out + y * row);
    return 1;
});

EM_JS(void, vx_video_close, (int id), {
    var c = Module.vxClips[id];
    if (!c) return;
    if (c.video) {
        c.video.pause();
        c.video.removeAttribute("src");
        c.video.load();
    }
    if (c.url) URL.revokeObjectURL(c.url);
    delete Module.vxClips[id];
});
// clang-format on

namespace vx {

struct VideoDecoder::Shared {
    int id = 0;
    bool refused = false;
    std::string refusal;
};

VideoDecoder::VideoDecoder(std::string path, bool loop, ThreadReaper& reaper)
    : loop_(loop), shared_(std::make_shared<Shared>()), reaper_(reaper) {
    shared_->id = vx_video_open(path.c_str(), loop ? 1 : 0, kMaxSide);
}

VideoDecoder::~VideoDecoder() {
    vx_video_close(shared_->id);
}

VideoDecoder::Status VideoDecoder::status() const {
    const int state = vx_video_state(shared_->id);
    if (state == 1 && !shared_->refused) {
        const std::string refusal =
            SizeRefusal(vx_video_width(shared_->id, 1), vx_video_height(shared_->id, 1));
        if (!refusal.empty()) {
            shared_->refused = true;
            shared_->refusal = "the clip is " + refusal;
        }
    }
    if (shared_->refused || state == 2) return Status::Failed;
    return state == 1 ? Status::Ready : Status::Opening;
}

std::string VideoDecoder::error() const {
    if (shared_->refused) return shared_->refusal;
    if (vx_video_state(shared_->id) != 2) return "";
    char* text = vx_video_error(shared_->id);
    std::string out = text;
    std::free(text);
    return out;
}

int VideoDecoder::width() const {
    return vx_video_width(shared_->id, 0);
}

int VideoDecoder::height() const {
    return vx_video_height(shared_->id, 0);
}

double VideoDecoder::frameDuration() const {
    return 1.0 / 30.0;  // the browser paces the clip itself
}

bool VideoDecoder::ended() const {
    return !loop_ && vx_video_ended(shared_->id);
}

int VideoDecoder::buffered() const {
    return vx_video_state(shared_->id) == 1 ? 1 : 0;
}

bool VideoDecoder::decodedAll() const {
    return ended();
}

bool VideoDecoder::TakeFrame(double, Texture& out) {
    if (status() != Status::Ready || out.width != width() || out.height != height() ||
        out.rgba.size() < static_cast<size_t>(out.width) * out.height * 4)
        return false;
    if (!vx_video_take(shared_->id, out.rgba.data(), out.width, out.height)) return false;
    ++out.version;
    return true;
}

}  // namespace vx
