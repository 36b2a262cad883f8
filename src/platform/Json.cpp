/*
 * Parses JSON text into a TJsonValue tree using a hand-written recursive-descent reader that
 * tracks the line and column of every value and every error. ParseJson runs one TJsonReader over a
 * view of the text; the reader reads a single value and accepts only blanks after it. Objects and
 * arrays recurse with a depth count capped by MaxDepth. Strings are decoded to UTF-8, surrogate
 * pairs included, and numbers are checked against the JSON grammar before from_chars converts
 * them. Every syntax error throws EJsonError carrying the position where reading stopped, and
 * InFile puts a file name in front of an error's text.
 */
#include "platform/Json.h"

#include <charconv>
#include <cmath>

namespace qbt {

EJsonError::EJsonError(std::string Message, int32_t Line, int32_t Column)
    : Exception("Line " + std::to_string(Line) + ", column " + std::to_string(Column) + ": " +
                Message),
      FLine(Line), FColumn(Column) {}

EJsonError EJsonError::InFile(std::string_view FileName) const {
  // Builds an error whose text is the file name, then ": ", then this error's full message,
  // keeping the same line and column.
  return EJsonError(TWholeMessage{}, std::string(FileName) + ": " + Message(), FLine, FColumn);
}

const TJsonValue* TJsonValue::Find(std::string_view Name) const {
  // A linear search that returns the first member with exactly this name; ReadObject also uses it
  // to catch duplicate names.
  for (const auto& [Key, Value] : Object) {
    if (Key == Name) {
      return &Value;
    }
  }
  return nullptr;
}

const char* TJsonValue::KindName(TKind Kind) {
  switch (Kind) {
  case jkNull:
    return "null";
  case jkBool:
    return "a boolean";
  case jkNumber:
    return "a number";
  case jkString:
    return "a string";
  case jkArray:
    return "an array";
  case jkObject:
    return "an object";
  }
  // Reached only for a value outside the listed kinds.
  return "a value";
}

namespace {

// Caps recursion so deeply nested input fails with an error rather than exhausting the stack. The
// top value is read at depth 0, so 200 nested brackets are accepted and a 201st fails.
constexpr int MaxDepth = 200;

class TJsonReader {
public:
  explicit TJsonReader(std::string_view Text) : FText(Text) {}

  TJsonValue ReadDocument() {
    SkipBlanks();
    TJsonValue Value = ReadValue(0);
    SkipBlanks();
    // Text such as "1 2" fails here after the first value.
    if (FPos < FText.size()) {
      Fail("unexpected text after the value");
    }
    return Value;
  }

private:
  [[noreturn]] void Fail(const std::string& Message) const {
    throw EJsonError(Message, FLine, FColumn);
  }

  bool AtEnd() const { return FPos >= FText.size(); }
  // Valid only when not AtEnd; every caller checks this first, and ReadNumber relies on the check
  // made in ReadValue.
  char Peek() const { return FText[FPos]; }

  void Advance() {
    // Columns count bytes, so a multibyte UTF-8 character moves the column by more than one; CR is
    // not a line break, so CR LF counts as one line.
    if (FText[FPos] == '\n') {
      ++FLine;
      FColumn = 1;
    } else {
      ++FColumn;
    }
    ++FPos;
  }

  void SkipBlanks() {
    while (!AtEnd()) {
      const char C = Peek();
      if (C != ' ' && C != '\t' && C != '\n' && C != '\r') {
        return;
      }
      Advance();
    }
  }

  void Expect(char C, const char* What) {
    if (AtEnd() || Peek() != C) {
      Fail(std::string("expected ") + What);
    }
    Advance();
  }

  TJsonValue ReadValue(int Depth) {
    if (AtEnd()) {
      Fail("unexpected end of text, expected a value");
    }
    TJsonValue Value;
    // Records the position of the value's first character.
    Value.Line = FLine;
    Value.Column = FColumn;
    const char C = Peek();
    if (C == '{' || C == '[') {
      if (Depth >= MaxDepth) {
        Fail("values nested too deeply");
      }
      C == '{' ? ReadObject(Value, Depth + 1) : ReadArray(Value, Depth + 1);
    } else if (C == '"') {
      Value.Kind = TJsonValue::jkString;
      Value.String = ReadString();
    } else if (C == '-' || (C >= '0' && C <= '9')) {
      Value.Kind = TJsonValue::jkNumber;
      Value.Number = ReadNumber();
    } else if (ReadWord("true")) {
      Value.Kind = TJsonValue::jkBool;
      Value.Bool = true;
    } else if (ReadWord("false")) {
      Value.Kind = TJsonValue::jkBool;
    } else if (ReadWord("null")) {
      Value.Kind = TJsonValue::jkNull;
    } else {
      Fail("unexpected character, expected a value");
    }
    return Value;
  }

  bool ReadWord(std::string_view Word) {
    // substr stops at the end of the text, so a cut-off word such as "nul" compares unequal
    // instead of reading past the end.
    if (FText.substr(FPos, Word.size()) != Word) {
      return false;
    }
    for (size_t I = 0; I < Word.size(); ++I) {
      Advance();
    }
    return true;
  }

  void ReadObject(TJsonValue& Value, int Depth) {
    Value.Kind = TJsonValue::jkObject;
    Advance(); // {
    SkipBlanks();
    if (!AtEnd() && Peek() == '}') {
      Advance();
      return;
    }
    for (;;) {
      SkipBlanks();
      // After a comma a name must follow, so a trailing comma as in {"a":1,} fails here.
      if (AtEnd() || Peek() != '"') {
        Fail("expected a member name in double quotes");
      }
      const int32_t NameLine = FLine, NameColumn = FColumn;
      std::string Name = ReadString();
      if (Value.Find(Name) != nullptr) {
        throw EJsonError("member \"" + Name + "\" appears twice", NameLine, NameColumn);
      }
      SkipBlanks();
      Expect(':', "':' after a member name");
      SkipBlanks();
      TJsonValue Member = ReadValue(Depth);
      Value.Object.push_back(TJsonMember{std::move(Name), std::move(Member)});
      SkipBlanks();
      if (!AtEnd() && Peek() == ',') {
        Advance();
        continue;
      }
      Expect('}', "',' or '}' after a member");
      return;
    }
  }

  void ReadArray(TJsonValue& Value, int Depth) {
    Value.Kind = TJsonValue::jkArray;
    Advance(); // [
    SkipBlanks();
    if (!AtEnd() && Peek() == ']') {
      Advance();
      return;
    }
    for (;;) {
      SkipBlanks();
      // A trailing comma as in [1,] fails inside ReadValue on the ].
      Value.Array.push_back(ReadValue(Depth));
      SkipBlanks();
      if (!AtEnd() && Peek() == ',') {
        Advance();
        continue;
      }
      Expect(']', "',' or ']' after an element");
      return;
    }
  }

  unsigned ReadHex4() {
    unsigned Code = 0;
    for (int I = 0; I < 4; ++I) {
      if (AtEnd()) {
        Fail("unexpected end of text in a \\u escape");
      }
      const char C = Peek();
      unsigned Digit = 0;
      if (C >= '0' && C <= '9') {
        Digit = static_cast<unsigned>(C - '0');
      } else if (C >= 'a' && C <= 'f') {
        Digit = static_cast<unsigned>(C - 'a' + 10);
      } else if (C >= 'A' && C <= 'F') {
        Digit = static_cast<unsigned>(C - 'A' + 10);
      } else {
        Fail("expected four hexadecimal digits after \\u");
      }
      // Builds the value most significant digit first: "00e9" gives 0xE9.
      Code = Code * 16 + Digit;
      Advance();
    }
    return Code;
  }

  // Writes 1 to 4 bytes chosen by range: U+00E9 becomes C3 A9, and U+1F600 becomes four bytes
  // starting with F0.
  static void AppendUtf8(std::string& S, unsigned Code) {
    if (Code < 0x80) {
      S += static_cast<char>(Code);
    } else if (Code < 0x800) {
      S += static_cast<char>(0xC0 | (Code >> 6));
      S += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      S += static_cast<char>(0xE0 | (Code >> 12));
      S += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      S += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      S += static_cast<char>(0xF0 | (Code >> 18));
      S += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
      S += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      S += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }

  std::string ReadString() {
    Advance(); // opening quote
    std::string S;
    for (;;) {
      if (AtEnd()) {
        Fail("unexpected end of text in a string");
      }
      // The cast keeps bytes of 0x80 and above from counting as control characters, so raw UTF-8
      // passes through unchanged.
      const unsigned char C = static_cast<unsigned char>(Peek());
      if (C == '"') {
        Advance();
        return S;
      }
      if (C < 0x20) {
        Fail("control character in a string");
      }
      if (C != '\\') {
        S += static_cast<char>(C);
        Advance();
        continue;
      }
      Advance();
      if (AtEnd()) {
        Fail("unexpected end of text in a string");
      }
      const char E = Peek();
      Advance();
      switch (E) {
      case '"':
      case '\\':
      case '/':
        S += E;
        break;
      case 'b':
        S += '\b';
        break;
      case 'f':
        S += '\f';
        break;
      case 'n':
        S += '\n';
        break;
      case 'r':
        S += '\r';
        break;
      case 't':
        S += '\t';
        break;
      case 'u': {
        unsigned Code = ReadHex4();
        if (Code >= 0xD800 && Code < 0xDC00) {
          if (!ReadWord("\\u")) {
            Fail("a high surrogate must be followed by a \\u low surrogate");
          }
          const unsigned Low = ReadHex4();
          if (Low < 0xDC00 || Low >= 0xE000) {
            Fail("a high surrogate must be followed by a low surrogate");
          }
          Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
        } else if (Code >= 0xDC00 && Code < 0xE000) {
          Fail("a low surrogate without a high one");
        }
        AppendUtf8(S, Code);
        break;
      }
      default:
        Fail("unknown escape in a string");
      }
    }
  }

  double ReadNumber() {
    // The start is kept so that from_chars receives exactly the slice that was checked.
    const size_t Start = FPos;
    auto Digits = [&] {
      size_t N = 0;
      while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
        Advance();
        ++N;
      }
      return N;
    };
    if (Peek() == '-') {
      Advance();
    }
    // Rejects a lone "-" or a sign followed by a non-digit; "+1" never gets here, because
    // ReadValue calls this only on '-' or a digit.
    if (AtEnd() || Peek() < '0' || Peek() > '9') {
      Fail("expected a digit");
    }
    // Rejects "01"; a single 0 may be followed by a fraction or an exponent, as in "0.5".
    if (Peek() == '0') {
      Advance();
      if (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
        Fail("a number may not start with 0");
      }
    } else {
      Digits();
    }
    if (!AtEnd() && Peek() == '.') {
      Advance();
      // "1." and "1e" fail because at least one digit must follow.
      if (Digits() == 0) {
        Fail("expected a digit after '.'");
      }
    }
    if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
      Advance();
      if (!AtEnd() && (Peek() == '+' || Peek() == '-')) {
        Advance();
      }
      if (Digits() == 0) {
        Fail("expected a digit in the exponent");
      }
    }
    double Value = 0;
    const char* First = FText.data() + Start;
    const auto [Ptr, Ec] = std::from_chars(First, FText.data() + FPos, Value);
    // A value too large for a double, such as 1e400, fails here instead of being stored as
    // infinity.
    if (Ec != std::errc() || !std::isfinite(Value)) {
      Fail("number out of range");
    }
    return Value;
  }

  std::string_view FText;
  size_t FPos = 0;
  int32_t FLine = 1;
  int32_t FColumn = 1;
};

} // namespace

TJsonValue ParseJson(std::string_view Text) {
  return TJsonReader(Text).ReadDocument();
}

} // namespace qbt
