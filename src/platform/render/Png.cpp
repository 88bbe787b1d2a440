/*
 * Turns a bottom-up RGBA texture into the bytes of a PNG and writes them to disk. EncodePng builds
 * the stream in a fixed order: signature, IHDR, one IDAT, IEND, with Chunk framing each part by
 * length and CRC. Before deflating, each row is tried under four filters and keeps the one Cost
 * rates lowest, so that choice affects the size and not the decoded picture. WritePng encodes in
 * memory first and opens the file only once that has succeeded.
 */
#include "render/Png.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <zlib.h>

#include "render/Texture.h"
#include "sys/Log.h"
#include "sys/PrivateFile.h"

namespace vx {

namespace {

// Entry n is the remainder of byte n after eight shifts, lowest bit first: 128 shifts down to 1 in
// seven steps and the eighth gives 0xEDB88320.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Starts from all ones but leaves the final inversion to the caller, so a result can be passed
// back in as `crc` to go on over more data.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    const auto& t = CrcTable();
    for (size_t i = 0; i < n; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// PNG integers are big-endian: 258 goes out as 0, 0, 1, 2.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(&out[start], out.size() - start) ^ 0xFFFFFFFFu);
}

// The filter of one scanline: 0 none, 1 sub, 2 up, 4 Paeth (3, average, seldom wins on flat
// game art). `prev` is the row above, all zeros for the top row.
void Filter(int type, const uint8_t* row, const uint8_t* prev, size_t n, uint8_t* out) {
    constexpr size_t bpp = 4;
    for (size_t i = 0; i < n; ++i) {
        // The first pixel of a row has no left neighbour, so its a and c count as 0.
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prev[i];
        const int c = i >= bpp ? prev[i - bpp] : 0;
        int predicted = 0;
        switch (type) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 4: {
                // Picks the neighbour nearest to a + b - c, ties going to a, then b, the order a
                // decoder repeats. With a = 10, b = 20, c = 10, p is 20 and b wins.
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                break;
        }
        // The difference wraps modulo 256: 3 - 250 is stored as 9, and the decoder's 250 + 9 wraps
        // back to 3.
        out[i] = static_cast<uint8_t>(row[i] - predicted);
    }
}

// The usual heuristic: the filter whose output, read as signed bytes, sums smallest.
uint64_t Cost(const uint8_t* data, size_t n) {
    uint64_t sum = 0;
    // A byte of 255 counts as 1, since it stands for a difference of -1.
    for (size_t i = 0; i < n; ++i)
        sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(data[i])));
    return sum;
}

}  // namespace

bool EncodePng(const Texture& tex, std::vector<uint8_t>& out) {
    out.clear();
    const size_t w = tex.width > 0 ? static_cast<size_t>(tex.width) : 0;
    const size_t h = tex.height > 0 ? static_cast<size_t>(tex.height) : 0;
    if (w == 0 || h == 0 || tex.rgba.size() < w * h * 4) return false;

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), signature, signature + 8);

    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(w));
    Put32(header, static_cast<uint32_t>(h));
    header.insert(header.end(),
                  {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    Chunk(out, "IHDR", header);

    // The filtered scanlines, top row first: each a filter byte and the filtered row.
    const size_t n = w * 4;
    const size_t rowBytes = n + 1;
    std::vector<uint8_t> raw(rowBytes * h);
    std::vector<uint8_t> zeros(n, 0), trial(n);
    for (size_t y = 0; y < h; ++y) {
        // Flips the rows: with h = 3, y = 0 reads stored row 2, and y = 1 reads row 1 with row 2
        // as its `prev`. Filters look at the unfiltered row above, as a decoder has it restored by
        // then.
        const uint8_t* row = &tex.rgba[(h - 1 - y) * n];
        const uint8_t* prev = y == 0 ? zeros.data() : &tex.rgba[(h - y) * n];
        uint8_t* dst = &raw[y * rowBytes];
        uint64_t best = UINT64_MAX;
        for (int type : {0, 1, 2, 4}) {
            Filter(type, row, prev, n, trial.data());
            const uint64_t cost = Cost(trial.data(), n);
            // Strictly less, so on a tie the earlier type stays: an all-zero top row keeps filter
            // 0.
            if (cost < best) {
                best = cost;
                dst[0] = static_cast<uint8_t>(type);
                std::copy(trial.begin(), trial.end(), dst + 1);
            }
        }
    }

    // zSize goes in as the buffer's capacity and comes back as the length used, hence the resize
    // before the chunk is written.
    uLongf zSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(zSize);
    if (compress2(z.data(), &zSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        Log("render: the picture could not be compressed");
        out.clear();
        return false;
    }
    z.resize(zSize);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return true;
}

bool WritePng(const std::string& path, const Texture& texture) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(texture, bytes)) {
        Log("render: no picture to write to " + path);
        return false;
    }
    // The player's pictures are theirs alone.
    FILE* f = OpenPrivateStream(path, "wb");
    if (!f) {
        Log("render: cannot open " + path + " for writing");
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closed even after a short write, to release the stream; its result counts too, as buffered
    // bytes may fail only when flushed here.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        Log("render: writing " + path + " failed");
        return false;
    }
    return true;
}

}  // namespace vx
