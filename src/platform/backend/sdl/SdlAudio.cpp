#include "sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "sys/Log.h"

extern "C" {
// Takes the ALSA library's own messages ("ALSA lib confmisc.c:855:(parse_card) cannot find card
// '0'", nine lines on a machine without a sound card) and drops them: our one "audio: ..." line
// says what matters.
static void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
}

namespace vx {

namespace {

// SDL loads libasound itself when it tries ALSA; the same library is asked here to hand its
// messages to us instead of printing them on stderr. No ALSA on the machine: nothing to do.
void QuietAlsa() {
#if defined(__EMSCRIPTEN__)
    return;  // the browser's audio; nothing may be loaded at run time
#endif
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&DropAlsaMessage);
        return true;  // the library stays loaded: SDL uses the same one
    }();
    (void)done;
}

// SDL2_mixer and the decoders under it (FluidSynth, GLib, JACK, libsndfile, ...) are loaded by the
// sound device's opener, on its thread, once the first frame is out; nothing before it needs them.
// The browser's build links its mixer in.
#define VX_MIXER_FUNCTIONS(X) \
    X(Mix_OpenAudio)          \
    X(Mix_CloseAudio)         \
    X(Mix_QuerySpec)          \
    X(Mix_AllocateChannels)   \
    X(Mix_PlayChannelTimed)   \
    X(Mix_HaltChannel)        \
    X(Mix_Playing)            \
    X(Mix_Volume)

struct MixerApi {
#define VX_MIXER_FIELD(name) decltype(&::name) name = nullptr;
    VX_MIXER_FUNCTIONS(VX_MIXER_FIELD)
#undef VX_MIXER_FIELD
    std::string error;  // empty once every function is found
};

const MixerApi& Mixer() {
    static const MixerApi api = [] {
        MixerApi a;
#if defined(__EMSCRIPTEN__)
#define VX_MIXER_LINKED(name) a.name = &::name;
        VX_MIXER_FUNCTIONS(VX_MIXER_LINKED)
#undef VX_MIXER_LINKED
#else
        void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            a.error = std::string("no libSDL2_mixer-2.0.so.0: ") + dlerror();
            return a;
        }
#define VX_MIXER_FIND(name)                                         \
    a.name = reinterpret_cast<decltype(a.name)>(dlsym(lib, #name)); \
    if (!a.name && a.error.empty()) a.error = "no " #name " in libSDL2_mixer";
        VX_MIXER_FUNCTIONS(VX_MIXER_FIND)
#undef VX_MIXER_FIND
#endif
        return a;
    }();
    return api;
}

uint64_t KeyOf(const AudioClip& clip) {
    uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(clip.sampleRate);
    const auto* bytes = reinterpret_cast<const unsigned char*>(clip.samples.data());
    const size_t n = clip.samples.size() * sizeof(int16_t);
    for (size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h ^ (static_cast<uint64_t>(clip.samples.size()) << 32);
}
}  // namespace

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
    Close();
}

bool SdlAudio::Open() {
    if (open_) return true;
    QuietAlsa();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log(std::string("audio: no audio device, playing silent: ") + SDL_GetError());
            return false;
        }
        startedAudio_ = true;
    }
    const MixerApi& mix = Mixer();
    if (!mix.error.empty() || mix.Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // The mixer reports through SDL's own error text.
        Log(std::string("audio: the device did not open, playing silent: ") +
            (mix.error.empty() ? SDL_GetError() : mix.error.c_str()));
        if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedAudio_ = false;
        return false;
    }
    mix.Mix_QuerySpec(&rate_, &format_, &channels_);
    mix.Mix_AllocateChannels(kChannels);
    chunks_.reserve(32);
    open_ = true;
    return true;
}

void SdlAudio::Close() {
    if (open_) {
        Mixer().Mix_HaltChannel(-1);  // nothing may still read a chunk that is about to go
        chunks_.clear();
        Mixer().Mix_CloseAudio();
        open_ = false;
        Log("audio: closed");
    }
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedAudio_ = false;
}

SdlAudio::Converted* SdlAudio::ChunkFor(const AudioClip& clip) {
    const uint64_t key = KeyOf(clip);
    if (auto it = chunks_.find(key); it != chunks_.end()) return &it->second;

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format_,
                          static_cast<Uint8>(channels_), rate_) < 0) {
        Log("audio: cannot convert " + clip.name + ": " + SDL_GetError());
        return nullptr;
    }
    Converted c;
    const size_t in = clip.samples.size() * sizeof(int16_t);
    c.bytes.resize(std::max<size_t>(in * static_cast<size_t>(std::max(1, cvt.len_mult)), 4));
    std::memcpy(c.bytes.data(), clip.samples.data(), in);
    cvt.len = static_cast<int>(in);
    cvt.buf = c.bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log("audio: cannot convert " + clip.name + ": " + SDL_GetError());
        return nullptr;
    }
    c.bytes.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : in);
    c.chunk = std::make_unique<Mix_Chunk>();
    c.chunk->allocated = 0;  // the bytes are ours
    c.chunk->abuf = c.bytes.data();
    c.chunk->alen = static_cast<Uint32>(c.bytes.size());
    c.chunk->volume = MIX_MAX_VOLUME;
    return &chunks_.emplace(key, std::move(c)).first->second;
}

void SdlAudio::Play(const AudioClip& clip, float volume) {
    if (!open_ || clip.samples.empty() || clip.sampleRate <= 0) return;
    Converted* c = ChunkFor(clip);
    if (!c) return;
    const int channel = Mixer().Mix_PlayChannelTimed(-1, c->chunk.get(), 0, -1);
    if (channel < 0) return;  // every channel busy: this sound is dropped
    Mixer().Mix_Volume(channel,
                       static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

int SdlAudio::playing() const {
    return open_ ? Mixer().Mix_Playing(-1) : 0;
}

}  // namespace vx
