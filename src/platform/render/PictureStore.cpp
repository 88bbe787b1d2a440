/*
 * Stores a picture as two 32-bit sides in the machine's own byte order, then its RGBA bytes; a 64
 * by 64 picture takes 8 + 16384 bytes. Save writes only a picture whose byte count fits its sides,
 * and Load checks the same before touching `out`, so a failed Load leaves it as it was.
 */
#include "render/PictureStore.h"

#include <cstring>
#include <utility>
#include <vector>

#include "render/Pictures.h"
#include "storage/KeptFile.h"

namespace vx {

namespace {

constexpr uint32_t kLargestSide = 4096;

}  // namespace

PictureStore::PictureStore(std::string folder, std::string key)
    : folder_(std::move(folder)), key_(std::move(key)) {}

std::string PictureStore::PathFor(PictureId id) const {
    // The key is not part of the path, so a new build's Save replaces the old file.
    return folder_ + "/" + Pictures::Name(id) + ".rgba";
}

bool PictureStore::Load(PictureId id, Texture& out) const {
    const std::optional<std::vector<uint8_t>> kept = ReadKeptFile(PathFor(id), key_);
    if (!kept || kept->size() < 8) return false;
    uint32_t size[2];
    std::memcpy(size, kept->data(), sizeof size);
    const uint32_t width = size[0], height = size[1];
    // Bounding the sides first keeps the size below from overflowing: at most 4096 * 4096 * 4
    // bytes, 64 MiB.
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return false;
    if (kept->size() != 8 + static_cast<size_t>(width) * height * 4) return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(kept->begin() + 8, kept->end());
    ++out.version;
    return true;
}

void PictureStore::Save(PictureId id, const Texture& picture) const {
    const size_t size = static_cast<size_t>(picture.width) * picture.height * 4;
    if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() != size) return;
    std::vector<uint8_t> bytes(8);
    const uint32_t sides[2] = {static_cast<uint32_t>(picture.width),
                               static_cast<uint32_t>(picture.height)};
    std::memcpy(bytes.data(), sides, sizeof sides);
    bytes.insert(bytes.end(), picture.rgba.begin(), picture.rgba.end());
    KeepFile(PathFor(id), key_, bytes, std::string("the picture '") + Pictures::Name(id) + "'");
}

}  // namespace vx
