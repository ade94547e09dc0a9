#include "framework/boot_report/bi_log_info.h"

#include "platform/core/date_time.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX {
namespace {

struct BILogInfoState {
  std::string FTEStageParameter;
  std::string fteSB;
};

platform::RunLocal<BILogInfoState> g_bi;

}  // namespace

std::string BILogInfo::FTEStageParameter() { return g_bi->FTEStageParameter; }

void BILogInfo::UpdateFTEStageParameter(std::string_view parameter) {
  const std::string time = platform::DateTime::UtcNow().Format("yyyy/MM/dd HH:mm:ss");
  g_bi->FTEStageParameter = platform::Format("{0}:{1} ", time, parameter);
  AddFTEInfo(g_bi->FTEStageParameter);
}

void BILogInfo::AddFTEInfo(std::string_view str) {
  if (str.empty()) return;
  g_bi->fteSB += str;
}

std::string BILogInfo::GetBIFTEInfo() { return g_bi->fteSB; }

void BILogInfo::ClearBIFTEInfo() { g_bi->fteSB.clear(); }

}  // namespace HRX
