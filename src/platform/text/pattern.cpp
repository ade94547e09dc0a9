/*
 * Runs ICU regular expressions over UTF-8 text by converting input and pattern to UTF-16 and
 * matching there. Compile binds a pattern to a subject that ICU reads in place, so the public
 * methods keep the subject in a local declared before the regex, which makes it die after the
 * regex. Replace and Groups convert their results back to UTF-8, while FindAll maps UTF-16 indices
 * to byte offsets and cuts its texts out of the input. No state is kept between calls.
 */
#include "platform/text/pattern.h"

#include <unicode/uregex.h>
#include <unicode/ustring.h>

#include <memory>

#include "platform/core/error.h"

namespace platform {
namespace {

// Converts in two passes: the first has no buffer and just counts the units, the second fills a
// string of that size. Malformed bytes become U+FFFD instead of failing the conversion.
std::u16string ToUtf16(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  // The counting pass ends with a buffer overflow status, and ICU functions do nothing when handed
  // a failed status, so it must be cleared.
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
  return out;
}

// The same two passes in the other direction; a lone surrogate becomes U+FFFD.
std::string ToUtf8(const char16_t* text, int32_t length) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t size = 0;
  u_strToUTF8WithSub(nullptr, 0, &size, text, length, 0xFFFD, nullptr, &status);
  std::string out(static_cast<std::size_t>(size), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), size, nullptr, text, length, 0xFFFD, nullptr, &status);
  return out;
}

struct Closer {
  void operator()(URegularExpression* regex) const { uregex_close(regex); }
};
using Regex = std::unique_ptr<URegularExpression, Closer>;

// The compiled pattern over `subject`, which must outlive it.
Regex Compile(std::string_view pattern, const std::u16string& subject, uint32_t flags = 0) {
  // This string may go when the function returns, because uregex_open copies the pattern;
  // uregex_setText does not copy the subject.
  const std::u16string source = ToUtf16(pattern);
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  Regex regex(uregex_open(source.data(), static_cast<int32_t>(source.size()), flags, &where, &status));
  if (U_FAILURE(status))
    throw FormatError("bad pattern at " + std::to_string(where.offset) + ": " + std::string(pattern));
  uregex_setText(regex.get(), subject.data(), static_cast<int32_t>(subject.size()), &status);
  if (U_FAILURE(status)) throw FormatError("cannot match the pattern " + std::string(pattern));
  return regex;
}

}  // namespace

std::string Pattern::Replace(std::string_view input, std::string_view pattern, std::string_view replacement) {
  const std::u16string subject = ToUtf16(input);
  Regex regex = Compile(pattern, subject);
  const std::u16string with = ToUtf16(replacement);
  UErrorCode status = U_ZERO_ERROR;
  // This run measures the result. Its status is not tested, since a faulty replacement fails the
  // second run in the same way.
  const int32_t size =
      uregex_replaceAll(regex.get(), with.data(), static_cast<int32_t>(with.size()), nullptr, 0, &status);
  std::u16string out(static_cast<std::size_t>(size), u'\0');
  status = U_ZERO_ERROR;
  uregex_replaceAll(regex.get(), with.data(), static_cast<int32_t>(with.size()), out.data(), size, &status);
  // The buffer has no room for a terminator, so a good run normally ends with this warning.
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) throw FormatError("bad replacement text");
  return ToUtf8(out.data(), size);
}

std::vector<std::string> Pattern::Groups(std::string_view input, std::string_view pattern) {
  const std::u16string subject = ToUtf16(input);
  Regex regex = Compile(pattern, subject);
  UErrorCode status = U_ZERO_ERROR;
  std::vector<std::string> groups;
  // An empty list can mean no match, or a match of a pattern that has no groups.
  if (!uregex_find(regex.get(), 0, &status) || U_FAILURE(status)) return groups;
  const int32_t count = uregex_groupCount(regex.get(), &status);
  for (int32_t g = 1; g <= count; ++g) {
    status = U_ZERO_ERROR;
    const int32_t start = uregex_start(regex.get(), g, &status);
    const int32_t end = uregex_end(regex.get(), g, &status);
    // A group that took no part in the match gives empty text.
    if (U_FAILURE(status) || start < 0) {
      groups.emplace_back();
      continue;
    }
    groups.push_back(ToUtf8(subject.data() + start, end - start));
  }
  return groups;
}

// The offset table has one entry more than the subject has units, so a match that ends at the end
// of the text maps to input.size().
std::vector<Pattern::Match> Pattern::FindAll(std::string_view input, std::string_view pattern, bool dotAll) {
  const std::u16string subject = ToUtf16(input);
  // UTF-16 index to UTF-8 offset; a malformed byte became one U+FFFD and maps to where it was.
  std::vector<std::size_t> offset(subject.size() + 1, input.size());
  {
    // Walks both encodings side by side. For "a", a four-byte character and "b", the entries
    // become 0, 1, 1, 5 and the last stays 6.
    std::size_t byte = 0;
    std::size_t unit = 0;
    while (byte < input.size() && unit < subject.size()) {
      offset[unit] = byte;
      const auto lead = static_cast<unsigned char>(input[byte]);
      std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (byte + length > input.size()) length = 1;
      const bool surrogatePair = length == 4 && unit + 1 < subject.size() && subject[unit] >= 0xD800 &&
                                 subject[unit] <= 0xDBFF;
      // Both halves of a surrogate pair map to the character's first byte.
      if (surrogatePair) offset[unit + 1] = byte;
      // A malformed sequence gave one replacement per byte that ICU could not use; step byte by byte then.
      if (subject[unit] == 0xFFFD && !(length == 3 && static_cast<unsigned char>(input[byte]) == 0xEF)) length = 1;
      // A U+FFFD that the input itself spells as EF BF BD still advances by its three bytes.
      byte += length;
      unit += surrogatePair ? 2 : 1;
    }
  }
  Regex regex = Compile(pattern, subject, dotAll ? UREGEX_DOTALL : 0);
  std::vector<Match> matches;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t count = uregex_groupCount(regex.get(), &status);
  while (uregex_findNext(regex.get(), &status) && U_SUCCESS(status)) {
    Match m;
    const int32_t start = uregex_start(regex.get(), 0, &status);
    const int32_t end = uregex_end(regex.get(), 0, &status);
    // A failure here ends the search, and the matches found so far are returned.
    if (U_FAILURE(status) || start < 0) break;
    m.start = offset[std::size_t(start)];
    m.end = offset[std::size_t(end)];
    for (int32_t g = 1; g <= count; ++g) {
      // The group has its own status, so a failure in it gives one empty text and leaves the outer
      // search running.
      UErrorCode groupStatus = U_ZERO_ERROR;
      const int32_t gs = uregex_start(regex.get(), g, &groupStatus);
      const int32_t ge = uregex_end(regex.get(), g, &groupStatus);
      if (U_FAILURE(groupStatus) || gs < 0) {
        m.groups.emplace_back();
        continue;
      }
      // Cutting from the input, not converting the subject back, keeps the group's original bytes.
      m.groups.push_back(std::string(input.substr(offset[std::size_t(gs)], offset[std::size_t(ge)] - offset[std::size_t(gs)])));
    }
    matches.push_back(std::move(m));
  }
  return matches;
}

}  // namespace platform
