// Clears what a newly installed build must not inherit: the download cache of asset bundles, the log folder and the
// resource-id files of the persistent data folder. The preferences on the keep list are read before and written
// back after; the list is empty, so no preference changes. Main thread.
#pragma once

namespace HRX {

class CacheController {
 public:
  // Deletion failures are swallowed; the preferences are written back and saved in every case.
  static void DoClearCache();
  // The folder "log" of the persistent data folder, with everything in it.
  static void ClearPersistentLog();
  // Each "ResId_*.txt" directly in the persistent data folder, one debug line "delete fileName:" + path each.
  static void ClearPersistentTxt();
};

}  // namespace HRX
