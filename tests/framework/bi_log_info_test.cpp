#include <gtest/gtest.h>

#include "framework/boot_report/bi_log_info.h"
#include "platform/core/date_time.h"
#include "support/client_test.h"

namespace {

using BILogInfoTest = hrx::test::ClientTest;

TEST_F(BILogInfoTest, StageEntriesCarryTheUtcTimeAndAFinalBlank) {
  Clock().SetUtcTicks(platform::DateTime(2024, 3, 3, 8, 5, 9).Ticks());
  HRX::BILogInfo::UpdateFTEStageParameter("loading_0");
  EXPECT_EQ(HRX::BILogInfo::FTEStageParameter(), "2024/03/03 08:05:09:loading_0 ");
  Clock().SetUtcTicks(platform::DateTime(2024, 3, 3, 18, 0, 0).Ticks());
  HRX::BILogInfo::UpdateFTEStageParameter("loading_1");
  HRX::BILogInfo::AddFTEInfo("");
  EXPECT_EQ(HRX::BILogInfo::GetBIFTEInfo(), "2024/03/03 08:05:09:loading_0 2024/03/03 18:00:00:loading_1 ");
  HRX::BILogInfo::ClearBIFTEInfo();
  EXPECT_EQ(HRX::BILogInfo::GetBIFTEInfo(), "");
}

}  // namespace
