// The ring-tower game's screen around the stack: the HUD with the level progress and the fire circle, and the
// two-colour background. Main thread only.
#pragma once

#include <string_view>

#include "platform/render/material.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/filled_image.h"
#include "platform/ui/text.h"

namespace mq::RidoDevod {

class GameUI : public platform::Behaviour {
  HRX_OBJECT(GameUI, platform::Behaviour, "mq::RidoDevod::GameUI")

 public:
  static void Describe(platform::Type<GameUI>& type);

  // The progress bar and the numbers of this level and the next; the second argument is not used.
  void UpdateUI(float progress, int unused = 0);
  // Shows or hides the fire circle (a change starts it empty) and tints it.
  void ShowFireBar(bool show, platform::Color c);
  void ShowWarningFire(bool show);
  // The core's images take the ball colour, keeping their own alpha.
  void SetColor(platform::Color c);
  void SetScoreColor(platform::Color color, bool bold);
  void UpdateFireBar(float progress) { m_targetCircleAmount = progress; }

  platform::Handle<platform::SceneObject> m_core;
  platform::Handle<platform::Text> m_txtNumL;
  platform::Handle<platform::Text> m_txtNumR;
  platform::Handle<platform::FilledImage> m_imgBar;
  platform::Handle<platform::Text> m_txtScore;
  platform::Handle<platform::SceneObject> m_objWarning;
  platform::Handle<platform::SceneObject> m_circleBar;
  platform::Handle<platform::FilledImage> m_imgCircleBar;
  float m_targetCircleAmount = 0;  // the fill the circle moves toward

 private:
  void OnFirstFrame() override;
  void OnFixedStep() override;
};

class BGColor : public platform::Behaviour {
  HRX_OBJECT(BGColor, platform::Behaviour, "mq::RidoDevod::BGColor")

 public:
  // The shader of the background's material, registered before the first scene.
  static constexpr const char* kShaderName = "RidoDevod/Background";
  static void Describe(platform::Type<BGColor>& type);
  static BGColor* Instance();

  // The material's "_Color0" and "_Color1" at once.
  void SetColor(platform::Color c1, platform::Color c2);
  // Blends to the new colours over `time` seconds; 0 sets them at once.
  void ChangeColor(platform::Color c1, platform::Color c2, float time);
  void RandColor();
  platform::Color GetC1(int id = 0) const;
  platform::Color GetC2(int id = 0) const;
  // "#RRGGBB", "0xRRGGBB" or with an alpha pair "RRGGBBAA"; each pair is a byte over 255.
  static platform::Color HexToColor(std::string_view hex);

  platform::Handle<platform::Material> _mat;
  platform::Color _c1, _c2;
  platform::Color _cNew1, _cNew2;
  float _timeUpdate = 0;  // seconds left of the blend
  float _lengthTime = 0;

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;
};

}  // namespace mq::RidoDevod
