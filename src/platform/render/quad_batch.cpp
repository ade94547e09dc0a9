/*
 * Collects UI triangles into one vertex list and one index list, split into runs that share
 * material, texture and stencil state, and draws each run with one call. Clear starts a new batch,
 * the add methods append in paint order, and Draw uploads the lists only if they differ from those
 * last sent. The GL objects are made on the first Draw that has runs.
 */
#include "platform/render/quad_batch.h"

#include <cstddef>
#include <cstring>

#include "platform/render/display.h"
#include "platform/render/gl.h"
#include "platform/render/gpu.h"

namespace platform {

QuadBatch::~QuadBatch() {
  // Deleting GL objects needs a live context, so nothing is deleted once the display is closed.
  if (!Display::IsOpen()) return;
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

void QuadBatch::Clear() {
  vertices_.clear();
  indices_.clear();
  runs_.clear();
}

// Compares with the last run only; joining an earlier one would change the paint order. The
// returned reference holds until the next run is added.
QuadBatch::Run& QuadBatch::RunFor(Material& material, Texture* texture, StencilState stencil) {
  if (!runs_.empty()) {
    Run& last = runs_.back();
    if (last.material == &material && last.texture == texture && last.stencil == stencil) return last;
  }
  runs_.push_back({&material, texture, stencil, static_cast<std::uint32_t>(indices_.size()), 0});
  return runs_.back();
}

void QuadBatch::AddQuad(Material& material, Texture* texture, StencilState stencil, const UiVertex (&corners)[4]) {
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  static constexpr std::uint32_t kQuad[6] = {0, 2, 1, 0, 3, 2};
  Add(material, texture, stencil, corners, kQuad);
}

void QuadBatch::Add(Material& material, Texture* texture, StencilState stencil, std::span<const UiVertex> vertices,
                    std::span<const std::uint32_t> indices) {
  Run& run = RunFor(material, texture, stencil);
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  // Indices arrive relative to their own vertices: a second quad starts at base 4, so 0, 2, 1
  // becomes 4, 6, 5.
  for (std::uint32_t i : indices) indices_.push_back(base + i);
  run.indexCount += static_cast<std::uint32_t>(indices.size());
}

void QuadBatch::Draw(const Matrix4& viewProj) {
  if (runs_.empty()) return;
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = GLsizei(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glDisableVertexAttribArray(1);
    glVertexAttrib3f(1, 0, 0, -1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  }
  // Bound before any upload because the index buffer binding belongs to the vertex array.
  glBindVertexArray(vao_);
  // Sizes are checked first, so memcmp never reads past the shorter list.
  const bool same = !vertices_.empty() && !indices_.empty() && vertices_.size() == sentVertices_.size() &&
                    indices_.size() == sentIndices_.size() &&
                    std::memcmp(vertices_.data(), sentVertices_.data(), vertices_.size() * sizeof(UiVertex)) == 0 &&
                    std::memcmp(indices_.data(), sentIndices_.data(), indices_.size() * 4) == 0;
  if (!same) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(UiVertex)), vertices_.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * 4), indices_.data(), GL_DYNAMIC_DRAW);
    sentVertices_ = vertices_;
    sentIndices_ = indices_;
  }
  const Matrix4 identity(1);
  for (const Run& run : runs_) {
    if (run.indexCount == 0) continue;
    if (!gpu::UseMaterial(*run.material, run.texture, identity, viewProj)) continue;
    gpu::UseStencil(run.stencil);
    glDrawElements(GL_TRIANGLES, GLsizei(run.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(std::uintptr_t(run.firstIndex) * 4));
    gpu::CountDrawCall();
  }
  // Undoes the colour mask and stencil test a run may have left set, so later drawing isn't
  // affected.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glBindVertexArray(0);
}

}  // namespace platform
