/*
 * Writes linked GL programs to files and turns those files back into programs. The constructor
 * asks the driver for its identity and its count of binary formats; while that count is 0, Load
 * returns 0 and Save does nothing. Both build the same path and key, and the kept bytes are a
 * four-byte format followed by the driver's binary. Load answers every failure with 0, which
 * leaves the caller to compile.
 */
#include "sdl/ProgramStore.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/KeptFile.h"

namespace vx {

namespace {

std::string Text(const GlApi& gl, GLenum name) {
    const GLubyte* s = gl.GetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// FNV-1a, 64 bits: names the sources in the key; the file's checksum guards its bytes.
uint64_t Hash(std::string_view text, uint64_t h = 1469598103934665603ull) {
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

ProgramStore::ProgramStore(const GlApi& gl, std::string folder)
    : gl_(gl), folder_(std::move(folder)) {
    driver_ = Text(gl, GL_VENDOR) + "|" + Text(gl, GL_RENDERER) + "|" + Text(gl, GL_VERSION);
    // Without both entry points formats_ stays 0, so keeps() is false and neither one is ever
    // called.
    if (gl.GetProgramBinary && gl.ProgramBinary)
        gl.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats_);
    // Errors raised by these queries are drained here, or a later GetError would blame them on
    // another call.
    while (gl.GetError() != GL_NO_ERROR) {
    }
}

std::string ProgramStore::PathFor(const char* name) const {
    std::string file = name;
    // "rounded quad" becomes rounded-quad.bin.
    for (char& c : file)
        if (c == ' ') c = '-';
    return folder_ + "/" + file + ".bin";
}

std::string ProgramStore::KeyFor(const char* vertexSource, const char* fragmentSource) const {
    // The hash runs on from one text to the next. The newline marks the border: "ab" with "c" and
    // "a" with "bc" would otherwise give the same key.
    const uint64_t h = Hash(fragmentSource, Hash("\n", Hash(vertexSource)));
    return driver_ + "|" + std::to_string(h);
}

GLuint ProgramStore::Load(const char* name, const char* vertexSource, const char* fragmentSource) {
    if (!keeps()) return 0;
    const std::optional<std::vector<uint8_t>> kept =
        ReadKeptFile(PathFor(name), KeyFor(vertexSource, fragmentSource));
    // Needs at least one byte after the format, so the length passed below is never 0 or wrapped
    // around.
    if (!kept || kept->size() <= sizeof(uint32_t)) return 0;
    uint32_t format = 0;
    std::memcpy(&format, kept->data(), sizeof format);
    const GLuint p = gl_.CreateProgram();
    gl_.ProgramBinary(p, format, kept->data() + sizeof format,
                      static_cast<GLsizei>(kept->size() - sizeof format));
    GLint ok = 0;
    gl_.GetProgramiv(p, GL_LINK_STATUS, &ok);
    while (gl_.GetError() != GL_NO_ERROR) {
    }
    if (!ok) {
        // The driver changed under the same name, or the bytes are not its own: compiled again.
        gl_.DeleteProgram(p);
        return 0;
    }
    ++read_;
    return p;
}

void ProgramStore::Save(const char* name, const char* vertexSource, const char* fragmentSource,
                        GLuint program) {
    if (!keeps() || !program) return;
    GLint length = 0;
    gl_.GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<uint8_t> bytes(sizeof(uint32_t) + static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    gl_.GetProgramBinary(program, length, &written, &format, bytes.data() + sizeof(uint32_t));
    if (gl_.GetError() != GL_NO_ERROR || written <= 0) return;
    // The driver may write less than the length it announced; the unused tail is not kept.
    bytes.resize(sizeof(uint32_t) + static_cast<size_t>(written));
    const uint32_t f = format;
    std::memcpy(bytes.data(), &f, sizeof f);
    if (KeepFile(PathFor(name), KeyFor(vertexSource, fragmentSource), bytes,
                 std::string("the ") + name + " program"))
        ++kept_;
}

}  // namespace vx
