// A self-signed certificate for HTTPS on 127.0.0.1, made for one run of a local service: trusting it is trusting
// its issuer, so the client is given the certificate file itself to trust.
#pragma once

#include <filesystem>
#include <string>

namespace hrx::services {

struct CertificateFiles {
  std::filesystem::path certificate;
  std::filesystem::path key;
};

// Writes "<name>.crt" and "<name>.key" (PEM) into `folder`, which must exist; empty paths when OpenSSL refuses a step.
CertificateFiles MakeLoopbackCertificate(const std::filesystem::path& folder, const std::string& name);

}  // namespace hrx::services
