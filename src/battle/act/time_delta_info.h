// The frame-time record that the act engine hands to every act's update: the engine's frame time, the scale applied
// to it and the time the acts advance by.
#pragma once

namespace HRX::Act {

class TimeDeltaInfo {
 public:
  TimeDeltaInfo() = default;
  TimeDeltaInfo(float sourceTime, float factor, float time)
      : mSourceDeltaTime(sourceTime), mScalFactor(factor), mDeltaTime(time) {}

  static const TimeDeltaInfo ZERO;  // (0, 1, 0)

  void UpdateInfo(float sourceTime, float factor, float time) {
    mSourceDeltaTime = sourceTime;
    mScalFactor = factor;
    mDeltaTime = time;
  }

  float SourceDeltaTime() const { return mSourceDeltaTime; }
  float ScalFactor() const { return mScalFactor; }
  float DeltaTime() const { return mDeltaTime; }  // seconds
  void SetDeltaTime(float time) { mDeltaTime = time; }

 private:
  float mSourceDeltaTime = 0;
  float mScalFactor = 1;
  float mDeltaTime = 0;
};

inline const TimeDeltaInfo TimeDeltaInfo::ZERO{0, 1, 0};

}  // namespace HRX::Act
