// Control of the app's own process. Main thread.
#pragma once

namespace HRX {

class AppControl {
 public:
  // Asks the system to start the app again in a second and ends this process.
  static void RestartApp();
};

}  // namespace HRX
