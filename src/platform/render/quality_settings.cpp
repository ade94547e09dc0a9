#include "platform/render/quality_settings.h"

#include <algorithm>

#include "platform/core/run_local.h"

namespace platform {
namespace {

struct QualityState {
  int level = 0;
};
RunLocal<QualityState> g_quality;

}  // namespace

int QualitySettings::GetQualityLevel() { return g_quality->level; }

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) { g_quality->level = std::max(level, 0); }

}  // namespace platform
