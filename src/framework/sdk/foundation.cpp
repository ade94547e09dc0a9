#include "framework/sdk/foundation.h"

#include "platform/android/java_class.h"
#include "platform/core/run_local.h"

namespace HRX {

namespace {

struct FoundationState {
  bool openGooglePlayServices = true;
};

platform::RunLocal<FoundationState> g_foundation;

}  // namespace

bool Foundation::mOPenGooglePlayServices() { return g_foundation->openGooglePlayServices; }
void Foundation::ProhibitGooglePlay(bool flag) { g_foundation->openGooglePlayServices = !flag; }

bool Foundation::IsPlayServicesAvailable() {
  if (!mOPenGooglePlayServices()) return false;
  using platform::JavaClass;
  // The bridge carries static calls only: an instance method takes its object first. The empty value stands for
  // the current activity, which the Java side knows.
  const platform::Value availability = JavaClass::CallStatic(kGoogleApiAvailabilityClass, "getInstance");
  const auto result = JavaClass::CallStatic<std::int64_t>(kGoogleApiAvailabilityClass, "isGooglePlayServicesAvailable",
                                                          {availability, platform::Value()});
  return result == kPlayServicesSuccess;
}

}  // namespace HRX
