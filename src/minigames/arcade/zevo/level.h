// A level of the hole-shot game: a vertical stack of level parts built from the level's fragment list, each part a
// small walled course with a start point for the ball and a hole. Every part's start lies straight below the
// previous part's end anchor (the origin of its ground, which holds the hole), one part height lower: when the ball
// is holed it drops onto the part below, the camera follows, and the next attempt begins there; holing the last
// part wins the run. The level manager prepares the level template from the level table, builds and rebuilds the
// level; the colour manager hands out the levels' colour pairs. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "minigames/arcade/zevo/config_mgr.h"
#include "minigames/toolkit/arcade/zel.h"
#include "minigames/toolkit/relays/zel_func.h"
#include "platform/physics/collider.h"
#include "platform/render/renderers.h"

namespace RaruzaDevi::Zevo {

class ZevoLevel_Ball;
class ZevoZelLevel;

class ZevoColorMgr : public ZelG::ZelBehaviourSingleton<ZevoColorMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<ZevoColorMgr>;
  HRX_OBJECT(ZevoColorMgr, SingletonBase, "RaruzaDevi::Zevo::ZevoColorMgr")

 public:
  struct ZevoColorPair {
    HRX_DESCRIBED(ZevoColorPair, "RaruzaDevi::Zevo::ZevoColorMgr::ZevoColorPair")

   public:
    static void Describe(platform::Type<ZevoColorPair>& type);
    platform::Color groundColor{1, 1, 1, 1};
    platform::Color wallHitColor{1, 1, 1, 1};
    platform::Color ballColor{1, 1, 1, 1};
    platform::Color lightColor{1, 1, 1, 1};
  };
  static void Describe(platform::Type<ZevoColorMgr>& type);

  std::vector<ZevoColorPair> colorPairs;

  // Below 1 a random pair; beyond the list a pair picked by the index as seed, leaving the shared random sequence
  // where it was; otherwise pair number `index`. Needs at least one pair.
  ZevoColorPair GetColorPair(int index) const;
  // The colour's hue turned by `hueOffset` (wrapped into [0, 1)), with a third of its saturation and value; alpha 1.
  static platform::Color ColorToEmission(platform::Color c, float hueOffset);
};
using ZevoColorPair = ZevoColorMgr::ZevoColorPair;

class ZevoZelLevelPart : public ZelG::ZelBehaviour {
  HRX_OBJECT(ZevoZelLevelPart, ZelG::ZelBehaviour, "RaruzaDevi::Zevo::ZevoZelLevelPart")

 public:
  enum class EState { Hide = 0, Current = 1, Next = 2 };
  static void Describe(platform::Type<ZevoZelLevelPart>& type);
  static constexpr platform::Color kNextColor{0.31f, 0.29f, 0.29f, 1};
  static constexpr platform::Color kNextEmission{0.13f, 0.13f, 0.13f, 1};

  int index = 0;  // -1 for the background part
  platform::Handle<ZevoZelLevel> level;
  platform::Handle<platform::Renderer> zevoGround, zevoGround3, zevoGround2;
  platform::Handle<ZevoLevel_Ball> zevoBall;
  platform::Handle<ZelG::BehaviourFunc::ZelFunc_OnTriggerEnter> holeFallOnTriggerEnter, holeAreaOnTriggerEnter;
  platform::Vector3 posStart{0, 0, 0};  // the ball's start, in the part's frame
  platform::Vector3 posEnd{0, 0, 0};    // the ground's origin (the hole), in the part's frame

  void SetState(EState state);
  void SetColor(EState state);
  void SyncColor();
  bool IsEnd() const { return isEnd; }

  void OnEnterHoleEdge(const platform::Collision& collision);
  void OnStayHoleEdge(const platform::Collision& collision);
  void OnEnterHoleArea(platform::Component& other);
  void OnStayHoleArea(platform::Component& other);
  void OnExitHoleArea(platform::Component& other);
  void OnHoleFall(platform::Component& other);

 protected:
  void OnCreate() override;

 private:
  void ApplyBlock(platform::Color color, platform::Color emission);
  platform::SceneObject* Child(std::string_view path) const;
  platform::Vector3 HoleCentre() const;
  platform::Collider* PlaneCollider() const;
  bool isEnd = false;
};

class ZevoZelLevel : public ZelLevel {
  HRX_OBJECT(ZevoZelLevel, ZelLevel, "RaruzaDevi::Zevo::ZevoZelLevel")

 public:
  static void Describe(platform::Type<ZevoZelLevel>& type);
  static constexpr platform::Color kInitialGround{0.64f, 0.25f, 0.1f, 1};
  static constexpr platform::Color kInitialEmission{0.34f, 0.25f, 0.24f, 1};

  ZevoColorPair colorPair;
  ZevoLevelConfig levelConfig;
  std::vector<platform::Handle<ZevoZelLevelPart>> levelParts;
  platform::Handle<ZevoZelLevelPart> bgPart;
  int partIndex = -1;
  platform::Handle<ZevoLevel_Ball> ball;
  platform::Color groundColor = kInitialGround;
  platform::Color groundEmissionColor = kInitialEmission;

  void Gen();
  platform::Task<void> Init();
  static platform::Task<void> InitLevel();
  ZevoZelLevelPart* curPart() const;
  int PartCount() const { return static_cast<int>(levelParts.size()); }
  void SyncPartsView(bool fromGen);
  void NextPart();
  void NextPartTransition();
  float Height() const { return height; }

 private:
  platform::Task<void> PartTransition();
  // Puts `part` under the one before it by the stacking rule.
  void PlaceBelow(const ZevoZelLevelPart& previous, ZevoZelLevelPart& part) const;
  float height = 10;
};

class ZevoLevelMgr : public ZelG::ZelBehaviourSingleton<ZevoLevelMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<ZevoLevelMgr>;
  HRX_OBJECT(ZevoLevelMgr, SingletonBase, "RaruzaDevi::Zevo::ZevoLevelMgr")

 public:
  static void Describe(platform::Type<ZevoLevelMgr>& type);

  ZelG::UDictionary<int, platform::Handle<ZevoZelLevelPart>> levelParts;
  platform::Handle<ZevoZelLevel> curLevelPrefab;
  platform::Handle<ZevoZelLevel> curLevel;
  platform::Handle<ZevoZelLevelPart> bgPartPrefab;

  // Prepares the template for level `index`; an index outside the level table is logged and changes nothing.
  void LoadLevel(int index);
  platform::Task<void> GenLevel(int index);

 protected:
  void OnDestroy() override;

 private:
  std::optional<int> loadedIndex_;  // the level the template was last prepared for
};

}  // namespace RaruzaDevi::Zevo
