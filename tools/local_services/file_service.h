// The file service of the local account services: authorised uploads of raw files ("/upload/new", and permanent
// profile files at "/upload/permanent"), image uploads as Base64 JSON ("/upload"), and downloads by the URL an
// upload answered ("/files/<name>"). Files are kept in a folder of the run under names the service makes, so no
// request names a path.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>

namespace hrx::services {

struct FileServiceOptions {
  std::string folder;  // where the files are kept; made when missing
  // Whether a request carries a valid character token.
  std::function<bool(const httplib::Request&)> authorised;
  // Whether the request's "client_id" names a known game ("game:game").
  std::function<bool(const httplib::Request&)> clientOk;
  std::size_t maxFileBytes = 8 * 1024 * 1024;
};

// False when the folder cannot be made.
bool AddFileService(httplib::Server& server, FileServiceOptions options);

}  // namespace hrx::services
