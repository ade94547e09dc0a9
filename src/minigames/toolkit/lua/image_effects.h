// Camera post-processing for Lua mini-games: a fast bloom over a half-resolution pyramid, a fast screen-space ambient
// occlusion over the camera's depth picture, the switch of that depth picture, and outlines of single objects drawn
// through a command buffer on a second camera that renders nothing by itself. The components set their material's
// values and run blits; the shaders are content that the author assigns (their passes and values are named below).
// Main thread only, in the camera's render moments.
#pragma once

#include <string>
#include <vector>

#include "minigames/toolkit/lualib/zel.h"
#include "platform/render/camera.h"
#include "platform/render/command_buffer.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/system_info.h"
#include "platform/render/texture.h"

namespace RaruzaDevi::lib_Tavrin::ImageEffects {

// Bloom. The material's passes: 0 prefilter (bright parts above the threshold, soft knee), 1 downsample, 2 upsample
// (blending "_BloomTex", the level below, by "_BlurAmount"), 3 combine (the source with "_BloomTex" times
// "_BloomColor"); "_BloomData" = (threshold, threshold - knee, 2 knee, 1 / (4 knee + 0.0001)); with the keyword
// _USE_RGBM the pyramid holds colours beyond 1 in RGBM form.
class Bloom_Opaque : public platform::Behaviour {
  HRX_OBJECT(Bloom_Opaque, platform::Behaviour, "RaruzaDevi::lib_Tavrin::ImageEffects::Bloom_Opaque")

 public:
  static void Describe(platform::Type<Bloom_Opaque>& type);
  static constexpr int kMostLevels = 9;

  bool SetBloomIterations = false;
  int BloomIterations = 5;
  float BloomDiffusion = 1;
  platform::Color BloomColor{1, 1, 1, 1};
  float BloomAmount = 1;
  float BloomThreshold = 1;
  float BloomSoftness = 0;
  platform::Handle<platform::Material> material;

  float knee = 0;
  platform::RenderTextureFormat format = platform::RenderTextureFormat::kARGB32;
  bool rgbm = true;
  platform::Vector4 bloomData{0, 0, 0, 0};
  platform::Vector2 opaqueDesc{0, 0};  // width and height of the next pyramid level
  platform::Vector3 lm{0.2126f, 0.7152f, 0.0722f};

  // The number of pyramid levels for a picture of that size.
  int LevelCount(int width, int height) const;
  // The material's values for this frame, as the pass reads them.
  void UpdateMaterial(platform::Material& m);

  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) override;
};

// Ambient occlusion. The material's passes: 0 occlusion (from the global "_CameraDepthTexture"; FAST takes fewer
// samples), 1 blur, 2 combine (the source darkened by "_BlurTex" times "_Intensity").
class Occlusion_Transparent : public platform::Behaviour {
  HRX_OBJECT(Occlusion_Transparent, platform::Behaviour, "RaruzaDevi::lib_Tavrin::ImageEffects::Occlusion_Transparent")

 public:
  static void Describe(platform::Type<Occlusion_Transparent>& type);

  float Intensity = 1;
  float BlurAmount = 1;
  float Radius = 1;
  float Area = 1;
  bool FastMode = false;
  platform::Handle<platform::Material> material;
  platform::Handle<platform::Camera> cam;

  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) override;

 protected:
  void OnCreate() override { cam = GetComponent<platform::Camera>(); }
};

// Switches the camera's depth picture on (keeping its other flags), or sets the flags given.
class SetCameraDepth : public platform::Behaviour {
  HRX_OBJECT(SetCameraDepth, platform::Behaviour, "RaruzaDevi::lib_Tavrin::ImageEffects::SetCameraDepth")

 public:
  static void Describe(platform::Type<SetCameraDepth>& type);

  bool RenderDepth = true;
  std::uint32_t depthTextureMode = platform::kDepthTextureNone;

  void SetCameraDepthCore();
  void OnValidate() { SetCameraDepthCore(); }

 protected:
  void OnEnable() override { SetCameraDepthCore(); }
};

class SingleOutlineEffect;

// An object to outline in one of three colours, or to cut out of the outlines (eraseRenderer).
class SingleOutline : public platform::Behaviour {
  HRX_OBJECT(SingleOutline, platform::Behaviour, "RaruzaDevi::lib_Tavrin::ImageEffects::SingleOutline")

 public:
  static void Describe(platform::Type<SingleOutline>& type);

  int color = 0;
  bool eraseRenderer = false;
  bool visible = false;  // seen by some camera

  platform::Renderer* Renderer() const { return renderer_.Get(); }
  platform::SpriteRenderer* SpriteRenderer() const { return spriteRenderer_.Get(); }
  platform::SkinnedMeshRenderer* SkinnedMeshRenderer() const { return skinnedMeshRenderer_.Get(); }
  platform::MeshRenderer* MeshFilter() const { return meshFilter_.Get(); }
  bool IsVisible() const { return visible; }
  // The renderer's materials by submesh, read once.
  const std::vector<platform::Material*>& SharedMaterials();

  void OnBecameVisible() override { visible = true; }
  void OnBecameInvisible() override { visible = false; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Handle<platform::Renderer> renderer_;
  platform::Handle<platform::SpriteRenderer> spriteRenderer_;
  platform::Handle<platform::SkinnedMeshRenderer> skinnedMeshRenderer_;
  platform::Handle<platform::MeshRenderer> meshFilter_;
  std::vector<platform::Material*> _SharedMaterials;
  std::vector<platform::Handle<platform::Material>> sharedHeld_;
  bool sharedRead_ = false;
};

// The scene's one outline effect, on the camera that shows the outlines. Each frame before that camera draws, the
// outlined renderers are drawn into the outline buffer (one colour channel per outline colour) by the outline
// camera's command buffer; the post-processing pass then draws lines around what the buffer holds. The outline
// buffer pass is "outlineBufferShader" (reading "_Color", "_MainTex" and the global "_OutlineAlphaCutoff"); the
// screen pass "outlineShader" has pass 0 (lines between colours into the second buffer) and pass 1 (the lines over the
// picture: "_OutlineSource", "_LineThicknessX/Y", "_LineIntensity", "_FillAmount", "_FillColor", "_UseFillColor",
// "_UseFillTexture", "_FillTexture", "_FillTextureScaleX/Y", "_LineColor1..3", "_FlipY", "_Dark", "_CornerOutlines").
class SingleOutlineEffect : public platform::Behaviour {
  HRX_OBJECT(SingleOutlineEffect, platform::Behaviour, "RaruzaDevi::lib_Tavrin::ImageEffects::SingleOutlineEffect")

 public:
  static void Describe(platform::Type<SingleOutlineEffect>& type);
  static constexpr float kReferenceScreenHeight = 360;

  // The live effect of the scene, or null.
  static SingleOutlineEffect* Instance();

  ZelG::LinkedSet<SingleOutline*> outlines;
  platform::Handle<platform::Shader> outlineShader;
  platform::Handle<platform::Shader> outlineBufferShader;
  float lineThickness = 1.25f;
  float lineIntensity = 0.5f;
  float fillAmount = 0.2f;
  platform::Color lineColor0{1, 0, 0, 1};
  platform::Color lineColor1{0, 1, 0, 1};
  platform::Color lineColor2{0, 0, 1, 1};
  bool additiveRendering = false;
  bool backfaceCulling = true;
  platform::Handle<platform::Texture> fillTexture;
  platform::Vector2 fillTextureScale{1, 1};
  bool useFillColor = false;
  platform::Color fillColor{0, 0, 1, 1};
  bool cornerOutlines = false;
  bool addLinesBetweenColors = false;
  bool scaleWithScreenSize = true;
  float alphaCutoff = 0.5f;
  bool flipY = false;
  platform::Handle<platform::Camera> sourceCamera;
  bool autoEnableOutlines = false;
  platform::Handle<platform::Camera> outlineCamera;
  platform::Handle<platform::Material> outline1Material, outline2Material, outline3Material, outlineEraseMaterial,
      outlineShaderMaterial;
  platform::Handle<platform::RenderTexture> renderTexture, extraRenderTexture;
  platform::Handle<platform::CommandBuffer> commandBuffer;
  std::vector<platform::Handle<platform::Material>> materialBuffer;
  bool RenderTheNextFrame = false;

  void AddOutline(SingleOutline& outline) { outlines.Add(&outline); }
  void RemoveOutline(SingleOutline& outline) { outlines.Remove(&outline); }
  platform::Material* GetMaterialFromID(int id) const;
  platform::Material& CreateMaterial(platform::Color emissionColor);
  void CreateMaterialsIfNeeded();
  void UpdateMaterialsPublicProperties();
  void UpdateOutlineCameraFromSource();
  void DestroyMaterials();
  // Fills the command buffer and renders the outline camera; what runs before the effect's camera draws.
  void RenderOutlineBuffer();

  void OnPreRender() override { RenderOutlineBuffer(); }
  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  // The material for one submesh of an outline: a textured copy of the buffer material when the submesh's own
  // material has a main texture.
  platform::Material* MaterialFor(SingleOutline& outline, platform::Material* shared);
  void MakeBuffers(int width, int height);
};

}  // namespace RaruzaDevi::lib_Tavrin::ImageEffects
