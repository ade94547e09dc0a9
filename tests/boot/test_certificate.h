// A certificate of the test's own making for HTTPS on 127.0.0.1: self-signed, so trusting it is trusting its
// issuer. Written as PEM files into the test's folder, never committed.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace hrx::test {

struct CertificateFiles {
  std::filesystem::path certificate;
  std::filesystem::path key;
};

inline bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool added = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return added;
}

// Empty paths when OpenSSL refuses a step.
inline CertificateFiles MakeLoopbackCertificate(const std::filesystem::path& folder, const std::string& commonName) {
  CertificateFiles files{folder / (commonName + ".crt"), folder / (commonName + ".key")};
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    ok = AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1") &&
         AddExtension(cert, NID_subject_key_identifier, "hash") && X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    std::filesystem::create_directories(folder);
    FILE* out = std::fopen(files.certificate.c_str(), "wb");
    ok = out && PEM_write_X509(out, cert) == 1;
    if (out) std::fclose(out);
    out = ok ? std::fopen(files.key.c_str(), "wb") : nullptr;
    ok = out && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (out) std::fclose(out);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok ? files : CertificateFiles{};
}

}  // namespace hrx::test
