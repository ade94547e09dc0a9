/*
 * Splits file names into base and extension and draws random integers from a generator shared
 * within a run.
 */
#include "kernel/utilities.h"

#include "platform/core/clock.h"
#include "platform/core/error.h"

namespace GameEngine {

void StringUtil::splitBaseFilename(const std::string& fullName, std::string& outBasename,
                                   std::string& outExtention) {
  const std::size_t dot = fullName.rfind('.');
  if (dot == std::string::npos) {
    outBasename = fullName;
    outExtention.clear();
    return;
  }
  // fullName is read again below, so outBasename must be another string; "a.tar.gz" gives "a.tar"
  // and "gz", and ".cfg" gives an empty base name.
  outBasename = fullName.substr(0, dot);
  outExtention = fullName.substr(dot + 1);
}

platform::RunLocal<platform::Random> Utility::msRandom{
    [] { return platform::Random(static_cast<std::uint64_t>(platform::GetClock().UtcTicks())); }};

std::int32_t Utility::rand(std::int32_t minValue, std::int32_t maxValue) {
  if (minValue > maxValue) throw platform::IndexError("Utility::rand: minValue is above maxValue");
  return msRandom->Range(minValue, maxValue);
}

}  // namespace GameEngine
