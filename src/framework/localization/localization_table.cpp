#include "framework/localization/localization_table.h"

#include <cstdint>

#include "framework/core/white_space.h"

namespace HRX::Localization {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// FNV-1a, 64 bits, fed piece by piece.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t Feed(std::uint64_t hash, std::string_view bytes) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= kFnvPrime;
  }
  return hash;
}

// The next line of `file` from `pos`, without its end; `pos` moves past the line end.
std::string_view NextLine(std::string_view file, std::size_t& pos) {
  std::size_t start = pos;
  std::size_t end = file.find_first_of("\r\n", start);
  if (end == std::string_view::npos) {
    pos = file.size();
    return file.substr(start);
  }
  pos = end + 1;
  if (file[end] == '\r' && pos < file.size() && file[pos] == '\n') ++pos;
  return file.substr(start, end - start);
}

}  // namespace

std::size_t LocalizationTable::Hash::operator()(KeyParts parts) const {
  return static_cast<std::size_t>(Feed(Feed(kFnvOffset, parts.prefix), parts.key));
}

bool LocalizationTable::Equal::operator()(KeyParts a, const std::string& b) const {
  std::string_view whole = b;
  return whole.size() == a.prefix.size() + a.key.size() && whole.starts_with(a.prefix) &&
         whole.substr(a.prefix.size()) == a.key;
}

LocalizationTable LocalizationTable::Read(std::string_view file) {
  LocalizationTable table;
  if (file.starts_with(kByteOrderMark)) file.remove_prefix(kByteOrderMark.size());
  std::size_t pos = 0;
  NextLine(file, pos);  // the header
  while (pos < file.size()) {
    std::string_view line = NextLine(file, pos);
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string key(kKeyPrefix);
    key += TrimWhiteSpace(line.substr(0, tab));
    table.Set(std::move(key), std::string(line.substr(tab + 1)));
  }
  return table;
}

const std::string* LocalizationTable::Find(std::string_view storedKey) const {
  auto it = entries_.find(KeyParts{{}, storedKey});
  return it == entries_.end() ? nullptr : &it->second;
}

const std::string* LocalizationTable::Find(std::string_view prefix, std::string_view key) const {
  auto it = entries_.find(KeyParts{prefix, key});
  return it == entries_.end() ? nullptr : &it->second;
}

void LocalizationTable::Set(std::string storedKey, std::string text) {
  auto [it, added] = entries_.try_emplace(storedKey, std::move(text));
  if (!added) {
    it->second = std::move(text);
    return;
  }
  keys_.push_back(std::move(storedKey));
}

}  // namespace HRX::Localization
