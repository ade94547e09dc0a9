#include "platform/modules/trusted_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

bool OwnedByUs(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

std::string CheckOwnerAndMode(const std::filesystem::path& path, const struct stat& st, bool stickyAllowed) {
  if (!OwnedByUs(st)) return path.string() + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  if ((st.st_mode & kWritableByOthers) != 0 && !(stickyAllowed && (st.st_mode & S_ISVTX) != 0)) {
    return path.string() + " can be written by other users (mode " + ModeText(st.st_mode) + ")";
  }
  return {};
}

}  // namespace

std::string UntrustedFolderReason(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto real = std::filesystem::canonical(folder, ec);
  if (ec) return folder.string() + " cannot be resolved: " + ec.message();
  bool first = true;
  for (auto at = real;; at = at.parent_path()) {
    struct stat st;
    if (::stat(at.c_str(), &st) != 0) return at.string() + " cannot be examined: " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return at.string() + " is not a folder";
    if (auto reason = CheckOwnerAndMode(at, st, !first); !reason.empty()) return reason;
    first = false;
    if (at == at.root_path()) break;
  }
  return {};
}

std::string UntrustedFileReason(const std::filesystem::path& file) {
  struct stat st;
  if (::lstat(file.c_str(), &st) != 0) return file.string() + " cannot be examined: " + std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return file.string() + " is a link";
  if (!S_ISREG(st.st_mode)) return file.string() + " is not a plain file";
  if (auto reason = CheckOwnerAndMode(file, st, false); !reason.empty()) return reason;
  return UntrustedFolderReason(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
}

}  // namespace platform
