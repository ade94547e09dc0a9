/*
 * Checks the time-stamped report entries of BILogInfo and the link broadcast of
 * ProcessDeepLinkMgr. An update stamps its text with the stepped UTC clock, keeps it as the latest
 * entry and, for stages and messages, also appends it to a trail that is read and cleared
 * separately. Links reach whoever is listening at that moment, first from Init and then from each
 * activation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/boot_report/bi_log_info.h"
#include "framework/boot_report/process_deep_link_mgr.h"
#include "platform/core/date_time.h"
#include "platform/scene/application.h"
#include "support/client_test.h"

namespace {

using HRX::BILogInfo;
using HRX::ProcessDeepLinkMgr;
using BootReportTest = hrx::test::ClientTest;

// Stage entries end in a blank, which separates them in the trail. Adding an empty text changes
// nothing, and clearing the trail leaves the latest entry in place.
TEST_F(BootReportTest, StageEntriesCarryTheUtcTimeAndAFinalBlank) {
  Clock().SetUtcTicks(platform::DateTime(2024, 3, 3, 8, 5, 9).Ticks());
  BILogInfo::UpdateFTEStageParameter("loading_0");
  EXPECT_EQ(BILogInfo::FTEStageParameter(), "2024/03/03 08:05:09:loading_0 ");
  Clock().SetUtcTicks(platform::DateTime(2024, 3, 3, 18, 0, 0).Ticks());
  BILogInfo::UpdateFTEStageParameter("loading_1");
  BILogInfo::AddFTEInfo("");
  EXPECT_EQ(BILogInfo::GetBIFTEInfo(), "2024/03/03 08:05:09:loading_0 2024/03/03 18:00:00:loading_1 ");
  BILogInfo::ClearBIFTEInfo();
  EXPECT_EQ(BILogInfo::GetBIFTEInfo(), "");
  EXPECT_EQ(BILogInfo::FTEStageParameter(), "2024/03/03 18:00:00:loading_1 ");
}

// Message entries have no final blank, so "x" is followed directly by the next date. Entrance
// entries do end in one but are kept apart from both trails.
TEST_F(BootReportTest, MessageEntriesRunTogetherAndEntranceEntriesStayOutOfTheTrails) {
  Clock().SetUtcTicks(platform::DateTime(2024, 3, 3, 8, 5, 9).Ticks());
  BILogInfo::UpdateMsgInfo("x");
  BILogInfo::UpdateMsgInfo("y");
  BILogInfo::AddMsgInfo("");
  EXPECT_EQ(BILogInfo::GetBIMsgInfo(), "2024/03/03 08:05:09:x2024/03/03 08:05:09:y");
  EXPECT_EQ(BILogInfo::FTEMsgInfo(), "2024/03/03 08:05:09:y");

  BILogInfo::UpdateFTEEntranceReq("req");
  BILogInfo::UpdateFTEEntranceAck("ack");
  EXPECT_EQ(BILogInfo::FTEEntranceReq(), "2024/03/03 08:05:09:req ");
  EXPECT_EQ(BILogInfo::FTEEntranceAck(), "2024/03/03 08:05:09:ack ");
  EXPECT_EQ(BILogInfo::GetBIFTEInfo(), "");
  EXPECT_EQ(BILogInfo::GetBIMsgInfo(), "2024/03/03 08:05:09:x2024/03/03 08:05:09:y");
  BILogInfo::ClearBIMsgInfo();
  EXPECT_EQ(BILogInfo::GetBIMsgInfo(), "");
}

TEST_F(BootReportTest, LaunchLinkReachesOnlyTheListenersOfInitTime) {
  std::vector<std::string> early;
  std::vector<std::string> late;
  ProcessDeepLinkMgr::Listener earlyListener = [&](const std::string& url) { early.push_back(url); };
  ProcessDeepLinkMgr::Listener lateListener = [&](const std::string& url) { late.push_back(url); };
  ProcessDeepLinkMgr::OnDeepLinkActivatedBroadcast().Add(earlyListener);
  ProcessDeepLinkMgr::Init();
  EXPECT_EQ(early, std::vector<std::string>{""}) << "no launch link broadcasts the empty string once";

  // Added after Init, this listener has missed the opening broadcast and hears only the later
  // activations.
  ProcessDeepLinkMgr::OnDeepLinkActivatedBroadcast().Add(lateListener);
  platform::Application::ActivateDeepLink("hrx://open?env=dev");
  EXPECT_EQ(early, (std::vector<std::string>{"", "hrx://open?env=dev"}));
  EXPECT_EQ(late, std::vector<std::string>{"hrx://open?env=dev"});

  ProcessDeepLinkMgr::OnDeepLinkActivatedBroadcast().Remove(earlyListener);
  platform::Application::ActivateDeepLink("hrx://b");
  EXPECT_EQ(early.size(), 2u);
  EXPECT_EQ(late.back(), "hrx://b");
}

TEST_F(BootReportTest, LaunchLinkOfTheAppIsBroadcastAtInit) {
  // The link must be set before Init, which reads it. Starting from "unset" tells a missing call
  // apart from a broadcast of the empty string.
  platform::Application::SetAbsoluteURL("hrx://launch?log=none");
  std::string heard = "unset";
  ProcessDeepLinkMgr::Listener listener = [&](const std::string& url) { heard = url; };
  ProcessDeepLinkMgr::OnDeepLinkActivatedBroadcast().Add(listener);
  ProcessDeepLinkMgr::Init();
  EXPECT_EQ(heard, "hrx://launch?log=none");
}

}  // namespace
