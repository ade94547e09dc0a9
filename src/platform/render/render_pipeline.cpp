#include "platform/render/render_pipeline.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/gl.h"
#include "platform/render/gpu.h"
#include "platform/render/graphics.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace platform {

namespace {

struct PipelineState {
  bool hooked = false;
  Delegate<void()> renderHook;
  Event<Camera&> afterCamera;
  Event<> overlay;
  Event<> debugOverlay;
  Event<> frameDrawn;
  int drawCalls = 0;
  int drawCallsLastFrame = 0;
  std::int64_t frames = 0;
  QuadBatch sprites;
  QuadBatch blit;
  Handle<RenderTexture> effectPictures[2];  // what image effects hand on, reused from frame to frame
  // The stencil test of the material in use, which work without a stencil of its own draws with.
  std::optional<MaterialStencil> materialStencil;

  PipelineState() { Display::Open(); }
};

RunLocal<PipelineState> g_pipeline;

// When the current scene was built, in scaled seconds since the run started.
struct SceneClock {
  double loadedAt = 0;
};
RunLocal<SceneClock> g_sceneClock;

[[maybe_unused]] const bool g_sceneClockHooked = [] {
  Scene::AddBeforeFirstLoadHook([] {
    Scene::Loaded().Add([](const std::string&) { g_sceneClock->loadedAt = Time::SinceStart(); });
  });
  return true;
}();

struct Work {
  Renderer* renderer;
  Material* material;
  int queue;
  int sortingLayer;  // the layer's place in the drawing order
  float distance;
};

// The lights that reach one layer, as the lit shaders take them.
struct LightValues {
  Vector4 directions[Light::kMaxLights] = {};
  Vector4 colors[Light::kMaxLights] = {};
  int count = 0;
};

LightValues LightsOfLayer(int layer) {
  LightValues values;
  for (Light* light : Light::Reaching(layer)) {
    if (values.count == Light::kMaxLights) break;
    const Vector3 d = light->Transform().Forward();
    const Color c = light->color * light->intensity;
    values.directions[values.count] = {d.x, d.y, d.z, 0};
    values.colors[values.count] = {c.r, c.g, c.b, c.a};
    ++values.count;
  }
  return values;
}

void SetLights(const LightValues& lights) {
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  const GLuint p = GLuint(program);
  if (GLint at = glGetUniformLocation(p, "_LightDir"); at >= 0) {
    glUniform4fv(at, Light::kMaxLights, &lights.directions[0].x);
  }
  if (GLint at = glGetUniformLocation(p, "_LightColor"); at >= 0) {
    glUniform4fv(at, Light::kMaxLights, &lights.colors[0].x);
  }
  if (GLint at = glGetUniformLocation(p, "_LightCount"); at >= 0) glUniform1i(at, lights.count);
}

// Whether a replacement pass redraws work of this shader: every shader without a tag to match, else the shaders
// whose value of the tag is the replacement's.
bool Replaces(const Shader& replacement, std::string_view tag, const Shader* own) {
  if (tag.empty()) return true;
  if (!own) return false;
  const std::string value = own->Tag(tag);
  return !value.empty() && value == replacement.Tag(tag);
}

void ClearTarget(const Camera& camera, Rect pixels) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(GLint(pixels.x), GLint(pixels.y), GLsizei(pixels.width), GLsizei(pixels.height));
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xff);
  GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (camera.clearFlags == CameraClear::kSolidColor || camera.clearFlags == CameraClear::kSkybox) {
    const Color c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (camera.clearFlags != CameraClear::kNothing) glClear(bits);
  glDisable(GL_SCISSOR_TEST);
}

void DrawSky(Camera& camera, QuadBatch& batch, const Matrix4& viewProj) {
  if (camera.clearFlags != CameraClear::kSkybox) return;
  auto* sky = camera.GetComponent<Skybox>();
  Material* material = sky && sky->IsActiveAndEnabled() ? sky->material.Get() : nullptr;
  if (!material) return;
  // A quad just inside the far plane that covers the view.
  const float depth = camera.farClipPlane * 0.99f;
  UiVertex corners[4];
  const Vector2 at[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    corners[i] = {camera.ViewportToWorldPoint({at[i].x, at[i].y, depth}), at[i], {255, 255, 255, 255}};
  }
  const Vector3 eye = camera.Transform().Position();
  material->SetVector("_Eye", {eye.x, eye.y, eye.z, 1});
  batch.Clear();
  batch.AddQuad(*material, nullptr, {}, corners);
  batch.Draw(viewProj);
  batch.Clear();
}

// A renderer's own values, after its material's: the program in use is the one UseMaterial chose.
void ApplyPropertyBlock(const MaterialPropertyBlock& block) {
  if (block.IsEmpty()) return;
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  for (const auto& [name, v] : block.Vectors()) {
    const GLint at = glGetUniformLocation(GLuint(program), name.c_str());
    if (at >= 0) glUniform4f(at, v.x, v.y, v.z, v.w);
  }
  for (const auto& [name, f] : block.Floats()) {
    const GLint at = glGetUniformLocation(GLuint(program), name.c_str());
    if (at >= 0) glUniform1f(at, f);
  }
  // Linked values last: they stand over the block's own.
  for (const auto& [id, v] : block.LinkedVectors()) {
    const GLint at = glGetUniformLocation(GLuint(program), Shader::PropertyName(id).c_str());
    if (at >= 0) glUniform4f(at, v->x, v->y, v->z, v->w);
  }
  for (const auto& [id, f] : block.LinkedFloats()) {
    const GLint at = glGetUniformLocation(GLuint(program), Shader::PropertyName(id).c_str());
    if (at >= 0) glUniform1f(at, *f);
  }
}

void DrawSprite(SpriteRenderer& r, Material& material, QuadBatch& batch) {
  Sprite* sprite = r.sprite.Get();
  if (!sprite) return;
  const Rect area = sprite->Area();
  const float ppu = sprite->PixelsPerUnit();
  const Vector2 size = area.Size() / ppu;
  const Vector2 low = -sprite->Pivot() * size;
  const Rect uv = sprite->UvRect();
  float u0 = uv.x, u1 = uv.xMax(), v0 = uv.y, v1 = uv.yMax();
  if (r.flipX) std::swap(u0, u1);
  if (r.flipY) std::swap(v0, v1);
  const Matrix4 m = r.Transform().LocalToWorld();
  const Color32 c = ToColor32(r.color);
  const UiVertex corners[4] = {
      {MultiplyPoint(m, {low.x, low.y, 0}), {u0, v0}, c},
      {MultiplyPoint(m, {low.x + size.x, low.y, 0}), {u1, v0}, c},
      {MultiplyPoint(m, {low.x + size.x, low.y + size.y, 0}), {u1, v1}, c},
      {MultiplyPoint(m, {low.x, low.y + size.y, 0}), {u0, v1}, c},
  };
  batch.AddQuad(material, sprite->GetTexture(), {}, corners);
}

}  // namespace

void RenderPipeline::Enable() {
  auto& p = *g_pipeline;
  if (p.hooked) return;
  p.hooked = true;
  p.renderHook = [] { RenderFrame(); };
  FrameLoop::Hook(FramePhase::kRender).Add(p.renderHook);
}

double RenderPipeline::ShaderTime() { return Time::SinceStart() - g_sceneClock->loadedAt; }

Event<Camera&>& RenderPipeline::AfterCamera() { return g_pipeline->afterCamera; }
Event<>& RenderPipeline::Overlay() { return g_pipeline->overlay; }
Event<>& RenderPipeline::DebugOverlay() { return g_pipeline->debugOverlay; }
Event<>& RenderPipeline::FrameDrawn() { return g_pipeline->frameDrawn; }
int RenderPipeline::DrawCalls() { return g_pipeline->drawCallsLastFrame; }
std::int64_t RenderPipeline::FramesDrawn() { return g_pipeline->frames; }

void gpu::CountDrawCall() { ++g_pipeline->drawCalls; }

namespace {

void DrawCamera(Camera& camera, RenderTexture* target, Shader* replacement, std::string_view replacementTag);

// The image effects on the camera's object that take part now, in component order.
std::vector<ImageEffect*> EffectsOf(const Camera& camera) {
  std::vector<ImageEffect*> effects;
  for (const auto& component : camera.Owner().Components()) {
    if (component->IsDestroyed()) continue;
    auto* effect = dynamic_cast<ImageEffect*>(component.get());
    if (!effect) continue;
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()); behaviour && !behaviour->IsActiveAndEnabled()) {
      continue;
    }
    effects.push_back(effect);
  }
  return effects;
}

// One of the two pictures the effects hand on, at the target's size.
RenderTexture& EffectPicture(int index, int width, int height) {
  auto& p = *g_pipeline;
  Handle<RenderTexture>& picture = p.effectPictures[index];
  if (!picture) picture = &RenderTexture::Create(width, height, 24, "Image Effect Picture");
  if (picture->Width() != width || picture->Height() != height) picture->SetSize(width, height);
  return *picture.Get();
}

}  // namespace

void RenderPipeline::RenderCamera(Camera& camera, Shader* replacement, std::string_view replacementTag) {
  RenderTexture* target = camera.targetTexture.Get();
  const std::vector<ImageEffect*> effects = replacement ? std::vector<ImageEffect*>{} : EffectsOf(camera);
  if (effects.empty()) {
    DrawCamera(camera, target, replacement, replacementTag);
    return;
  }
  const RenderTexture& final = target ? *target : Display::ScreenTarget();
  const int width = std::max(1, final.Width());
  const int height = std::max(1, final.Height());
  RenderTexture* source = &EffectPicture(0, width, height);
  DrawCamera(camera, source, nullptr, {});
  // Handles: an effect may destroy the camera, another effect or itself.
  std::vector<Handle<Component>> holders;
  for (ImageEffect* effect : effects) holders.emplace_back(dynamic_cast<Component*>(effect));
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const bool last = i + 1 == effects.size();
    RenderTexture* destination = last ? target : &EffectPicture(source == g_pipeline->effectPictures[0].Get() ? 1 : 0, width, height);
    BindRenderTarget(destination);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    bool drawn = false;
    if (holders[i]) {
      try {
        effects[i]->OnRenderImage(*source, destination);
        drawn = true;
      } catch (...) {
        FrameLoop::ReportCallbackError("OnRenderImage");
      }
    }
    // An effect that failed or went passes the picture on as it is.
    if (!drawn) Graphics::Blit(*source, destination);
    if (!last) source = destination;
  }
  BindRenderTarget(target);
}

void RenderPipeline::Blit(Texture& source, RenderTexture* destination, Material& material) {
  auto& p = *g_pipeline;
  BindRenderTarget(destination);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  // The quad covers clip space from corner to corner, so no camera is needed.
  const Color32 white{255, 255, 255, 255};
  const UiVertex corners[4] = {{{-1, -1, 0}, {0, 0}, white},
                               {{1, -1, 0}, {1, 0}, white},
                               {{1, 1, 0}, {1, 1}, white},
                               {{-1, 1, 0}, {0, 1}, white}};
  material.SetVector("_MainTex_TexelSize", {1.0f / float(std::max(1, source.Width())),
                                            1.0f / float(std::max(1, source.Height())), float(source.Width()),
                                            float(source.Height())});
  p.blit.Clear();
  p.blit.AddQuad(material, &source, {}, corners);
  p.blit.Draw(Matrix4(1));
  p.blit.Clear();
  BindRenderTarget(RenderTexture::Active());
}

namespace {

void DrawCamera(Camera& camera, RenderTexture* target, Shader* replacement, std::string_view replacementTag) {
  auto& p = *g_pipeline;
  BindRenderTarget(target);
  const Rect pixels = camera.PixelRect();
  ClearTarget(camera, pixels);
  glViewport(GLint(pixels.x), GLint(pixels.y), GLsizei(pixels.width), GLsizei(pixels.height));

  std::vector<Renderer*> renderers = Renderer::All();
  std::erase_if(renderers, [&](Renderer* r) {
    return !r->enabled || !(camera.cullingMask & (1u << (r->Owner().Layer() & 31))) || !r->Owner().ActiveInHierarchy();
  });
  const Vector3 eye = camera.Transform().Position();
  const Vector3 forward = camera.Transform().Forward();
  std::vector<Work> opaque;
  std::vector<Work> transparent;
  for (Renderer* r : renderers) {
    Material* m = r->DrawMaterial();
    if (!m || !m->GetShader()) continue;
    if (replacement && (!dynamic_cast<MeshRenderer*>(r) || !Replaces(*replacement, replacementTag, m->GetShader()))) {
      continue;
    }
    const float distance = Dot(r->Transform().Position() - eye, forward);
    Work w{r, m, m->RenderQueue(), SortingLayer::GetLayerValueFromID(r->sortingLayerID), distance};
    (w.queue >= (kOpaqueQueue + kTransparentQueue) / 2 ? transparent : opaque).push_back(w);
  }
  std::stable_sort(opaque.begin(), opaque.end(), [](const Work& a, const Work& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.material != b.material) return a.material->Id() < b.material->Id();
    return a.distance < b.distance;
  });
  std::stable_sort(transparent.begin(), transparent.end(), [](const Work& a, const Work& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.renderer->sortingOrder != b.renderer->sortingOrder)
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    return a.distance > b.distance;
  });

  const Matrix4 viewProj = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  DrawSky(camera, p.sprites, viewProj);
  const Color ambient = RenderSettings::AmbientLight();
  auto drawList = [&](std::vector<Work>& list) {
    QuadBatch& batch = p.sprites;
    batch.Clear();
    for (const Work& w : list) {
      if (auto* sprite = dynamic_cast<SpriteRenderer*>(w.renderer)) {
        DrawSprite(*sprite, *w.material, batch);
        continue;
      }
      batch.Draw(viewProj);
      batch.Clear();
      auto* meshRenderer = dynamic_cast<MeshRenderer*>(w.renderer);
      Mesh* mesh = meshRenderer ? meshRenderer->mesh.Get() : nullptr;
      if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(w.renderer)) mesh = skinned->BentMesh();
      if (!mesh) continue;
      const Matrix4 model = w.renderer->Transform().LocalToWorld();
      const bool perSubMesh = meshRenderer && !meshRenderer->materials.empty() && !replacement;
      if (!perSubMesh) {
        w.material->SetColor("_Ambient", ambient);
        if (!gpu::UseMaterial(*w.material, nullptr, model, viewProj, replacement)) continue;
        ApplyPropertyBlock(w.renderer->PropertyBlock());
      }
      SetLights(LightsOfLayer(w.renderer->Owner().Layer()));
      gpu::UseStencil({});
      mesh->Bind();
      const GLenum mode = mesh->Topology() == MeshTopology::kLines ? GL_LINES : GL_TRIANGLES;
      // One call per submesh, each with the renderer's material or the submesh's own.
      for (int i = 0; i < mesh->SubMeshCount(); ++i) {
        const Mesh::SubMesh range = mesh->GetSubMesh(i);
        if (range.indexCount == 0) continue;
        if (perSubMesh) {
          Material* own = meshRenderer->SubMeshMaterial(i);
          if (!own) continue;
          own->SetColor("_Ambient", ambient);
          if (!gpu::UseMaterial(*own, nullptr, model, viewProj, nullptr)) continue;
          ApplyPropertyBlock(w.renderer->PropertyBlock());
          SetLights(LightsOfLayer(w.renderer->Owner().Layer()));
          gpu::UseStencil({});
          mesh->Bind();
        }
        glDrawElements(mode, GLsizei(range.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::uintptr_t(range.firstIndex) * 4));
        gpu::CountDrawCall();
      }
    }
    batch.Draw(viewProj);
    batch.Clear();
  };
  drawList(opaque);
  drawList(transparent);
  glBindVertexArray(0);
  p.afterCamera.Invoke(camera);
}

}  // namespace

void RenderPipeline::RenderFrame() {
  auto& p = *g_pipeline;
  p.drawCalls = 0;
  RenderTexture& screen = Display::ScreenTarget();
  BindRenderTarget(&screen);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  for (Camera* camera : Camera::AllCameras()) RenderCamera(*camera);
  BindRenderTarget(&screen);
  // Overlays start from a clean stencil and depth so that masks of one canvas never see another's.
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  p.overlay.Invoke();
  p.debugOverlay.Invoke();
  p.frameDrawn.Invoke();
  Display::Present();
  BindRenderTarget(RenderTexture::Active());
  p.drawCallsLastFrame = p.drawCalls;
  ++p.frames;
}

// GL state.

bool gpu::UseMaterial(Material& material, Texture* mainTexture, const Matrix4& model, const Matrix4& viewProj,
                      Shader* shaderOverride) {
  Shader* shader = shaderOverride ? shaderOverride : material.GetShader();
  if (!shader || !shader->IsWithinLOD()) return false;
  const GLuint program = shader->Program(material.KeywordKey());
  glUseProgram(program);
  g_pipeline->materialStencil = material.Stencil();
  const ShaderState& s = shader->State();
  switch (s.blend) {
    case BlendMode::kOpaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::kAlpha:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::kAdditive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendMode::kPremultiplied:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
  if (s.cull == CullMode::kOff) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // Left-handed space: triangles wound clockwise face the viewer.
    glFrontFace(GL_CW);
    glCullFace(s.cull == CullMode::kBack ? GL_BACK : GL_FRONT);
  }
  if (s.depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);

  glUniformMatrix4fv(glGetUniformLocation(program, "uModel"), 1, GL_FALSE, &model[0][0]);
  glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  if (GLint at = glGetUniformLocation(program, "_Time"); at >= 0) {
    const auto t = static_cast<float>(RenderPipeline::ShaderTime());
    glUniform4f(at, t / 20, t, t * 2, t * 3);
  }
  GLint color = glGetUniformLocation(program, "_Color");
  if (color >= 0) {
    const Color c = material.GetColor("_Color");
    glUniform4f(color, c.r, c.g, c.b, c.a);
  }
  // Shader defaults, then global values, then the material's own: each later one wins.
  for (const auto& [name, f] : shader->DefaultFloats()) {
    if (material.Floats().contains(name)) continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform1f(at, f);
  }
  for (const auto& [name, f] : Shader::GlobalFloats()) {
    if (material.Floats().contains(name)) continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform1f(at, f);
  }
  for (const auto& [name, c] : shader->DefaultColors()) {
    if (material.Colors().contains(name) || Shader::GlobalColors().contains(name)) continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform4f(at, c.r, c.g, c.b, c.a);
  }
  for (const auto& [name, c] : Shader::GlobalColors()) {
    if (material.Colors().contains(name)) continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform4f(at, c.r, c.g, c.b, c.a);
  }
  for (const auto& [name, c] : material.Colors()) {
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform4f(at, c.r, c.g, c.b, c.a);
  }
  for (const auto& [name, v] : material.Vectors()) {
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform4f(at, v.x, v.y, v.z, v.w);
  }
  for (const auto& [name, f] : material.Floats()) {
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at >= 0) glUniform1f(at, f);
  }
  Texture* main = mainTexture ? mainTexture : material.GetTexture("_MainTex");
  if (!main) main = &DefaultMaterials::White();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, main->GlTexture());
  glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
  int unit = 1;
  for (const auto& [name, handle] : material.Textures()) {
    if (name == "_MainTex") continue;
    GLint at = glGetUniformLocation(program, name.c_str());
    if (at < 0) continue;
    Texture* t = handle.Get();
    if (!t) t = &DefaultMaterials::White();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, t->GlTexture());
    glUniform1i(at, unit);
    ++unit;
  }
  // A sampler the material does not fill reads white rather than whatever was bound last.
  GLint mask = glGetUniformLocation(program, "_Mask");
  if (mask >= 0 && !material.GetTexture("_Mask")) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, DefaultMaterials::White().GlTexture());
    glUniform1i(mask, unit);
  }
  GLint maskColor = glGetUniformLocation(program, "_MaskColor");
  if (maskColor >= 0 && !material.Colors().contains("_MaskColor")) glUniform4f(maskColor, 1, 1, 1, 1);
  glActiveTexture(GL_TEXTURE0);
  return true;
}

namespace {

GLenum GlCompare(CompareFunction f) {
  switch (f) {
    case CompareFunction::kNever: return GL_NEVER;
    case CompareFunction::kLess: return GL_LESS;
    case CompareFunction::kEqual: return GL_EQUAL;
    case CompareFunction::kLessEqual: return GL_LEQUAL;
    case CompareFunction::kGreater: return GL_GREATER;
    case CompareFunction::kNotEqual: return GL_NOTEQUAL;
    case CompareFunction::kGreaterEqual: return GL_GEQUAL;
    case CompareFunction::kDisabled:
    case CompareFunction::kAlways: break;
  }
  return GL_ALWAYS;
}

GLenum GlStencilOp(StencilOp op) {
  switch (op) {
    case StencilOp::kZero: return GL_ZERO;
    case StencilOp::kReplace: return GL_REPLACE;
    case StencilOp::kIncrementSaturate: return GL_INCR;
    case StencilOp::kDecrementSaturate: return GL_DECR;
    case StencilOp::kInvert: return GL_INVERT;
    case StencilOp::kIncrementWrap: return GL_INCR_WRAP;
    case StencilOp::kDecrementWrap: return GL_DECR_WRAP;
    case StencilOp::kKeep: break;
  }
  return GL_KEEP;
}

}  // namespace

void gpu::UseStencil(const StencilState& stencil) {
  glColorMask(stencil.colorWrite, stencil.colorWrite, stencil.colorWrite, stencil.colorWrite);
  if (stencil.depth == 0 && stencil.write == StencilWrite::kNone) {
    // No mask of the caller's: the material's own test, if it has one.
    const std::optional<MaterialStencil>& own = g_pipeline->materialStencil;
    if (!own) {
      glDisable(GL_STENCIL_TEST);
      return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GlCompare(own->compare), own->reference, GLuint(own->readMask));
    glStencilMask(GLuint(own->writeMask));
    glStencilOp(GL_KEEP, GL_KEEP, GlStencilOp(own->pass));
    return;
  }
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, stencil.depth, 0xff);
  glStencilMask(0xff);
  const GLenum pass = stencil.write == StencilWrite::kIncrement   ? GL_INCR
                      : stencil.write == StencilWrite::kDecrement ? GL_DECR
                                                                  : GL_KEEP;
  glStencilOp(GL_KEEP, GL_KEEP, pass);
}

}  // namespace platform
