/*
 * Makes a P-256 key and a certificate signed with that same key, and writes both as PEM files. The
 * certificate is filled in first, then extended, then signed, because the signature covers
 * everything set before it. One flag carries success through the steps, and both OpenSSL objects
 * are freed on a single path at the end.
 */
#include "loopback_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace hrx::services {
namespace {

constexpr long kValidSeconds = 7 * 24 * 3600;  // a local run, however long it is left running

bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is its own issuer, so it stands in both places. The "hash" value is worked out
  // from its public key, which therefore has to be set before this is called.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool added = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
  X509_EXTENSION_free(ext);
  return added;
}

}  // namespace

CertificateFiles MakeLoopbackCertificate(const std::filesystem::path& folder, const std::string& name) {
  CertificateFiles files{folder / (name + ".crt"), folder / (name + ".key")};
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting an hour back lets a client whose clock runs slightly behind accept the certificate
    // at once.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), kValidSeconds);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(cert, subject);
    ok = AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1") &&
         AddExtension(cert, NID_subject_key_identifier, "hash") && X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    FILE* out = std::fopen(files.certificate.c_str(), "wb");
    ok = out && PEM_write_X509(out, cert) == 1;
    if (out) std::fclose(out);
    // The key file is opened only after the certificate was written; otherwise the null pointer
    // keeps the result false.
    out = ok ? std::fopen(files.key.c_str(), "wb") : nullptr;
    ok = out && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (out) std::fclose(out);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok ? files : CertificateFiles{};
}

}  // namespace hrx::services
