// Emoji tagging of Foundation: records of the emoji units of a UTF-16 text, grouped into emoji sequences, each
// written as a tag of hexadecimal code points.
#include <algorithm>
#include <optional>

#include "framework/sdk/foundation.h"
#include "platform/core/utf8.h"

namespace HRX {

namespace {

using Record = Foundation::EmojiCodePoint;

constexpr char16_t kZeroWidthJoiner = 0x200D;
constexpr char16_t kVariationSelector16 = 0xFE0F;
constexpr std::int32_t kFirstSkinTone = 0x1F3FB;
constexpr std::int32_t kLastSkinTone = 0x1F3FF;
// high * 1024 + low - kPairOffset is the code point of a surrogate pair.
constexpr std::int32_t kPairOffset = 56613888;

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The -1 index for the second half marks a record of one unit; EndOf relies on it.
Record Single(char16_t unit, std::size_t index) { return {unit, static_cast<std::int32_t>(index), -1, -1, unit, 1}; }

// Every surrogate: a high one followed directly by a low one makes a pair, any other a record of its own (so a lone
// high surrogate never takes a later emoji's low half).
void SurrogatePass(const std::u16string& text, std::vector<Record>& records) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (!IsSurrogate(unit)) continue;
    if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
      const char16_t low = text[i + 1];
      // For the pair D83D DE00: 55357 * 1024 + 56832 - 56613888 = 128512, which is 1F600.
      records.push_back({unit, static_cast<std::int32_t>(i), low, static_cast<std::int32_t>(i + 1),
                         unit * 1024 + low - kPairOffset, 2});
      // Steps over the low half, which would otherwise get a second record of its own.
      ++i;
    } else {
      records.push_back(Single(unit, i));
    }
  }
}

// Joiners and variation selectors, and the character a selector follows.
void JoinerPass(const std::u16string& text, std::vector<Record>& records) {
  struct Pending {
    std::size_t index;
    char16_t unit;
  };
  // The latest character a variation selector could apply to; it gets a record only if a selector
  // really follows.
  std::optional<Pending> pending;
  for (std::size_t i = 0; i < text.size();) {
    const char16_t unit = text[i];
    // A surrogate pair is stepped over whole, so pending holds its high half, and the surrogate
    // test below then keeps it from being recorded twice.
    const std::size_t width = IsHigh(unit) && i + 1 < text.size() ? 2 : 1;
    if (unit == kZeroWidthJoiner) {
      records.push_back(Single(unit, i));
    } else if (unit == kVariationSelector16) {
      if (pending) {
        // A surrogate has its record from the surrogate pass already.
        if (!IsSurrogate(pending->unit)) records.push_back(Single(pending->unit, pending->index));
        records.push_back(Single(unit, i));
        pending.reset();
      } else {
        // A selector with no character before it gets no record yet and becomes the pending
        // character itself.
        pending = Pending{i, unit};
      }
    } else {
      pending = Pending{i, unit};
    }
    i += width;
  }
}

// Decides from neighbouring records only, not from the text between them, so the records must be
// in text order. In 1F468 200D 1F469 the joiner joins by its own value and 1F469 because a joiner
// precedes it, which makes one group, 1F468_200D_1F469.
bool JoinsGroup(const Record& record, const Record& before) {
  const std::int32_t point = record.EmojiPoint;
  return point == kZeroWidthJoiner || point == kVariationSelector16 ||
         (point >= kFirstSkinTone && point <= kLastSkinTone) || before.EmojiPoint == kZeroWidthJoiner;
}

// Index of the last unit the record covers: the low half for a pair, otherwise its only unit.
std::int32_t EndOf(const Record& record) {
  return record.LastPointIndex >= 0 ? record.LastPointIndex : record.FirstPointIndex;
}

void AppendHex(std::u16string& out, std::int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Unsigned, so that the shift brings in zeros and the loop ends for every value.
  auto bits = static_cast<std::uint32_t>(value);
  std::u16string digits;
  // The body runs at least once, so 0 is written as "0". Digits come lowest first and are
  // therefore inserted at the front; there is no padding.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(kDigits[bits & 0xF]));
    bits >>= 4;
  } while (bits != 0);
  out += digits;
}

std::u16string ToUtf16(const std::string& utf8) {
  const std::string valid = platform::ToValidUtf8(utf8);
  std::u16string out;
  for (std::size_t i = 0; i < valid.size();) {
    const auto lead = static_cast<unsigned char>(valid[i]);
    // The lead byte alone gives the sequence length, which depends on the text having gone through
    // ToValidUtf8 first.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k < length && i + k < valid.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
    }
    if (point >= 0x10000) {
      // Splits a point above FFFF into two halves of ten bits: 1F600 less 10000 is F600, whose
      // upper bits 3D give D83D and lower bits 200 give DE00.
      point -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (point >> 10));
      out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    } else {
      out += static_cast<char16_t>(point);
    }
    i += length;
  }
  return out;
}

std::string ToUtf8(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    // Low byte first whatever the machine's own order, to match the little-endian argument below.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return platform::Utf16ToUtf8(bytes, std::endian::little);
}

}  // namespace

// Collects records in two passes, sorts them by position, then walks them once, copying plain text
// and writing one tag per group with the points joined by '_'. With the tags "[" and "]", an 'a',
// the emoji 1F600 and a 'b' become "a[1F600]b". The caller's list is overwritten, and is left
// empty when the text has nothing to tag.
std::u16string Foundation::ReplaceEmojiInStringWithTagEx(const std::u16string& originString,
                                                         std::vector<EmojiCodePoint>& emojiCodePointList,
                                                         const std::u16string& startTag, const std::u16string& endTag,
                                                         bool) {
  std::vector<Record> records;
  SurrogatePass(originString, records);
  JoinerPass(originString, records);
  emojiCodePointList = records;
  if (records.empty()) return originString;
  // The joiner pass appended its records after all the surrogate ones; grouping and copying both
  // need them in text order.
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.FirstPointIndex < b.FirstPointIndex; });
  emojiCodePointList = records;

  std::u16string out;
  std::size_t copied = 0;  // the text before this index is written
  std::u16string between;  // text lying inside a group, written after the group's tag so that none is lost
  auto copyUpTo = [&](std::size_t index, std::u16string& into) {
    if (index > copied) into.append(originString, copied, index - copied);
    // Never moves backwards, so no stretch of text is written twice.
    copied = std::max(copied, index);
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& record = records[i];
    const bool joins = i > 0 && JoinsGroup(record, records[i - 1]);
    if (!joins) {
      // A group is closed only when the next one opens, since the next record decides whether it
      // goes on; the last group is closed after the loop.
      if (i > 0) {
        out += endTag;
        out += between;
        between.clear();
      }
      copyUpTo(static_cast<std::size_t>(record.FirstPointIndex), out);
      out += startTag;
    } else {
      // Plain text can lie between two records of one group. For 1F600, 'x', 200D the 'x' waits in
      // between, and the result is "[1F600_200D]x".
      copyUpTo(static_cast<std::size_t>(record.FirstPointIndex), between);
      out += u'_';
    }
    AppendHex(out, record.EmojiPoint);
    // Moves past the record's own units, both halves of a pair, so the raw emoji is not copied
    // next to its tag.
    copied = std::max(copied, static_cast<std::size_t>(EndOf(record)) + 1);
  }
  out += endTag;
  out += between;
  if (copied < originString.size()) out.append(originString, copied);
  return out;
}

std::u16string Foundation::ReplaceEmojiInStringWithTag(const std::u16string& originString,
                                                       const std::u16string& startTag, const std::u16string& endTag,
                                                       bool keepEmojiCode) {
  std::vector<EmojiCodePoint> list;
  return ReplaceEmojiInStringWithTagEx(originString, list, startTag, endTag, keepEmojiCode);
}

std::string Foundation::ReplaceEmojiInStringWithTag(const std::string& originString, const std::string& startTag,
                                                    const std::string& endTag, bool keepEmojiCode) {
  // The tagging runs on UTF-16 because record positions count 16-bit units, so the text and both
  // tags are converted first and the result is converted back.
  return ToUtf8(ReplaceEmojiInStringWithTag(ToUtf16(originString), ToUtf16(startTag), ToUtf16(endTag), keepEmojiCode));
}

}  // namespace HRX
