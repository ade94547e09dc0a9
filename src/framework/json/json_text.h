// The client's small JSON reader and writer. The reader is tolerant in a fixed way that callers rely on: a document
// it cannot read gives nothing instead of an error, unexpected tokens inside arrays are skipped one character at a
// time, a repeated member name replaces the earlier value, and text after the first value is ignored. Numbers
// without a "." are 64-bit integers (a word that is not one reads as 0, so 1e5 is 0); with a "." they are doubles.
// It refuses input of more than 100000 characters (UTF-16 code units), more than 100000 values and more than 512
// levels of nested objects and arrays with JsonOverflowError, so no text can exhaust the memory or the stack.
//
// The writer writes no white space, escapes every code unit outside 32 to 126, and writes numbers as the shortest
// text that reads back as the same value. Each call uses its own reader or writer: any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "framework/json/json_value.h"
#include "platform/core/error.h"

namespace HRX {

// Input beyond one of the reader's limits. The message names the limit.
class JsonOverflowError : public platform::FormatError {
 public:
  using platform::FormatError::FormatError;
};

class JsonText {
 public:
  static constexpr std::size_t kMaxInputLength = 100000;  // UTF-16 code units
  static constexpr int kMaxValueCount = 100000;
  static constexpr int kMaxDepth = 512;

  // Nothing for empty text or a document that cannot be read; raises JsonOverflowError past a limit.
  static JsonValue Deserialize(std::string_view json);
  static std::string Serialize(const JsonValue& value);
  // The text form of the member: a string as it is, a number as its shortest text, a boolean as True or False, a list
  // or map as its JSON text, nothing as the empty text. Empty when dict is null or lacks the key.
  static std::string SafeGetString(const JsonObject* dict, std::string_view key);
};

// The same reader with every scalar kept as the text it was written as (numbers exactly as written, booleans as
// "True" and "False", null as nothing), and an array expected at the top.
class JsonText_StringDic {
 public:
  // Nothing for empty text; otherwise the input read as an array whose first character, whatever it is, counts as
  // the opening bracket. Nothing also when that array cannot be read.
  static std::optional<JsonList> ToStringDic(std::string_view json);
  static std::string Serialize(const JsonValue& value) { return JsonText::Serialize(value); }
  static std::string SafeGetString(const JsonObject* dict, std::string_view key);
};

}  // namespace HRX
