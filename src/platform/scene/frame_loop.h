// The frame loop and its clocks. One frame, in order:
//   time      the frame's delta from the run's clock (at most MaximumDelta()), scaled by Scale();
//   start     pending scene loads, then OnFirstFrame of behaviours enabled since the last frame;
//   fixed     zero or more fixed steps of FixedDelta() (0.02 s) each, catching up with scaled time:
//             OnFixedStep of behaviours, then the FixedStep hook and routines waiting for a fixed step;
//   frame     the BeforeFrame hook (input), OnFrame of behaviours, the Frame hook, then routines waiting for the next
//             frame, for seconds or for a condition;
//   late      OnLateFrame of behaviours, then the LateFrame hook;
//   render    the Render hook;
//   end       routines waiting for the end of the frame, the EndOfFrame hook, then destroyed objects are freed;
//   pace      with a frame-rate cap, the loop waits on the run's clock until the frame's time is up.
// An error raised by any callback is logged as an exception and counted; the frame goes on. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/core/event.h"

namespace platform {

class Time {
 public:
  // Scaled seconds of this frame (FixedDelta() inside a fixed step).
  static float Delta();
  static float UnscaledDelta();
  // Scaled seconds since the run started, at this frame (or fixed step).
  static double SinceStart();
  // Real seconds since the run started, read now.
  static double RealSinceStartup();
  // Unscaled seconds since the run started, at this frame.
  static double UnscaledSinceStart();
  static float Scale();
  // Negative scales count as 0.
  static void SetScale(float scale);
  static float FixedDelta();
  static void SetFixedDelta(float seconds);
  static float MaximumDelta();
  static void SetMaximumDelta(float seconds);
  static std::int64_t FrameCount();
  static bool InFixedStep();
};

enum class FramePhase { kFixedStep, kBeforeFrame, kFrame, kLateFrame, kRender, kEndOfFrame };

class FrameLoop {
 public:
  // One frame, all phases.
  static void RunFrame();
  // Runs frames until Stop() is called or `maxFrames` frames (when above 0) have run.
  static void Run(std::int64_t maxFrames = 0);
  // Ends Run after the current frame; safe from any thread and from a signal handler.
  static void Stop();
  static bool StopRequested();

  // Frames a second to aim at; 0 or less runs frames without waiting. While a run-wide cap is set, that is the rate
  // aimed at, and SetTargetFrameRate only keeps what the game asked for, which takes effect once the cap is lifted.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  // The developer's cap for the rest of the run (0: no wait), over whatever the game sets; a negative value lifts it.
  static void SetRunFrameRateCap(int fps);

  // Systems that are not behaviours (input, renderer, managers) hook into the phases here.
  static Event<>& Hook(FramePhase phase);

  // Errors caught at callbacks in this run.
  static std::uint64_t ErrorCount();
  // Logs an error caught at a callback and counts it; for systems that run their own callback lists.
  static void ReportCallbackError(const char* where);
};

}  // namespace platform
