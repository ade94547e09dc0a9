// The device identifier: the same on every call, hexadecimal, and not the machine's id itself.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/system_info.h"

namespace platform {
namespace {

TEST(SystemInfoTest, DeviceIdentifierIsStableHexAndHidesTheMachineId) {
  const std::string id = SystemInfo::DeviceUniqueIdentifier();
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
  std::ifstream in("/etc/machine-id");
  std::string machine;
  if (in && std::getline(in, machine)) EXPECT_NE(id, machine);
}

}  // namespace
}  // namespace platform
