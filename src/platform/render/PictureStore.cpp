#include "render/PictureStore.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "render/Pictures.h"
#include "storage/DataFolder.h"
#include "sys/Log.h"

namespace vx {

namespace {

constexpr char kMagic[4] = {'V', 'X', 'P', 'C'};
constexpr uint32_t kLargestSide = 4096;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool GetU32(const std::vector<uint8_t>& in, size_t& at, uint32_t& v) {
    if (in.size() < at + 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    at += 4;
    return true;
}

uint32_t Checksum(const uint8_t* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB a call; a picture is far below that.
    return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

}  // namespace

PictureStore::PictureStore(std::string folder, std::string key)
    : folder_(std::move(folder)), key_(std::move(key)) {}

std::string PictureStore::PathFor(PictureId id) const {
    return folder_ + "/" + Pictures::Name(id) + ".rgba";
}

bool PictureStore::Load(PictureId id, Texture& out) const {
    const std::optional<std::vector<uint8_t>> bytes = ReadFile(PathFor(id));
    if (!bytes) return false;
    const std::vector<uint8_t>& in = *bytes;
    size_t at = sizeof kMagic;
    if (in.size() < at || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) return false;
    uint32_t keyLength = 0, width = 0, height = 0, sum = 0;
    if (!GetU32(in, at, keyLength) || keyLength != key_.size() || in.size() < at + keyLength ||
        std::memcmp(in.data() + at, key_.data(), keyLength) != 0)
        return false;
    at += keyLength;
    if (!GetU32(in, at, width) || !GetU32(in, at, height) || !GetU32(in, at, sum)) return false;
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return false;
    const size_t size = static_cast<size_t>(width) * height * 4;
    if (in.size() != at + size || Checksum(in.data() + at, size) != sum) return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
    ++out.version;
    return true;
}

void PictureStore::Save(PictureId id, const Texture& picture) const {
    const size_t size = static_cast<size_t>(picture.width) * picture.height * 4;
    if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() != size) return;
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    out.reserve(size + key_.size() + 32);
    PutU32(out, static_cast<uint32_t>(key_.size()));
    out.insert(out.end(), key_.begin(), key_.end());
    PutU32(out, static_cast<uint32_t>(picture.width));
    PutU32(out, static_cast<uint32_t>(picture.height));
    PutU32(out, Checksum(picture.rgba.data(), size));
    out.insert(out.end(), picture.rgba.begin(), picture.rgba.end());

    // Written beside and renamed over, without waiting for the disk: a file cut short by a crash
    // fails its checksum and is made again, so nothing here is worth a flush on the first frame.
    const std::optional<std::string> path = ResolveDataPath(PathFor(id));
    if (!path) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ec);
    const std::string temporary = *path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()),
                   static_cast<std::streamsize>(out.size()));
        if (!file) {
            Log("render: could not keep the picture '" + std::string(Pictures::Name(id)) + "' in " +
                temporary);
            file.close();
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, *path, ec);
    if (ec) {
        Log("render: could not keep the picture '" + std::string(Pictures::Name(id)) +
            "': " + ec.message());
        std::filesystem::remove(temporary, ec);
    }
}

}  // namespace vx
