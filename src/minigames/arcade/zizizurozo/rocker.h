// Steering and camera of the black-hole game. Rocker is the floating joystick of the HUD: a press outside the HUD's
// controls places it under the finger, and while the finger stays down the hole moves at a fixed speed along each
// screen axis on which the stick is deflected, its disc texture scrolling along. CameraChange owns the player's zoom
// toggle, the battle view and the defeat shot of the game camera, which hangs on the hole's camera rig (the hole's
// child 0; scaling the rig moves the camera away). ScailingBtn swaps the zoom button's icon. Main thread only.
#pragma once

#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"

namespace mq::ZizizuRozo {

class Rocker : public platform::Behaviour {
  HRX_OBJECT(Rocker, platform::Behaviour, "mq::ZizizuRozo::Rocker")

 public:
  static void Describe(platform::Type<Rocker>& type);
  static constexpr float kHoleSpeed = 1.2f;
  static constexpr float kBaseFollow = 0.3f;  // how far the base follows a finger beyond the reach, a frame

  // A level has ended or been closed: the joystick takes no press and the HUD hides its play controls. Kept for the
  // run.
  static bool& bfinish();

  platform::Handle<platform::Camera> UI_camera;
  platform::Vector3 vecPos{0, 0, 0};
  platform::Handle<platform::UiRect> rect;
  platform::Handle<platform::Material> holematerial;
  platform::Vector2 vecoffset{0, 0};
  platform::Vector3 StartPos{0, 0, 0};
  bool OnClick = false;
  bool bOnMove = false;
  platform::Handle<platform::Transform> rocker;
  platform::Handle<platform::Transform> transHole;
  platform::Handle<platform::Image> RBimage;
  platform::Handle<platform::Image> RCimage;
  platform::Handle<platform::Transform> leftDown;
  platform::Handle<platform::Transform> rightUp;
  float fradius = 10;

  void HoleSpeed(float x, float y, float z);
  void HoleMoveCW(float x, float y, float z, float fspeed);
  void HoleMoveLW(float x, float y, float z, float fspeed);

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  // The pointer's screen point on the joystick's plane.
  platform::Vector3 PointerOnPlane(platform::Vector2 screen) const;
  void ShowImages(bool shown);
  // Moves the hole by `delta` and scrolls the disc texture by `scroll`, placing the rim around the move.
  void MoveHole(platform::Vector3 delta, platform::Vector2 scroll);
};

class CameraChange : public platform::Behaviour {
  HRX_OBJECT(CameraChange, platform::Behaviour, "mq::ZizizuRozo::CameraChange")

 public:
  static void Describe(platform::Type<CameraChange>& type);

  platform::Handle<platform::Camera> _camera;
  bool bchangecameraview = false;
  bool bchangesmall = true;
  float fmult = 0.2f;
  int nstartlevel = 0;
  int nmaxlevel = 0;
  // Declared and never read.
  int ntime = 0;
  int nlevel = 0;
  bool battlechange = false;

  // The player's zoom toggle between the near and the far setting.
  void ChangeCameraView();
  // Tilts into the battle view; its end drops the boss in.
  void ChangeCameraBattle();
  // The camera's fall when the boss wins.
  void ChangeCameraFailed();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void ZoomRig(float to);
};

// The zoom button's icon: `amplification` in the near setting, `reduce` in the far one.
class ScailingBtn : public platform::Behaviour {
  HRX_OBJECT(ScailingBtn, platform::Behaviour, "mq::ZizizuRozo::ScailingBtn")

 public:
  static void Describe(platform::Type<ScailingBtn>& type);

  platform::Handle<platform::Sprite> amplification;
  platform::Handle<platform::Sprite> reduce;
  platform::Handle<platform::Image> BtnImg;

  void ChangeImg();

 private:
  void OnFirstFrame() override;
};

}  // namespace mq::ZizizuRozo
