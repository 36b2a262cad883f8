// A small strict JSON reader (RFC 8259) for the scripts that answer dialogs: values keep the
// line and column where they start, and every error names the line and column where reading
// stopped.
#pragma once

#include "platform/SysUtils.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qbt {

class EJsonError : public Exception {
public:
  EJsonError(std::string Message, int32_t Line, int32_t Column);
  // The same error, its message preceded by the name of the file read.
  EJsonError InFile(std::string_view FileName) const;
  int32_t Line() const { return FLine; }
  int32_t Column() const { return FColumn; }

private:
  struct TWholeMessage {};
  EJsonError(TWholeMessage, std::string Message, int32_t Line, int32_t Column)
      : Exception(std::move(Message)), FLine(Line), FColumn(Column) {}
  int32_t FLine;
  int32_t FColumn;
};

struct TJsonMember;

class TJsonValue {
public:
  enum TKind : uint8_t { jkNull, jkBool, jkNumber, jkString, jkArray, jkObject };

  TKind Kind = jkNull;
  bool Bool = false;
  double Number = 0;
  std::string String;
  std::vector<TJsonValue> Array;
  // Members in the order they were written; a name may appear once only.
  std::vector<TJsonMember> Object;
  int32_t Line = 1;
  int32_t Column = 1;

  bool IsNull() const { return Kind == jkNull; }
  bool IsBool() const { return Kind == jkBool; }
  bool IsNumber() const { return Kind == jkNumber; }
  bool IsString() const { return Kind == jkString; }
  bool IsArray() const { return Kind == jkArray; }
  bool IsObject() const { return Kind == jkObject; }
  // The member Name of an object, or nullptr.
  const TJsonValue* Find(std::string_view Name) const;
  // The name of Kind for messages: "null", "a boolean", ...
  static const char* KindName(TKind Kind);
};

struct TJsonMember {
  std::string Name;
  TJsonValue Value;
};

// Reads Text as one JSON value; anything but blanks after it is an error. Strings are UTF-8;
// \u escapes (with surrogate pairs) become UTF-8. Nesting deeper than 200 levels is refused.
TJsonValue ParseJson(std::string_view Text);

} // namespace qbt
