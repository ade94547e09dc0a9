/*
 * Formats reported texts as time-stamped entries and gathers them in per-run strings. Each Update
 * method overwrites the last entry of its kind; the stage and message ones then pass it to their
 * Add method, which extends a trail until the matching Clear empties it. Clearing a trail leaves
 * the last entries as they are.
 */
#include "framework/boot_report/bi_log_info.h"

#include "platform/core/date_time.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX {
namespace {

struct BILogInfoState {
  std::string FTEStageParameter;
  std::string FTEEntranceReq;
  std::string FTEEntranceAck;
  std::string FTEMsgInfo;
  std::string fteSB;
  std::string msgSB;
};

platform::RunLocal<BILogInfoState> g_bi;

std::string Entry(std::string_view text, bool finalBlank) {
  const std::string time = platform::DateTime::UtcNow().Format("yyyy/MM/dd HH:mm:ss");
  // The text "login" at 03:04:05 becomes an entry ending in "03:04:05:login ", or the same without
  // the blank when finalBlank is false.
  return platform::Format(finalBlank ? "{0}:{1} " : "{0}:{1}", time, text);
}

}  // namespace

std::string BILogInfo::FTEStageParameter() { return g_bi->FTEStageParameter; }
std::string BILogInfo::FTEEntranceReq() { return g_bi->FTEEntranceReq; }
std::string BILogInfo::FTEEntranceAck() { return g_bi->FTEEntranceAck; }
std::string BILogInfo::FTEMsgInfo() { return g_bi->FTEMsgInfo; }

void BILogInfo::UpdateFTEStageParameter(std::string_view parameter) {
  g_bi->FTEStageParameter = Entry(parameter, true);
  // An entry holds at least the time and the colon, so even an empty parameter lengthens the
  // trail.
  AddFTEInfo(g_bi->FTEStageParameter);
}

void BILogInfo::AddFTEInfo(std::string_view str) {
  if (str.empty()) return;
  // Added as given, without a time stamp.
  g_bi->fteSB += str;
}

void BILogInfo::UpdateFTEEntranceReq(std::string_view parameter) { g_bi->FTEEntranceReq = Entry(parameter, true); }
void BILogInfo::UpdateFTEEntranceAck(std::string_view parameter) { g_bi->FTEEntranceAck = Entry(parameter, true); }

void BILogInfo::UpdateMsgInfo(std::string_view parameter) {
  g_bi->FTEMsgInfo = Entry(parameter, false);
  AddMsgInfo(g_bi->FTEMsgInfo);
}

void BILogInfo::AddMsgInfo(std::string_view str) {
  if (str.empty()) return;
  g_bi->msgSB += str;
}

std::string BILogInfo::GetBIFTEInfo() { return g_bi->fteSB; }
void BILogInfo::ClearBIFTEInfo() { g_bi->fteSB.clear(); }
std::string BILogInfo::GetBIMsgInfo() { return g_bi->msgSB; }
void BILogInfo::ClearBIMsgInfo() { g_bi->msgSB.clear(); }

}  // namespace HRX
