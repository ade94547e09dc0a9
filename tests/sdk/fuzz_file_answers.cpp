// Feeds arbitrary text to the profile flow as the file service's upload answer: no input may crash or read out of
// bounds, and each answer is reported exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/services/sdk_file_server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& server = VSP::SDKFileServer::SharedManager();
  int reports = 0;
  server.GetUserProfile(std::nullopt, [&](VSP::SDKFileProfileStatus, const std::string&, const std::string&) { ++reports; });
  reports = 0;
  server.OnProfileUploaded(true, "Request success", std::string(reinterpret_cast<const char*>(data), size));
  if (reports != 1) std::abort();
  return 0;
}
