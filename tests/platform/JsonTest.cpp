/*
 * Tests the strict JSON parser: every kind of value with the line and column where it starts,
 * exact error messages that name the place of each refusal, and a cap on nesting depth.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

namespace qbt {
namespace {

TEST(Json, ReadsEveryKindOfValueWithItsPlace) {
  const TJsonValue V = ParseJson(" {\"a\": [1, -2.5e2, 0.125, true, false, null],\n"
                                 "  \"s\": \"q\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\","
                                 " \"o\": {}, \"e\": []}  \n");
  ASSERT_TRUE(V.IsObject());
  ASSERT_EQ(V.Object.size(), 4u);
  const TJsonValue* A = V.Find("a");
  ASSERT_NE(A, nullptr);
  ASSERT_EQ(A->Array.size(), 6u);
  EXPECT_EQ(A->Array[0].Number, 1);
  EXPECT_EQ(A->Array[1].Number, -250);
  EXPECT_EQ(A->Array[2].Number, 0.125);
  EXPECT_TRUE(A->Array[3].Bool);
  EXPECT_TRUE(A->Array[4].IsBool());
  EXPECT_FALSE(A->Array[4].Bool);
  EXPECT_TRUE(A->Array[5].IsNull());
  EXPECT_EQ(A->Line, 1);
  EXPECT_EQ(A->Column, 8);
  const TJsonValue* S = V.Find("s");
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->String, "q\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(S->Line, 2);
  EXPECT_EQ(S->Column, 8);
  EXPECT_TRUE(V.Find("o")->IsObject());
  EXPECT_TRUE(V.Find("e")->IsArray());
  // Find returns nullptr for a member that is absent.
  EXPECT_EQ(V.Find("missing"), nullptr);
  EXPECT_EQ(ParseJson("\"\"").String, "");
}

TEST(Json, RefusesWhatIsNotStrictJsonSayingWhere) {
  const struct {
    const char* Text;
    const char* Message;
  } Cases[] = {
      {"", "Line 1, column 1: unexpected end of text, expected a value"},
      {"{\"a\": 1,}", "Line 1, column 9: expected a member name in double quotes"},
      {"[1,]", "Line 1, column 4: unexpected character, expected a value"},
      {"[1 2]", "Line 1, column 4: expected ',' or ']' after an element"},
      {"{\"a\" 1}", "Line 1, column 6: expected ':' after a member name"},
      {"{\"a\": 1, \"a\": 2}", "Line 1, column 10: member \"a\" appears twice"},
      {"{'a': 1}", "Line 1, column 2: expected a member name in double quotes"},
      {"\n\n  01", "Line 3, column 4: a number may not start with 0"},
      {"1.", "Line 1, column 3: expected a digit after '.'"},
      {"-", "Line 1, column 2: expected a digit"},
      {"1e", "Line 1, column 3: expected a digit in the exponent"},
      {"1e999", "Line 1, column 6: number out of range"},
      {"tru", "Line 1, column 1: unexpected character, expected a value"},
      {"\"a\nb\"", "Line 1, column 3: control character in a string"},
      {"\"\\x\"", "Line 1, column 4: unknown escape in a string"},
      {"\"\\u12G4\"", "Line 1, column 6: expected four hexadecimal digits after \\u"},
      {"\"\\ud83d\"", "Line 1, column 8: a high surrogate must be followed by a \\u low surrogate"},
      {"\"\\ude00\"", "Line 1, column 8: a low surrogate without a high one"},
      {"\"abc", "Line 1, column 5: unexpected end of text in a string"},
      {"{} {}", "Line 1, column 4: unexpected text after the value"},
      {"// c\n{}", "Line 1, column 1: unexpected character, expected a value"},
  };
  for (const auto& C : Cases) {
    try {
      ParseJson(C.Text);
      ADD_FAILURE() << "accepted: " << C.Text;
    } catch (const EJsonError& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.Text;
    }
  }
}

TEST(Json, RefusesNestingTooDeepInsteadOfOverflowingTheStack) {
  // Two hundred levels parse, while a hundred thousand open brackets are refused with EJsonError
  // instead of recursing until the stack runs out.
  EXPECT_NO_THROW(ParseJson(std::string(200, '[') + std::string(200, ']')));
  EXPECT_THROW(ParseJson(std::string(100000, '[')), EJsonError);
}

} // namespace
} // namespace qbt
