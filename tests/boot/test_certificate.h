// A certificate of the test's own making for HTTPS on 127.0.0.1: self-signed, so trusting it is trusting its
// issuer. Written as PEM files into the test's folder, never committed.
#pragma once

#include <filesystem>
#include <string>

#include "loopback_certificate.h"

namespace hrx::test {

using services::CertificateFiles;

// Makes `folder` when missing; empty paths when OpenSSL refuses a step.
inline CertificateFiles MakeLoopbackCertificate(const std::filesystem::path& folder, const std::string& commonName) {
  std::filesystem::create_directories(folder);
  return services::MakeLoopbackCertificate(folder, commonName);
}

}  // namespace hrx::test
