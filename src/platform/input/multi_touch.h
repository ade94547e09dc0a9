// The multi-touch switch of the input system. With multi-touch off only one finger (the first in finger order) is
// reported as a touch. On by default; the setting lasts for the run. Main thread only.
#pragma once

namespace platform {

class MultiTouch {
 public:
  static bool Enabled();
  static void SetEnabled(bool enabled);
};

}  // namespace platform
