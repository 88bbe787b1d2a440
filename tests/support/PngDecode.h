/*
 * Turns PNG bytes into a texture through SDL surfaces, converting the loaded pixel format to RGBA
 * and reversing the row order.
 */
#pragma once

// An independent PNG reader (SDL_image), for pictures the game writes.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "render/Texture.h"

namespace vx::test {

// Rows bottom-up, as a texture's.
inline std::optional<Texture> DecodePng(const std::vector<uint8_t>& png) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* s = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) return std::nullopt;
    // RGBA32 means the bytes R, G, B, A in memory order on either endianness, which the plain copy
    // below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    Texture out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // A surface's pitch may exceed width * 4, so rows are copied singly. With height 3, source row
    // 0 lands in row 2.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(
            &out.rgba[static_cast<size_t>(out.height - 1 - y) * out.width * 4],
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(out.width) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace vx::test
