// A joint of the bridge: a small 2D body on the square grid where members meet. Fixed anchors of the level are
// static points that snap to the grid; the points the player makes are dynamic during a run. Each point has a
// handle on the HUD's world overlay and a visual copy, both from pools. Main thread only.
#pragma once

#include <vector>

#include "minigames/toolkit/bridge/zel.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/renderers.h"

namespace RaruzaDevi::QoVedeRedodu {

class Supports;

class GridPoint : public ZelG::ZelBehaviour {
  HRX_OBJECT(GridPoint, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::GridPoint")

 public:
  static void Describe(platform::Type<GridPoint>& type);

  bool notStatic = false;  // false: a fixed anchor
  platform::Handle<platform::Rigidbody2D> rb;
  platform::Handle<platform::MeshRenderer> meshRenderer;
  platform::Handle<platform::Material> copyMat;
  platform::Handle<platform::Component> gridPointView;
  platform::Handle<platform::Component> copy;
  std::vector<Supports*> _connectedSupports;

  // The world x, y divided by the grid width, rounded (halves to even) and multiplied back.
  platform::Vector2 posInGrid() const;
  // The members with an end here, refilled from the support graph when there is one.
  const std::vector<Supports*>& connectedSupports();
  // A player-made point with no live member: members at a loose point break.
  bool isOnly();

  // By x, then y; 1 when `first` is greater, else -1 (never 0).
  virtual int Compare(const GridPoint& first, const GridPoint& second) const;
  virtual int CompareTo(const GridPoint& second) const { return Compare(*this, second); }
  static bool Less(const GridPoint* a, const GridPoint* b) { return a->Compare(*a, *b) < 0; }

  void Init();
  // The body type and the handle binding only.
  void Init2();
  void AddSupports(Supports&) {}
  void RemoveSupports(Supports&) {}

 protected:
  void OnFirstFrame() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void ApplyBodyType();
  void BindView();
  void ShowView(bool shown);
};

}  // namespace RaruzaDevi::QoVedeRedodu
