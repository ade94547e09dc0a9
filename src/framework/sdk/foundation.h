// Foundation: the device facts of the service SDKs that the client itself asks, read on demand from the phone's
// Java side. Main thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace HRX {

class Foundation {
 public:
  static constexpr std::string_view kGoogleApiAvailabilityClass = "com.google.android.gms.common.GoogleApiAvailability";
  static constexpr std::int64_t kPlayServicesSuccess = 0;

  // Whether Google Play services may be asked at all; on until ProhibitGooglePlay(true).
  static bool mOPenGooglePlayServices();
  static void ProhibitGooglePlay(bool flag);
  // False while the switch is off; otherwise Google Play services' own availability check for the current activity,
  // true exactly when it reports success. A failure of the Java call reaches the caller.
  static bool IsPlayServicesAvailable();
};

}  // namespace HRX
