// The framework's image widget: the engine's image that can be shown grey, and that draws through one of two shared
// blend materials (multiply or overlay, with a mask texture and a mask colour) unless a material was assigned to it.
// Every image of a blend type shares one material, so a mask set through one image applies to all of that type.
// The grey and blend shaders are the platform's UI shader with its GREY, MULTIPLY and OVERLAY variants. Main thread.
#pragma once

#include "platform/render/material.h"
#include "platform/ui/image.h"

namespace HRX::UI {

class HRXImage : public platform::Image {
  HRX_OBJECT(HRXImage, platform::Image, "HRX::UI::HRXImage")

 public:
  enum class BlendType { Multiply = 0, Overlay = 1 };

  static void Describe(platform::Type<HRXImage>& type);

  static constexpr std::string_view kBlendShader = "UI/Default";
  static constexpr std::string_view kGreyShader = "UI/Default";

  BlendType blendType() const { return m_BlendType; }
  void SetBlendType(BlendType type);
  bool Grey() const { return mGrey; }
  void SetGrey(bool grey);
  // The mask: the sprite's texture goes to "_Mask" of the material drawn with, this image's own to its main texture.
  void SetMaskSprite(platform::Sprite* sprite);
  void SetMaskColor(platform::Color color);

  // Any image: the shared grey material (nothing when its shader is missing), or the default UI material.
  static void SetSpriteGrey(platform::Image& sprite);
  static void SetSpriteNormal(platform::Image& sprite);
  static platform::Material* GreyMaterial();
  // The shared blend materials, made on first use (nothing when their shader is missing). Their keywords are set
  // each time they are drawn with, as another user of the shader may have changed them.
  static platform::Material* P2UIOverlayMat();
  static platform::Material* P2UIMultiplyMat();
  // The shader property ids of the mask texture and the mask colour.
  static int MaskId();
  static int MaskColorId();

  // The material assigned, else the shared material of the blend type.
  platform::Material& DrawMaterial() const override;

 private:
  bool mGrey = false;
  BlendType m_BlendType = BlendType::Multiply;
};

}  // namespace HRX::UI
