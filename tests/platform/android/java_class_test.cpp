// The Java bridge's objects and static fields: objects travel by value with their fields, and what is missing on
// the Java side surfaces as JavaException.
#include "platform/android/java_class.h"

#include <gtest/gtest.h>

#include "platform/android/device.h"
#include "support/client_test.h"

namespace platform {
namespace {

using JavaClassTest = hrx::test::ClientTest;

TEST_F(JavaClassTest, ObjectsTravelByValueAndAFilledObjectComesBack) {
  JavaClass::Install("x.Filler", "fill", [](const ValueList& args) {
    JavaObject object = JavaObject::From(args.at(0));
    object.Set("size", Value(12)).Set("name", Value("filled"));
    return object.ToValue();
  });
  const JavaObject empty{"x.Report", {{"name", Value("empty")}}};
  const JavaObject filled = JavaObject::From(JavaClass::CallStatic("x.Filler", "fill", {empty.ToValue()}));
  EXPECT_EQ(filled.className, "x.Report");
  EXPECT_EQ(filled.Field("size"), Value(12));
  EXPECT_EQ(filled.Field("name"), Value("filled"));
  EXPECT_EQ(empty.Field("name"), Value("empty"));  // the caller's copy is untouched
  EXPECT_THROW(filled.Field("missing"), JavaException);
  // Values that are no objects: plain lists, texts, a list that merely starts like one.
  for (const Value& value : {Value(ValueList{Value("a"), Value("b")}), Value("text"), Value(),
                             Value(ValueList{Value("java.lang.Object@"), Value("x"), Value("odd")})}) {
    EXPECT_THROW(JavaObject::From(value), JavaException) << value.Describe();
  }
}

TEST_F(JavaClassTest, StaticFieldsBelongToTheirClass) {
  EXPECT_THROW(JavaClass::GetStatic("x.Build", "RELEASE"), JavaException);
  JavaClass::InstallField("x.Build", "RELEASE", Value("13"));
  EXPECT_TRUE(JavaClass::Exists("x.Build"));
  EXPECT_EQ(JavaClass::GetStatic("x.Build", "RELEASE"), Value("13"));
  EXPECT_THROW(JavaClass::GetStatic("x.Build", "SDK_INT"), JavaException);
  JavaClass::Uninstall("x.Build");
  EXPECT_FALSE(JavaClass::Exists("x.Build"));
  EXPECT_THROW(JavaClass::GetStatic("x.Build", "RELEASE"), JavaException);
}

TEST_F(JavaClassTest, TheDeviceAnswersFromTheMachineUnlessATestSetsIt) {
  EXPECT_EQ(android::Device::Platform(), android::RuntimePlatform::Android);
  EXPECT_FALSE(android::Device::OperatingSystem().empty());
  EXPECT_FALSE(android::Device::DeviceName().empty());
  android::Device::SetLanguage(android::SystemLanguage::Korean);
  EXPECT_EQ(android::Device::Language(), android::SystemLanguage::Korean);
  EXPECT_FALSE(android::Device::RequestAdvertisingIdentifierAsync([](auto&, bool, auto&) {}));  // no service here
}

}  // namespace
}  // namespace platform
