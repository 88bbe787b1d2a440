/*
 * Draws strings into GL textures with SDL_ttf and keeps them in slots, so a text asked for again
 * with the same look is not drawn twice. Get searches the slots and on a miss has Render fill a
 * free slot, the one unused for longest, or a new one. FontFor opens the fonts Render needs from
 * font files held in memory. The caller's frame number stamps a slot at each use, and both
 * takeover and Evict go by that stamp. Get returns null until Init has succeeded, and Shutdown
 * deletes textures, so the GL context must still be current then.
 */
#include "sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define VX_MAP_FONTS 1
#endif

#include "sys/Log.h"

namespace vx {

namespace {

// An empty file or one of unknown size (SDL gives a negative number) counts as a failure, as does
// a short read; `out` is then left empty, never half filled.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& out) {
    // SDL's file reader also finds files packed in an Android APK.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    const Sint64 n = SDL_RWsize(rw);
    bool ok = n > 0;
    if (ok) {
        out.resize(static_cast<size_t>(n));
        ok = SDL_RWread(rw, out.data(), 1, out.size()) == out.size();
    }
    SDL_RWclose(rw);
    if (!ok) out.clear();
    return ok;
}

// Xors in a value, then multiplies, in the manner of FNV-1a. Size, face and bold share one word in
// separate bits: size 24, a face of value 0 and bold give 24 * 256 + 1 = 6145. Two texts may still
// share a key, which is why Get compares the fields as well.
uint64_t KeyOf(std::string_view text, int size, bool bold, TextFace face, int wrap,
               TextAlign align) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (unsigned char c : text) mix(c);
    mix(static_cast<uint64_t>(size) << 8 | static_cast<uint64_t>(face) << 1 | (bold ? 1 : 0));
    mix(static_cast<uint64_t>(wrap) << 4 | static_cast<uint64_t>(align));
    return h;
}

int WrappedAlign(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_CENTER;
    }
}

}  // namespace

// Only a mapping needs undoing by hand; a file read into `copy` frees itself.
TextCache::FontFile::~FontFile() {
#if defined(VX_MAP_FONTS)
    if (mapped) munmap(mapped, size);
#endif
}

std::shared_ptr<const TextCache::FontFile> TextCache::OpenFontFile(const std::string& path) {
    auto file = std::make_shared<FontFile>();
#if defined(VX_MAP_FONTS)
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // The size check comes first because mmap refuses a length of zero.
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
        void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            file->mapped = at;
            file->size = static_cast<size_t>(st.st_size);
        }
    }
    // The mapping outlives the descriptor, so it can be closed at once.
    if (fd >= 0) close(fd);
    if (file->mapped) return file;
#endif
    if (!ReadWhole(path, file->copy)) return nullptr;
    file->size = file->copy.size();
    return file;
}

bool TextCache::Init(const GlApi& gl, const std::string& folder) {
    gl_ = &gl;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Log(std::string("render: text is off, SDL_ttf did not start: ") + TTF_GetError());
            return false;
        }
        ttfStarted_ = true;
    }
    bold_ = OpenFontFile(folder + "/DejaVuSans-Bold.ttf");
    regular_ = OpenFontFile(folder + "/DejaVuSans.ttf");
    const bool hasBold = bold_ != nullptr, hasRegular = regular_ != nullptr;
    if (!hasBold && !hasRegular) {
        Log("render: text is off, no font in " + folder);
        return false;
    }
    // With one body file missing, both pointers share the other, so FontFor finds a file for
    // either weight.
    if (!hasRegular) regular_ = bold_;
    if (!hasBold) bold_ = regular_;
    display_ = OpenFontFile(folder + "/" + kDisplayFile);
    if (!display_)
        Log(std::string("render: no ") + kDisplayFile + " in " + folder +
            ", titles and numbers use the body face");
    slots_.assign(kSlots, Slot{});
    for (Slot& slot : slots_) slot.text.reserve(kTextRoom);
    used_ = 0;
    return true;
}

// The order matters: Release needs gl_ to delete textures, the open fonts read from the font
// files' memory and so close before those are let go, and TTF_Quit comes after the last font is
// closed. It is called only if Init started SDL_ttf itself.
void TextCache::Shutdown() {
    for (Slot& slot : slots_) Release(slot);
    slots_.clear();
    for (Face& f : faces_) TTF_CloseFont(f.font);
    faces_.clear();
    regular_.reset();
    bold_.reset();
    display_.reset();
    if (ttfStarted_) TTF_Quit();
    ttfStarted_ = false;
    gl_ = nullptr;
}

TTF_Font* TextCache::FontFor(int pixelSize, bool bold, TextFace face) {
    // The display face has one cut; without its file it is the bold body face.
    if (face == TextFace::Display && !display_) {
        face = TextFace::Body;
        bold = true;
    }
    // Both weights of the display face then match one open font instead of opening it twice.
    if (face == TextFace::Display) bold = true;
    for (const Face& f : faces_)
        if (f.pixelSize == pixelSize && f.bold == bold && f.face == face) return f.font;
    const FontFile* file = face == TextFace::Display ? display_.get()
                           : bold                    ? bold_.get()
                                                     : regular_.get();
    if (!file) return nullptr;
    // Sizes change only with the window, so a handful of faces is all a run needs.
    if (faces_.size() >= 32) {
        for (Face& f : faces_) TTF_CloseFont(f.font);
        faces_.clear();
    }
    // The font reads from this memory for as long as it is open. The 1 passed below makes SDL_ttf
    // close `rw`, also when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(file->data(), static_cast<int>(file->size));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        Log(std::string("render: font did not open: ") + TTF_GetError());
        return nullptr;
    }
    faces_.push_back({pixelSize, bold, face, font});
    return font;
}

const TextCache::Entry* TextCache::Get(std::string_view text, int pixelSize, bool bold,
                                       TextFace face, int wrapWidth, TextAlign align,
                                       uint64_t frame) {
    // Cut before anything reads it: a text of a million characters costs what its drawn part does.
    text = Text::Drawn(text);
    if (text.empty() || !gl_ || (!bold_ && !regular_)) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Zero breaks lines only at newlines; a negative width would turn into a huge one in Render's
    // unsigned cast.
    wrapWidth = std::max(0, wrapWidth);
    const uint64_t key = KeyOf(text, pixelSize, bold, face, wrapWidth, align);
    Slot* free = nullptr;
    Slot* oldest = nullptr;
    // One pass finds a match, the first free slot and the slot unused for longest.
    for (Slot& slot : slots_) {
        if (!slot.entry.texture) {
            if (!free) free = &slot;
            continue;
        }
        if (slot.key == key && slot.pixelSize == pixelSize && slot.bold == bold &&
            slot.face == face && slot.wrapWidth == wrapWidth && slot.align == align &&
            slot.text == text) {
            slot.lastFrame = frame;
            return &slot.entry;
        }
        if (!oldest || slot.lastFrame < oldest->lastFrame) oldest = &slot;
    }
    // A texture drawn this frame may still wait in the quad batch, so it is never taken over.
    Slot* slot = free ? free : oldest && oldest->lastFrame != frame ? oldest : nullptr;
    if (!slot) {
        slots_.emplace_back();
        slot = &slots_.back();
        slot->text.reserve(kTextRoom);
    }
    // A slot taken over keeps its texture name and is already counted in used_, so only a new
    // texture adds one.
    const bool fresh = !slot->entry.texture;
    slot->key = key;
    slot->lastFrame = frame;
    slot->text.assign(text.data(), text.size());
    slot->pixelSize = pixelSize;
    slot->bold = bold;
    slot->face = face;
    slot->wrapWidth = wrapWidth;
    slot->align = align;
    const bool drawn = Render(*slot);
    if (fresh && slot->entry.texture) ++used_;
    if (!drawn) {
        // In a slot taken over, the texture still shows the previous text while the fields already
        // name the new one, so it must go.
        Release(*slot);
        return nullptr;
    }
    return &slot->entry;
}

// How far the middle of the capitals lies below the middle of the font's height, in pixels. With
// ascent 38, capital height 28 and font height 46, the capitals' middle is at 38 - 14 = 24 from
// the top and the font's at 23, so (76 - 28 - 46) / 2 = 1. Zero if the font has no metrics for the
// H.
int TextCache::CapsBelowMiddle(TTF_Font* font) {
    int minX = 0, maxX = 0, minY = 0, capTop = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, 'H', &minX, &maxX, &minY, &capTop, &advance) != 0) return 0;
    return (2 * TTF_FontAscent(font) - capTop - TTF_FontHeight(font)) / 2;
}

bool TextCache::Render(Slot& slot) {
    // Each face is measured as soon as it is found: finding another may close the ones open.
    int lift = 0;
    if (slot.face == TextFace::Display && display_) {
        TTF_Font* body = FontFor(slot.pixelSize, true, TextFace::Body);
        const int bodyCaps = body ? CapsBelowMiddle(body) : 0;
        TTF_Font* display = FontFor(slot.pixelSize, true, TextFace::Display);
        // Positive when the display capitals sit lower than the body's: 3 against 1 gives a lift
        // of 2.
        if (body && display) lift = CapsBelowMiddle(display) - bodyCaps;
    }
    TTF_Font* font = FontFor(slot.pixelSize, slot.bold, slot.face);
    if (!font) return false;
    TTF_SetFontWrappedAlign(font, WrappedAlign(slot.align));
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(font, slot.text.c_str(), white,
                                                        static_cast<Uint32>(slot.wrapWidth));
    if (!drawn) {
        Log(std::string("render: text did not draw: ") + TTF_GetError());
        return false;
    }
    // RGBA32 is R, G, B, A in byte order on any machine, which suits the GL upload and puts alpha
    // at byte 3 in the scan below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return false;
    const GlApi& gl = *gl_;
    Entry& e = slot.entry;
    if (!e.texture) {
        gl.GenTextures(1, &e.texture);
        gl.BindTexture(GL_TEXTURE_2D, e.texture);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        gl.BindTexture(GL_TEXTURE_2D, e.texture);
    }
    e.width = rgba->w;
    // Wrapping can make more lines than the text has breaks: the rows past the last line a label
    // draws are not kept.
    e.height = std::min(rgba->h, static_cast<int>(Text::kMaxLines) * TTF_FontLineSkip(font));
    // Each line after the first adds a line skip to the font's height.
    const int skip = std::max(1, TTF_FontLineSkip(font));
    // Half a skip is added to round to the nearest line: height 88, font height 28 and skip 30
    // give 1 + (60 + 15) / 30 = 3.
    e.lines = 1 + std::max(0, e.height - TTF_FontHeight(font) + skip / 2) / skip;
    e.lift = lift;
    // The box starts inside out, so x1 is still -1 if no pixel has any alpha.
    int x0 = e.width, y0 = e.height, x1 = -1, y1 = -1;
    for (int y = 0; y < e.height; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < e.width; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) {
        e.inkX = e.inkY = e.inkWidth = e.inkHeight = 0;
    } else {
        // The box grows by a pixel on each side, within the picture: ink in columns 3 to 10 of 20
        // gives inkX 2 and inkWidth 12 - 2 = 10.
        e.inkX = std::max(0, x0 - 1);
        e.inkY = std::max(0, y0 - 1);
        e.inkWidth = std::min(e.width, x1 + 2) - e.inkX;
        e.inkHeight = std::min(e.height, y1 + 2) - e.inkY;
    }
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Surface rows may be padded, so GL is told their length in pixels, four bytes each. It is set
    // back to 0 below, or later uploads would step through their rows wrongly.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba->pixels);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_FreeSurface(rgba);
    ++renders_;
    return true;
}

void TextCache::Evict(uint64_t frame) {
    for (Slot& slot : slots_)
        if (slot.entry.texture && slot.lastFrame + kKeepFrames < frame) Release(slot);
}

// Leaves the slot in place and free for Get to fill again. Without a texture it does nothing, so
// used_ drops once per texture.
void TextCache::Release(Slot& slot) {
    if (!slot.entry.texture) return;
    if (gl_) gl_->DeleteTextures(1, &slot.entry.texture);
    slot.entry = Entry{};
    slot.text.clear();
    --used_;
}

}  // namespace vx
