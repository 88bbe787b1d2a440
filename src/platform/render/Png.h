#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct Texture;

// PNG encoding of a texture (RGBA, rows bottom-up) as an 8-bit RGBA image, top row first as PNG
// wants: each row with the filter that suits it best, then deflated by zlib. A game frame of
// flat colours comes to a few tens of KB, which matters for a share handed on as Base64.
bool EncodePng(const Texture& texture, std::vector<uint8_t>& out);

// Writes the texture to `path`; false (and a "render: ..." log line) when the texture is empty
// or the file cannot be written.
bool WritePng(const std::string& path, const Texture& texture);

}  // namespace vx
