// GL state setting shared by the drawing sources of this folder.
#pragma once

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/quad_batch.h"

namespace platform::gpu {

// Selects the material's program and render state and sets its values; `mainTexture` replaces "_MainTex" when
// given, and `shaderOverride` draws the material's values with another shader. Returns false when the material cannot
// draw (no shader).
bool UseMaterial(Material& material, Texture* mainTexture, const Matrix4& model, const Matrix4& viewProj,
                 Shader* shaderOverride = nullptr);
void UseStencil(const StencilState& stencil);
// Counts one draw call in the frame's statistics.
void CountDrawCall();

}  // namespace platform::gpu
