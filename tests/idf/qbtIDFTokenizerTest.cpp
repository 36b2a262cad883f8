/*
 * Tests for the IDF reader's text layer. They cover NextToken, which splits text into plain,
 * quoted, end-of-line and end-of-text tokens and sets the global ReadPosition and LastTokenQuoted,
 * and TQBTIDFTokenizer::Next, which must report the same positions. They also cover the number
 * parsers TextToIDFFloat and TextToIDFInteger, the messages the field readers throw, StrToIDFDate
 * with its two date orders and two-digit year window, and the section table. ReadPosition is
 * shared global state that every scan advances, so each helper and test resets it and starts at
 * text position 1.
 */
#include "idf/qbtIDFReader.h"
#include "platform/DateUtils.h"

#include <charconv>
#include <gtest/gtest.h>

namespace qbt {
namespace {

// Every token of Text until the end-of-text marker: "|" for a line end, quoted tokens in <>.
std::string Tokens(std::string_view Text) {
  // Resetting the shared position makes each call count lines and columns from the start, so no
  // result depends on what an earlier test scanned.
  ReadPosition = {};
  std::string R;
  int32_t Pos = 1;
  TQBTIDFToken Token;
  // NextToken fills Token and advances Pos. The loop stops at the first tkEndOfText, so the end
  // marker itself never shows in the result.
  for (NextToken(Text, Pos, Token); Token.Kind != tkEndOfText; NextToken(Text, Pos, Token)) {
    // A blank goes before every token but the first. For example, "a b\r\nc\r\n" gives "a b | c
    // |".
    if (!R.empty()) {
      R += ' ';
    }
    if (Token.Kind == tkEndOfLine) {
      R += '|';
    } else if (Token.Kind == tkQuoted) {
      // The brackets make an empty quoted token visible as "<>", where a plain empty token would
      // vanish.
      R += "<" + std::string(Token.Text) + ">";
    } else {
      R += Token.Text;
    }
  }
  return R;
}

TEST(Tokenizer, SplitsTextIntoTokensAndMarkers) {
  const struct {
    const char* Text;
    const char* Expected;
  } Cases[] = {
      {"a b\r\nc\r\n", "a b | c |"},
      {"a\r\n\r\n   \r\n  b", "a | b"}, // empty and blank lines fold into one line end
      {"#x y\r\na\r\n", "| a |"},       // comment in the first column
      {"a\r\n# x\r\nb", "a | | b"},
      {"  #x\r\n", "#x |"}, // "#" after blanks is text
      {"a#b", "a#b"},
      {"1.0\t2.0 3", "1.0\t2.0 3"}, // a tab is no separator
      {"\"a b\r\nc\" d", "<a b\r\nc> d"},
      {"x \"abc\r\ndef\r\n", "x <abc\r\ndef\r\n>"}, // unterminated: the rest of the text
      {"\"\" x", "<> x"},
      {"\"ab\"cd", "<ab> cd"},
      {"\x01 \x02\r\n", "\x01 \x02 |"}, // bytes 1 and 2 are ordinary characters
      {"", ""},
  };
  // The text goes into the failure message so the failing case can be found among the others.
  for (const auto& C : Cases) {
    EXPECT_EQ(Tokens(C.Text), C.Expected) << "text: " << C.Text;
  }
}

// Line and Char are 1-based and are taken at the token's first character. For the second line, the
// quote opens at column 3 after two blanks, "ef" starts at 9, and the CR of the line end sits at
// 11.
TEST(Tokenizer, QuotedFlagAndPositionOfEachScan) {
  const std::string_view Text = "ab cd\r\n  \"q r\" ef\r\n";
  ReadPosition = {};
  int32_t Pos = 1;
  TQBTIDFToken Token;
  const struct {
    const char* Token;
    bool Quoted;
    int32_t Line;
    int32_t Char;
  } Expected[] = {
      {"ab", false, 1, 1}, {"cd", false, 1, 3}, {"", false, 1, 6}, // the line end at its CR
      {"q r", true, 2, 3}, {"ef", false, 2, 9}, {"", false, 2, 11},
  };
  for (const auto& E : Expected) {
    NextToken(Text, Pos, Token);
    EXPECT_EQ(Token.Text, E.Token);
    EXPECT_EQ(LastTokenQuoted, E.Quoted) << E.Token;
    EXPECT_EQ(ReadPosition.Line, E.Line) << E.Token;
    EXPECT_EQ(ReadPosition.Char, E.Char) << E.Token;
  }
  NextToken(Text, Pos, Token);
  EXPECT_EQ(Token.Kind, tkEndOfText);
  // Once the end is reached, further calls keep reporting the end instead of reading past the
  // text.
  NextToken(Text, Pos, Token); // the end stays the end
  EXPECT_EQ(Token.Kind, tkEndOfText);
}

// The reader's tokenizer places ReadPosition from what its last scan went over; NextToken
// counts it afresh. Both must give every token the same line and column, also in texts full of
// odd line breaks, comments and quotes.
TEST(Tokenizer, InOrderScansGiveTheSamePositionsAsNextToken) {
  // Runs NextToken to the end of Text, recording the position and quoted flag after each scan. It
  // then replays the same number of scans with Tokenizer.Next and demands identical tuples.
  auto Compare = [](std::string_view Text) {
    TQBTIDFTokenizer Tokenizer(Text);
    int32_t PosA = 1;
    int32_t PosB = 1;
    TQBTIDFToken A;
    TQBTIDFToken B;
    ReadPosition = {};
    std::vector<std::tuple<int, int, int, bool>> Expected;
    // NextToken first, counting afresh.
    for (;;) {
      NextToken(Text, PosA, A);
      Expected.emplace_back(ReadPosition.Pos, ReadPosition.Line, ReadPosition.Char,
                            LastTokenQuoted);
      if (A.Kind == tkEndOfText) {
        break;
      }
    }
    // Both runs must start from the same zeroed position, or the second would continue the first's
    // line count.
    ReadPosition = {};
    for (size_t I = 0; I < Expected.size(); ++I) {
      Tokenizer.Next(PosB, B);
      // An ASSERT leaves the lambda at the first mismatch, so one wrong position doesn't bury the
      // report under the mismatches that follow it.
      ASSERT_EQ(
          std::make_tuple(ReadPosition.Pos, ReadPosition.Line, ReadPosition.Char, LastTokenQuoted),
          Expected[I])
          << "token " << I << " of \"" << Text << "\"";
    }
    // After as many scans as NextToken needed, the tokenizer must be at the end too, neither short
    // of it nor past it.
    EXPECT_EQ(B.Kind, tkEndOfText);
  };
  // The fixed texts cover these cases: a lone CR, a lone LF, LF then CR, CR CR LF, leading breaks,
  // comments, a quote spanning lines, an unterminated quote, no final break, and an empty text.
  for (const char* Text : {"ab cd\r\n  \"q r\" ef\r\n", "a\rb\nc\n\rd\r\n\r\ne", "a\r\r\nb",
                           "\r\nx\r\n  y", "#c\r\n# d\r\na #e\r\n", "\"a\r\nb\" c\r\n d",
                           "\"open\r\nto the end", "x\t y  \r\n\r\n   z", "last", ""}) {
    Compare(Text);
  }
  // Random texts of the characters that matter, the same every run.
  uint32_t Seed = 12345;
  // The blank appears twice, which doubles its share of the random characters.
  const char Alphabet[] = {'a', 'b', ' ', ' ', '\r', '\n', '"', '#', '\t', '1'};
  for (int Case = 0; Case < 3000; ++Case) {
    std::string Text;
    // Each text is 0 to 39 characters long, taken from the seed before its characters are drawn.
    const int Length = static_cast<int>(Seed % 40);
    for (int I = 0; I < Length; ++I) {
      // A fixed linear congruential step, so the same 3000 texts come up every run. The character
      // is drawn from bits 16 and up because the low bits of such a generator repeat with short
      // periods.
      Seed = Seed * 1103515245u + 12345u;
      Text += Alphabet[(Seed >> 16) % sizeof(Alphabet)];
    }
    // The extra step makes the next text's length differ from the last character drawn.
    Seed = Seed * 1103515245u + 12345u;
    Compare(Text);
  }
}

// Accepted forms are a sign, a missing integral or fractional part, an exponent, and more than 19
// digits. Each must equal the long double literal exactly. The rejected list covers non-finite
// words, hex, an incomplete exponent, surrounding blanks or tabs, a comma, an exponent too large
// to hold, and a lone sign or point.
TEST(Numbers, FloatsAreFiniteDecimalsOnly) {
  const struct {
    const char* Text;
    long double Value;
  } Valid[] = {
      {"1.5", 1.5L},
      {"-2", -2.0L},
      {"+3.25", 3.25L},
      {".5", 0.5L},
      {"5.", 5.0L},
      {"0.1", 0.1L},
      {"1e-6", 1e-6L},
      {"1E+3", 1000.0L},
      {"-112.5", -112.5L},
      {"000.000", 0.0L},
      {"39.37007874015748", 39.37007874015748L},
      {"1234567.1234567", 1234567.1234567L},
      {"0.300000", 0.3L},
      {"123456789012345678901234.5", 123456789012345678901234.5L}, // beyond 19 digits
      {"2.5e-30", 2.5e-30L},
  };
  for (const auto& C : Valid) {
    // V is prefilled, so a success that left it unwritten would fail the comparison.
    long double V = -1;
    ASSERT_TRUE(TextToIDFFloat(C.Text, V)) << C.Text;
    EXPECT_EQ(V, C.Value) << C.Text;
  }
  for (const char* Text : {"", "1.5x", "nan", "inf", "-inf", "infinity", "0x10", "1e", "1e+",
                           "1.0\t2.0", " 1", "1 ", "1,5", "1e99999", "--1", ".", "+", "-"}) {
    long double V = 0;
    EXPECT_FALSE(TextToIDFFloat(Text, V)) << Text;
  }
}

// Numbers of the common form take a short way; it must give the correctly rounded value as
// the library's conversion does, for every length of integral and fractional part.
TEST(Numbers, ShortDecimalsAreRoundedCorrectly) {
  uint64_t Seed = 99;
  for (int Case = 0; Case < 50000; ++Case) {
    Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // Every draw has 1 to 19 digits. Point lies from 0 to Digits, and both 0 and Digits put no
    // point in the text. For example, Digits 5 and Point 2 give a text like "12.345".
    const int Digits = 1 + static_cast<int>((Seed >> 33) % 19);
    const int Point = static_cast<int>((Seed >> 40) % (Digits + 1));
    std::string Text = (Seed >> 50) % 2 ? "-" : "";
    for (int D = 0; D < Digits; ++D) {
      if (D == Point && D > 0) {
        Text += '.';
      }
      Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
      Text += static_cast<char>('0' + (Seed >> 33) % 10);
    }
    long double Expected = 0;
    // The sign is stripped and applied afterwards, so the reference conversion sees only digits
    // and a point.
    const char* First = Text.data() + (Text[0] == '-' ? 1 : 0);
    std::from_chars(First, Text.data() + Text.size(), Expected);
    Expected = Text[0] == '-' ? -Expected : Expected;
    long double Value = 0;
    ASSERT_TRUE(TextToIDFFloat(Text, Value)) << Text;
    // The comparison is exact, so a result one unit off in the last place fails.
    ASSERT_EQ(Value, Expected) << Text;
  }
}

// The two int32 limits must pass and one beyond each must fail. Decimal points, hex and "$"
// prefixes, exponents and an oversized value are all rejected.
TEST(Numbers, IntegersWithinInt32) {
  const struct {
    const char* Text;
    int32_t Value;
  } Valid[] = {
      {"0", 0}, {"-5", -5}, {"+7", 7}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}};
  for (const auto& C : Valid) {
    int32_t V = -1;
    ASSERT_TRUE(TextToIDFInteger(C.Text, V)) << C.Text;
    EXPECT_EQ(V, C.Value);
  }
  for (const char* Text :
       {"", "-", "2147483648", "-2147483649", "99999999999999999999", "1.0", "0x1", "1e3", "$1F"}) {
    int32_t V = 0;
    EXPECT_FALSE(TextToIDFInteger(Text, V)) << Text;
  }
}

// Runs a field reader from a fresh position and returns the message of the Exception it throws. If
// it doesn't throw, the result is "no error", so a missing throw shows as a readable mismatch
// against the expected message.
std::string ErrorOf(void (*Read)(std::string_view, int32_t&), std::string_view Text) {
  ReadPosition = {};
  int32_t Pos = 1;
  try {
    Read(Text, Pos);
  } catch (const Exception& E) {
    return E.Message();
  }
  return "no error";
}

// Each message quotes the token found. At the end of input, the token reads "<end of file>".
// ".END_HEADERS" fails because the whole token must match. A lone quote gives an empty quoted
// token, so the message has nothing between its two blanks.
TEST(Fields, ErrorsNameTheOffendingToken) {
  const struct {
    void (*Read)(std::string_view, int32_t&);
    const char* Text;
    const char* Message;
  } Cases[] = {
      {[](std::string_view T, int32_t& P) { ReadFloat(T, P); }, "\r\n 1.5x",
       "'1.5x' is not a valid floating point value"},
      {[](std::string_view T, int32_t& P) { ReadFloat(T, P); }, "\r\n",
       "'<end of file>' is not a valid floating point value"},
      {[](std::string_view T, int32_t& P) { ReadInteger(T, P); }, "1.0",
       "'1.0' is not a valid integer value"},
      {[](std::string_view T, int32_t& P) { ReadDate(T, P); }, "2009-05-12",
       "'2009-05-12' is not a valid date and time"},
      {[](std::string_view T, int32_t& P) { ExpectToken(T, ".END_HEADER", P); }, ".END_HEADERS",
       "Token .END_HEADER were expected but .END_HEADERS found"},
      {[](std::string_view T, int32_t& P) { ExpectToken(T, ".END_HEADER", P); }, "\"",
       "Token .END_HEADER were expected but  found"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ErrorOf(C.Read, C.Text), C.Message);
  }
  int32_t Pos = 1;
  ReadPosition = {};
  // The leading line break is skipped, and the keyword is compared without regard to case.
  EXPECT_NO_THROW(ExpectToken("\r\n.end_header", ".END_HEADER", Pos)); // case ignored
}

TEST(Fields, LongTokensAreCutShortInMessages) {
  // The unterminated quote makes the rest of the text one 1000-character token. The message keeps
  // its first 80 characters and adds "...".
  const std::string Long = "\"" + std::string(1000, 'x');
  const std::string Message =
      ErrorOf([](std::string_view T, int32_t& P) { ReadFloat(T, P); }, Long);
  EXPECT_EQ(Message, "'" + std::string(80, 'x') + "...' is not a valid floating point value");
}

// Days count from 1899/12/30, and the time is the fraction of a day. For example, 14:33:10 is
// 14*3600+33*60+10 = 52390 seconds, which adds 52390/86400. The rejected texts are: a wrong
// separator, 30 February, hour 25, 13/13/13 (invalid in both orders), a missing point between date
// and time, an empty text and two parts only.
TEST(Dates, YearFirstThenMonthFirst) {
  const struct {
    const char* Text;
    double Days;
    int Seconds;
  } Cases[] = {
      {"2009/05/12.14:33:10", 39945, 52390},
      {"12/25/09.10:00:00", 40172, 36000}, // month 25 fails year first
      {"05/12/09.14:33:10", 38695, 52390}, // valid year first: 9 December 2005
      {"10/22/96.16:02:44", 35360, 57764},
      {"2009/05/12", 39945, 0},
  };
  for (const auto& C : Cases) {
    EXPECT_DOUBLE_EQ(StrToIDFDate(C.Text), C.Days + C.Seconds / 86400.0) << C.Text;
  }
  for (const char* Text : {"2009-05-12", "2009/02/30", "2009/05/12.25:00:00", "13/13/13",
                           "2009/05/1214:33:10", "", "1/2"}) {
    EXPECT_THROW(StrToIDFDate(Text), Exception) << Text;
  }
}

// A year of one or two digits falls in the hundred years from 50 years before this one.
TEST(Dates, TwoDigitYearsFallInTheWindowAroundThisYear) {
  // The window moves with the clock, so the expected years are computed from today's year and not
  // written as constants.
  const int ThisYear = DecodeDateTime(CurrentDateTime()).Year;
  auto TwoDigits = [](int Year) {
    // Adding 100 keeps a leading zero. For example, 2005 gives 105, and its last two characters
    // are "05".
    const std::string S = std::to_string(Year % 100 + 100);
    return S.substr(S.size() - 2);
  };
  const struct {
    std::string Text;
    int Year;
  } Cases[] = {
      {TwoDigits(ThisYear - 50) + "/05/12", ThisYear - 50}, // the first year of the window
      {TwoDigits(ThisYear + 49) + "/05/12", ThisYear + 49}, // its last
      {TwoDigits(ThisYear) + "/05/12.14:33:10", ThisYear},
      {"12/25/" + TwoDigits(ThisYear - 50), ThisYear - 50}, // month first
      {"12/25/" + TwoDigits(ThisYear + 49), ThisYear + 49},
      {"5/25/7", ThisYear - 50 + (107 - (ThisYear - 50) % 100) % 100}, // one digit
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(DecodeDateTime(StrToIDFDate(C.Text)).Year, C.Year) << C.Text;
  }
}

// Sets unusual global date and time formats, then parses one valid text and one that throws. Both
// times the custom settings must still be in place afterwards, and the parse must succeed despite
// them.
TEST(Dates, SettingsAreRestoredOnEveryPath) {
  TFormatSettings& S = FormatSettings();
  const TFormatSettings Saved = S;
  S.DateSeparator = '-';
  S.ShortDateFormat = "dd-mm-yyyy";
  S.LongTimeFormat = "hh.nn";
  StrToIDFDate("2009/05/12.14:33:10");
  EXPECT_THROW(StrToIDFDate("x"), Exception);
  EXPECT_EQ(S.DateSeparator, '-');
  EXPECT_EQ(S.ShortDateFormat, "dd-mm-yyyy");
  EXPECT_EQ(S.LongTimeFormat, "hh.nn");
  // Restores the global settings for the tests that follow.
  S = Saved;
}

// FindSection returns 0 for any name not in the table, and that includes end keywords and names
// without the leading point.
TEST(Sections, TableIgnoresCase) {
  TStringList Table;
  FillSectionTable(Table);
  EXPECT_EQ(FindSection(Table, ".board_outline"), siBoardOutline);
  EXPECT_EQ(FindSection(Table, ".Mechanical"), siMechanical);
  EXPECT_EQ(FindSection(Table, ".PANEL_OUTLINE"), siPanelOutline);
  EXPECT_EQ(FindSection(Table, ".END_HEADER"), 0);
  EXPECT_EQ(FindSection(Table, "HEADER"), 0);
}

} // namespace
} // namespace qbt
