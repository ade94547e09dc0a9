// One language's texts by stored key ("LC_" + the key of the table file), and the reader of the table files.
//
// A table file is UTF-8 text, with or without a byte-order mark, lines ending in LF, CR LF or CR. The first line is a
// header and always skipped. Every further line is split at its first TAB into key and text; the key is trimmed of
// white space, the text is the rest of the line exactly as read (further TABs included, nothing unescaped); a line
// without a TAB is skipped; a later line with the same key replaces the earlier text. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace HRX::Localization {

class LocalizationTable {
 public:
  static constexpr std::string_view kKeyPrefix = "LC_";

  // Reads a table file; malformed bytes give what their lines hold, never an error.
  static LocalizationTable Read(std::string_view file);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The text of a stored key, or null.
  const std::string* Find(std::string_view storedKey) const;
  // The text of prefix + key, looked up without joining the two.
  const std::string* Find(std::string_view prefix, std::string_view key) const;
  // Adds the entry at the end, or replaces the text of a key already present where it stands.
  void Set(std::string storedKey, std::string text);
  // Stored keys in the order they were first set.
  const std::vector<std::string>& Keys() const { return keys_; }

 private:
  // A stored key given as two pieces, hashed and compared as if joined.
  struct KeyParts {
    std::string_view prefix;
    std::string_view key;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return operator()(KeyParts{{}, key}); }
    std::size_t operator()(const std::string& key) const { return operator()(KeyParts{{}, key}); }
    std::size_t operator()(KeyParts parts) const;
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const { return a == b; }
    bool operator()(const std::string& a, std::string_view b) const { return a == b; }
    bool operator()(std::string_view a, const std::string& b) const { return a == b; }
    bool operator()(KeyParts a, const std::string& b) const;
    bool operator()(const std::string& a, KeyParts b) const { return operator()(b, a); }
  };

  std::unordered_map<std::string, std::string, Hash, Equal> entries_;
  std::vector<std::string> keys_;
};

}  // namespace HRX::Localization
