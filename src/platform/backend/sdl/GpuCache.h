#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "render/PictureId.h"
#include "render/PictureStore.h"
#include "sdl/GlApi.h"
#include "ui/RawImage.h"

namespace vx {

struct Mesh;

// The GPU's copies of what the draw lists point to: a vertex array per mesh (uploaded again when
// its counts change or a new mesh takes a freed one's address), a texture per raw image (again
// when its version changes) and the pictures made by code, each made on first use. Copies of
// meshes and images that have died go at the next Purge.
class GpuCache {
  public:
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        size_t vertexCount = 0, colorCount = 0;
    };

    // With the context current; `gl` outlives this cache's use.
    void Init(const GlApi& gl);
    // With the context still current: frees every GL object.
    void Shutdown();

    // Null for a mesh that cannot be drawn (logged).
    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
    // From now on each picture is read from `store` when it holds it, and kept there when made.
    void KeepPicturesIn(const PictureStore& store) { store_ = store; }
    // 0 for a picture drawn as a plain quad.
    GLuint PictureFor(PictureId id);
    // Pictures made by code and pictures read from the store, since Init.
    int picturesMade() const { return picturesMade_; }
    int picturesRead() const { return picturesRead_; }
    // 0 for an image without pixels.
    GLuint TextureFor(const std::shared_ptr<Texture>& texture);
    // Frees what only dead meshes and images still hold.
    void Purge();

  private:
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        GLuint texture = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };

    void Upload(GLuint& texture, int width, int height, const uint8_t* rgba);

    const GlApi* gl_ = nullptr;
    GLuint white_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    GLuint pictures_[static_cast<size_t>(PictureId::Count)] = {};
    std::vector<float> meshScratch_;
    Texture pictureScratch_;
    std::optional<PictureStore> store_;
    int picturesMade_ = 0, picturesRead_ = 0;
};

}  // namespace vx
