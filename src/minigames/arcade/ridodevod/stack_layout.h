// Where the ring-tower's pieces go: ring spacing and turn, the colour spread down the stack, the size wave, the
// finish disc and the pole. Positions are local to the stack's core object, y up. Pure arithmetic except the size
// wave, which takes its draws from the run's shared generator and gives its state back afterwards.
#pragma once

#include "platform/math/math.h"

namespace mq::RidoDevod {

struct StackLayout {
  static constexpr float kOffset = 0.28f;     // vertical distance between two rings unless the builder says otherwise
  static constexpr float kRotateStep = 2.0f;  // turn of each ring against the one above, radians
  static constexpr int kShownAtStart = 40;    // rings past these start hidden and are revealed one per burst

  static platform::Vector3 RingPosition(int i, float offset = kOffset) {
    return platform::Vector3(0, -1, 0) * (offset * static_cast<float>(i));
  }
  static float RingTurn(int i) { return kRotateStep * static_cast<float>(i); }
  // The ring's own colour: c1 at the top to c2 at the bottom.
  static platform::Color RingColor(int i, int count, platform::Color c1, platform::Color c2);
  // Between 0.9 and 1.1, one sine wave along the stack whose frequency and phase depend only on `level`.
  static float GetScale(int i, int count, int level);

  static platform::Vector3 FinishPosition(platform::Vector3 lastRing, float offset = kOffset) {
    return lastRing + platform::Vector3(0, -1, 0) * offset;
  }
  // The ball colour blended 40 % into white, alpha included.
  static platform::Color FinishColor(platform::Color ball);
  // A pole mesh 2 units high at unit scale then reaches from 3 spacings above the top ring to one below the disc.
  static platform::Vector3 PoleScale(int rings, float offset = kOffset);
  static platform::Vector3 PolePosition(int rings, float offset = kOffset);
};

}  // namespace mq::RidoDevod
