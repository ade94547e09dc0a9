/*
 * Pins the text forms that the network helpers read and write: byte lists in several bases, MD5
 * digests, and the choice of a local address from a list.
 */
#include <gtest/gtest.h>

#include "transport/tcp/net_utils.h"

namespace {

using platform::Bytes;

TEST(NetUtils, ByteListsInEachBase) {
  const Bytes data = {0x00, 0x0A, 0xFF};
  EXPECT_EQ(HRX::NetUtils::ByteArray2String(data, 16), "[00, 0A, FF]");
  EXPECT_EQ(HRX::NetUtils::ByteArray2String(data, 10), "[0, 10, 255]");
  EXPECT_EQ(HRX::NetUtils::ByteArray2String(data, 2), "[00000000, 00001010, 11111111]");
  // An unsupported base gives empty text, which differs from the brackets of an empty list.
  EXPECT_EQ(HRX::NetUtils::ByteArray2String(data, 8), "");
  EXPECT_EQ(HRX::NetUtils::ByteArray2String({}, 16), "[]");

  struct Case {
    const char* text;
    int base;
    Bytes bytes;
  };
  // Blanks around an entry are dropped and an empty entry reads as 0. Nine binary digits keep the
  // low eight bits, so 100000001 (257) becomes 1, while decimal 256 below throws.
  const Case cases[] = {
      {"0A, ff,1", 16, {0x0A, 0xFF, 0x01}},
      {" 12 ,, 255", 10, {12, 0, 255}},
      {"100000001,11", 2, {0x01, 0x03}},
      {"1,2", 8, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(HRX::NetUtils::String2ByteArray(c.text, c.base), c.bytes) << c.text;
  EXPECT_THROW(HRX::NetUtils::String2ByteArray("256", 10), platform::FormatError);
  EXPECT_THROW(HRX::NetUtils::String2ByteArray("zz", 16), platform::FormatError);
}

TEST(NetUtils, Md5IsUppercaseHex) {
  EXPECT_EQ(HRX::NetUtils::GetMd5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(HRX::NetUtils::GetMd5(""), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(NetUtils, LocalAddressIsTheFirstOfTheLanRanges) {
  const auto a = [](const char* text) { return *HRX::IPAddress::Parse(text); };
  EXPECT_EQ(HRX::NetUtils::FirstLanAddress({a("10.1.2.3"), a("192.168.1.9"), a("172.16.0.1")}), "192.168.1.9");
  EXPECT_EQ(HRX::NetUtils::FirstLanAddress({a("10.1.2.3"), a("::1")}), "0.0.0.0");
  EXPECT_EQ(HRX::NetUtils::ParseIpAddressV6("::1"), HRX::IPAddress::Loopback(HRX::AddressFamily::kInterNetworkV6));
  EXPECT_FALSE(HRX::NetUtils::IsSocketConnected(nullptr));
}

}  // namespace
