// The time-stamped trails of boot stages and of free messages that the game logic attaches to its analytics reports
// and clears once sent. An entry is the UTC time as "yyyy/MM/dd HH:mm:ss", a colon and the reported text; stage and
// entrance entries end with one blank, message entries without. Entries follow one another without a further
// separator, so the stage trail reads as blank-separated entries and the message trail runs together. Kept in memory
// for the run. Main thread.
#pragma once

#include <string>
#include <string_view>

namespace HRX {

class BILogInfo {
 public:
  // The last entry of each kind; empty at start.
  static std::string FTEStageParameter();
  static std::string FTEEntranceReq();
  static std::string FTEEntranceAck();
  static std::string FTEMsgInfo();

  // Makes a stage entry of `parameter`, keeps it as FTEStageParameter and appends it to the stage trail.
  static void UpdateFTEStageParameter(std::string_view parameter);
  // Appends `str` to the stage trail unless it is empty.
  static void AddFTEInfo(std::string_view str);
  // Keep their entry without adding it to a trail.
  static void UpdateFTEEntranceReq(std::string_view parameter);
  static void UpdateFTEEntranceAck(std::string_view parameter);
  // Makes a message entry of `parameter`, keeps it as FTEMsgInfo and appends it to the message trail.
  static void UpdateMsgInfo(std::string_view parameter);
  // Appends `str` to the message trail unless it is empty.
  static void AddMsgInfo(std::string_view str);

  static std::string GetBIFTEInfo();
  static void ClearBIFTEInfo();
  static std::string GetBIMsgInfo();
  static void ClearBIMsgInfo();
};

}  // namespace HRX
