// The frame's drawing, run in the render phase of the frame loop: every enabled camera in depth order (clear, opaque
// work front to back, transparent work by sorting layer, sorting order and then back to front, then the passes added
// for that camera), then the overlay passes over the screen, then the developer overlay, then the frame-drawn
// listeners (captures), and finally the screen is shown. Work draws with its material's stencil test (see Material)
// unless a UI mask sets its own. Shaders that declare `uniform vec4 _Time` get (t / 20, t, 2 t, 3 t), t the
// ShaderTime; those that declare `_ProjectionParams` (near, far, 1 / far, 0), `_CameraForward` or
// `_WorldSpaceCameraPos` get the drawing camera's. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/event.h"

namespace platform {

class Camera;
class Material;
class RenderTexture;
class Shader;
class Texture;

class RenderPipeline {
 public:
  // Hooks the pipeline into this run's frame loop; called by cameras, canvases and the app. Idempotent.
  static void Enable();
  // Draws and shows one frame now.
  static void RenderFrame();
  // Draws one camera into its target. With a replacement shader only mesh renderers whose shader has the
  // replacement's value of `replacementTag` draw (all of them for an empty tag), each with the replacement shader
  // over its own material's values.
  // A camera with image effects on its object draws into a picture of its own and hands it through them (see
  // ImageEffect); a replacement draw takes no effects.
  static void RenderCamera(Camera& camera, Shader* replacement = nullptr, std::string_view replacementTag = {});
  // Draws `source` over the whole of `destination` (the screen for null) through `material`, which gets the source
  // as _MainTex and its texel size as _MainTex_TexelSize (1/width, 1/height, width, height). A pass of 0 or more
  // draws with the shader's code of that pass (see Shader).
  static void Blit(Texture& source, RenderTexture* destination, Material& material, int pass = -1);

  // Passes drawn into a camera's target after its scene work (UI canvases on that camera).
  static Event<Camera&>& AfterCamera();
  // Passes over the whole screen after every camera (overlay canvases).
  static Event<>& Overlay();
  // Immediate-mode developer drawing, above the overlays.
  static Event<>& DebugOverlay();
  // After everything is drawn, before the frame is shown.
  static Event<>& FrameDrawn();

  // Scaled seconds since the current scene was built (since the run started before any scene): the time shaders
  // animate by.
  static double ShaderTime();

  // For runs that step many frames and look at few of them (whole games played on a stepped clock): while on, each
  // frame is drawn into the bottom-left pixel of every target it draws to. Every camera, pass, callback and draw call
  // still runs, so what the scene does is what a whole frame makes it do, but hardly a pixel is shaded. A frame with
  // frame-drawn listeners, or one asked for with DrawNextFrameWhole, is drawn whole. Off at the start of a run.
  static void SetSparseDrawing(bool sparse);
  static bool SparseDrawing();
  static void DrawNextFrameWhole();

  // Draw calls issued while the last frame was drawn.
  static int DrawCalls();
  // Frames drawn in this run.
  static std::int64_t FramesDrawn();
};

}  // namespace platform
