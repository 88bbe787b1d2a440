#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct Texture;

// PNG encoding of a texture (RGBA, rows bottom-up) as an 8-bit RGBA image, top row first as PNG
// wants. The image data goes in stored (uncompressed) deflate blocks: no zlib is needed, and a
// screen capture is written once, so size matters less than a small, dependable writer.
bool EncodePng(const Texture& texture, std::vector<uint8_t>& out);

// Writes the texture to `path`; false (and a "render: ..." log line) when the texture is empty
// or the file cannot be written.
bool WritePng(const std::string& path, const Texture& texture);

}  // namespace vx
