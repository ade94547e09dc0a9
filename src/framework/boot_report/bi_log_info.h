// The time-stamped trail of boot stages that the game logic attaches to its analytics reports and clears once sent.
// Each entry is the UTC time as "yyyy/MM/dd HH:mm:ss", a colon, the reported text and one blank; entries follow one
// another without a further separator. Kept in memory for the run. Main thread.
#pragma once

#include <string>
#include <string_view>

namespace HRX {

class BILogInfo {
 public:
  // The last stage entry; empty at start.
  static std::string FTEStageParameter();
  // Makes a stage entry of `parameter`, keeps it as FTEStageParameter and appends it to the trail.
  static void UpdateFTEStageParameter(std::string_view parameter);
  // Appends `str` to the stage trail unless it is empty.
  static void AddFTEInfo(std::string_view str);
  static std::string GetBIFTEInfo();
  static void ClearBIFTEInfo();
};

}  // namespace HRX
