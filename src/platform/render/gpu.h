// GL state setting shared by the drawing sources of this folder.
#pragma once

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/quad_batch.h"

namespace platform {
class RenderTexture;
}

namespace platform::gpu {

// Selects the material's program and render state and sets its values; `mainTexture` replaces "_MainTex" when
// given, and `shaderOverride` draws the material's values with another shader. Returns false when the material cannot
// draw (no shader).
bool UseMaterial(Material& material, Texture* mainTexture, const Matrix4& model, const Matrix4& viewProj,
                 Shader* shaderOverride = nullptr);
void UseStencil(const StencilState& stencil);
// Counts one draw call in the frame's statistics.
void CountDrawCall();
// Limits drawing to `pixels` of the bound target, or lifts the limit for none. Inside a sparsely drawn frame (see
// RenderPipeline::SetSparseDrawing) drawing into the screen, or into a picture the pipeline keeps only for the frame
// (image effects, depth), stays limited to one pixel either way; a camera's own target texture, which may be read in
// later frames, is drawn whole.
void Scissor(const Rect* pixels = nullptr);
// Called when a target is bound (null: the screen), so that Scissor knows what it limits.
void TargetBound(const RenderTexture* target);

}  // namespace platform::gpu
