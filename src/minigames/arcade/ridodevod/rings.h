// What the ball meets on the ring tower: a ring (`Figure`) of equal segments made from its template's one segment,
// some of them walls; the burst that sends a ring's segments flying; and the tables the level start consults, the
// ring templates by name and the colour skins by level. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/assets/template.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace mq::RidoDevod {

class Ball;
class BallMover;

class FigurePart : public platform::Behaviour {
  HRX_OBJECT(FigurePart, platform::Behaviour, "mq::RidoDevod::FigurePart")

 public:
  static void Describe(platform::Type<FigurePart>& type) { type.Field("m_wall", &FigurePart::m_wall); }

  // Makes the segment a wall: its collider stops the ball instead of letting it through.
  void SetWall();
  void SetColor(platform::Color c);
  // An ink dot from the emitter on `other` under `parent`, turned by `rotation` (degrees); `bm` is not read.
  static void BornInq(platform::SceneObject& other, platform::Transform& parent, BallMover* bm, Ball* b,
                      platform::Vector3 rotation);

  bool m_wall = false;

 private:
  void OnTriggerEnter(platform::Component& other) override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void Enter(platform::SceneObject& other);
};

class Figure : public platform::Behaviour {
  HRX_OBJECT(Figure, platform::Behaviour, "mq::RidoDevod::Figure")

 public:
  static void Describe(platform::Type<Figure>& type);

  bool IsKilled() const { return m_killed; }
  // Entry k of the mask belongs to segment k; 1 makes it a wall in `m_c2`, anything else a normal one in `m_c1`.
  void SetMask(const std::vector<std::int32_t>& mask);
  void SetMask(const std::vector<std::int32_t>& mask, platform::Color c1, platform::Color c2);
  void SetColors(platform::Color c1, platform::Color c2);
  // A short widening pulse when a wall was hit; none while one still runs.
  void ScaleEffect();
  void KillMe();
  // The ball came in through a normal segment: the ring bursts and the game counts it.
  void _TriggerEnter(FigurePart& part, platform::Vector3 point);

  int m_numParts = 8;
  std::vector<platform::Handle<FigurePart>> m_parts;  // segment k is turned k steps about the ring's axis
  platform::Color m_c1 = platform::Color::White();
  platform::Color m_c2 = platform::Color::Black();
  bool m_killed = false;

 private:
  void OnCreate() override;
  void BuildObj();
  platform::SceneObject* FindFirstObj() const;
};

class ShapeMan : public platform::Behaviour {
  HRX_OBJECT(ShapeMan, platform::Behaviour, "mq::RidoDevod::ShapeMan")

 public:
  static void Describe(platform::Type<ShapeMan>& type) { type.Field("m_list", &ShapeMan::m_list); }
  static ShapeMan* Instance();

  // The ring template named as the level file names it, or null with a warning.
  platform::Object* GetShape() const;

  std::vector<platform::Handle<platform::Object>> m_list;  // templates or scene objects to copy

 private:
  void OnCreate() override;
};

struct Skin {
  HRX_DESCRIBED(Skin, "mq::RidoDevod::Skin")

 public:
  static void Describe(platform::Type<Skin>& type);

  platform::Color colBG1, colBG2;  // the background
  platform::Color colWall;
  platform::Color colBall;           // ball, HUD tint, and blended with white the finish disc
  platform::Color colObj1, colObj2;  // normal segments, top ring to last ring
  platform::Color colObj3;           // not used
};

class SkinMan : public platform::Behaviour {
  HRX_OBJECT(SkinMan, platform::Behaviour, "mq::RidoDevod::SkinMan")

 public:
  static void Describe(platform::Type<SkinMan>& type) { type.Field("m_list", &SkinMan::m_list); }
  static SkinMan* Instance();

  // The skins repeat over the level numbers; an empty list gives the default skin.
  Skin GetSkin(int i) const;

  std::vector<Skin> m_list;

 private:
  void OnCreate() override;
};

// A copy of a template or a scene object under `parent`; null for anything else.
platform::SceneObject* MakeCopy(const platform::Object* source, platform::Transform* parent);

}  // namespace mq::RidoDevod
