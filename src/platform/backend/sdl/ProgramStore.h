#pragma once

#include <string>

#include "sdl/GlApi.h"

namespace vx {

// Linked GPU programs kept for the next start (glGetProgramBinary / glProgramBinary), one file
// per program in a folder, under a key of the driver (its vendor, renderer and version) and of
// the program's sources. A file of another driver or other sources, a damaged one, or one the
// driver turns down is ignored: the program is compiled again and its file written over. A
// driver with no binary formats (Mesa with its own shader cache off) keeps nothing.
class ProgramStore {
  public:
    // With the context current; `folder` is absolute or inside the data folder.
    ProgramStore(const GlApi& gl, std::string folder);

    // A linked program from `name`'s file, or 0.
    GLuint Load(const char* name, const char* vertexSource, const char* fragmentSource);
    // Keeps the linked `program` as `name`'s file.
    void Save(const char* name, const char* vertexSource, const char* fragmentSource,
              GLuint program);

    bool keeps() const { return formats_ > 0; }
    std::string PathFor(const char* name) const;
    // What a program's file is kept under: the driver and the two sources.
    std::string KeyFor(const char* vertexSource, const char* fragmentSource) const;
    // Programs read from their files and programs kept, since construction.
    int read() const { return read_; }
    int kept() const { return kept_; }

  private:
    const GlApi& gl_;
    std::string folder_;
    std::string driver_;
    GLint formats_ = 0;
    int read_ = 0, kept_ = 0;
};

}  // namespace vx
