#pragma once

#include <string>

#include "render/PictureId.h"
#include "render/Texture.h"

namespace vx {

// The pictures made by code, kept as raw pixels in a folder so that a later start of the same
// build reads each instead of making it again. A file holds one picture under the key of the
// build that made it and a checksum of its pixels: a file of another build, a short one or one
// whose pixels do not match is no picture, and the next Save replaces it. Never throws; a folder
// that cannot be written only means the pictures are made again at the next start.
class PictureStore {
  public:
    // `folder` is absolute or inside the data folder; `key` names the build (Pictures::Version()).
    PictureStore(std::string folder, std::string key);

    // True with `out` filled (its version bumped) when `id`'s file is there and whole.
    bool Load(PictureId id, Texture& out) const;
    // Writes `picture` as `id`'s file, over what was there.
    void Save(PictureId id, const Texture& picture) const;
    // `id`'s file.
    std::string PathFor(PictureId id) const;

  private:
    std::string folder_;
    std::string key_;
};

}  // namespace vx
