#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdl/GlApi.h"
#include "ui/Text.h"

typedef struct _TTF_Font TTF_Font;

namespace vx {

// Text drawn by SDL_ttf into textures, white on clear so a colour can tint it. A texture is
// made when a (text, pixel size, face, bold, wrap width, alignment) first shows and kept while it
// is drawn; one not drawn for `kKeepFrames` frames is let go, so a counting score does not pile up.
// The strings live in `kSlots` slots made at Init, each with room for `kTextRoom` bytes: a new
// string takes a free slot or the one drawn longest ago, so a counting score allocates nothing.
// Only a frame that draws more distinct strings than there are slots adds one. Whatever a label
// holds, only Text::Drawn of it is laid out, and a texture keeps at most Text::kMaxLines lines.
class TextCache {
  public:
    static constexpr uint64_t kKeepFrames = 120;
    static constexpr size_t kSlots = 64;
    static constexpr size_t kTextRoom = 64;

    struct Entry {
        GLuint texture = 0;
        int width = 0, height = 0;  // pixels
        // Where the glyphs' ink lies, rows counted from the top, with a pixel to spare on each
        // side so a filtered edge stays whole: drawing only this part draws the same picture
        // and fills far fewer pixels (a wrapped line is as wide as its box).
        int inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
        int lines = 0;  // the lines the text was laid out on
        // Pixels to lift the texture by so its capitals stand where the body face's capitals of
        // the same size would (the faces place them differently in their lines); 0 for the body.
        int lift = 0;
    };

    // The display face's file: titles and numbers.
    static constexpr const char* kDisplayFile = "LeagueSpartan-Bold.otf";

    // Loads the body faces from `folder` (DejaVuSans.ttf, DejaVuSans-Bold.ttf) and the display
    // face (kDisplayFile); a missing regular face falls back to the bold one, a missing display
    // face to the bold body face (logged). False (logged) when no body face loads.
    bool Init(const GlApi& gl, const std::string& folder);
    void Shutdown();

    // The texture for Text::Drawn(text) as it would be laid out `wrapWidth` pixels wide (0: only
    // line breaks wrap); nullptr for empty text or when no font is loaded.
    const Entry* Get(std::string_view text, int pixelSize, bool bold, TextFace face, int wrapWidth,
                     TextAlign align, uint64_t frame);
    // Lets go of the textures not drawn since `frame - kKeepFrames`.
    void Evict(uint64_t frame);

    // Strings that hold a texture.
    size_t size() const { return used_; }
    bool hasDisplayFace() const { return display_ != nullptr; }
    uint64_t renders() const { return renders_; }

  private:
    struct Slot {
        uint64_t key = 0;
        Entry entry;
        std::string text;
        int pixelSize = 0, wrapWidth = 0;
        bool bold = false;
        TextFace face = TextFace::Body;
        TextAlign align = TextAlign::Center;
        uint64_t lastFrame = 0;
    };
    struct Face {
        int pixelSize;
        bool bold;
        TextFace face;
        TTF_Font* font;
    };
    TTF_Font* FontFor(int pixelSize, bool bold, TextFace face);
    // How far below the middle of a line the middle of the capitals lies, in pixels.
    static int CapsBelowMiddle(TTF_Font* font);
    bool Render(Slot& slot);

    const GlApi* gl_ = nullptr;
    // A font file's bytes, which SDL_ttf reads in place: mapped from the file where the system
    // allows it, so only the parts FreeType reads (the tables, the glyphs drawn) take memory;
    // else read whole.
    struct FontFile {
        std::vector<uint8_t> copy;
        void* mapped = nullptr;
        size_t size = 0;
        const uint8_t* data() const {
            return mapped ? static_cast<const uint8_t*>(mapped) : copy.data();
        }
        ~FontFile();
    };
    static std::shared_ptr<const FontFile> OpenFontFile(const std::string& path);
    std::shared_ptr<const FontFile> regular_, bold_, display_;  // null: no such file
    std::vector<Face> faces_;
    void Release(Slot& slot);

    std::vector<Slot> slots_;
    size_t used_ = 0;
    uint64_t renders_ = 0;
    bool ttfStarted_ = false;
};

}  // namespace vx
