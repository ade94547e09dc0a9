// The act that flies an effect object along a track from a start point to a target point in "time" seconds (a
// projectile), turning it by the direction type, and lands it on the target point. The points are taken at the
// start: from actors (at a bone, or at the actor) or from fixed positions. The object lives under the effect root.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/act/act.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"
#include "toolkit/battle_base/battle_types.h"

namespace HRX::Act {

class TrackInfo;

class ActTrackEffect : public Act {
 public:
  static constexpr float kShortestTime = 0.01f;  // seconds; a shorter flight finishes at once
  static constexpr float kEndTransition = 0.05f;

  ActTrackEffect(ActSet& set, PropertiesParameter& para);
  ~ActTrackEffect() override;

  bool Start() override;
  bool Update(const TimeDeltaInfo& info) override;
  void End(bool isCancel) override;

  // The properties a frame reads come first, with the flight's own state after them: a step then reads the first
  // two cache lines of the act and no more.
  float time = 1;
  TrackDirectionType directionType = TrackDirectionType::Tangent;
  bool isOnGround = false;

 private:
  platform::Handle<platform::Transform> moved_;  // the flown object's, which goes with it
  platform::Handle<TrackInfo> sharedTrack_;
  std::unique_ptr<TrackInfo> ownTrack_;  // a jittered copy, flown instead of the shared one
  platform::Vector3 start_{0, 0, 0};
  platform::Vector3 target_{0, 0, 0};
  float elapsed_ = 0;
  float inverseTime_ = 1;

 public:
  std::string prefab;
  std::string refPrefab;
  platform::Vector3 scale{1, 1, 1};
  platform::Vector3 startPos{0, 0, 0};
  std::string startActorId;
  std::string startBone;
  platform::Vector3 startOffsetPos{0, 0, 0};
  std::string targetActor;
  platform::Vector3 targetPos{0, 0, 0};
  std::string targetBone;
  platform::Vector3 targetOffsetPos{0, 0, 0};
  bool hasEndAni = false;
  std::string trackId;  // the one flown: "track_id", or the pick from "track_ids"
  std::vector<std::string> trackIds;
  bool trackRandomOffset = false;

  // The turn that looks along `d` with world up: the same turn as platform::LookRotation(d), faster; straight up or
  // down it leaves the choice of the right axis to the general form.
  static platform::Quaternion LookAlong(platform::Vector3 d);

  platform::SceneObject* Object() const {
    platform::Transform* moved = moved_.Get();
    return moved ? &moved->Owner() : nullptr;
  }
  // The track flown: the registered one, or its jittered copy; null once a registered one has gone.
  const TrackInfo* Track() const;
  platform::Vector3 StartPoint() const { return start_; }
  platform::Vector3 TargetPoint() const { return target_; }

 private:
  // Where an actor's anchor lies: at its bone, else at the actor, plus the offset scaled by its model; none when
  // the actor is named but missing or not loaded.
  static bool Anchor(const std::string& actorName, const std::string& bone, platform::Vector3 offset,
                     platform::Vector3 fixed, platform::Vector3& out);

  // Puts the object at a world point and answers where it was, in world space.
  platform::Vector3 MoveTo(platform::Transform& moved, platform::Vector3 world);

  platform::Matrix4 parentToWorld_{0};  // the parent's placement whose inverse is kept
  platform::Matrix4 parentToLocal_{1};
};

}  // namespace HRX::Act
