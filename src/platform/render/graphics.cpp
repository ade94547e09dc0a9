/*
 * Copies textures over whole render targets and converts colour values between gamma and linear
 * space. The plain copy draws one clip-space quad with a material and a batch kept for the run,
 * while the copy with a caller's material goes through RenderPipeline.
 */
#include "platform/render/graphics.h"

#include <cmath>

#include "platform/core/run_local.h"
#include "platform/render/gl.h"
#include "platform/render/gpu.h"
#include "platform/render/material.h"
#include "platform/render/quad_batch.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/shader.h"

namespace platform {
namespace {

struct BlitState {
  Handle<Material> material;
  QuadBatch quad;
};
RunLocal<BlitState> g_blit;

Material& BlitMaterial() {
  auto& state = *g_blit;
  // Made at the first copy, and again whenever the handle has become empty.
  if (!state.material) state.material = &Material::Create(*Shader::Find("Hidden/Blit"), "Blit");
  return *state.material.Get();
}

}  // namespace

void Graphics::Blit(Texture& source, RenderTexture* target) {
  auto& state = *g_blit;
  Material& material = BlitMaterial();
  // Bound before the Scissor call, which limits whichever target is bound at that moment.
  BindRenderTarget(target);
  gpu::Scissor();
  // The quad covers clip space from corner to corner, so no camera is needed.
  const Color32 white{255, 255, 255, 255};
  const UiVertex corners[4] = {{{-1, -1, 0}, {0, 0}, white},
                               {{1, -1, 0}, {1, 0}, white},
                               {{1, 1, 0}, {1, 1}, white},
                               {{-1, 1, 0}, {0, 1}, white}};
  state.quad.Clear();
  state.quad.AddQuad(material, &source, {}, corners);
  state.quad.Draw(Matrix4(1));
  state.quad.Clear();
  BindRenderTarget(RenderTexture::Active());
}

void Graphics::Blit(Texture& source, RenderTexture* target, Material& material, int pass) {
  RenderPipeline::Blit(source, target, material, pass);
}

float GammaToLinearSpace(float value) {
  // Negative values take this straight part too, so pow never gets a negative base; 0.5 takes the
  // curve and gives about 0.214.
  if (value <= 0.04045f) return value / 12.92f;
  return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float LinearToGammaSpace(float value) {
  if (value <= 0.0031308f) return value * 12.92f;
  return 1.055f * std::pow(value, 1 / 2.4f) - 0.055f;
}

}  // namespace platform
