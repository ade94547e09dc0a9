#include "framework/json/json_text.h"

#include <cstdint>

#include "framework/core/white_space.h"
#include "platform/core/encoding.h"
#include "platform/core/numbers.h"

namespace HRX {
namespace {

enum class TOKEN { NONE = 0, CURLY_OPEN, CURLY_CLOSE, SQUARED_OPEN, SQUARED_CLOSE, COLON, COMMA, STRING, NUMBER, TRUE,
                   FALSE, NULL_ };

// UTF-16 code units of UTF-8 text: one per sequence, two for a sequence of four bytes. Stray bytes count as one.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++units;
    if (c >= 0xF0) ++units;
  }
  return units;
}

// Length of the UTF-8 sequence that starts with `lead`, 1 for a stray byte.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one code point at `pos`; a malformed sequence gives U+FFFD and a length of 1.
std::uint32_t DecodeAt(std::string_view text, std::size_t pos, std::size_t& length) {
  auto c = static_cast<unsigned char>(text[pos]);
  length = 1;
  if (c < 0x80) return c;
  std::size_t n = SequenceLength(c);
  if (n == 1 || pos + n > text.size()) return 0xFFFD;
  std::uint32_t cp = c & (0xFF >> (n + 1));
  for (std::size_t i = 1; i < n; ++i) {
    auto cc = static_cast<unsigned char>(text[pos + i]);
    if ((cc & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (cc & 0x3F);
  }
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0xFFFD;
  length = n;
  return cp;
}

bool EndsWord(std::string_view text, std::size_t pos) {
  switch (text[pos]) {
    case '{':
    case '}':
    case '[':
    case ']':
    case ',':
    case ':':
    case '"':
      return true;
    default:
      return WhiteSpaceAt(text, pos) != 0;
  }
}

// Reads one document. With kTextScalars every scalar is kept as the text it was written as.
template <bool kTextScalars>
class Parser {
 public:
  explicit Parser(std::string_view json) : json_(json) {
    if (Utf16Length(json) > JsonText::kMaxInputLength) throw JsonOverflowError("Input Json is too long.");
  }

  std::optional<JsonValue> ParseTop() { return ParseByToken(NextToken()); }

  std::optional<JsonValue> ParseTopArray() {
    ++valueCount_;  // the array itself is the top-level value
    return ParseArray();
  }

 private:
  bool AtEnd() const { return pos_ >= json_.size(); }
  char Peek() const { return json_[pos_]; }
  // One character, all bytes of its UTF-8 sequence.
  void ConsumeCharacter() {
    if (AtEnd()) return;
    std::size_t length = 0;
    DecodeAt(json_, pos_, length);
    pos_ += length;
  }

  void SkipWhiteSpace() {
    while (!AtEnd()) {
      std::size_t n = WhiteSpaceAt(json_, pos_);
      if (n == 0) return;
      pos_ += n;
    }
  }

  std::string_view NextWord() {
    std::size_t start = pos_;
    while (!AtEnd() && !EndsWord(json_, pos_)) ++pos_;
    return json_.substr(start, pos_ - start);
  }

  TOKEN NextToken() {
    SkipWhiteSpace();
    if (AtEnd()) return TOKEN::NONE;
    switch (Peek()) {
      case '{':
        return TOKEN::CURLY_OPEN;
      case '}':
        ++pos_;
        return TOKEN::CURLY_CLOSE;
      case '[':
        return TOKEN::SQUARED_OPEN;
      case ']':
        ++pos_;
        return TOKEN::SQUARED_CLOSE;
      case ',':
        ++pos_;
        return TOKEN::COMMA;
      case '"':
        return TOKEN::STRING;
      case ':':
        return TOKEN::COLON;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        return TOKEN::NUMBER;
      default:
        break;
    }
    std::string_view word = NextWord();
    if (word == "true") return TOKEN::TRUE;
    if (word == "false") return TOKEN::FALSE;
    if (word == "null") return TOKEN::NULL_;
    return TOKEN::NONE;
  }

  std::optional<JsonValue> ParseByToken(TOKEN token) {
    if (++valueCount_ > JsonText::kMaxValueCount) {
      throw JsonOverflowError("Internal Parser Error: Too many parsed values.");
    }
    switch (token) {
      case TOKEN::CURLY_OPEN:
        return ParseObject();
      case TOKEN::SQUARED_OPEN:
        return ParseArray();
      case TOKEN::STRING:
        return JsonValue(ParseString());
      case TOKEN::NUMBER:
        return ParseNumber();
      case TOKEN::TRUE:
        return kTextScalars ? JsonValue("True") : JsonValue(true);
      case TOKEN::FALSE:
        return kTextScalars ? JsonValue("False") : JsonValue(false);
      case TOKEN::NULL_:
        return JsonValue();
      default:
        return std::nullopt;
    }
  }

  // Counts one level of nesting for as long as it lives.
  class Nesting {
   public:
    explicit Nesting(int& depth) : depth_(depth) {
      if (++depth_ > JsonText::kMaxDepth) throw JsonOverflowError("Internal Parser Error: Too deeply nested.");
    }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    int& depth_;
  };

  std::optional<JsonValue> ParseObject() {
    Nesting nesting(depth_);
    ++pos_;  // {
    JsonObject object;
    while (true) {
      TOKEN token = NextToken();
      if (token == TOKEN::COMMA) continue;
      if (token == TOKEN::NONE) return std::nullopt;
      if (token == TOKEN::CURLY_CLOSE) break;
      std::string name = ParseString();
      if (NextToken() != TOKEN::COLON) return std::nullopt;
      ++pos_;  // :
      std::optional<JsonValue> value = ParseByToken(NextToken());
      object.Set(std::move(name), value ? std::move(*value) : JsonValue());
    }
    return JsonValue(std::move(object));
  }

  std::optional<JsonValue> ParseArray() {
    Nesting nesting(depth_);
    ConsumeCharacter();  // [
    JsonList list;
    while (true) {
      TOKEN token = NextToken();
      if (token == TOKEN::COMMA) continue;
      if (token == TOKEN::NONE) return std::nullopt;
      if (token == TOKEN::SQUARED_CLOSE) break;
      std::optional<JsonValue> value = ParseByToken(token);
      if (value) {
        list.push_back(std::move(*value));
      } else {
        ConsumeCharacter();
      }
    }
    return JsonValue(std::move(list));
  }

  // From the opening quote to the closing one or the end of the input.
  std::string ParseString() {
    buffer_.clear();
    ConsumeCharacter();
    while (!AtEnd()) {
      char c = json_[pos_++];
      if (c == '"') break;
      if (c != '\\') {
        buffer_.push_back(c);
        continue;
      }
      if (AtEnd()) break;
      char escaped = json_[pos_];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          buffer_.push_back(escaped);
          ++pos_;
          break;
        case 'b':
          buffer_.push_back('\b');
          ++pos_;
          break;
        case 'f':
          buffer_.push_back('\f');
          ++pos_;
          break;
        case 'n':
          buffer_.push_back('\n');
          ++pos_;
          break;
        case 'r':
          buffer_.push_back('\r');
          ++pos_;
          break;
        case 't':
          buffer_.push_back('\t');
          ++pos_;
          break;
        case 'u':
          ++pos_;
          ReadCodeUnitEscape();
          break;
        default:
          // An unknown escape drops the backslash and the character.
          ConsumeCharacter();
          break;
      }
    }
    FlushSurrogate();
    return buffer_;
  }

  // Four hexadecimal digits after "\u". Pairs of surrogates join into one character; a surrogate without its partner
  // becomes U+FFFD. Fewer than four digits drop the escape and what it had of them.
  void ReadCodeUnitEscape() {
    std::uint32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      int digit = AtEnd() ? -1 : platform::HexDigit(json_[pos_]);
      if (digit < 0) {
        FlushSurrogate();
        return;
      }
      unit = unit * 16 + static_cast<std::uint32_t>(digit);
      ++pos_;
    }
    if (unit >= 0xDC00 && unit < 0xE000 && highSurrogate_) {
      std::uint32_t cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
      highSurrogate_ = 0;
      AppendUtf8(buffer_, cp);
      return;
    }
    FlushSurrogate();
    if (unit >= 0xD800 && unit < 0xDC00) {
      highSurrogate_ = unit;
      // Only an escape that follows at once can complete the pair.
      if (json_.substr(pos_, 2) != "\\u") FlushSurrogate();
      return;
    }
    AppendUtf8(buffer_, unit >= 0xDC00 && unit < 0xE000 ? 0xFFFD : unit);
  }

  void FlushSurrogate() {
    if (!highSurrogate_) return;
    highSurrogate_ = 0;
    AppendUtf8(buffer_, 0xFFFD);
  }

  JsonValue ParseNumber() {
    std::string_view word = NextWord();
    if constexpr (kTextScalars) {
      return JsonValue(word);
    } else {
      if (word.find('.') == std::string_view::npos) return JsonValue(platform::ParseInt64(word).value_or(0));
      return JsonValue(platform::ParseDouble(word).value_or(0.0));
    }
  }

  std::string_view json_;
  std::size_t pos_ = 0;
  std::string buffer_;
  std::uint32_t highSurrogate_ = 0;
  int valueCount_ = 0;
  int depth_ = 0;
};

void WriteString(std::string& out, std::string_view text) {
  auto writeUnit = [&out](std::uint32_t unit) {
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(unit >> 8), static_cast<std::uint8_t>(unit)};
    out += "\\u";
    out += platform::EncodeHex(bytes);
  };
  out.push_back('"');
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t length = 0;
    std::uint32_t cp = DecodeAt(text, pos, length);
    pos += length;
    switch (cp) {
      case '\b':
        out += "\\b";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      default:
        break;
    }
    if (cp >= 32 && cp <= 126) {
      out.push_back(static_cast<char>(cp));
    } else if (cp >= 0x10000) {
      cp -= 0x10000;
      writeUnit(0xD800 + (cp >> 10));
      writeUnit(0xDC00 + (cp & 0x3FF));
    } else {
      writeUnit(cp);
    }
  }
  out.push_back('"');
}

void WriteValue(std::string& out, const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::kNull:
      out += "null";
      return;
    case JsonValue::Kind::kBool:
      out += *value.AsBool() ? "true" : "false";
      return;
    case JsonValue::Kind::kInt:
      out += platform::FormatInt(*value.AsInt());
      return;
    case JsonValue::Kind::kUInt:
      out += platform::FormatUInt(*value.AsUInt());
      return;
    case JsonValue::Kind::kFloat:
      out += platform::FormatFloat(*value.AsFloat());
      return;
    case JsonValue::Kind::kDouble:
      out += platform::FormatDouble(*value.AsDouble());
      return;
    case JsonValue::Kind::kString:
      WriteString(out, *value.AsString());
      return;
    case JsonValue::Kind::kList: {
      out.push_back('[');
      bool first = true;
      for (const JsonValue& element : *value.AsList()) {
        if (!first) out.push_back(',');
        first = false;
        WriteValue(out, element);
      }
      out.push_back(']');
      return;
    }
    case JsonValue::Kind::kObject: {
      out.push_back('{');
      bool first = true;
      for (const auto& [name, member] : *value.AsObject()) {
        if (!first) out.push_back(',');
        first = false;
        WriteString(out, name);
        out.push_back(':');
        WriteValue(out, member);
      }
      out.push_back('}');
      return;
    }
  }
}

std::string TextForm(const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::kNull:
      return {};
    case JsonValue::Kind::kBool:
      return *value.AsBool() ? "True" : "False";
    case JsonValue::Kind::kString:
      return *value.AsString();
    default:
      return JsonText::Serialize(value);
  }
}

}  // namespace

JsonValue JsonText::Deserialize(std::string_view json) {
  if (json.empty()) return {};
  Parser<false> parser(json);
  return parser.ParseTop().value_or(JsonValue());
}

std::string JsonText::Serialize(const JsonValue& value) {
  std::string out;
  WriteValue(out, value);
  return out;
}

std::string JsonText::SafeGetString(const JsonObject* dict, std::string_view key) {
  if (!dict) return {};
  const JsonValue* member = dict->Find(key);
  return member ? TextForm(*member) : std::string();
}

std::optional<JsonList> JsonText_StringDic::ToStringDic(std::string_view json) {
  if (json.empty()) return std::nullopt;
  Parser<true> parser(json);
  std::optional<JsonValue> value = parser.ParseTopArray();
  if (!value || !value->AsList()) return std::nullopt;
  return std::move(*value->AsList());
}

std::string JsonText_StringDic::SafeGetString(const JsonObject* dict, std::string_view key) {
  return JsonText::SafeGetString(dict, key);
}

}  // namespace HRX
