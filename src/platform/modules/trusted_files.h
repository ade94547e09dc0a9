// Whether a folder or a file may be trusted with code: only this user (or the system) can change it. Code is never
// loaded from a place where another user could put or swap a file.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Empty when the folder is trusted, otherwise the reason. The folder must exist and be a folder owned by this user
// or by root and writable by nobody else; each folder above it must be owned by this user or root and writable by
// nobody else unless it has the sticky bit (as /tmp), which keeps others from renaming what lies in it.
std::string UntrustedFolderReason(const std::filesystem::path& folder);

// Empty when the file and its folder are trusted: a plain file (not a link), owned by this user or root, writable by
// nobody else, in a trusted folder.
std::string UntrustedFileReason(const std::filesystem::path& file);

}  // namespace platform
