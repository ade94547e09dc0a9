// The four kinds of grid element and how each reacts to a tap, to touching other elements and to the end of a
// round: the arrow Board slides off the screen, the Gear swallows boards, the Number turns into a board after enough
// moves, and the RotateElement turns its neighbours a quarter turn clockwise. Every element has a 2D collider: the
// pointer's press and release over it are its taps, and the physics world's trigger moments tell it what it touches.
// The grid decides whether a move may start and records where elements end up. Main thread only.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "minigames/puzzle/vezozired/grid_file.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/text/text_mesh.h"
#include "platform/ui/event_system.h"

namespace mq::VezOzired {

class ElementBase : public MapNode, public platform::PointerDownHandler, public platform::PointerUpHandler {
  HRX_OBJECT(ElementBase, MapNode, "mq::VezOzired::ElementBase")

 public:
  static void Describe(platform::Type<ElementBase>& type);

  platform::Handle<platform::Collider2D> _collider2D;
  platform::Vector3 _lastPos{0, 0, 0};  // where the element stood at its last snap
  int _offX = 0;
  int _offY = 0;
  bool isMove = false;
  platform::Handle<platform::Transform> clickAnim;  // the part that shrinks while pressed; the element itself without
  platform::Handle<platform::Transform> animObj;    // the part that lifts while a rotation carries the element
  int guideIndex = -1;

  int GuideIndex() const { return guideIndex; }
  void SetGuideIndex(int step) { guideIndex = step; }

  void OnSetMap(platform::Vector2Int index) override;
  void Save(PersistentDataWriter& writer) override;
  void Load(PersistentDataReader& reader, std::int32_t version) override;
  virtual EProps GetProps() const = 0;
  // What a tap does; nothing here.
  virtual void OnMouseDownEvent() {}
  // The round was lost: the element's part in the failure show, `order` counting from 0.
  virtual void PlayFailAnim(int order) {}

  // The pointer went down on the collider, and up again after that.
  void OnPress(int pointerId = -1);
  void OnRelease();

  // Snaps to whole cells moved since the last snap and moves the grid entry with it.
  void CheckPos();
  // The cell this element reaches when turned about `centre` by 90, 180 and 270 degrees clockwise.
  platform::Vector2Int CalNewMapIndex(const MapNode& centre) const;
  platform::Vector2Int CalNewMapIndex1(const MapNode& centre) const;
  platform::Vector2Int CalNewMapIndex2(const MapNode& centre) const;
  void PlayUpAnim(float height, float duration);
  void PlayDownAnim(float height, float duration);
  // A quarter turn clockwise about `centre`, ending with a snap.
  void PlayMoveAnim(platform::Vector3 centre, float duration);

 protected:
  ElementBase() = default;
  void OnCreate() override;
  void OnPointerDown(platform::PointerEventData& data) override { OnPress(data.pointerId); }
  void OnPointerUp(platform::PointerEventData&) override { OnRelease(); }
  // The kind's own part of the record, after the guide step.
  virtual void LoadRecord(const NodeRecord& record) {}
  virtual void SaveRecord(NodeRecord& record) {}
  virtual std::size_t ArmCount() const { return 0; }

 private:
  bool TapAllowed() const;
  platform::Transform& PressedPart() const;
};

class BoardBehaviour : public ElementBase {
  HRX_OBJECT(BoardBehaviour, ElementBase, "mq::VezOzired::BoardBehaviour")

 public:
  static void Describe(platform::Type<BoardBehaviour>& type);

  Direction dir = Direction::Up;
  platform::Handle<platform::Transform> arrow;
  platform::Handle<platform::SpriteRenderer> spriteRenderer;
  platform::Handle<platform::Transform> skin;
  platform::Handle<platform::SceneObject> block;
  float speed = 12;  // units a second
  platform::Handle<platform::SceneObject> mGearFx;
  platform::Handle<platform::TrailRenderer> trail;
  float offValue = 0.46f;          // the trail's distance from the centre
  platform::Vector3 pos{0, 0, 0};  // where it rests
  int num = 0;                     // 1 once the numbers have counted this move
  platform::Handle<ElementBase> _el;

  Direction Dir() const { return dir; }
  void SetDir(Direction direction);
  EProps GetProps() const override { return EProps::Board; }
  void OnMouseDownEvent() override;
  void PlayFailAnim(int order) override;
  void ShowBlockAnim();
  // Shows the swallow effect; `action` runs 2 s later.
  void PlayGearEffect(std::function<void()> action = nullptr);
  void UpdateNumberElementImmediate();
  void InitDir();

 private:
  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnTriggerEnter2D(platform::Component& other) override { OnContact(other); }
  void OnTriggerStay2D(platform::Component& other) override { OnContact(other); }
  void OnTriggerExit2D(platform::Component& other) override;
  void LoadRecord(const NodeRecord& record) override { SetDir(record.dir); }
  void SaveRecord(NodeRecord& record) override { record.dir = dir; }
  void OnContact(platform::Component& other);
  void Swallow(ElementBase& gear);
  void ShowTrail(bool shown);

  bool swallowed_ = false;
  platform::Color ownColor_ = platform::Color::White();
};

class GearBehaviour : public ElementBase {
  HRX_OBJECT(GearBehaviour, ElementBase, "mq::VezOzired::GearBehaviour")

 public:
  static void Describe(platform::Type<GearBehaviour>& type);

  platform::Handle<platform::Transform> _gear;
  float _speed = 2;  // degrees a frame

  EProps GetProps() const override { return EProps::Gear; }

 private:
  void OnFrame() override;
};

class NumberBehaviour : public ElementBase {
  HRX_OBJECT(NumberBehaviour, ElementBase, "mq::VezOzired::NumberBehaviour")

 public:
  static void Describe(platform::Type<NumberBehaviour>& type);

  platform::Handle<platform::TextMesh> _textMesh;
  Direction dir = Direction::Up;  // of the board it becomes
  int _number = 1;
  platform::Handle<ElementBase> _el;

  EProps GetProps() const override { return EProps::Number; }
  // One board move: below 2 the tile becomes a board, else it counts down.
  void OnUpdateNumber();
  void SetNumber(int number);

 private:
  void LoadRecord(const NodeRecord& record) override;
  void SaveRecord(NodeRecord& record) override;
};

class RotateElement : public ElementBase {
  HRX_OBJECT(RotateElement, ElementBase, "mq::VezOzired::RotateElement")

 public:
  static void Describe(platform::Type<RotateElement>& type);

  platform::Handle<platform::Transform> upObj;
  platform::Handle<platform::Transform> rotateObj;
  float oldY = 0;
  float newY = 0.15f;
  float time = 0.25f;         // seconds a phase
  std::vector<int> mShowArr;  // one per arm, 1 shown
  std::vector<platform::Handle<platform::SceneObject>> mGameArr;
  std::map<platform::ObjectId, platform::Handle<ElementBase>> _map;  // neighbours by scene-object id

  EProps GetProps() const override { return EProps::Rotate; }
  void OnMouseDownEvent() override;
  bool CanMove();
  // Whether turning can no longer free a board.
  bool IsOver();
  void ExitEvent(platform::ObjectId boardId, platform::ObjectId armId);
  void InitShow();
  // An element touches the neighbour trigger (a child collider that boards pass through without stopping).
  void OnNeighbour(platform::Component& other);
  bool Rotating() const { return isMove; }
  std::vector<ElementBase*> Neighbours() const;

 private:
  void OnCreate() override;
  void OnEnable() override;
  void LoadRecord(const NodeRecord& record) override;
  void SaveRecord(NodeRecord& record) override { record.show = mShowArr; }
  std::size_t ArmCount() const override { return mShowArr.size(); }
  void Lift();
  void Turn();
  void Lower();

  float angle_ = 0;
};

// The neighbour trigger of a rotate element: a child collider whose touches it hands to the element up its parents.
class NeighbourSensor : public platform::Behaviour {
  HRX_OBJECT(NeighbourSensor, platform::Behaviour, "mq::VezOzired::NeighbourSensor")

 public:
  static void Describe(platform::Type<NeighbourSensor>& type) {}

 private:
  void OnTriggerEnter2D(platform::Component& other) override { Hand(other); }
  void OnTriggerStay2D(platform::Component& other) override { Hand(other); }
  void Hand(platform::Component& other);
};

}  // namespace mq::VezOzired
