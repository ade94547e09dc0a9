/*
 * Checks that an entrance value is nullopt until it is set, and that a second set under the same
 * key replaces the first.
 */
#include <gtest/gtest.h>

#include "identity/entrance/entrance.h"
#include "support/client_test.h"

namespace {

using EntranceTest = hrx::test::ClientTest;

TEST_F(EntranceTest, InformationIsAbsentUntilSet) {
  EXPECT_EQ(HRX::Entrance::GetEntranceInfo(HRX::EntranceKey::rsaPK), std::nullopt);
  HRX::Entrance::SetEntranceInfo("sign", "<RSAKeyValue/>");
  HRX::Entrance::SetEntranceInfo("sign", "<RSAKeyValue></RSAKeyValue>");
  // The rsaPK key reads what was stored under "sign".
  EXPECT_EQ(HRX::Entrance::GetEntranceInfo(HRX::EntranceKey::rsaPK), "<RSAKeyValue></RSAKeyValue>");
  EXPECT_EQ(HRX::Entrance::GetEntranceInfo("gate_addr"), std::nullopt);
}

}  // namespace
