/*
 * Makes a new 2048-bit RSA key and an X.509 certificate signed by that same key, then turns both
 * into PEM text and writes them to disk. The public key, dates, names and extension go in before
 * the signature, which covers them all. Files are written only after both PEM texts exist, so a
 * failure in OpenSSL leaves the two paths untouched.
 */
#include "certificate.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace hrx::chat_server {

namespace {

// Owns an OpenSSL object and frees it with its matching function, so every early return below
// cleans up.
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

// The void pointers let one helper serve both certificate and key writers. The text is copied out
// because the memory BIO and its buffer are freed on return; an empty string means failure.
std::string Pem(int (*write)(BIO*, void*), void* object) {
  Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
  if (!bio || write(bio.get(), object) != 1) return {};
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// A short write counts as failure. The close comes first in the last expression, so the descriptor
// is closed even then.
bool WriteFile(const std::filesystem::path& path, const std::string& text, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool MakeCertificate(const std::filesystem::path& certificateFile, const std::filesystem::path& serverFile) {
  constexpr long kValidSeconds = 2 * 24 * 3600;
  Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_RSA_gen(2048));
  Owned<X509, X509_free> certificate(X509_new());
  if (!key || !certificate) return false;
  // Versions count from zero, so 2 means version 3, which extensions require.
  X509_set_version(certificate.get(), 2);
  Owned<BIGNUM, BN_free> number(BN_new());
  if (!number || BN_rand(number.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1) return false;
  BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate.get()));
  // Starting an hour back tolerates a clock that runs slightly behind.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValidSeconds);
  X509_set_pubkey(certificate.get(), key.get());
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(certificate.get(), name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
  Owned<X509_EXTENSION, X509_EXTENSION_free> names(
      X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "DNS:localhost,DNS:conference.localhost"));
  if (!names || X509_add_ext(certificate.get(), names.get(), -1) != 1) return false;
  if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) return false;
  const std::string certificateText =
      Pem([](BIO* bio, void* x) { return PEM_write_bio_X509(bio, static_cast<X509*>(x)); }, certificate.get());
  const std::string keyText = Pem(
      [](BIO* bio, void* k) {
        return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0, nullptr, nullptr);
      },
      key.get());
  if (certificateText.empty() || keyText.empty()) return false;
  return WriteFile(certificateFile, certificateText, 0644) && WriteFile(serverFile, certificateText + keyText, 0600);
}

}  // namespace hrx::chat_server
