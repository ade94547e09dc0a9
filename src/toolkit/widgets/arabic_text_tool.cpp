/*
 * Prepares Arabic text for a display that lays characters out from left to right. Convert replaces
 * Arabic letters with their joined shapes and keeps the order; Reverse then reorders the text line
 * by line without shaping it. Joining depends on the neighbouring letters in reading order, so
 * Convert has to run before Reverse. Within Reverse a line is cut into sentences, these into tags
 * and plain sections, and these into blocks of one direction, and the pieces are put back together
 * from the right. Rich-text tags are balanced before the pieces move, so that each piece carries
 * its own pair.
 */
#include "toolkit/widgets/arabic_text_tool.h"

#include <algorithm>
#include <exception>

#include "platform/core/console.h"
#include "platform/text/arabic_shaping.h"

namespace ArabicTool::Scripts {
namespace {

using Text = std::u16string;
using View = std::u16string_view;
constexpr auto npos = View::npos;

void Report(const std::string& message) { platform::Console::Error(message); }
std::string Utf8(View text) { return platform::Utf16ToUtf8(text); }

// Quotes are in this set and the next, since the same character opens and closes;
// GenerateBlockList decides by the neighbouring characters which role applies.
bool IsBeforePunctuation(char16_t c) { return c == u'"' || c == u'\'' || c == u'(' || c == u'[' || c == u'{'; }
bool IsAfterPunctuation(char16_t c) {
  return c == u'"' || c == u'\'' || c == u')' || c == u':' || c == u']' || c == u'}';
}
char16_t ConvertPunctuation(char16_t c) {
  switch (c) {
    case u'(': return u')';
    case u')': return u'(';
    case u'[': return u']';
    case u']': return u'[';
    case u'{': return u'}';
    case u'}': return u'{';
    default: return c;
  }
}

bool IsWhite(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

View Trim(View t) {
  while (!t.empty() && IsWhite(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsWhite(t.back())) t.remove_suffix(1);
  return t;
}

View TrimEnd(View t) {
  while (!t.empty() && IsWhite(t.back())) t.remove_suffix(1);
  return t;
}

// Skipping spaces from `from`, the first other character exists and is Arabic.
bool NextAfterSpacesIsArabic(View text, std::size_t from) {
  while (from < text.size() && text[from] == u' ') ++from;
  return from < text.size() && ArabicTextTool::IsArabicChar(text[from]);
}

bool StartsWith(View text, std::size_t at, View prefix) {
  return at <= text.size() && text.substr(at).starts_with(prefix);
}

// True only when the node is one start tag and nothing else: the first '>' must be its last
// character, so "<b>" passes and "<b>ab" does not.
bool IsStartTagNode(View node) {
  for (const auto& pair : ArabicTextTool::TagList()) {
    if (node.starts_with(pair.start)) {
      const std::size_t close = node.find(u'>');
      return close != npos && close + 1 == node.size();
    }
  }
  return false;
}

bool IsEndTagNode(View node) {
  for (const auto& pair : ArabicTextTool::TagList()) {
    if (node == pair.end) return true;
  }
  return false;
}

// Joins the parts from `from` up to, but not including, `to`.
Text Join(const std::vector<Text>& parts, std::size_t from, std::size_t to) {
  Text out;
  out.reserve(ArabicTextTool::INIT_STRING_LENGTH);
  for (std::size_t i = from; i < to; ++i) out += parts[i];
  return out;
}

// Placing at the front turns the order of the pieces round but not the characters inside them:
// "ab" and then "cd" give "cdab".
void Place(Text& into, View piece, bool front) {
  if (front) {
    into.insert(0, piece);
  } else {
    into.append(piece);
  }
}

// A sentence without Arabic in a right-to-left line: its body re-paired, its surrounding white space swapped.
Text ConvertLatinSentence(View s) {
  // White space is measured only when the sentence starts with a plain space; from there on every
  // kind of white space counts. The trailing side follows the same rule.
  std::size_t leadLength = 0;
  if (!s.empty() && s.front() == u' ') {
    while (leadLength < s.size() && IsWhite(s[leadLength])) ++leadLength;
  }
  std::size_t trailLength = 0;
  if (!s.empty() && s.back() == u' ') {
    while (trailLength < s.size() && IsWhite(s[s.size() - 1 - trailLength])) ++trailLength;
  }
  const View lead = s.substr(0, leadLength);
  const View trail = s.substr(s.size() - trailLength);
  Text body;
  if (!Trim(s).empty()) {
    const bool hasStart = s.find(u"<color=") != npos;
    const bool hasEnd = s.find(u"</color>") != npos;
    const bool coloured = hasStart && hasEnd;
    if ((hasStart || hasEnd) && s.find(u'(') != npos && s.find(u')') != npos) {
      body = s;
    } else if (coloured && s.ends_with(u')')) {
      // No '(' can be present here, because the branch above takes coloured text with both
      // brackets. The lone bracket changes ends and shape: "<color=red>ab</color>)" becomes
      // "(<color=red>ab</color>".
      body = u"(" + Text(s.substr(0, s.size() - 1));
    } else if (coloured && s.starts_with(u'(')) {
      body = Text(s.substr(1)) + u")";
    } else {
      for (const Text& section : ArabicTextTool::GenerateSectionList(s)) {
        const char16_t last = section.empty() ? 0 : section.back();
        // Closing marks move to the left end, where a right-to-left reader finishes: "ab." becomes
        // ".ab".
        if (last == u'.' || last == u'!' || last == u':' || last == 0xFF1A) {
          body += last;
          body.append(section, 0, section.size() - 1);
        } else {
          body += ArabicTextTool::Pairing(section);
        }
      }
    }
  }
  // Shown right to left, the white space that followed the run stands to its left and the white space that led it
  // to its right; the other way round glues the run to a coloured or tagged Arabic word beside it.
  return Text(trail) + body + Text(lead);
}

// Balances tags over the list, reporting with `prefix` ("" or "[SwapTag]") and never throwing.
template <typename Step>
void Guarded(Step step, const char* failure) {
  // Changes made before an exception stay in the caller's list, and the conversion goes on with
  // the list in that state.
  try {
    step();
  } catch (const std::exception&) {
    Report(failure);
  }
}

}  // namespace

const std::vector<ArabicTextTool::TagPair>& ArabicTextTool::TagList() {
  // Tags with a value are listed up to the '=', so a prefix test matches them whatever the value
  // is; the others are listed whole.
  static const std::vector<TagPair> sTagList = {
      {u"<size=", u"</size>"}, {u"<color=", u"</color>"}, {u"<b>", u"</b>"}, {u"<i>", u"</i>"}};
  return sTagList;
}

bool ArabicTextTool::IsArabicChar(char16_t c) {
  // The last two ranges hold the presentation forms, so text that has already been shaped is still
  // recognised as Arabic when it is reordered.
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

bool ArabicTextTool::HasArabicChar(View text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return IsArabicChar(c); });
}

Text ArabicTextTool::ReverseString(View text) { return Text(text.rbegin(), text.rend()); }

// Splits the text into runs that alternate between Arabic and other characters. Spaces go with the
// Arabic that follows them: with X as an Arabic letter, "ab X" gives "ab" and " X". The blocks are
// appended to the list without clearing it, so one list can collect several sections. With
// `mirror`, brackets joined to Arabic are turned round, ready for the block to be reversed.
void ArabicTextTool::GenerateBlockList(View text, std::vector<Text>& blocks, bool, bool linkPunctuation,
                                       bool mirror) {
  bool previous = false;
  Text block;
  block.reserve(INIT_STRING_LENGTH);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    bool linked = false;
    if (c == u' ' && NextAfterSpacesIsArabic(text, i + 1)) {
      linked = true;
    } else if (linkPunctuation && previous && IsAfterPunctuation(c)) {
      // `previous` is also true after a linked mark, so a chain such as "):" stays with the Arabic
      // word before it.
      linked = true;
      if (mirror) c = ConvertPunctuation(c);
    } else if (linkPunctuation && IsBeforePunctuation(c) && i + 1 < text.size() && IsArabicChar(text[i + 1])) {
      // An opening mark joins only when Arabic follows directly; with a space between, it stays in
      // the other run.
      linked = true;
      if (mirror) c = ConvertPunctuation(c);
    }
    const bool rightToLeft = linked || IsArabicChar(c);
    // The test for an empty block keeps text that starts with Arabic from producing an empty first
    // block.
    if (rightToLeft != previous && !block.empty()) {
      blocks.push_back(std::move(block));
      block.clear();
    }
    block += c;
    previous = rightToLeft;
    // A null character ends the scan: it is kept in its block, and nothing after it is.
    if (c == u'\0') break;
  }
  if (!block.empty()) blocks.push_back(std::move(block));
}

// Gives each known tag a section of its own and keeps the text between as it is: "a<b>c</b>" gives
// "a", "<b>", "c" and "</b>". Unknown tags stay inside the text, and joining the sections restores
// the input.
std::vector<Text> ArabicTextTool::GenerateSectionList(View text) {
  std::vector<Text> sections;
  std::size_t q = 0;
  while (q < text.size()) {
    std::size_t s = q;
    std::size_t e = npos;
    for (s = text.find(u'<', q); s != npos; s = text.find(u'<', s + 1)) {
      bool known = false;
      for (const auto& pair : TagList()) known = known || StartsWith(text, s, pair.start) || StartsWith(text, s, pair.end);
      if (!known) continue;
      e = text.find(u'>', s);
      if (e != npos) break;
    }
    // Without another complete known tag, the whole rest is one section.
    if (s == npos || e == npos) {
      sections.emplace_back(text.substr(q));
      break;
    }
    if (s > q) sections.emplace_back(text.substr(q, s - q));
    sections.emplace_back(text.substr(s, e - s + 1));
    q = e + 1;
  }
  return sections;
}

// Finds the first known tag at or after `from`, stepping over unknown ones. A '<' that is never
// closed ends the search. `tag` and `type` are written only on success, and the caller's line
// number is carried over.
bool ArabicTextTool::FindNextTag(View text, std::int32_t from, TagSt& tag, TagType& type) {
  std::size_t q = from < 0 ? 0 : static_cast<std::size_t>(from);
  while (q < text.size()) {
    const std::size_t s = text.find(u'<', q);
    if (s == npos) return false;
    const std::size_t e = text.find(u'>', s);
    if (e == npos) return false;
    const auto pos = static_cast<std::int32_t>(s);
    const auto len = static_cast<std::int32_t>(e - s + 1);
    for (const auto& pair : TagList()) {
      if (StartsWith(text, s, pair.start)) {
        tag = TagSt(Text(text.substr(s, e - s + 1)), Text(pair.end), pos, len, tag.line);
        type = TAG_TYPE_START;
        return true;
      }
      if (StartsWith(text, s, pair.end)) {
        // For an end tag, `start` is just the listed prefix, such as "<color=". The full opening
        // text with its value is known only from the start tag that the callers keep on their
        // stack.
        tag = TagSt(Text(pair.start), Text(pair.end), pos, len, tag.line);
        type = TAG_TYPE_END;
        return true;
      }
    }
    q = e + 1;
  }
  return false;
}

// Makes each entry complete in itself by closing tags that are still open at its end and opening
// them again in the next: "<b>A" and "B</b>" become "<b>A</b>" and "<b>B</b>". Entries may be
// lines or the sentences of one line.
void ArabicTextTool::PreDealTag(std::vector<Text>& lines) {
  // The stack lives across entries, which is how a tag opened in one is known in the next. An end
  // tag that does not match is reported and stays in the text, and the stack is left as it was.
  std::vector<TagSt> stack;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto lineIndex = static_cast<std::int32_t>(i);
    std::size_t position = 0;
    while (position < lines[i].size()) {
      TagSt tag;
      TagType type = TAG_TYPE_UNKNOW;
      if (!FindNextTag(lines[i], static_cast<std::int32_t>(position), tag, type)) break;
      tag.line = lineIndex;
      position = static_cast<std::size_t>(tag.pos + tag.len);
      if (type == TAG_TYPE_START) {
        stack.push_back(std::move(tag));
      } else if (type == TAG_TYPE_END) {
        if (stack.empty()) {
          Report("[ArabicTool]The end tag[" + Utf8(tag.end) + "] do not have start tag.\n");
        } else if (stack.back().end == tag.end) {
          const TagSt open = std::move(stack.back());
          stack.pop_back();
          if (open.line < lineIndex) {
            // The innermost tag closes first and is inserted first, so an outer one inserted later
            // lands before it and the nesting is kept.
            lines[i].insert(0, open.start);
            position += open.start.size();  // the search goes on after the same tag
          }
        } else {
          Report("[ArabicTool]The start tag " + Utf8(stack.back().start) + " do not match end tag " + Utf8(tag.end) +
                 ".\n");
        }
      } else {
        Report("[ArabicTool]Unknow error when find next tag.\n");
        break;
      }
    }
    if (!stack.empty()) {
      Text front;
      Text back;
      for (const TagSt& open : stack) {
        // A tag opened in this entry already stands in its text; only those from earlier entries
        // have to be opened again.
        if (open.line < lineIndex) front += open.start;
      }
      // Walking the stack from the top closes the innermost tag first.
      for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->line <= lineIndex) back += it->end;
      }
      lines[i] = front + lines[i] + back;
    }
  }
  if (!stack.empty()) Report("[ArabicTool]There have " + std::to_string(stack.size()) + " tag not match.");
}

// Exchanges each start tag with its end tag, because the sections are afterwards placed from right
// to left. "<b>", "X", "</b>" becomes "</b>", "X", "<b>", and placing each in front of the last
// gives "<b>X</b>" again.
void ArabicTextTool::SwapTag(std::vector<Text>& sections) {
  std::vector<TagSt> stack;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    TagSt tag;
    TagType type = TAG_TYPE_UNKNOW;
    if (!FindNextTag(sections[i], 0, tag, type)) continue;
    // A tag is expected to fill its section, as GenerateSectionList delivers it; swapping a
    // section with other text in it would move that text too.
    if (tag.pos != 0) {
      Report("[ArabicTool][SwapTag]There have tag in block.\n");
      continue;
    }
    if (type == TAG_TYPE_START) {
      tag.line = static_cast<std::int32_t>(i);
      stack.push_back(std::move(tag));
    } else if (type == TAG_TYPE_END) {
      if (stack.empty()) {
        Report("[ArabicTool][SwapTag]The end tag[" + Utf8(tag.end) + "] do not have start tag.\n");
      } else if (stack.back().end == tag.end) {
        const auto opened = static_cast<std::size_t>(stack.back().line);
        stack.pop_back();
        // The start tag now stands at the current index, which the loop has passed, so it is not
        // read a second time.
        std::swap(sections[opened], sections[i]);
      } else {
        Report("[ArabicTool][SwapTag]The start tag " + Utf8(stack.back().start) + " do not match end tag " +
               Utf8(tag.end) + ".\n");
      }
    } else {
      Report("[ArabicTool][SwapTag]Unknow error when find next tag.\n");
    }
  }
  if (!stack.empty()) Report("[ArabicTool]There have " + std::to_string(stack.size()) + " tag not match.");
}

// Reverses the characters of Arabic blocks and leaves other blocks readable from left to right.
// Brackets are mirrored before the reversal: with A and B as Arabic letters, "(AB)" is first
// ")AB(" and then "(BA)".
Text ArabicTextTool::ReverseSection(View section, bool rtl) {
  std::vector<Text> blocks;
  if (!section.empty()) GenerateBlockList(section, blocks, false, true, true);
  Text out;
  out.reserve(INIT_STRING_LENGTH);
  for (Text& block : blocks) {
    if (HasArabicChar(block)) std::reverse(block.begin(), block.end());
    Place(out, block, rtl);
  }
  return out;
}

// Cuts a line into sentences that can be moved as units: an Arabic block with the tags directly
// around it, or the stretch between two of these. "ab <b>X</b> cd" gives "ab ", "<b>X</b>" and "
// cd".
std::vector<Text> ArabicTextTool::GenerateSentenceList(View line) {
  std::vector<Text> nodes;
  // Brackets are not mirrored yet; ReverseSection does that later, and doing it twice would undo
  // it.
  for (const Text& section : GenerateSectionList(line)) GenerateBlockList(section, nodes, false, true, false);
  std::vector<Text> sentences;
  std::size_t taken = 0;  // nodes before this index are in a sentence
  std::size_t i = 0;
  while (i < nodes.size()) {
    if (!HasArabicChar(nodes[i])) {
      ++i;
      continue;
    }
    // Looking back stops at `taken`, so a node already given to the previous sentence is not used
    // twice.
    std::size_t first = i;
    while (first > taken && IsStartTagNode(nodes[first - 1])) --first;
    std::size_t last = i;
    while (last + 1 < nodes.size() && IsEndTagNode(nodes[last + 1])) ++last;
    if (first > taken) sentences.push_back(Join(nodes, taken, first));
    sentences.push_back(Join(nodes, first, last + 1));
    taken = last + 1;
    i = last + 1;
  }
  if (taken < nodes.size()) sentences.push_back(Join(nodes, taken, nodes.size()));
  return sentences;
}

// Handles a finished line that ends in Arabic, a number and a full stop by moving the stop before
// the number: "X 12." becomes "X .12". Any other line comes back unchanged.
Text ArabicTextTool::DealSpacialLine(View x) {
  const View y = TrimEnd(x);
  if (y.size() < 2 || y.back() != u'.') return Text(x);
  Text number;
  bool metSpace = false;
  bool arabicBefore = false;
  // The walk goes backwards from the character before the full stop. Only digits up to the first
  // space are collected, so "X 3 12." yields 12; a space right before the stop leaves the number
  // empty and the line as it was.
  for (std::size_t j = y.size() - 1; j-- > 0;) {
    const char16_t c = y[j];
    if (c >= u'0' && c <= u'9') {
      if (!metSpace) number.insert(number.begin(), c);
    } else if (c == u' ') {
      metSpace = true;
    } else {
      arabicBefore = IsArabicChar(c);
      break;
    }
  }
  if (number.empty() || !arabicBefore) return Text(x);
  const std::size_t k = x.rfind(number);
  if (k == npos) return Text(x);
  const std::size_t trailing = x.size() - y.size();
  Text out(x.substr(0, k));
  const std::size_t after = k + number.size() + 1;
  // White space that followed the full stop is kept, but moves in front of it.
  if (trailing > 0 && after < x.size()) out += x.substr(after, trailing);
  out += u'.';
  out += number;
  return out;
}

// Moves a bracket without a partner to the other end and turns it round: "(ab" becomes "ab)" and
// "ab)" becomes "(ab". The result has lost its outer white space, which ConvertLatinSentence puts
// back; blank text is returned untouched.
Text ArabicTextTool::Pairing(View t) {
  Text u(Trim(t));
  if (u.empty()) return Text(t);
  const auto has = [&](char16_t c) { return u.find(c) != Text::npos; };
  const std::pair<char16_t, char16_t> brackets[] = {{u'(', u')'}, {0xFF08, 0xFF09}, {u'[', u']'}};
  for (const auto& [open, close] : brackets) {
    if (u.front() == open && !has(close)) {
      u = u.substr(1) + close;
      break;
    }
    if (u.back() == close && !has(open)) {
      u = open + u.substr(0, u.size() - 1);
      break;
    }
  }
  constexpr char16_t kComma = 0xFF0C;
  // The bracket step keeps the length, so the text is still not empty here.
  if (u.front() == kComma) {
    u = u.substr(1) + kComma;
  } else if (u.back() == kComma) {
    u = kComma + u.substr(0, u.size() - 1);
  }
  return u;
}

// Cuts the text by the given lengths, each counting its line feed, and reorders every line on its
// own. A negative length gives an empty line, and text beyond the sum of the lengths is left out.
Text ArabicTextTool::Reverse(View text, std::vector<int>& lineLengths, bool rtl) {
  if (text.empty() || lineLengths.empty()) return {};
  std::vector<Text> lines;
  std::size_t at = 0;
  for (int length : lineLengths) {
    const std::size_t left = text.size() - at;
    std::size_t take = length < 0 ? 0 : static_cast<std::size_t>(length);
    const bool tooLong = take > left;
    if (tooLong) {
      Report("[ArabicTool]length is big:" + std::to_string(length) + " text.Length:" + std::to_string(left) +
             " text total: " + std::to_string(text.size()));
      // Limiting the length keeps the next start inside the text; the line then holds all that is
      // left, so the loop ends after it.
      take = left;
    }
    Text line(text.substr(at, take));
    at += take;
    // The feed must not be moved along with the line's content; it is added again when the lines
    // are joined.
    if (line.size() > 1 && line.back() == u'\n') line.pop_back();
    lines.push_back(std::move(line));
    if (tooLong) break;
  }
  Guarded([&] { PreDealTag(lines); }, "[ArabicTool]PreDealTag exception.\n");

  Text result;
  result.reserve(std::max<std::size_t>(INIT_STRING_LENGTH, text.size() * 2));
  for (std::size_t li = 0; li < lines.size(); ++li) {
    std::vector<Text> sentences = GenerateSentenceList(lines[li]);
    // Balanced once more because sentences change places within the line: "<b>ab X</b>" splits
    // into "<b>ab" and " X</b>", and each half needs its own pair before it moves.
    Guarded([&] { PreDealTag(sentences); }, "[ArabicTool]PreDealTag exception when for sentence list.\n");
    Text line;
    line.reserve(INIT_STRING_LENGTH);
    for (const Text& s : sentences) {
      Text converted;
      if (HasArabicChar(s)) {
        std::vector<Text> sections = GenerateSectionList(s);
        // Without `rtl` the sections are appended in their old order, so the tags already stand
        // correctly.
        if (rtl) Guarded([&] { SwapTag(sections); }, "[ArabicTool]SwapTag exception when for sentence list.\n");
        for (const Text& section : sections) Place(converted, ReverseSection(section, rtl), rtl);
      } else if (rtl) {
        converted = ConvertLatinSentence(s);
      } else {
        converted = s;
      }
      Place(line, converted, rtl);
    }
    result += DealSpacialLine(line);
    if (li + 1 < lines.size()) result += u'\n';
  }
  return result;
}

Text ArabicTextTool::ReverseOnly(View text) {
  std::vector<int> lengths;
  std::size_t from = 0;
  while (true) {
    const std::size_t feed = text.find(u'\n', from);
    if (feed == npos) {
      // Text that ends in a feed gets a last length of 0. That empty line makes Reverse write the
      // feed after the line before it: "ab\n" gives 3 and 0.
      lengths.push_back(static_cast<int>(text.size() - from));
      break;
    }
    lengths.push_back(static_cast<int>(feed - from + 1));
    from = feed + 1;
  }
  return Reverse(text, lengths, true);
}

// An empty result means that there was nothing to convert, so a caller has to keep its own text in
// that case.
Text ArabicTextTool::Convert(View text) {
  if (text.empty() || !HasArabicChar(text)) return {};
  std::vector<Text> blocks;
  // Nothing is reversed here, so punctuation is neither linked nor mirrored. A block goes to the
  // shaper whole, because a letter's form depends on its neighbours.
  GenerateBlockList(text, blocks, false, false, false);
  Text out;
  out.reserve(std::max<std::size_t>(INIT_STRING_LENGTH, text.size()));
  for (const Text& block : blocks) out += HasArabicChar(block) ? platform::ShapeArabicLetters(block) : block;
  return out;
}

std::string ArabicTextTool::Convert(std::string_view utf8) {
  return platform::Utf16ToUtf8(Convert(platform::Utf8ToUtf16(utf8)));
}

std::string ArabicTextTool::ReverseOnly(std::string_view utf8) {
  return platform::Utf16ToUtf8(ReverseOnly(platform::Utf8ToUtf16(utf8)));
}

}  // namespace ArabicTool::Scripts
