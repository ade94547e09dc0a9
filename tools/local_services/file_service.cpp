/*
 * Adds upload and download routes to an HTTP server and keeps the uploaded bytes as files in one
 * folder. An upload takes its kind from the declared type, gets a random name, is written by Keep
 * and is answered with a URL built from that name. A download goes the other way: the name must
 * have the shape NewName gives, and its extension alone decides the content type, so no index is
 * kept beside the files. The handlers share one options object.
 */
#include "file_service.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

namespace hrx::services {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Kind {
  const char* mime;
  const char* extension;
};
// Both lookups fall back to the last entry, so application/octet-stream has to stay last. A new
// entry is at once accepted by IsOwnName too, as that reads the same table.
constexpr Kind kKinds[] = {{"image/png", ".png"},         {"image/jpeg", ".jpg"}, {"image/gif", ".gif"},
                           {"application/json", ".json"}, {"text/plain", ".txt"}, {"application/octet-stream", ".bin"}};

// The whole header value is compared, so "image/png" gives ".png", while an empty value or one
// with parameters after the type gives ".bin".
const Kind& KindOfMime(const std::string& mime) {
  for (const auto& kind : kKinds) {
    if (mime == kind.mime) return kind;
  }
  return kKinds[std::size(kKinds) - 1];
}

const Kind& KindOfName(const std::string& name) {
  const std::string extension = fs::path(name).extension().string();
  for (const auto& kind : kKinds) {
    if (extension == kind.extension) return kind;
  }
  return kKinds[std::size(kKinds) - 1];
}

void Answer(httplib::Response& response, int status, const Json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

// Sixteen random bytes become 32 lower-case digits, high half first: 0x3f adds "3f". IsOwnName
// counts on that length, so the two have to change together.
std::string NewName(const Kind& kind) {
  unsigned char raw[16];
  RAND_bytes(raw, sizeof raw);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name;
  for (unsigned char byte : raw) {
    name += kDigits[byte >> 4];
    name += kDigits[byte & 15];
  }
  return name + kind.extension;
}

// Written beside its place and renamed, so a download never sees half a file.
bool Keep(const fs::path& folder, const std::string& name, const std::string& bytes) {
  // The ".part" ending also keeps an unfinished file from being served: IsOwnName reads the
  // extension from the first dot, and ".png.part" is not in the table.
  const fs::path temporary = folder / (name + ".part");
  {
    // The inner block closes the stream before the rename. A failed open or write shows up in the
    // flush below, since the stream keeps its error state.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code error;
  // Both paths lie in the same folder, so the rename stays within one directory and copies no
  // data.
  fs::rename(temporary, folder / name, error);
  return !error;
}

// Names the service made: 32 hexadecimal digits and a known extension.
bool IsOwnName(const std::string& name) {
  // The first dot has to sit right after the digits, so a second dot ends up in the extension and
  // fails the table check below.
  const auto dot = name.find('.');
  if (dot != 32) return false;
  for (std::size_t i = 0; i < dot; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  const std::string extension = name.substr(dot);
  for (const auto& kind : kKinds) {
    if (extension == kind.extension) return true;
  }
  return false;
}

// Decodes padded Base64 in the standard alphabet; nullopt for a length that is no multiple of four
// or for a character the decoder refuses.
std::optional<std::string> FromBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                   reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (size < 0) return std::nullopt;
  // The decoder counts each "=" as a zero byte, so these are cut off again: "TQ==" decodes to 3
  // bytes, less 2 for padding, which leaves the single byte "M".
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<std::size_t>(size) - padding);
  return out;
}

Json Stored(const httplib::Request& request, const std::string& name, std::size_t size, const Kind& kind) {
  // The URL repeats the host and port the client itself used, so the service needs no setting for
  // its own address.
  const std::string host = request.get_header_value("Host");
  return {{"code", 200},
          {"message", "success"},
          {"result", {{"url", "http://" + host + "/files/" + name}, {"size", size}, {"mime", kind.mime}}}};
}

}  // namespace

bool AddFileService(httplib::Server& server, FileServiceOptions options) {
  std::error_code error;
  // The error code decides, not the return value, which is also false when the folder already
  // exists.
  fs::create_directories(options.folder, error);
  if (error) return false;
  // The handlers run long after this function has returned, so each holds a share of the options
  // instead of a reference to the parameter.
  auto shared = std::make_shared<FileServiceOptions>(std::move(options));
  // No request of these services is larger than a file with its Base64 form around it.
  server.set_payload_max_length(shared->maxFileBytes * 2);

  // Makes the handler for both raw upload routes; they differ only in the file type check. The
  // client is checked before the token, so a request that fails both is answered 400.
  auto upload = [shared](bool permanent) {
    return [shared, permanent](const httplib::Request& request, httplib::Response& response) {
      std::fprintf(stderr, "%s: %zu bytes\n", request.path.c_str(), request.body.size());
      if (!shared->clientOk(request)) {
        Answer(response, 400, {{"code", 400}, {"message", "bad client"}});
        return;
      }
      if (!shared->authorised(request)) {
        Answer(response, 401, {{"code", 401}, {"message", "unauthorised"}});
        return;
      }
      if (request.body.empty() || request.body.size() > shared->maxFileBytes) {
        // From here on a refused request is answered with HTTP status 200 and the reason in the
        // body's "code", so a caller has to read the body. Only a failed write still gives status
        // 500.
        Answer(response, 200, {{"code", 413}, {"message", "the file is empty or too large"}});
        return;
      }
      // A missing parameter reads as an empty string and is refused like a wrong one.
      if (permanent && request.get_param_value("file_type") != "1") {
        Answer(response, 200, {{"code", 422}, {"message", "a profile file wants file type 1"}});
        return;
      }
      const Kind& kind = KindOfMime(request.get_header_value("Content-Type"));
      const std::string name = NewName(kind);
      if (!Keep(shared->folder, name, request.body)) {
        Answer(response, 500, {{"code", 500}, {"message", "the file cannot be kept"}});
        return;
      }
      Answer(response, 200, Stored(request, name, request.body.size(), kind));
    };
  };
  server.Post("/upload/new", upload(false));
  server.Post("/upload/permanent", upload(true));

  // Image uploads come as JSON in a form-typed body, which the server library caps at 8 KiB when it reads the body
  // itself as a form; read here, the body is taken whole up to the file limit.
  server.Post("/upload", [shared](const httplib::Request& request, httplib::Response& response,
                                  const httplib::ContentReader& reader) {
    std::string text;
    bool tooLarge = false;
    reader([&](const char* data, std::size_t length) {
      // Base64 is four thirds of the bytes, and a little JSON around it.
      if (text.size() + length > shared->maxFileBytes / 3 * 4 + 1024) {
        tooLarge = true;
        // Returning false ends the reading; the flag then tells a body cut off here from one that
        // was read whole.
        return false;
      }
      text.append(data, length);
      return true;
    });
    std::fprintf(stderr, "upload: %zu bytes\n", text.size());
    // Parsing without exceptions gives a discarded value for broken JSON. Neither that nor the
    // null value of an oversized body is an object, so both end in the same answer below.
    const Json body = tooLarge ? Json() : Json::parse(text, nullptr, false);
    const auto image = body.is_object() && body.contains("content") && body["content"].is_string()
                           ? FromBase64(body["content"].get<std::string>())
                           : std::nullopt;
    if (!image || image->empty() || image->size() > shared->maxFileBytes) {
      Answer(response, 200, {{"code", 400}, {"message", "the content is no Base64 image"}});
      return;
    }
    // The body was taken by the reader and not parsed as a form, so this parameter comes from the
    // URL's query. Without it the image is kept as ".bin".
    const Kind& kind = KindOfMime(request.get_param_value("data_mime"));
    const std::string name = NewName(kind);
    if (!Keep(shared->folder, name, *image)) {
      Answer(response, 500, {{"code", 500}, {"message", "the file cannot be kept"}});
      return;
    }
    Answer(response, 200, Stored(request, name, image->size(), kind));
  });

  server.Get(R"(/files/([^/]+))", [shared](const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    std::fprintf(stderr, "files: %s\n", name.c_str());
    std::ifstream in(fs::path(shared->folder) / name, std::ios::binary);
    if (!IsOwnName(name) || !in) {
      Answer(response, 404, {{"code", 404}, {"message", "no such file"}});
      return;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The type sent at upload is not stored, so a file of a type outside the table comes back as
    // application/octet-stream.
    response.set_content(bytes.str(), KindOfName(name).mime);
  });
  return true;
}

}  // namespace hrx::services
