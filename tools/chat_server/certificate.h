// The chat server's TLS certificate for a local run: a self-signed certificate for "localhost" and its rooms' host,
// made fresh with a new key each time, valid for two days.
#pragma once

#include <filesystem>

namespace hrx::chat_server {

// Writes the certificate alone to `certificateFile` (what clients trust) and certificate and key to `serverFile`
// (readable by the user alone). False on any failure.
bool MakeCertificate(const std::filesystem::path& certificateFile, const std::filesystem::path& serverFile);

}  // namespace hrx::chat_server
