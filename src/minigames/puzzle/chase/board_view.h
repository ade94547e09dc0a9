// The chase board as it stands in a level template: board points and pieces are UI elements under one board rect,
// marked by PointMark and PieceMark. BoardScene reads them into a Board, wires the pointer moments of the pieces
// (press, drag, release) and of the points (click) to it, and each frame shows the board's state: where each piece
// stands, which targets are lit, who is hidden and how a police piece looks.
//
// The scene objects are held by handle, so a board outlives a destroyed element without harm. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "minigames/puzzle/chase/board.h"
#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_geometry.h"

namespace mq::ChaseBoard {

// A board point. `links` names the points joined to it by a road, which leads both ways, whether the road is listed
// at one end or at both; `oneWay` names the points it leads to that do not lead back. Child 0 is its highlight as a
// reachable target.
class PointMark : public platform::Behaviour {
  HRX_OBJECT(PointMark, platform::Behaviour, "mq::ChaseBoard::PointMark")

 public:
  static void Describe(platform::Type<PointMark>& type) {
    type.Field("exit", &PointMark::exit).Field("links", &PointMark::links).Field("oneWay", &PointMark::oneWay);
  }

  bool exit = false;
  std::vector<std::string> links;
  std::vector<std::string> oneWay;
};

enum class PieceKind : std::int32_t { Police = 0, Thief = 1, Grandma = 2, Box = 3, Light = 4 };

// A piece standing on the point named `at` at the start.
class PieceMark : public platform::Behaviour {
  HRX_OBJECT(PieceMark, platform::Behaviour, "mq::ChaseBoard::PieceMark")

 public:
  static void Describe(platform::Type<PieceMark>& type) {
    type.Field("kind", &PieceMark::kind).Field("at", &PieceMark::at);
  }

  std::int32_t kind = 0;  // a PieceKind
  std::string at;
};

template <typename Rules>
class BoardScene {
 public:
  using B = Board<Rules>;

  explicit BoardScene(std::uint64_t seed) : board(seed) {}

  // Reads the points and pieces under `boardRect`; `camera` sees the board's canvas (null for an overlay). `owner`
  // holds this scene; the pointer moments do nothing once it is gone.
  void Build(platform::SceneObject& boardRect, platform::Camera* camera, platform::Component& owner) {
    owner_ = &owner;
    rect_ = &boardRect;
    camera_ = camera;
    std::map<std::string, typename B::MovePoint*, std::less<>> byName;
    std::vector<std::pair<PointMark*, typename B::MovePoint*>> marks;
    for (PointMark* mark : boardRect.GetComponentsInChildren<PointMark>(true)) {
      platform::Transform& t = mark->Owner().Transform();
      auto* ui = dynamic_cast<platform::UiRect*>(&t);
      typename B::MovePoint& point =
          board.AddPoint(ui ? ui->AnchoredPosition() : platform::Vector2{0, 0},
                         mark->exit ? E_PointType::Exit : E_PointType::Normal, mark->Owner().Name());
      byName[mark->Owner().Name()] = &point;
      marks.emplace_back(mark, &point);
      pointObjects_.push_back({&point, platform::Handle<platform::SceneObject>(&mark->Owner())});
    }
    for (auto& [mark, point] : marks) {
      for (const std::string& link : mark->links) {
        if (auto it = byName.find(link); it != byName.end()) B::Connect(*point, *it->second);
      }
      for (const std::string& link : mark->oneWay) {
        if (auto it = byName.find(link); it != byName.end()) B::Connect(*point, *it->second, false);
      }
    }
    for (PieceMark* mark : boardRect.GetComponentsInChildren<PieceMark>(true)) {
      auto it = byName.find(mark->at);
      if (it == byName.end()) continue;
      platform::Handle<platform::SceneObject> object(&mark->Owner());
      switch (static_cast<PieceKind>(mark->kind)) {
        case PieceKind::Police: {
          typename B::PlayerController& piece = board.AddPolice(*it->second);
          police_.push_back({&piece, object});
          BindPolice(piece, mark->Owner());
          break;
        }
        case PieceKind::Thief:
          ai_.push_back({&board.SetThief(*it->second), object});
          break;
        case PieceKind::Grandma:
          ai_.push_back({&board.AddGrandma(*it->second), object});
          break;
        case PieceKind::Box:
          ai_.push_back({&board.AddBox(*it->second), object});
          break;
        case PieceKind::Light:
          lightObjects_.push_back({&board.AddLight(*it->second), object});
          break;
      }
    }
    for (auto& [point, object] : pointObjects_) BindPoint(*point, *object);
    // A moved piece slides from where it shows to its new point. The hook lives in the board, which this owns.
    board.hooks.moved = [this](typename B::BaseController& piece, typename B::MovePoint&) { StartSlide(piece); };
  }

  // Shows the board's state on the scene objects. `highlightChildren` are the children of a point that show it as a
  // target.
  void Show(const std::vector<platform::Handle<platform::Sprite>>& policeSprites,
            std::initializer_list<std::size_t> highlightChildren = {0}) {
    for (auto& [point, object] : pointObjects_) {
      platform::SceneObject* o = object.Get();
      if (!o) continue;
      for (std::size_t child : highlightChildren) {
        if (child < o->Transform().ChildCount())
          o->Transform().GetChild(child).Owner().SetActive(point->highlightShown);
      }
    }
    for (auto& [piece, object] : police_) {
      platform::SceneObject* o = object.Get();
      if (!o) continue;
      Place(*o, Shown(*piece));
      auto* image = o->GetComponent<platform::Image>();
      std::size_t sprite = static_cast<std::size_t>(piece->sprite);
      if (image && sprite < policeSprites.size() && policeSprites[sprite]) image->sprite = policeSprites[sprite];
    }
    for (auto& [piece, object] : ai_) {
      platform::SceneObject* o = object.Get();
      if (!o) continue;
      Place(*o, Shown(*piece));
      if (piece == board.thief) o->SetActive(!piece->hidden);
    }
  }

  platform::SceneObject* ObjectOf(const typename B::BaseController* piece) const {
    for (auto& [p, o] : police_) {
      if (p == piece) return o.Get();
    }
    for (auto& [p, o] : ai_) {
      if (p == piece) return o.Get();
    }
    return nullptr;
  }
  platform::SceneObject* ObjectOf(const typename B::MovePoint* point) const {
    for (auto& [p, o] : pointObjects_) {
      if (p == point) return o.Get();
    }
    return nullptr;
  }
  platform::SceneObject* LightObject(std::size_t index) const {
    return index < lightObjects_.size() ? lightObjects_[index].second.Get() : nullptr;
  }
  const std::vector<std::pair<typename B::PlayerController*, platform::Handle<platform::SceneObject>>>& police() const {
    return police_;
  }
  B board;

  static constexpr double kSlideSeconds = 0.5;  // a moved piece's way from its old place to its new point

 private:
  struct Slide {
    platform::Vector2 from{0, 0};
    double start = 0;  // game seconds
  };
  void StartSlide(const typename B::BaseController& piece) {
    platform::SceneObject* o = ObjectOf(&piece);
    auto* ui = o ? dynamic_cast<platform::UiRect*>(&o->Transform()) : nullptr;
    if (!ui) return;
    slides_[&piece] = {ui->AnchoredPosition(), platform::Time::SinceStart()};
  }
  // Where a piece shows now: its place, or a point on its way there while it slides (eased out, as tweens are).
  platform::Vector2 Shown(const typename B::BaseController& piece) {
    const auto it = slides_.find(&piece);
    if (it == slides_.end()) return piece.anchoredPosition;
    const double t = (platform::Time::SinceStart() - it->second.start) / kSlideSeconds;
    if (t >= 1) {
      slides_.erase(it);
      return piece.anchoredPosition;
    }
    const float k = platform::EaseValue(platform::Ease::kOutQuad, static_cast<float>(std::max(t, 0.0)));
    return it->second.from + (piece.anchoredPosition - it->second.from) * k;
  }
  static void Place(platform::SceneObject& o, platform::Vector2 at) {
    if (auto* ui = dynamic_cast<platform::UiRect*>(&o.Transform())) ui->SetAnchoredPosition(at);
  }
  static platform::EventTrigger& TriggerOf(platform::SceneObject& o) {
    auto* trigger = o.GetComponent<platform::EventTrigger>();
    return trigger ? *trigger : o.AddComponent<platform::EventTrigger>();
  }

  void BindPolice(typename B::PlayerController& piece, platform::SceneObject& o) {
    platform::EventTrigger& trigger = TriggerOf(o);
    typename B::PlayerController* p = &piece;
    platform::Handle<platform::Component> owner = owner_;
    BoardScene* self = this;
    trigger.Add(platform::EventTriggerType::kPointerDown, [owner, self, p](platform::PointerEventData&) {
      if (owner) self->board.OnPress(*p);
    });
    trigger.Add(platform::EventTriggerType::kDrag, [owner, self, p](platform::PointerEventData& data) {
      if (owner) self->board.OnDrag(*p, self->LocalPoint(data.position));
    });
    trigger.Add(platform::EventTriggerType::kPointerUp, [owner, self, p](platform::PointerEventData&) {
      if (owner) self->board.OnRelease(*p);
    });
  }
  void BindPoint(typename B::MovePoint& point, platform::SceneObject& o) {
    typename B::MovePoint* p = &point;
    platform::Handle<platform::Component> owner = owner_;
    BoardScene* self = this;
    TriggerOf(o).Add(platform::EventTriggerType::kPointerClick, [owner, self, p](platform::PointerEventData&) {
      if (owner) self->board.OnClickPoint(*p);
    });
  }
  std::optional<platform::Vector2> LocalPoint(platform::Vector2 screen) const {
    platform::SceneObject* rect = rect_.Get();
    auto* ui = rect ? dynamic_cast<platform::UiRect*>(&rect->Transform()) : nullptr;
    if (!ui) return std::nullopt;
    return platform::ScreenPointToLocalPointInRectangle(*ui, screen, camera_.Get());
  }

  // The component that owns this scene; the scene lives exactly as long as it.
  platform::Handle<platform::Component> owner_;
  platform::Handle<platform::SceneObject> rect_;
  platform::Handle<platform::Camera> camera_;
  std::vector<std::pair<typename B::MovePoint*, platform::Handle<platform::SceneObject>>> pointObjects_;
  std::vector<std::pair<typename B::PlayerController*, platform::Handle<platform::SceneObject>>> police_;
  std::vector<std::pair<typename B::AIController*, platform::Handle<platform::SceneObject>>> ai_;
  std::vector<std::pair<typename B::TrafficLight*, platform::Handle<platform::SceneObject>>> lightObjects_;
  std::map<const typename B::BaseController*, Slide> slides_;
};

}  // namespace mq::ChaseBoard
