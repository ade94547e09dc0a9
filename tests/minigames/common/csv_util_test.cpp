// The table reader against texts written out by hand: lines, cells, header names, conversions, strict warnings and
// the keyed table.
#include "minigames/common/csv_util.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "support/client_test.h"

namespace {

using mq::MiniGameCommon::CsvConfig;
using mq::MiniGameCommon::CsvTextReader;
using mq::MiniGameCommon::CsvUtil;
using mq::MiniGameCommon::kTableConfig;
using mq::MiniGameCommon::StaticTable;

// Checks the table reader in stages, from lines and cells through header names and numbers to
// whole tables of Row objects. A header cell such as level_index is turned into m_levelIndex and
// matched with the names that Row lists in Describe, so a field left out there could not be
// filled. Load passes a text on as bytes, by default with kTableConfig, which takes names from the
// first line, data from the fifth and columns from the third. That is why many texts put two
// filler columns before id and four line ends after the header.
struct Row {
  HRX_DESCRIBED(Row, "test::CsvRow")

 public:
  static void Describe(platform::Type<Row>& type) {
    type.Field("m_selfIndex", &Row::m_selfIndex)
        .Field("m_id", &Row::m_id)
        .Field("m_levelIndex", &Row::m_levelIndex)
        .Field("m_name", &Row::m_name)
        .Field("m_posText", &Row::m_posText);
  }
  // No text here has a column for it. The keyed table sets it to the row's position from 0, so the
  // second row gets 1.
  std::int32_t m_selfIndex = 0;
  std::int32_t m_id = 0;
  std::int32_t m_levelIndex = 0;
  std::string m_name;
  std::string m_posText;
};

std::vector<Row> Load(std::string_view text, CsvConfig config = kTableConfig) {
  // The span only views the text during the call; the returned rows hold strings of their own.
  return CsvUtil::LoadObjects<Row>(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), config);
}

class CsvUtilTest : public hrx::test::ClientTest {};

TEST_F(CsvUtilTest, LinesEndAtEitherMarkAndALastEndAddsNoLine) {
  // A carriage return followed by a line feed counts as one end, so no empty line appears between
  // c and d, while two line feeds in a row do leave one.
  CsvTextReader reader("a\rb\nc\r\nd\r\n");
  std::vector<std::string> lines;
  while (auto line = reader.ReadLine()) lines.emplace_back(*line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
  CsvTextReader last("a\n\nb");
  lines.clear();
  while (auto line = last.ReadLine()) lines.emplace_back(*line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(CsvUtilTest, CellsFollowTheirRules) {
  // An empty cell counts at the start or in the middle of a line, but a comma at the very end adds
  // none. The table tests below rely on this difference.
  const std::pair<std::string_view, std::vector<std::string_view>> cases[] = {
      {"1,,3", {"1", "", "3"}},           {"1,2,", {"1", "2"}},           {",2", {"", "2"}}, {"", {}},
      {"a,\"b,c\",d", {"a", "b,c", "d"}}, {"\"\"\"\"\"\"", {"\"\"\"\""}},  // two pairs inside quotes keep all four
      {"x,\"\",y", {"x", "\"\"", "y"}},                                    // two quotes alone open nothing
      {"\"open,x", {"\"open", "x"}},                                       // no closing quote
      {"\"a\"b,c", {"a", "b", "c"}},  // after the closing quote the next cell starts
      {" a , b ", {" a ", " b "}},    // never trimmed
  };
  for (const auto& [line, cells] : cases) EXPECT_EQ(CsvUtil::EnumerateCsvLine(line), cells) << line;
}

TEST_F(CsvUtilTest, HeaderNamesBecomeMemberNames) {
  // Each underscore goes and the letter after it is raised, then m_ is put in front; a final array
  // becomes Text. The leading underscore in _id therefore yields m_Id.
  const std::pair<std::string_view, std::string_view> names[] = {
      {"id", "m_id"},       {"level_index", "m_levelIndex"}, {"ai_collect_pro", "m_aiCollectPro"},
      {"step1", "m_step1"}, {"pos_array", "m_posText"},      {"_id", "m_Id"}};
  for (const auto& [header, member] : names) EXPECT_EQ(CsvUtil::ConvertFieldName(header), member);
  // An empty part in the middle or at the end of a name is refused, although one at the start is
  // accepted.
  EXPECT_THROW(CsvUtil::ConvertFieldName("a__b"), platform::FormatError);
  EXPECT_THROW(CsvUtil::ConvertFieldName("a_"), platform::FormatError);
  EXPECT_EQ(CsvUtil::RemoveSpaces(" level \t index "), "levelindex");

  // Counting from 0, note and desc lie before the first column read and #skip is left out for its
  // mark. The name id is met at 2 and again at 5.
  const auto columns = CsvUtil::ParseHeader("note,desc, id ,#skip,level_index,id", kTableConfig);
  // Copied into a vector so that the comparison covers the order of the columns as well as their
  // numbers.
  std::vector<std::pair<std::string, std::int32_t>> got(columns.begin(), columns.end());
  // A repeated name takes the later column and keeps its first place.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::int32_t>>{{"m_id", 5}, {"m_levelIndex", 4}}));
}

TEST_F(CsvUtilTest, IntegersConvertInTheInvariantForm) {
  // Hexadecimal is accepted with any of three prefixes, and blanks around a number are ignored.
  // The last value is the largest that fits 32 bits.
  const std::pair<std::string_view, std::int64_t> good[] = {
      {" 12 ", 12}, {"0x1F", 31}, {"#1F", 31}, {"&h1f", 31}, {"-7", -7}, {"+3", 3}, {"2147483647", 2147483647}};
  for (const auto& [cell, value] : good) {
    EXPECT_EQ(CsvUtil::ParseString(cell, platform::FieldKind::kInt).As<std::int64_t>(), value) << cell;
  }
  // The value 2147483648 is one too large for 32 bits, so it must throw although the result is
  // read as 64 bits; 0x has a prefix but no digits.
  for (std::string_view bad : {"", "1.5", "12a", "0x", "2147483648", "--1"}) {
    EXPECT_THROW(CsvUtil::ParseString(bad, platform::FieldKind::kInt), platform::FormatError) << bad;
  }
}

TEST_F(CsvUtilTest, ATableIsReadFromItsFifthLineAndThirdColumn) {
  // The type line and the two after it yield no rows. The quoted cell keeps its comma, the
  // #comment column is ignored, and 0x10 is read as 16.
  const std::string text =
      "note,desc,id,level_index,name,pos_array,#comment\r\n"
      "int,int,int,int,string,string,string\r\n"
      "skipped,,,,,,\r\n"
      "skipped too\r\n"
      "x,y,1,5,first,\"1,2\",ignored\r\n"
      "x,y,2,0x10, level two ,,\r\n";
  const auto rows = Load(text);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].m_id, 1);
  EXPECT_EQ(rows[0].m_levelIndex, 5);
  EXPECT_EQ(rows[0].m_name, "first");
  EXPECT_EQ(rows[0].m_posText, "1,2");
  EXPECT_EQ(rows[1].m_levelIndex, 16);
  EXPECT_EQ(rows[1].m_name, " level two ");
}

TEST_F(CsvUtilTest, ByteOrderMarksChooseTheEncoding) {
  const std::string ascii = "a,b,id\n\n\n\na,b,7\n";
  // FF FE marks little-endian UTF-16, where each ASCII character is followed by a zero byte; EF BB
  // BF marks UTF-8, whose ASCII characters stay single bytes.
  std::vector<std::uint8_t> utf16{0xFF, 0xFE};
  for (char c : ascii) utf16.insert(utf16.end(), {static_cast<std::uint8_t>(c), 0});
  std::vector<std::uint8_t> utf8{0xEF, 0xBB, 0xBF};
  utf8.insert(utf8.end(), ascii.begin(), ascii.end());
  for (const auto& bytes : {utf16, utf8}) {
    const auto rows = CsvUtil::LoadObjects<Row>(bytes, kTableConfig);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].m_id, 7);
  }
}

TEST_F(CsvUtilTest, ShortLinesWarnInStrictModeAndEmptyLinesAreDropped) {
  hrx::test::LogCapture log;
  // The text ends in an extra empty line, which yields no row but is still parsed, as its warnings
  // show. On the short line the missing level_index keeps its default of 0.
  const auto rows = Load("a,b,id,level_index,name\n\n\n\nx,y,3\n\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].m_id, 3);
  EXPECT_EQ(rows[0].m_levelIndex, 0);
  // Two missing columns on the short line, three on the empty one.
  EXPECT_EQ(log.Count("CsvUtil: error parsing line 'x,y,3': not enough fields", platform::LogType::kWarning), 2);
  EXPECT_EQ(log.Count("CsvUtil: error parsing line '': not enough fields", platform::LogType::kWarning), 3);
  CsvConfig lax = kTableConfig;
  lax.strict = false;
  // A second capture starts empty, so the warnings of the strict load above cannot reach the check
  // below.
  hrx::test::LogCapture quiet;
  Load("a,b,id,level_index\n\n\n\nx,y,3\n", lax);
  EXPECT_FALSE(quiet.Has("not enough fields"));
}

TEST_F(CsvUtilTest, FailuresLeaveNoTable) {
  EXPECT_TRUE(Load("a,b,id\n\n\n").empty());  // header and preamble only
  EXPECT_TRUE(Load("a,b,id\n\n\n\nx,y,1\n", CsvUtil::CreateConfig(true, 4, 4, 2)).empty());
  EXPECT_THROW(Load("a,b,id\n\n\n\nx,y,1.5\n"), platform::FormatError);
  EXPECT_THROW(Load("a,b,id,name\n\n\n\nx,y,,z\n"), platform::FormatError);  // an empty integer cell
  EXPECT_TRUE(Load("a,b,id\n\n\n\nx,y,\n").empty());  // a last comma makes no cell: nothing assigned
  // A malformed header name throws even though no data line follows it.
  EXPECT_THROW(Load("a,b,level__index\n\n\n\n"), platform::FormatError);
  EXPECT_THROW(Load(""), platform::FormatError);  // ends before the header line
  // The first data line is valid, but the bad second one makes the whole load throw, and the
  // message must quote that line so that it can be found in a large table.
  try {
    Load("a,b,id\n\n\n\nx,y,7\nx,y,oops\n");
    FAIL();
  } catch (const platform::FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("x,y,oops"), std::string::npos) << e.what();
  }
}

TEST_F(CsvUtilTest, MembersAreFoundWhateverTheirCase) {
  // The blank in level index is removed without raising the next letter, so the match with
  // m_levelIndex works only because case is ignored.
  const auto rows = Load("a,b,ID,level index,Name\n\n\n\nx,y,4,9,n\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].m_id, 4);
  EXPECT_EQ(rows[0].m_levelIndex, 9);  // "levelindex" reaches m_levelIndex
  EXPECT_EQ(rows[0].m_name, "n");
}

TEST_F(CsvUtilTest, TheKeyedTableIndexesByIdAndRefusesRepeats) {
  const std::string text = "a,b,id,level_index\n\n\n\nx,y,10,1\nx,y,20,2\n";
  // The bytes are handed over here but Parse comes later, so the text is a named local that
  // outlives the table.
  StaticTable<Row> table(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  table.Parse();
  EXPECT_EQ(table.m_count, 2);
  ASSERT_NE(table.GetByKey(20), nullptr);
  EXPECT_EQ(table.GetByKey(20)->m_levelIndex, 2);
  EXPECT_EQ(table.GetByKey(20)->m_selfIndex, 1);
  // An unknown key gives null, not an exception, so callers have to check before reading a row.
  EXPECT_EQ(table.GetByKey(30), nullptr);
  const std::string twice = "a,b,id\n\n\n\nx,y,1\nx,y,1\n";
  StaticTable<Row> repeated(std::span(reinterpret_cast<const std::uint8_t*>(twice.data()), twice.size()));
  // A repeated id is refused while parsing; the later row does not replace the earlier one.
  EXPECT_THROW(repeated.Parse(), platform::DuplicateKey);
}

}  // namespace
