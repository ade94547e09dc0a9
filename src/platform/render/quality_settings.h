// The engine's quality level: the index into the project's quality levels (0 lowest) that content reads to choose
// its cheaper or richer variants. Main thread only.
#pragma once

namespace platform {

class QualitySettings {
 public:
  static int GetQualityLevel();
  // `applyExpensiveChanges` is accepted for content that distinguishes cheap and costly switches; the level itself
  // changes either way. Negative levels count as 0.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
};

}  // namespace platform
