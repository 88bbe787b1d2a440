/*
 * Turns meshes, raw images and pictures made by code into GL objects the first time they are asked
 * for, and hands the same objects back while they are current. Meshes and images are looked up by
 * address, with a weak pointer in each entry to tell a live source from a reused address. Pictures
 * sit in an array indexed by their id and stay until Shutdown. Init must come before any lookup,
 * and every call that touches GL needs the context current.
 */
#include "sdl/GpuCache.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "render/Mesh.h"
#include "render/Pictures.h"
#include "sdl/QuadBatch.h"
#include "sys/Log.h"

namespace vx {

void GpuCache::Init(const GlApi& gl) {
    gl_ = &gl;
    const uint8_t white[4] = {255, 255, 255, 255};
    // This one white texel marks the slot of a picture that could not be made.
    Upload(white_, 1, 1, white);
    meshes_.reserve(64);
    textures_.reserve(8);
}

// Does nothing before Init. Maps are emptied and names set to 0 as they are freed, so a second
// call finds nothing left to free.
void GpuCache::Shutdown() {
    if (!gl_) return;
    for (auto& [key, m] : meshes_) {
        gl_->DeleteVertexArrays(1, &m.vao);
        gl_->DeleteBuffers(1, &m.vbo);
        gl_->DeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [key, t] : textures_) gl_->DeleteTextures(1, &t.texture);
    textures_.clear();
    for (GLuint& p : pictures_) {
        // A slot may hold white_ itself, which is shared and is deleted once, after the loop.
        if (p && p != white_) gl_->DeleteTextures(1, &p);
        p = 0;
    }
    if (white_) gl_->DeleteTextures(1, &white_);
    white_ = 0;
}

// The returned pointer leads into the map: adding other meshes leaves it valid, but erasing its
// entry, as Purge may, does not. `mesh` must not be null.
GpuCache::GpuMesh* GpuCache::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    const Mesh* key = mesh.get();
    auto it = meshes_.find(key);
    if (it != meshes_.end()) {
        GpuMesh& g = it->second;
        // A live mesh at this address is the one uploaded; a freed one means a new mesh here.
        if (!g.source.expired() && g.vertexCount == mesh->positions.size() &&
            g.indexCount == static_cast<GLsizei>(mesh->indices.size()) &&
            g.colorCount == mesh->colors.size())
            return &g;
    } else {
        it = meshes_.emplace(key, GpuMesh{}).first;
    }
    GpuMesh& g = it->second;
    const size_t n = mesh->positions.size();
    // The loop below reads normals by the index of the position, so the two counts must match.
    if (mesh->normals.size() != n) {
        Log("render: mesh " + mesh->name + " has " + std::to_string(mesh->normals.size()) +
            " normals for " + std::to_string(n) + " positions");
        meshes_.erase(it);
        return nullptr;
    }
    // Colours are optional: an empty list gives white without a word, a list of the wrong length
    // gives white and a log line.
    const bool colored = mesh->colors.size() == n;
    if (!colored && !mesh->colors.empty())
        Log("render: mesh " + mesh->name + " has " + std::to_string(mesh->colors.size()) +
            " colours for " + std::to_string(n) + " positions, drawing it white");
    // A vertex: position, normal, and the colour as four bytes in the slot of a seventh float.
    constexpr size_t kStride = 7;
    // Seven floats are 28 bytes a vertex, so 100 vertices take 700 floats or 2800 bytes.
    meshScratch_.resize(n * kStride);
    for (size_t i = 0; i < n; ++i) {
        float* v = &meshScratch_[i * kStride];
        std::copy(glm::value_ptr(mesh->positions[i]), glm::value_ptr(mesh->positions[i]) + 3, v);
        std::copy(glm::value_ptr(mesh->normals[i]), glm::value_ptr(mesh->normals[i]) + 3, v + 3);
        uint8_t rgba[4] = {255, 255, 255, 255};
        if (colored) QuadBatch::Pack(mesh->colors[i], rgba);
        // Copied as raw bytes, not converted to a float: attribute 2 reads them at byte 24 as four
        // normalized values, 255 becoming 1.0.
        std::memcpy(v + 6, rgba, sizeof rgba);
    }
    // An entry that is uploaded again keeps its names and only gets new buffer contents.
    if (!g.vao) {
        gl_->GenVertexArrays(1, &g.vao);
        gl_->GenBuffers(1, &g.vbo);
        gl_->GenBuffers(1, &g.ibo);
    }
    // The vertex array records the index buffer binding and the attribute layout, so it is bound
    // before both are set and unbound before other code can change them.
    gl_->BindVertexArray(g.vao);
    gl_->BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl_->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshScratch_.size() * sizeof(float)),
                    meshScratch_.data(), GL_STATIC_DRAW);
    gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl_->BufferData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                    mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kStride * sizeof(float);
    gl_->EnableVertexAttribArray(0);
    gl_->VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl_->EnableVertexAttribArray(1);
    gl_->VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(3 * sizeof(float)));
    gl_->EnableVertexAttribArray(2);
    gl_->VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             reinterpret_cast<const void*>(6 * sizeof(float)));
    gl_->BindVertexArray(0);
    // Held weakly, so the cache never keeps a mesh alive.
    g.source = mesh;
    g.vertexCount = n;
    g.colorCount = mesh->colors.size();
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    return &g;
}

// Tries the filled slot, then the store, then the code that makes the picture, and saves what it
// had to make.
GLuint GpuCache::PictureFor(PictureId id) {
    const auto i = static_cast<size_t>(id);
    if (id == PictureId::None || id == PictureId::Round || i >= std::size(pictures_)) return 0;
    GLuint& texture = pictures_[i];
    if (texture) return texture;
    if (store_ && store_->Load(id, pictureScratch_)) {
        ++picturesRead_;
        Upload(texture, pictureScratch_.width, pictureScratch_.height, pictureScratch_.rgba.data());
    } else if (Pictures::Make(id, pictureScratch_)) {
        ++picturesMade_;
        if (store_) store_->Save(id, pictureScratch_);
        Upload(texture, pictureScratch_.width, pictureScratch_.height, pictureScratch_.rgba.data());
    } else {
        Log(std::string("render: no picture for '") + Pictures::Name(id) +
            "', drawing a plain quad");
        // With the slot filled, later calls return at the check above instead of trying and
        // logging again.
        texture = white_;
    }
    return texture == white_ ? 0 : texture;
}

GLuint GpuCache::TextureFor(const std::shared_ptr<Texture>& t) {
    GpuTexture& g = textures_[t.get()];
    // An entry that operator[] has just added has an empty weak pointer, which counts as expired,
    // so a new image takes the upload path too.
    const bool sameSource = !g.source.expired();
    if (!sameSource || g.version != t->version || g.width != t->width || g.height != t->height) {
        g.source = t;
        g.version = t->version;
        g.width = t->width;
        g.height = t->height;
        // Computed in size_t so that large sides do not overflow an int; a negative side counts as
        // 0. 64 by 32 needs 8192 bytes.
        const size_t need = static_cast<size_t>(std::max(0, t->width)) * std::max(0, t->height) * 4;
        // The version is already recorded, so an image with too few bytes gives 0 until its
        // version or size changes.
        if (need == 0 || t->rgba.size() < need) {
            if (g.texture) gl_->DeleteTextures(1, &g.texture);
            g.texture = 0;
        } else {
            // Another image at a reused address gets a new name, while a new version of the same
            // image refills the old one.
            if (!sameSource && g.texture) {
                gl_->DeleteTextures(1, &g.texture);
                g.texture = 0;
            }
            Upload(g.texture, t->width, t->height, t->rgba.data());
        }
    }
    return g.texture;
}

// Creates the texture when the name is 0, otherwise replaces its contents, and leaves it bound.
// The filters are set because GL's default minifying filter needs mipmaps, which are not made
// here.
void GpuCache::Upload(GLuint& texture, int width, int height, const uint8_t* rgba) {
    if (!texture) {
        gl_->GenTextures(1, &texture);
        gl_->BindTexture(GL_TEXTURE_2D, texture);
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        gl_->BindTexture(GL_TEXTURE_2D, texture);
    }
    gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Until this runs, the entry of a dead source stays in its map. Pictures have no source that can
// die and are not touched.
void GpuCache::Purge() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            gl_->DeleteVertexArrays(1, &it->second.vao);
            gl_->DeleteBuffers(1, &it->second.vbo);
            gl_->DeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.texture) gl_->DeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vx
