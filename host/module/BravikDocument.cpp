// Board and footprint-library documents (.vpcb): JSON read through nlohmann-json's event
// interface straight into the host's objects, and written in one canonical form.
#include "BravikHost.h"
#include "BravikModel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <numbers>
#include <span>
#include <string_view>

namespace bravik {

namespace {

// ---------------------------------------------------------------------------------------------
// Field names

enum Key : uint8_t {
  // Keys are bit positions in State::Seen, a uint64_t, so kKeyCount (60) must stay at most 64;
  // kUnknown is 0 and names no field.
  kUnknown,
  kFormat,
  kVersion,
  kUnits,
  kUnplaced,
  kLayerNames,
  kLayerStack,
  kLibraries,
  kOutline,
  kCutouts,
  kComponents,
  kPads,
  kVias,
  kTracks,
  kArcs,
  kFills,
  kTexts,
  kRegions,
  kRooms,
  kFootprints,
  kName,
  kHeight,
  kBodies,
  kLayer,
  kCopper,
  kDielectric,
  kX,
  kY,
  kCX,
  kCY,
  kR,
  kA1,
  kA2,
  kDesignator,
  kComment,
  kFootprint,
  kRotation,
  kMovable,
  kSelected,
  kLocked,
  kStandoff,
  kSide,
  kContour,
  kHole,
  kPlated,
  kSize,
  kSizes,
  kShape,
  kFrom,
  kTo,
  kX1,
  kY1,
  kX2,
  kY2,
  kWidth,
  kKeepOut,
  kText,
  kMirrored,
  kKind,
  kOption,
  kKeyCount
};

// Indexed by Key, so entries must follow the enum's order; the first entry, for kUnknown, is never
// put in the table.
constexpr const char* KeyNames[kKeyCount] = {
    "",           "format",     "version",   "units",      "unplacedComponents",
    "layerNames", "layerStack", "libraries", "outline",    "cutouts",
    "components", "pads",       "vias",      "tracks",     "arcs",
    "fills",      "texts",      "regions",   "rooms",      "footprints",
    "name",       "height",     "bodies",    "layer",      "copper",
    "dielectric", "x",          "y",         "cx",         "cy",
    "r",          "a1",         "a2",        "designator", "comment",
    "footprint",  "rotation",   "movable",   "selected",   "locked",
    "standoff",   "side",       "contour",   "hole",       "plated",
    "size",       "sizes",      "shape",     "from",       "to",
    "x1",         "y1",         "x2",        "y2",         "width",
    "keepOut",    "text",       "mirrored",  "kind",       "option"};

// Field names by a small hash of their length and first and last letters, checked in full.
struct KeyTable {
  // Example: "x" has length 1 and 'x' (120) as first and last letter, so 7 + 360 + 120 = 487, and
  // 487 & 255 gives slot 231.
  static size_t Slot(std::string_view Name) {
    return (Name.size() * 7 + static_cast<unsigned char>(Name.front()) * 3 +
            static_cast<unsigned char>(Name.back())) &
           255;
  }
  // Names go in by linear probing from their hashed slot; 59 names in 256 slots leave free slots,
  // so each probe in Find ends.
  KeyTable() {
    for (int I = 1; I < kKeyCount; ++I) {
      size_t S = Slot(KeyNames[I]);
      while (Slots[S] != kUnknown) { // the next free slot on a collision
        S = (S + 1) & 255;
      }
      Slots[S] = static_cast<Key>(I);
    }
  }
  // The empty check is needed because Slot reads front() and back(). A lookup walks from the
  // hashed slot until it meets the name or an empty slot, which gives kUnknown.
  Key Find(std::string_view Name) const {
    if (Name.empty()) {
      return kUnknown;
    }
    for (size_t S = Slot(Name); Slots[S] != kUnknown; S = (S + 1) & 255) {
      if (Name == KeyNames[Slots[S]]) {
        return Slots[S];
      }
    }
    return kUnknown;
  }
  Key Slots[256] = {};
};

Key FindKey(std::string_view Name) {
  // Built once, on the first lookup.
  static const KeyTable Table;
  return Table.Find(Name);
}

// The lists of objects by field, in written order: the kind of their objects and whether the
// board or a component (or a footprint) holds such a list.
struct ObjectList {
  Key K;
  int32_t Id;
  bool OnBoard;
  bool InComponent;
};

// The reader accepts a list field only where its flag allows it: bodies only in components and
// footprints, vias and rooms only on the board. The writer emits the lists in this order.
constexpr ObjectList ObjectLists[] = {
    {kBodies, PCBID_BODY, false, true}, {kPads, PCBID_PAD, true, true},
    {kVias, PCBID_VIA, true, false},    {kTracks, PCBID_TRACK, true, true},
    {kArcs, PCBID_ARC, true, true},     {kFills, PCBID_FILL, true, true},
    {kTexts, PCBID_TEXT, true, true},   {kRegions, PCBID_REGION, true, true},
    {kRooms, PCBID_RULE, true, false}};

// How a field of an object is read and written.
enum class FieldKind : uint8_t {
  Length,   // Int: host units, written in mils
  Angle,    // Real: degrees
  Text,     // Str
  Layer,    // Int: a layer number, written by name
  Switch,   // Int: 0 or 1, written as false or true
  Choice,   // Int: the number of one of Choices, written by name
  Number,   // Int: 0 to Max
  Contour,  // the object's shape as segments
  Points,   // the object's points
  Vertices, // the object's shape as its vertices
  PadSizes, // the pad's sizes: one X and Y pair, or all six values
};

// Relies on Contour, Points, Vertices and PadSizes being the last enumerators; a new single-value
// kind must go before Contour.
constexpr bool IsList(FieldKind Kind) {
  return Kind >= FieldKind::Contour;
}

// A field of an object, where it is held and when it is written.
struct ObjectField {
  Key K;
  FieldKind Kind;
  // Only the member pointer matching Kind is set: Int for lengths, layers, switches, choices and
  // numbers, Real for angles, Str for text.
  int32_t Object::*Int = nullptr;
  double Object::*Real = nullptr;
  std::string Object::*Str = nullptr;
  // Written only when not its default: not 0, not the first choice or (switches) not Default.
  bool Optional = false;
  bool Default = false;
  const char* const* Choices = nullptr;
  int32_t Max = 0;               // the number of choices, or the largest number
  const char* Message = nullptr; // the fault of a value out of range
};

// Lengths are not optional, so the writer always emits them, even at 0.
constexpr ObjectField LengthField(Key K, int32_t Object::*Int) {
  return {K, FieldKind::Length, Int};
}
// An optional angle is written only when it is not 0, so a fill with rotation 0 has no "rotation".
constexpr ObjectField AngleField(Key K, double Object::*Real, bool Optional = false) {
  return {K, FieldKind::Angle, nullptr, Real, nullptr, Optional};
}
// Every text field is held in Object::Name, whatever its key: a pad's name, a text's text, a
// room's name.
constexpr ObjectField TextField(Key K) {
  return {K, FieldKind::Text, nullptr, nullptr, &Object::Name};
}
constexpr ObjectField LayerField(Key K = kLayer, int32_t Object::*Int = &Object::Layer) {
  return {K, FieldKind::Layer, Int};
}
// Switches are always optional: written only when they differ from Default.
constexpr ObjectField SwitchField(Key K, int32_t Object::*Int, bool Default) {
  return {K, FieldKind::Switch, Int, nullptr, nullptr, true, Default};
}
template <size_t N>
constexpr ObjectField ChoiceField(Key K, const char* const (&Choices)[N], bool Optional,
                                  const char* Message) {
  // A choice is always held in Int1 as an index into Choices, with Max set to their count N.
  return {K,     FieldKind::Choice, &Object::Int1,           nullptr, nullptr, Optional,
          false, Choices,           static_cast<int32_t>(N), Message};
}
constexpr ObjectField NumberField(Key K, int32_t Object::*Int, int32_t Max, const char* Message) {
  // Numbers are optional, written only when not 0, and read only from 0 to Max.
  return {K, FieldKind::Number, Int, nullptr, nullptr, true, false, nullptr, Max, Message};
}
constexpr ObjectField ListField(Key K, FieldKind Kind) {
  return {K, Kind};
}

// Index 0 is the value an optional choice leaves out when written.
constexpr const char* PadShapes[] = {"round", "rect", "octagon"};
constexpr const char* BodySides[] = {"top", "bottom"};

// The fields of each kind of object in written order; keepOut, selected and locked follow.
constexpr ObjectField TrackFields[] = {
    LengthField(kX1, &Object::X1),       LengthField(kY1, &Object::Y1),
    LengthField(kX2, &Object::X2),       LengthField(kY2, &Object::Y2),
    LengthField(kWidth, &Object::Width), LayerField(),
};
constexpr ObjectField FillFields[] = {
    LengthField(kX1, &Object::X1),
    LengthField(kY1, &Object::Y1),
    LengthField(kX2, &Object::X2),
    LengthField(kY2, &Object::Y2),
    AngleField(kRotation, &Object::Angle1, true),
    LayerField(),
};
// An arc keeps its centre in X1 and Y1 and its radius in Size.
constexpr ObjectField ArcFields[] = {
    LengthField(kCX, &Object::X1),
    LengthField(kCY, &Object::Y1),
    LengthField(kR, &Object::Size),
    AngleField(kA1, &Object::Angle1),
    AngleField(kA2, &Object::Angle2),
    LengthField(kWidth, &Object::Width),
    LayerField(),
};
// Plated is held in Int2 and defaults to true; the sizes are read under "size" or "sizes".
constexpr ObjectField PadFields[] = {
    TextField(kName),
    LengthField(kX, &Object::X1),
    LengthField(kY, &Object::Y1),
    LengthField(kHole, &Object::Hole),
    SwitchField(kPlated, &Object::Int2, true),
    ListField(kSizes, FieldKind::PadSizes),
    ChoiceField(kShape, PadShapes, true, "a pad's shape is \"round\", \"rect\" or \"octagon\""),
    AngleField(kRotation, &Object::Angle1, true),
    LayerField(),
};
// A via keeps its from and to layers in Int1 and Int2, beside its own layer.
constexpr ObjectField ViaFields[] = {
    LengthField(kX, &Object::X1),
    LengthField(kY, &Object::Y1),
    LengthField(kHole, &Object::Hole),
    LengthField(kSize, &Object::Size),
    LayerField(kFrom, &Object::Int1),
    LayerField(kTo, &Object::Int2),
    LayerField(),
};
// A text keeps its height in Size and mirrored in Int2.
constexpr ObjectField TextFields[] = {
    TextField(kText),
    LengthField(kX, &Object::X1),
    LengthField(kY, &Object::Y1),
    LengthField(kHeight, &Object::Size),
    LengthField(kWidth, &Object::Width),
    AngleField(kRotation, &Object::Angle1, true),
    SwitchField(kMirrored, &Object::Int2, false),
    LayerField(),
};
// A region's kind is held in Int1 and read only from 0 to 3.
constexpr ObjectField RegionFields[] = {
    NumberField(kKind, &Object::Int1, 3,
                "a region's kind is 0 (copper), 1 (cut-out), 2 (named) or 3 (board cut-out)"),
    LayerField(),
    ListField(kContour, FieldKind::Contour),
};
// Standoff is held in Int2 and height in Int3; side is not optional, so it is written even for
// "top".
constexpr ObjectField BodyFields[] = {
    LengthField(kStandoff, &Object::Int2),
    LengthField(kHeight, &Object::Int3),
    ChoiceField(kSide, BodySides, false, "a body's side is \"top\" or \"bottom\""),
    LayerField(),
    ListField(kContour, FieldKind::Points),
};
// A room's option is held in Int2; its shape is read as points and written from its Shape's
// vertices.
constexpr ObjectField RoomFields[] = {
    TextField(kName),
    LayerField(),
    NumberField(kOption, &Object::Int2, 1, "a room's option is 0 or 1"),
    ListField(kShape, FieldKind::Vertices),
};

// Kinds with no table get an empty span, so the writer emits only the common flags for them and
// FindField finds no field.
std::span<const ObjectField> FieldsOf(int32_t Id) {
  switch (Id) {
  case PCBID_TRACK:
    return TrackFields;
  case PCBID_FILL:
    return FillFields;
  case PCBID_ARC:
    return ArcFields;
  case PCBID_PAD:
    return PadFields;
  case PCBID_VIA:
    return ViaFields;
  case PCBID_TEXT:
    return TextFields;
  case PCBID_REGION:
    return RegionFields;
  case PCBID_BODY:
    return BodyFields;
  case PCBID_RULE:
    return RoomFields;
  default:
    return {};
  }
}

// The field of the kind Id named K, or nullptr; looked up in a table made on first use, as the
// reader asks for every value.
const ObjectField* FindField(int32_t Id, Key K) {
  using Row = std::array<int8_t, kKeyCount>;
  // One row per kind from 0 to PCBID_RULE maps a Key to the field's index in FieldsOf(Kind), or
  // -1; int8_t is enough, as the longest table has nine fields.
  static const std::array<Row, PCBID_RULE + 1> Index = [] {
    std::array<Row, PCBID_RULE + 1> T;
    for (int32_t Kind = 0; Kind <= PCBID_RULE; ++Kind) {
      Row& R = T[static_cast<size_t>(Kind)];
      R.fill(-1);
      const std::span<const ObjectField> Fields = FieldsOf(Kind);
      for (size_t I = 0; I < Fields.size(); ++I) {
        R[Fields[I].K] = static_cast<int8_t>(I);
      }
    }
    return T;
  }();
  // Ids outside the table give no field rather than indexing past it.
  if (Id < 0 || Id > PCBID_RULE) {
    return nullptr;
  }
  const int8_t I = Index[static_cast<size_t>(Id)][K];
  return I < 0 ? nullptr : &FieldsOf(Id)[static_cast<size_t>(I)];
}

// ---------------------------------------------------------------------------------------------
// Numbers

constexpr uint64_t Pow10[] = {1ull,
                              10ull,
                              100ull,
                              1000ull,
                              10000ull,
                              100000ull,
                              1000000ull,
                              10000000ull,
                              100000000ull,
                              1000000000ull,
                              10000000000ull,
                              100000000000ull,
                              1000000000000ull,
                              10000000000000ull,
                              100000000000000ull,
                              1000000000000000ull,
                              10000000000000000ull,
                              100000000000000000ull,
                              1000000000000000000ull};

// The JSON number text Text in mils as host coordinates, rounded to the nearest unit (ties to
// even) without passing through binary fractions; false when out of range.
bool MilsToCoord(std::string_view Text, int32_t& Result) {
  // Example: "12.5" builds mantissa 125 and exponent 4 - 1 = 3, giving 125000 host units.
  size_t I = 0;
  bool Negative = false;
  if (I < Text.size() && Text[I] == '-') {
    Negative = true;
    ++I;
  }
  uint64_t Mantissa = 0;
  int Digits = 0;
  int Exponent = 4;  // mils to host units
  bool Lost = false; // non-zero digits dropped beyond 19 significant ones
  auto Digit = [&](char C, bool Fraction) {
    // Leading zeros are not counted while the mantissa is still 0, so "0.00015" keeps both its
    // digits. After 19 significant digits, whole-number digits only raise the exponent and
    // fraction digits are dropped.
    if (Digits < 19) {
      if (Mantissa != 0 || C != '0') {
        ++Digits;
      }
      Mantissa = Mantissa * 10 + static_cast<uint64_t>(C - '0');
      if (Fraction) {
        --Exponent;
      }
    } else {
      // A dropped non-zero digit means the value lies above an exact half, which lets a tie round
      // up.
      Lost = Lost || C != '0';
      if (!Fraction) {
        ++Exponent;
      }
    }
  };
  for (; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I) {
    Digit(Text[I], false);
  }
  // The parser hands floats over with the locale's decimal separator in place of the point.
  if (I < Text.size() && (Text[I] == '.' || Text[I] == ',')) {
    for (++I; I < Text.size() && Text[I] >= '0' && Text[I] <= '9'; ++I) {
      Digit(Text[I], true);
    }
  }
  if (I < Text.size() && (Text[I] == 'e' || Text[I] == 'E')) {
    int E = 0;
    // from_chars does not take a leading '+', so it is stepped over here.
    const char* First = Text.data() + I + 1;
    if (First < Text.data() + Text.size() && *First == '+') {
      ++First;
    }
    const auto [Ptr, Ec] = std::from_chars(First, Text.data() + Text.size(), E);
    // An exponent beyond ±100 is not added: a very negative one makes any value 0, and a very
    // large or unreadable one is accepted only with a zero mantissa.
    if (Ec != std::errc() || E > 100 || E < -100) {
      if (Ec == std::errc() && E < -100) {
        Result = 0;
        return true;
      }
      return Mantissa == 0 ? (Result = 0, true) : false;
    }
    Exponent += E;
  }
  uint64_t Value = 0;
  if (Mantissa == 0) {
    Value = 0;
  } else if (Exponent >= 0) {
    // A larger exponent, or a product beyond uint64_t, cannot fit an int32_t, so it fails before
    // multiplying.
    if (Exponent > 18) {
      return false;
    }
    if (Mantissa > std::numeric_limits<uint64_t>::max() / Pow10[Exponent]) {
      return false;
    }
    Value = Mantissa * Pow10[Exponent];
  } else if (-Exponent > 18) {
    Value = 0;
  } else {
    const uint64_t Divisor = Pow10[-Exponent];
    Value = Mantissa / Divisor;
    const uint64_t Rest = Mantissa % Divisor;
    const uint64_t Half = Divisor / 2;
    // Ties go to even: "0.00005" gives Value 0 with Rest 5 equal to Half, so 0 stays; "0.00015"
    // gives Value 1, Rest 5, and odd 1 rounds to 2.
    if (Rest > Half || (Rest == Half && (Lost || (Value & 1) != 0))) {
      ++Value;
    }
  }
  // The negative limit is one larger, so -2147483648 is accepted; it is negated through int64_t.
  if (Value > (Negative ? 2147483648ull : 2147483647ull)) {
    return false;
  }
  Result =
      Negative ? static_cast<int32_t>(-static_cast<int64_t>(Value)) : static_cast<int32_t>(Value);
  return true;
}

void AppendCoord(std::string& Out, int32_t Value) {
  // Widened so that negating INT32_MIN cannot overflow. Example: 125000 writes "12", then fraction
  // 5000 as ".5000" trimmed to ".5"; -3 writes "-0.0003".
  int64_t V = Value;
  if (V < 0) {
    Out += '-';
    V = -V;
  }
  char Buffer[24];
  auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, V / PCBAPI_UNITS_PER_MIL);
  Out.append(Buffer, End);
  int64_t Fraction = V % PCBAPI_UNITS_PER_MIL;
  if (Fraction != 0) {
    char Digits[5] = {'.', '0', '0', '0', '0'};
    for (int I = 4; I >= 1; --I) {
      Digits[I] = static_cast<char>('0' + Fraction % 10);
      Fraction /= 10;
    }
    int Length = 5;
    // Stops before the point, since a non-zero fraction has at least one non-zero digit.
    while (Digits[Length - 1] == '0') {
      --Length;
    }
    Out.append(Digits, static_cast<size_t>(Length));
  }
}

void AppendDouble(std::string& Out, double Value) {
  // Zero, including -0, and NaN or infinity, which JSON cannot hold, are written as 0; to_chars
  // then writes the shortest text that reads back to the same double.
  if (Value == 0 || !std::isfinite(Value)) {
    Out += '0';
    return;
  }
  char Buffer[32];
  auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  Out.append(Buffer, End);
}

void AppendInt(std::string& Out, int64_t Value) {
  char Buffer[24];
  auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  Out.append(Buffer, End);
}

// A byte string as a JSON string; bytes that are not UTF-8 are taken as Latin-1 characters.
void AppendString(std::string& Out, std::string_view Text) {
  static const char Hex[] = "0123456789abcdef";
  Out += '"';
  for (size_t I = 0; I < Text.size(); ++I) {
    const auto C = static_cast<unsigned char>(Text[I]);
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += static_cast<char>(C);
    } else if (C < 0x20) {
      switch (C) {
      case '\n':
        Out += "\\n";
        break;
      case '\r':
        Out += "\\r";
        break;
      case '\t':
        Out += "\\t";
        break;
      default:
        Out += "\\u00";
        Out += Hex[C >> 4];
        Out += Hex[C & 15];
      }
    } else if (C < 0x80) {
      Out += static_cast<char>(C);
    } else {
      // The length of a well-formed UTF-8 sequence starting here, or 0.
      size_t Length = C >= 0xC2 && C <= 0xDF   ? 2
                      : C >= 0xE0 && C <= 0xEF ? 3
                      : C >= 0xF0 && C <= 0xF4 ? 4
                                               : 0;
      // The lead byte must be in C2 to F4 and each following byte of the form 10xxxxxx; a sequence
      // cut off by the end of the text is escaped as well.
      if (Length != 0 && I + Length <= Text.size()) {
        for (size_t K = 1; K < Length; ++K) {
          if ((static_cast<unsigned char>(Text[I + K]) & 0xC0) != 0x80) {
            Length = 0;
            break;
          }
        }
      } else {
        Length = 0;
      }
      if (Length != 0) {
        Out.append(Text.substr(I, Length));
        I += Length - 1;
      } else {
        Out += "\\u00";
        Out += Hex[C >> 4];
        Out += Hex[C & 15];
      }
    }
  }
  Out += '"';
}

// ---------------------------------------------------------------------------------------------
// Reading

// Walks the buffer for the parser and tells the reader how far it got.
struct TrackedIterator {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* P = nullptr;
  // Points at the reader's FCursor, so Reader::Offset can tell how far the parser got.
  const char** Cursor = nullptr;

  reference operator*() const { return *P; }
  // Each step stores the new position, so FCursor is always just past the last character handed
  // over.
  TrackedIterator& operator++() {
    *Cursor = ++P;
    return *this;
  }
  TrackedIterator operator++(int) {
    TrackedIterator Old = *this;
    ++*this;
    return Old;
  }
  // Only positions are compared, so the end iterator matches wherever the walk stops.
  bool operator==(const TrackedIterator& Other) const { return P == Other.P; }
};

// One frame per open JSON object or array, telling which keys, values and children that container
// accepts.
enum class Frame : uint8_t {
  Root,
  LayerNames,
  StackList,
  StackEntry,
  Libraries,
  SegList,
  Segment,
  CutoutList,
  ComponentList,
  Component,
  FootprintList,
  Footprint,
  PrimList,
  Prim,
  PointList,
  PointPair,
  Sizes,
  Skip,
};

struct Value {
  enum Type : uint8_t { Null, Bool, Int, Float, String } T = Null;
  bool B = false;
  int64_t I = 0;
  double D = 0;
  // Points into the parser's own string, so it holds only for the callback that made the Value.
  const std::string* S = nullptr; // the text of a string, or of a float as written
};

// Names the container in error messages; objects in lists are named by their kind.
const char* TypeName(Frame F, int32_t PrimId) {
  switch (F) {
  case Frame::Root:
    return "the document";
  case Frame::StackEntry:
    return "a layer of the layer stack";
  case Frame::Segment:
    return "a segment";
  case Frame::Component:
    return "a component";
  case Frame::Footprint:
    return "a footprint";
  case Frame::Prim:
    switch (PrimId) {
    case PCBID_ARC:
      return "an arc";
    case PCBID_PAD:
      return "a pad";
    case PCBID_VIA:
      return "a via";
    case PCBID_TRACK:
      return "a track";
    case PCBID_TEXT:
      return "a text";
    case PCBID_FILL:
      return "a fill";
    case PCBID_REGION:
      return "a region";
    case PCBID_BODY:
      return "a body";
    case PCBID_RULE:
      return "a room";
    default:
      return "an object";
    }
  default:
    return "a list";
  }
}

// A layer given by name, resolved at the end of the document: a field of an object (objects do
// not move) or the layer of a layer-stack entry (the stack may move while it grows).
struct PendingLayer {
  // Cleared once StackIndex is set, so each pending layer uses exactly one of the two.
  int32_t* Field;
  std::string Name;
  // Where the name was read, so an unknown name is reported there rather than at the end.
  size_t Offset;
  int32_t StackIndex = -1;
  bool Side = false; // a component's layer: the top or the bottom layer
};

// Takes the parser's events and keeps a stack of frames for the open containers, writing each
// value straight into the board, the footprints or the object table; the first failure stops the
// parse and is kept for Run.
class Reader {
public:
  Reader(const std::string& Text, const std::string& Path, bool IsLibrary,
         std::vector<std::unique_ptr<Object>>& Table)
      : FText(Text), FPath(Path), FLibrary(IsLibrary), FTable(Table) {}

  bool Run(DocumentError& Error);

  std::unique_ptr<Board> TakeBoard() { return std::move(FBoard); }
  std::vector<Footprint> TakeFootprints() { return std::move(FFootprints); }

  // nlohmann-json's event interface.
  bool null() { return OnValue(Value{}); }
  bool boolean(bool B) {
    Value V;
    V.T = Value::Bool;
    V.B = B;
    return OnValue(V);
  }
  // D is filled too, so Angle reads whole and fractional numbers alike.
  bool number_integer(int64_t I) {
    Value V;
    V.T = Value::Int;
    V.I = I;
    V.D = static_cast<double>(I);
    return OnNumber(V);
  }
  bool number_unsigned(uint64_t U) {
    if (U > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      return Fail("the number is too large");
    }
    return number_integer(static_cast<int64_t>(U));
  }
  // S keeps the number as written, so lengths are converted from its text.
  bool number_float(double D, const std::string& S) {
    Value V;
    V.T = Value::Float;
    V.D = D;
    V.S = &S;
    return OnNumber(V);
  }
  bool string(std::string& S) {
    Value V;
    V.T = Value::String;
    V.S = &S;
    return OnValue(V);
  }
  bool binary(std::vector<uint8_t>&) { return Fail("binary values are not allowed"); }
  bool start_object(size_t);
  bool key(std::string& Name);
  bool end_object();
  bool start_array(size_t);
  bool end_array();
  bool parse_error(size_t Position, const std::string&, const nlohmann::detail::exception& E) {
    // The parser's message names its own position; keep the part after it.
    std::string Message = E.what();
    // 37 is the length of the searched prefix, so only the parser's own wording after it remains.
    if (const size_t P = Message.find(": syntax error while parsing value - ");
        P != std::string::npos) {
      Message = "syntax error: " + Message.substr(P + 37);
    } else if (const size_t Q = Message.find("syntax error "); Q != std::string::npos) {
      Message = Message.substr(Q);
    }
    // Position is taken back one character, but not below 0.
    FErrorOffset = Position > 0 ? Position - 1 : 0;
    FMessage = Message;
    FFailed = true;
    return false;
  }

private:
  struct State {
    Frame F;
    int32_t PrimId = 0;
    Key K = kUnknown;
    Object* Target = nullptr;
    Contour* Shape = nullptr;
    std::vector<Point>* Points = nullptr;
    PcbApiSegment Seg{};
    // One bit per key given in this container: it rejects repeated keys and lets Finish check
    // required ones.
    uint64_t Seen = 0;
    // The layer number a layerNames key gave, or how many numbers a point or pad-size list holds
    // so far.
    int32_t Count = 0;
    int32_t Numbers[6] = {};
    size_t Offset = 0;
  };

  // The parser has read one character past a number when it reports it.
  bool OnNumber(const Value& V) {
    // With FLookahead at 1, Offset steps back over the character read past the number, so faults
    // point at the number itself.
    FLookahead = 1;
    const bool Ok = OnValue(V);
    FLookahead = 0;
    return Ok;
  }
  bool Fail(const std::string& Message) { return FailAt(Offset(), Message); }
  // Only the first failure is kept; later calls still return false but leave its message and
  // offset alone.
  bool FailAt(size_t Offset, const std::string& Message) {
    if (!FFailed) {
      FFailed = true;
      FMessage = Message;
      FErrorOffset = Offset;
    }
    return false;
  }
  // Where the parser is: the last character it used.
  size_t Offset() const {
    // Example: with FCursor at offset 10 and no lookahead the last used character is at 9; right
    // after a number it is 8.
    const size_t O = static_cast<size_t>(FCursor - FText.data());
    return O > FLookahead ? O - 1 - FLookahead : 0;
  }
  std::string FieldText(const State& S) const {
    // For example "\"width\" of a track".
    return std::string("\"") + KeyNames[S.K] + "\" of " + TypeName(S.F, S.PrimId);
  }

  bool OnValue(const Value& V);
  bool ObjectValue(State& S, const Value& V);
  bool FieldValue(const State& S, const Value& V, Object& O, const ObjectField& F);
  bool Length(const State& S, const Value& V, int32_t& Out);
  bool Angle(const State& S, const Value& V, double& Out);
  bool Flag(const State& S, const Value& V, bool& Out);
  bool Text(const State& S, const Value& V, std::string& Out);
  bool LayerRef(const State& S, const Value& V, int32_t& Out);
  bool Begin(Frame Child, bool IsArray);
  bool ChildOfObject(State& S, bool IsArray);
  Object* NewPrim(State& List);
  bool Finish(State& S);
  bool ResolveLayers();

  const std::string& FText;
  const std::string& FPath;
  bool FLibrary;
  // Owned by the caller; a handle H names the object at FTable[H - 1].
  std::vector<std::unique_ptr<Object>>& FTable;
  const char* FCursor = nullptr;
  std::vector<State> FStack;
  std::unique_ptr<Board> FBoard;
  std::vector<Footprint> FFootprints;
  std::vector<PendingLayer> FPending;
  bool FFailed = false;
  std::string FMessage;
  size_t FErrorOffset = 0;
  bool FSeenFormat = false;
  // 1 only while a number is being handed over.
  size_t FLookahead = 0;
  // The last default name matched and its layer, so repeated names skip the search.
  std::string FLastLayerName;
  int32_t FLastLayer = 0;
};

bool Reader::Run(DocumentError& Error) {
  // Made for both document kinds; only ReadBoard takes it.
  FBoard = std::make_unique<Board>();
  FBoard->Path = FPath;
  // Default names go in first, so layerNames can replace them and ResolveLayers can search them.
  for (int I = 0; I < PCBLAYER_COUNT; ++I) {
    FBoard->LayerNames[static_cast<size_t>(I)] = DefaultLayerNames[I];
  }
  if (!FLibrary) {
    // Handle 1 is the board itself.
    auto BoardObject = std::make_unique<Object>();
    BoardObject->Id = PCBID_BOARD;
    BoardObject->Handle = 1;
    // Pushed before any other object, so handle 1 sits at FTable[0], matching the FTable[H - 1]
    // lookups.
    FTable.push_back(std::move(BoardObject));
    FBoard->Handle = 1;
  }
  FCursor = FText.data();
  TrackedIterator First{FText.data(), &FCursor};
  TrackedIterator Last{FText.data() + FText.size(), &FCursor};
  // Layers are resolved only after a full parse with no failure, since layerNames may come after
  // the objects that use its names.
  const bool Ok = nlohmann::json::sax_parse(First, Last, this) && !FFailed && ResolveLayers();
  if (Ok && !FSeenFormat) {
    FailAt(0, FLibrary ? "not a footprint library: \"format\" \"vpcb-library\" is missing"
                       : "not a board document: \"format\" \"vpcb\" is missing");
  }
  if (!FFailed) {
    if (!FLibrary && FBoard->Stack.empty()) {
      // A board document with no layerStack gets a top and a bottom layer.
      FBoard->Stack = {{PCBLAYER_TOP, 14000, 620000}, {PCBLAYER_BOTTOM, 14000, 0}};
    }
    return true;
  }
  Error.File = FPath;
  Error.Message = FMessage;
  Error.Line = 1;
  Error.Column = 1;
  const size_t End = std::min(FErrorOffset, FText.size());
  for (size_t I = 0; I < End; ++I) {
    if (FText[I] == '\n') {
      ++Error.Line;
      Error.Column = 1;
    } else {
      ++Error.Column;
    }
  }
  return false;
}

bool Reader::start_object(size_t) {
  if (FStack.empty()) {
    FStack.push_back(State{Frame::Root});
    FStack.back().Offset = Offset();
    return true;
  }
  State& S = FStack.back();
  // Inside a list frame an object is one element of that list; inside an object frame it is the
  // value of the last key, and ChildOfObject picks its frame.
  switch (S.F) {
  case Frame::StackList:
    return Begin(Frame::StackEntry, false);
  case Frame::SegList:
    return Begin(Frame::Segment, false);
  case Frame::ComponentList:
    return Begin(Frame::Component, false);
  case Frame::FootprintList:
    return Begin(Frame::Footprint, false);
  case Frame::PrimList:
    return Begin(Frame::Prim, false);
  case Frame::Root:
  case Frame::Component:
  case Frame::Footprint:
  case Frame::Prim:
  case Frame::StackEntry:
  case Frame::Segment:
    return ChildOfObject(S, false);
  default:
    return Fail("an object is not allowed here");
  }
}

bool Reader::start_array(size_t) {
  if (FStack.empty()) {
    return Fail("a document is an object, not an array");
  }
  State& S = FStack.back();
  // Cut-out lists hold one segment list per cut-out and point lists hold coordinate pairs; any
  // other array is the value of a field.
  switch (S.F) {
  case Frame::CutoutList:
    return Begin(Frame::SegList, true);
  case Frame::PointList:
    return Begin(Frame::PointPair, true);
  case Frame::Root:
  case Frame::Component:
  case Frame::Footprint:
  case Frame::Prim:
  case Frame::StackEntry:
  case Frame::Segment:
    return ChildOfObject(S, true);
  default:
    return Fail("a list is not allowed here");
  }
}

bool Reader::Begin(Frame Child, bool) {
  // The list frame is still on top; the element frame is filled before it is pushed.
  State& Parent = FStack.back();
  State S{Child};
  S.Offset = Offset();
  switch (Child) {
  case Frame::StackEntry:
    // Values of a stack entry go into Stack.back(), so the entry must exist before its fields.
    FBoard->Stack.push_back(StackLayer{});
    break;
  case Frame::Segment:
    S.Shape = Parent.Shape;
    break;
  case Frame::SegList: { // one cut-out
    // Each cut-out becomes a board cut-out region on the top layer, the exact form IsPlainCutout
    // picks out when writing.
    Object* Region = CreateIn(FTable, PCBID_REGION);
    Region->Int1 = PCBREGION_BOARD_CUTOUT;
    Region->Layer = PCBLAYER_TOP;
    Region->OnBoard = Region->InList = true;
    Region->Board = FBoard->Handle;
    FBoard->Objects.push_back(Region->Handle);
    S.Shape = Region->Shape.get();
    break;
  }
  case Frame::Component: {
    if (FLibrary) {
      return Fail("a footprint library holds footprints, not components");
    }
    Object* Comp = CreateIn(FTable, PCBID_COMPONENT);
    Comp->OnBoard = Comp->InList = true;
    Comp->Board = FBoard->Handle;
    Comp->Flags |= cfAutoName | cfAutoComment;
    FBoard->Objects.push_back(Comp->Handle);
    S.Target = Comp;
    S.PrimId = PCBID_COMPONENT;
    break;
  }
  case Frame::Footprint:
    FFootprints.emplace_back();
    break;
  case Frame::Prim: {
    Object* Obj = NewPrim(Parent);
    if (Obj == nullptr) {
      return false;
    }
    S.Target = Obj;
    S.PrimId = Obj->Id;
    break;
  }
  case Frame::PointPair:
    S.Points = Parent.Points;
    break;
  default:
    break;
  }
  FStack.push_back(S);
  return true;
}

Object* Reader::NewPrim(State& List) {
  // The list frame's parent says who owns the new object.
  const State& Owner = FStack[FStack.size() - 2];
  std::unique_ptr<Object> Loose;
  Object* Obj = nullptr;
  // Footprint parts are made in a throwaway vector so they stay out of FTable; the footprint's
  // Parts takes them over.
  if (Owner.F == Frame::Footprint) {
    std::vector<std::unique_ptr<Object>> Scratch;
    Obj = CreateIn(Scratch, List.PrimId);
    Loose = std::move(Scratch.front());
    Obj = Loose.get();
    FFootprints.back().Parts.push_back(std::move(Loose));
    return Obj;
  }
  Obj = CreateIn(FTable, List.PrimId);
  if (FLibrary) {
    return Obj;
  }
  // A component's part and the component name each other by handle; other objects join the board's
  // object list.
  if (Owner.F == Frame::Component) {
    Obj->Component = Owner.Target->Handle;
    Owner.Target->Parts.push_back(Obj->Handle);
  } else {
    Obj->OnBoard = Obj->InList = true;
    Obj->Board = FBoard->Handle;
    FBoard->Objects.push_back(Obj->Handle);
  }
  // Rooms are rules of kind PCBRULE_ROOM.
  if (List.PrimId == PCBID_RULE) {
    Obj->Int1 = PCBRULE_ROOM;
    Obj->Int3 = 0;
  }
  return Obj;
}

bool Reader::ChildOfObject(State& S, bool IsArray) {
  const Key K = S.K;
  // List fields must be arrays; the new list frame carries the kind of object its elements will
  // be.
  auto List = [&](Frame F, int32_t PrimId = 0) {
    if (!IsArray) {
      return Fail("field " + FieldText(S) + " must be a list");
    }
    State Child{F};
    Child.PrimId = PrimId;
    Child.Offset = Offset();
    FStack.push_back(Child);
    return true;
  };
  if (K == kUnknown) {
    return Fail("unknown field in " + std::string(TypeName(S.F, S.PrimId)));
  }
  // Containers count as given too, so a second "pads" is rejected and Finish sees a region's
  // contour.
  S.Seen |= uint64_t{1} << K;
  // A library's root takes only "footprints" as a container, and a board's root takes anything
  // else.
  if (S.F == Frame::Root && FLibrary != (K == kFootprints) && K != kUnknown) {
    return Fail(FLibrary ? "a footprint library holds footprints only"
                         : "a board document holds no footprints; name its libraries instead");
  }
  switch (S.F) {
  case Frame::Root:
    switch (K) {
    case kLayerNames: {
      if (IsArray) {
        return Fail("field \"layerNames\" must be an object of layer numbers and names");
      }
      State Child{Frame::LayerNames};
      FStack.push_back(Child);
      return true;
    }
    case kLayerStack:
      return List(Frame::StackList);
    case kLibraries:
      return List(Frame::Libraries);
    case kOutline: {
      if (!List(Frame::SegList)) {
        return false;
      }
      // The outline reuses the segment-list frame but fills the board's own Outline instead of a
      // new cut-out region.
      FStack.back().Shape = &FBoard->Outline;
      return true;
    }
    case kCutouts:
      return List(Frame::CutoutList);
    case kComponents:
      return List(Frame::ComponentList);
    case kFootprints:
      return List(Frame::FootprintList);
    default:
      break;
    }
    [[fallthrough]]; // the board's lists of objects
  case Frame::Component:
  case Frame::Footprint:
    for (const ObjectList& L : ObjectLists) {
      // Components and footprints share the InComponent column, so a footprint may hold bodies but
      // no vias or rooms.
      if (L.K == K && (S.F == Frame::Root ? L.OnBoard : L.InComponent)) {
        return List(Frame::PrimList, L.Id);
      }
    }
    break;
  case Frame::Prim:
    // A region's contour is read as segments; a body's contour and a room's shape are read as
    // plain points, the room's turned into segments in Finish.
    if (K == kContour && S.PrimId == PCBID_REGION) {
      if (!List(Frame::SegList)) {
        return false;
      }
      FStack.back().Shape = S.Target->Shape.get();
      return true;
    }
    if ((K == kContour && S.PrimId == PCBID_BODY) || (K == kShape && S.PrimId == PCBID_RULE)) {
      if (!List(Frame::PointList)) {
        return false;
      }
      FStack.back().Points = &S.Target->Points;
      return true;
    }
    // "size" and "sizes" open the same frame; K keeps which one, so end_array knows whether two or
    // six numbers are due.
    if ((K == kSize || K == kSizes) && S.PrimId == PCBID_PAD) {
      if (!IsArray) {
        return Fail("field " + FieldText(S) + " must be a list of numbers");
      }
      State Child{Frame::Sizes};
      Child.K = K;
      Child.Target = S.Target;
      Child.Offset = Offset();
      FStack.push_back(Child);
      return true;
    }
    break;
  default:
    break;
  }
  return Fail("field " + FieldText(S) + " must not be " + (IsArray ? "a list" : "an object"));
}

bool Reader::key(std::string& Name) {
  State& S = FStack.back();
  // Each key here must be a whole decimal number in range, so "3" passes but "3a" or "-1" fails;
  // the number waits in Count for its name.
  if (S.F == Frame::LayerNames) {
    int Layer = 0;
    const auto [Ptr, Ec] = std::from_chars(Name.data(), Name.data() + Name.size(), Layer);
    if (Ec != std::errc() || Ptr != Name.data() + Name.size() || Layer < 1 ||
        Layer > PCBLAYER_LAST) {
      return Fail("\"" + Name + "\" is not a layer number from 1 to 82");
    }
    S.Count = Layer;
    return true;
  }
  // Unknown names and names already given in this container fail here, before any value is read.
  S.K = FindKey(Name);
  if (S.K == kUnknown) {
    return Fail("unknown field \"" + Name + "\" in " + TypeName(S.F, S.PrimId));
  }
  if ((S.Seen >> S.K & 1) != 0) {
    return Fail("field \"" + Name + "\" given twice in " + TypeName(S.F, S.PrimId));
  }
  return true;
}

bool Reader::Length(const State& S, const Value& V, int32_t& Out) {
  // Whole-number lengths are limited to ±214748 mils before they are scaled.
  if (V.T == Value::Int) {
    if (V.I > 214748 || V.I < -214748) {
      return Fail("field " + FieldText(S) + " is out of range");
    }
    Out = static_cast<int32_t>(V.I * PCBAPI_UNITS_PER_MIL);
    return true;
  }
  // Fractions are converted from the text as written, not from the double, so a length such as 0.1
  // mil comes out exact.
  if (V.T == Value::Float) {
    if (!MilsToCoord(*V.S, Out)) {
      return Fail("field " + FieldText(S) + " is out of range");
    }
    return true;
  }
  return Fail("field " + FieldText(S) + " must be a length in mils");
}

bool Reader::Angle(const State& S, const Value& V, double& Out) {
  if (V.T != Value::Int && V.T != Value::Float) {
    return Fail("field " + FieldText(S) + " must be an angle in degrees");
  }
  // Angles beyond 1e6 degrees either way, or too large for a double, fail.
  if (!std::isfinite(V.D) || std::fabs(V.D) > 1e6) {
    return Fail("field " + FieldText(S) + " is out of range");
  }
  Out = V.D;
  return true;
}

bool Reader::Flag(const State& S, const Value& V, bool& Out) {
  if (V.T != Value::Bool) {
    return Fail("field " + FieldText(S) + " must be true or false");
  }
  Out = V.B;
  return true;
}

bool Reader::Text(const State& S, const Value& V, std::string& Out) {
  if (V.T != Value::String) {
    return Fail("field " + FieldText(S) + " must be a text");
  }
  Out = *V.S;
  return true;
}

bool Reader::LayerRef(const State& S, const Value& V, int32_t& Out) {
  if (V.T == Value::Int) {
    if (V.I < 0 || V.I > PCBLAYER_LAST) {
      return Fail("field " + FieldText(S) + " must be a layer number from 0 to 82");
    }
    Out = static_cast<int32_t>(V.I);
    return true;
  }
  if (V.T == Value::String) {
    // A default name settles at once (they come first); the board's own names are known only at
    // the end.
    if (*V.S == FLastLayerName) {
      Out = FLastLayer;
      return true;
    }
    for (int I = 0; I < PCBLAYER_COUNT; ++I) {
      if (SameText(DefaultLayerNames[I], *V.S)) {
        FLastLayerName = *V.S;
        FLastLayer = I;
        Out = I;
        return true;
      }
    }
    // Out must stay at this address until the end of the document; for a stack entry the caller
    // swaps it for an index.
    FPending.push_back(PendingLayer{&Out, *V.S, Offset()});
    return true;
  }
  return Fail("field " + FieldText(S) + " must be a layer number or name");
}

bool Reader::ResolveLayers() {
  // For each name, the default names are tried before the board's own, so a default name keeps its
  // layer even if layerNames gives it to another.
  for (const PendingLayer& P : FPending) {
    int32_t Found = -1;
    for (int I = 0; I < PCBLAYER_COUNT && Found < 0; ++I) {
      if (SameText(DefaultLayerNames[I], P.Name)) {
        Found = I;
      }
    }
    for (int I = 0; I < PCBLAYER_COUNT && Found < 0; ++I) {
      if (SameText(FBoard->LayerNames[static_cast<size_t>(I)], P.Name)) {
        Found = I;
      }
    }
    if (Found < 0) {
      return FailAt(P.Offset, "unknown layer \"" + P.Name + "\"");
    }
    // A component's layer given by an unknown name can only be checked here, once it is found.
    if (P.Side && Found != PCBLAYER_TOP && Found != PCBLAYER_BOTTOM) {
      return FailAt(P.Offset, "a component lies on the top layer (1) or the bottom layer (32)");
    }
    // A stack entry is written through its index because Stack may have reallocated since the name
    // was read.
    if (P.StackIndex >= 0) {
      FBoard->Stack[static_cast<size_t>(P.StackIndex)].Layer = Found;
    } else {
      *P.Field = Found;
    }
  }
  return true;
}

bool Reader::OnValue(const Value& V) {
  // With no frame open the document itself is a bare value.
  if (FStack.empty()) {
    return Fail("a document is an object");
  }
  State& S = FStack.back();
  switch (S.F) {
  case Frame::LayerNames: {
    if (V.T != Value::String) {
      return Fail("a layer name must be a text");
    }
    // Names are cut to PCBAPI_LAYER_NAME_SIZE - 1 characters.
    FBoard->LayerNames[static_cast<size_t>(S.Count)] = V.S->substr(0, PCBAPI_LAYER_NAME_SIZE - 1);
    return true;
  }
  case Frame::Libraries:
    if (V.T != Value::String || V.S->empty()) {
      return Fail("a library must be given by its path");
    }
    FBoard->LibraryPaths.push_back(*V.S);
    return true;
  case Frame::PointPair: {
    if (S.Count >= 2) {
      return Fail("a point has two coordinates");
    }
    // The coordinate is read under a relabelled copy of the frame, so a fault names it as "x" or
    // "y".
    State Field = S;
    Field.K = S.Count == 0 ? kX : kY;
    Field.F = Frame::Prim;
    int32_t C = 0;
    if (!Length(Field, V, C)) {
      return false;
    }
    S.Numbers[S.Count++] = C;
    return true;
  }
  case Frame::Sizes: {
    // "size" takes two numbers and "sizes" six; one more fails at once rather than at the end.
    const int Max = S.K == kSize ? 2 : 6;
    if (S.Count >= Max) {
      return Fail(S.K == kSize ? "a pad size has two values: X and Y"
                               : "pad sizes are six values: top, middle and bottom X and Y");
    }
    State Field = S;
    Field.F = Frame::Prim;
    Field.PrimId = PCBID_PAD;
    int32_t C = 0;
    if (!Length(Field, V, C)) {
      return false;
    }
    if (C < 0) {
      return Fail("a pad size must not be negative");
    }
    S.Numbers[S.Count++] = C;
    return true;
  }
  case Frame::Root:
  case Frame::StackEntry:
  case Frame::Segment:
  case Frame::Component:
  case Frame::Footprint:
  case Frame::Prim:
    if (S.K == kUnknown) {
      return Fail("a value needs a field name");
    }
    // Marked as given so Finish's required-field checks see it.
    S.Seen |= uint64_t{1} << S.K;
    return ObjectValue(S, V);
  default:
    return Fail("a value is not allowed here");
  }
}

bool Reader::ObjectValue(State& S, const Value& V) {
  const Key K = S.K;
  // Known list fields given a single value are told they must be a list; any other key is reported
  // as not belonging here.
  auto Bad = [&] {
    switch (K) {
    case kLayerNames:
      return Fail("field \"layerNames\" must be an object of layer numbers and names");
    case kLayerStack:
    case kLibraries:
    case kOutline:
    case kCutouts:
    case kComponents:
    case kFootprints:
    case kPads:
    case kVias:
    case kTracks:
    case kArcs:
    case kFills:
    case kTexts:
    case kRegions:
    case kRooms:
    case kBodies:
    case kContour:
    case kSizes:
      return Fail("field " + FieldText(S) + " must be a list");
    default:
      return Fail("field \"" + std::string(KeyNames[K]) + "\" does not belong to " +
                  TypeName(S.F, S.PrimId));
    }
  };
  switch (S.F) {
  case Frame::Root: {
    std::string Text;
    switch (K) {
    case kFormat:
      if (!this->Text(S, V, Text)) {
        return false;
      }
      // An exact comparison: a library is not read as a board, nor a board as a library.
      if (Text != (FLibrary ? "vpcb-library" : "vpcb")) {
        return Fail(FLibrary ? "not a footprint library: the format must be \"vpcb-library\""
                             : "not a board document: the format must be \"vpcb\"");
      }
      FSeenFormat = true;
      return true;
    case kVersion:
      // Only an integer 1 passes; 1.0 arrives as a float and fails.
      if (V.T != Value::Int || V.I != 1) {
        return Fail("this host reads version 1 only");
      }
      return true;
    case kUnits:
      if (!this->Text(S, V, Text)) {
        return false;
      }
      if (Text == "mil") {
        // UnitCode 1 is mil and 0 is mm, as Board() writes it back.
        FBoard->UnitCode = 1;
      } else if (Text == "mm") {
        FBoard->UnitCode = 0;
      } else {
        return Fail("units must be \"mil\" or \"mm\"");
      }
      return true;
    case kUnplaced: {
      bool B = false;
      if (!Flag(S, V, B)) {
        return false;
      }
      FBoard->Unplaced = B;
      return true;
    }
    default:
      return Bad();
    }
  }
  case Frame::StackEntry: {
    StackLayer& L = FBoard->Stack.back();
    switch (K) {
    case kLayer:
      if (!LayerRef(S, V, L.Layer)) {
        return false;
      }
      // If LayerRef deferred the name, the pending entry points into Stack, which may reallocate
      // as entries come; it is switched to this entry's index.
      if (!FPending.empty() && FPending.back().Field == &L.Layer) {
        FPending.back().Field = nullptr;
        FPending.back().StackIndex = static_cast<int32_t>(FBoard->Stack.size()) - 1;
      }
      return true;
    case kCopper:
      return Length(S, V, L.Copper);
    case kDielectric:
      return Length(S, V, L.Dielectric);
    default:
      return Bad();
    }
  }
  case Frame::Segment:
    switch (K) {
    case kX:
      return Length(S, V, S.Seg.X);
    case kY:
      return Length(S, V, S.Seg.Y);
    case kCX:
      return Length(S, V, S.Seg.CenterX);
    case kCY:
      return Length(S, V, S.Seg.CenterY);
    case kR:
      return Length(S, V, S.Seg.Radius);
    case kA1:
      return Angle(S, V, S.Seg.Angle1);
    case kA2:
      return Angle(S, V, S.Seg.Angle2);
    default:
      return Bad();
    }
  case Frame::Footprint: {
    Footprint& F = FFootprints.back();
    switch (K) {
    case kName:
      return Text(S, V, F.Name);
    case kHeight:
      return Length(S, V, F.Height);
    default:
      return Bad();
    }
  }
  case Frame::Component: {
    Object& C = *S.Target;
    bool B = false;
    switch (K) {
    case kDesignator:
      // The designator and comment live in their own objects, reached through their handles.
      return Text(S, V, FTable[C.NameText - 1]->Name);
    case kComment:
      return Text(S, V, FTable[C.CommentText - 1]->Name);
    case kFootprint:
      return Text(S, V, C.Name);
    case kX:
      return Length(S, V, C.X1);
    case kY:
      return Length(S, V, C.Y1);
    case kRotation:
      return Angle(S, V, C.Angle1);
    case kLayer:
      if (!LayerRef(S, V, C.Layer)) {
        return false;
      }
      // A deferred name is checked for top or bottom in ResolveLayers; a number or default name is
      // checked here.
      if (!FPending.empty() && FPending.back().Field == &C.Layer) {
        FPending.back().Side = true;
      } else if (C.Layer != PCBLAYER_TOP && C.Layer != PCBLAYER_BOTTOM) {
        return Fail("a component lies on the top layer (1) or the bottom layer (32)");
      }
      return true;
    case kHeight:
      return Length(S, V, C.Size);
    case kMovable:
      if (!Flag(S, V, B)) {
        return false;
      }
      // Int3 keeps movable as 1 or 0; Component() writes it only when 0.
      C.Int3 = B ? 1 : 0;
      return true;
    case kSelected:
      return Flag(S, V, C.Selected);
    case kLocked:
      return Flag(S, V, C.Locked);
    default:
      return Bad();
    }
  }
  case Frame::Prim: {
    Object& O = *S.Target;
    // Fields every object may have.
    switch (K) {
    case kKeepOut:
      return Flag(S, V, O.KeepOut);
    case kSelected:
      return Flag(S, V, O.Selected);
    case kLocked:
      return Flag(S, V, O.Locked);
    default:
      break;
    }
    const ObjectField* F = FindField(O.Id, K);
    // A list field given a single value gets Bad's "must be a list".
    return F != nullptr && !IsList(F->Kind) ? FieldValue(S, V, O, *F) : Bad();
  }
  default:
    return Bad();
  }
}

bool Reader::FieldValue(const State& S, const Value& V, Object& O, const ObjectField& F) {
  switch (F.Kind) {
  case FieldKind::Length:
    return Length(S, V, O.*F.Int);
  case FieldKind::Angle:
    return Angle(S, V, O.*F.Real);
  case FieldKind::Text:
    return Text(S, V, O.*F.Str);
  case FieldKind::Layer:
    return LayerRef(S, V, O.*F.Int);
  case FieldKind::Switch: {
    bool B = false;
    if (!Flag(S, V, B)) {
      return false;
    }
    O.*F.Int = B ? 1 : 0;
    return true;
  }
  case FieldKind::Choice: {
    std::string Name;
    if (!Text(S, V, Name)) {
      return false;
    }
    // Choice names compare exactly; the index found is what the field holds.
    for (int32_t I = 0; I < F.Max; ++I) {
      if (Name == F.Choices[I]) {
        O.*F.Int = I;
        return true;
      }
    }
    return Fail(F.Message);
  }
  case FieldKind::Number:
    // Only integers from 0 to Max pass; a float fails with the field's own message.
    if (V.T != Value::Int || V.I < 0 || V.I > F.Max) {
      return Fail(F.Message);
    }
    O.*F.Int = static_cast<int32_t>(V.I);
    return true;
  default: // lists are read as lists
    return Fail("field " + FieldText(S) + " must be a list");
  }
}

bool Reader::end_object() {
  State S = FStack.back();
  // A layerNames object has nothing to finish.
  if (S.F == Frame::LayerNames) {
    FStack.pop_back();
    return true;
  }
  if (!Finish(S)) {
    return false;
  }
  FStack.pop_back();
  if (!FStack.empty()) {
    // The parent's key is cleared, so its next value needs a key of its own.
    FStack.back().K = kUnknown;
  }
  return true;
}

bool Reader::end_array() {
  State S = FStack.back();
  if (S.F == Frame::PointPair) {
    // A point needs exactly two numbers, and only then joins the owner's Points.
    if (S.Count != 2) {
      return Fail("a point has two coordinates");
    }
    S.Points->push_back({S.Numbers[0], S.Numbers[1]});
  } else if (S.F == Frame::Sizes) {
    auto& Sizes = S.Target->PadSizes;
    if (S.K == kSize) {
      if (S.Count != 2) {
        return Fail("a pad size has two values: X and Y");
      }
      // One "size" pair is used for all three pairs of PadSizes.
      Sizes = {S.Numbers[0], S.Numbers[1], S.Numbers[0], S.Numbers[1], S.Numbers[0], S.Numbers[1]};
    } else {
      if (S.Count != 6) {
        return Fail("pad sizes are six values: top, middle and bottom X and Y");
      }
      std::copy(S.Numbers, S.Numbers + 6, Sizes.begin());
    }
  } else if (S.F == Frame::SegList && S.Shape != nullptr) {
    Contour& C = *S.Shape;
    // Count segments and the closing copy of the first.
    if (C.Segments.size() == 1 && C.Segments[0].Kind == 1 &&
        Sweep(C.Segments[0].Angle1, C.Segments[0].Angle2) >= 360) {
      // A full circle is held as two half circles.
      const PcbApiSegment Circle = C.Segments[0];
      // Example: a circle centred at (0, 0) with radius 100 becomes a half from (100, 0) over 0 to
      // 180 and a half from (-100, 0) over 180 to 360.
      PcbApiSegment Half1 = Circle;
      Half1.Angle1 = 0;
      Half1.Angle2 = 180;
      Half1.X = Circle.CenterX + Circle.Radius;
      Half1.Y = Circle.CenterY;
      PcbApiSegment Half2 = Half1;
      Half2.Angle1 = 180;
      Half2.Angle2 = 360;
      Half2.X = Circle.CenterX - Circle.Radius;
      C.Segments = {Half1, Half2};
    }
    // An empty list gets no closing segment.
    if (!C.Segments.empty()) {
      C.Segments.push_back(PcbApiSegment{});
      C.Close();
    }
  }
  FStack.pop_back();
  if (!FStack.empty()) {
    FStack.back().K = kUnknown;
    if (FStack.back().F == Frame::PointList || FStack.back().F == Frame::SegList) {
      // Counts finished points in a point list.
      ++FStack.back().Count;
    }
  }
  return true;
}

bool Reader::Finish(State& S) {
  // Names missing keys in the order given, as in "a track needs y2, width".
  auto Need = [&](std::initializer_list<Key> Keys) {
    std::string Missing;
    for (Key K : Keys) {
      if ((S.Seen >> K & 1) == 0) {
        Missing += Missing.empty() ? "" : ", ";
        Missing += KeyNames[K];
      }
    }
    if (!Missing.empty()) {
      return Fail(std::string(TypeName(S.F, S.PrimId)) + " needs " + Missing);
    }
    return true;
  };
  switch (S.F) {
  case Frame::Root:
    return true;
  case Frame::StackEntry:
    return Need({kLayer});
  case Frame::Segment: {
    // The presence of r alone makes a segment an arc.
    const bool Arc = (S.Seen >> kR & 1) != 0;
    PcbApiSegment Seg = S.Seg;
    if (Arc) {
      if (!Need({kCX, kCY, kR})) {
        return false;
      }
      if (Seg.Radius <= 0) {
        return Fail("an arc segment needs a radius above 0");
      }
      Seg.Kind = 1;
      // An arc with neither a1 nor a2 is a full circle from 0 to 360; giving only one of them
      // fails.
      const bool Circle = (S.Seen >> kA1 & 1) == 0 && (S.Seen >> kA2 & 1) == 0;
      if (Circle) {
        Seg.Angle1 = 0;
        Seg.Angle2 = 360;
      } else if (!Need({kA1, kA2})) {
        return false;
      }
      // Only when both x and y are left out; one without the other fails Need. Example: centre (0,
      // 0), r 1000 and a1 90 start near (0, 1000), as RoundToCoord rounds it.
      if ((S.Seen >> kX & 1) == 0 && (S.Seen >> kY & 1) == 0) {
        // The segment starts where the arc starts.
        Seg.X =
            RoundToCoord(Seg.CenterX + Seg.Radius * std::cos(Seg.Angle1 * std::numbers::pi / 180));
        Seg.Y =
            RoundToCoord(Seg.CenterY + Seg.Radius * std::sin(Seg.Angle1 * std::numbers::pi / 180));
      } else if (!Need({kX, kY})) {
        return false;
      }
    } else {
      // A line segment may not carry arc fields; only r makes a segment an arc.
      if ((S.Seen & (uint64_t{1} << kCX | uint64_t{1} << kCY | uint64_t{1} << kA1 |
                     uint64_t{1} << kA2)) != 0) {
        return Fail("an arc segment needs r");
      }
      if (!Need({kX, kY})) {
        return false;
      }
    }
    // The segment joins the shape of its list: the outline, a cut-out or a region.
    S.Shape->Segments.push_back(Seg);
    return true;
  }
  case Frame::Component:
    return Need({kDesignator, kFootprint, kX, kY});
  case Frame::Footprint:
    return Need({kName});
  case Frame::Prim:
    switch (S.PrimId) {
    case PCBID_TRACK:
      return Need({kX1, kY1, kX2, kY2, kWidth, kLayer});
    case PCBID_FILL:
      return Need({kX1, kY1, kX2, kY2, kLayer});
    case PCBID_ARC:
      return Need({kCX, kCY, kR, kA1, kA2, kWidth, kLayer});
    case PCBID_PAD:
      if (!Need({kX, kY})) {
        return false;
      }
      // Neither is required, but a pad may not give both.
      if ((S.Seen >> kSize & 1) != 0 && (S.Seen >> kSizes & 1) != 0) {
        return Fail("a pad has either size or sizes");
      }
      return true;
    case PCBID_VIA:
      return Need({kX, kY, kHole, kSize});
    case PCBID_TEXT:
      return Need({kX, kY, kText, kLayer});
    case PCBID_REGION:
      if (!Need({kLayer, kContour})) {
        return false;
      }
      // Checked after end_array has closed the contour.
      if (S.Target->Shape->Count() < 2) {
        return Fail("a region's contour needs at least two segments");
      }
      return true;
    case PCBID_BODY:
      if (!Need({kHeight, kContour})) {
        return false;
      }
      if (S.Target->Points.size() < 3) {
        return Fail("a body's contour needs at least three points");
      }
      return true;
    case PCBID_RULE: {
      if (!Need({kLayer, kShape})) {
        return false;
      }
      // The room's shape: its vertices and the closing copy of the first.
      Object& Room = *S.Target;
      Room.Shape->Segments.clear();
      for (const Point& P : Room.Points) {
        PcbApiSegment Seg{};
        Seg.X = P.X;
        Seg.Y = P.Y;
        Room.Shape->Segments.push_back(Seg);
      }
      // Emptied so the room keeps its outline only in Shape, which the writer reads back as
      // vertices.
      Room.Points.clear();
      if (!Room.Shape->Segments.empty()) {
        Room.Shape->Segments.push_back(PcbApiSegment{});
        Room.Shape->Close();
      }
      return true;
    }
    default:
      return true;
    }
  default:
    return true;
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

// A board cut-out written among the cut-outs rather than as a region.
bool IsPlainCutout(const Object& O) {
  // Matches what Begin makes for a "cutouts" entry, with no flags, so such regions go back under
  // "cutouts"; any other board cut-out is written as a region.
  return O.Id == PCBID_REGION && O.Component == 0 && O.Int1 == PCBREGION_BOARD_CUTOUT &&
         O.Layer == PCBLAYER_TOP && !O.KeepOut && !O.Selected && !O.Locked;
}

// Appends to FOut in the forms the reader accepts; Field puts a comma before each field after the
// first since the last Open.
class Writer {
public:
  Writer(Host& H, std::string& Out) : FHost(H), FOut(Out) {}

  void Board(const bravik::Board& B);

private:
  void Field(const char* Name) {
    if (!FFirst) {
      FOut += ", ";
    }
    FFirst = false;
    FOut += '"';
    FOut += Name;
    FOut += "\": ";
  }
  void Length(const char* Name, int32_t V) {
    Field(Name);
    AppendCoord(FOut, V);
  }
  void Angle(const char* Name, double V) {
    Field(Name);
    AppendDouble(FOut, V);
  }
  void Text(const char* Name, std::string_view V) {
    Field(Name);
    AppendString(FOut, V);
  }
  void Flag(const char* Name, bool V) {
    Field(Name);
    FOut += V ? "true" : "false";
  }
  // A layer is written by its default name, never the board's own, and the reader resolves default
  // names first; numbers with no name are written as numbers.
  void Layer(const char* Name, int32_t L) {
    Field(Name);
    if (L >= 0 && L < PCBLAYER_COUNT) {
      AppendString(FOut, DefaultLayerNames[L]);
    } else {
      AppendInt(FOut, L);
    }
  }
  void Open() {
    FOut += '{';
    FFirst = true;
  }
  void Close() { FOut += '}'; }
  // Two lengths as a list: a point or a pad size.
  void Pair(int32_t A, int32_t B) {
    FOut += '[';
    AppendCoord(FOut, A);
    FOut += ", ";
    AppendCoord(FOut, B);
    FOut += ']';
  }
  // Written only when true, after the object's own fields.
  void CommonFlags(const Object& O) {
    if (O.KeepOut) {
      Flag("keepOut", true);
    }
    if (O.Selected) {
      Flag("selected", true);
    }
    if (O.Locked) {
      Flag("locked", true);
    }
  }
  void Segments(const Contour& C);
  void Prim(const Object& O);
  // The objects of Handles of kind Id as the list Name, at Indent.
  void List(const char* Name, const std::vector<PcbApiHandle>& Handles, int32_t Id,
            const char* Indent, bool& FirstField);
  void Component(const Object& C);

  Host& FHost;
  std::string& FOut;
  bool FFirst = true;
};

void Writer::Segments(const Contour& C) {
  FOut += '[';
  for (int32_t I = 0; I < C.Count(); ++I) {
    const PcbApiSegment& S = C.Segments[static_cast<size_t>(I)];
    FOut += I == 0 ? "" : ", ";
    Open();
    Length("x", S.X);
    Length("y", S.Y);
    // Line segments carry x and y only; arcs add centre, radius and angles, which Finish needs for
    // an arc.
    if (S.Kind == 1) {
      Length("cx", S.CenterX);
      Length("cy", S.CenterY);
      Length("r", S.Radius);
      Angle("a1", S.Angle1);
      Angle("a2", S.Angle2);
    }
    Close();
  }
  FOut += ']';
}

void Writer::Prim(const Object& O) {
  Open();
  for (const ObjectField& F : FieldsOf(O.Id)) {
    const char* Name = KeyNames[F.K];
    switch (F.Kind) {
    case FieldKind::Length:
      Length(Name, O.*F.Int);
      break;
    case FieldKind::Angle:
      if (!F.Optional || O.*F.Real != 0) {
        Angle(Name, O.*F.Real);
      }
      break;
    case FieldKind::Text:
      Text(Name, O.*F.Str);
      break;
    case FieldKind::Layer:
      Layer(Name, O.*F.Int);
      break;
    case FieldKind::Switch:
      // Example: plated defaults to true, so an unplated pad writes "plated": false and a plated
      // one writes nothing.
      if ((O.*F.Int != 0) != F.Default) {
        Flag(Name, O.*F.Int != 0);
      }
      break;
    case FieldKind::Choice:
      // Index 0, or an index outside the choices, writes the first choice, or nothing when
      // optional, so a round pad has no "shape".
      if (O.*F.Int > 0 && O.*F.Int < F.Max) {
        Text(Name, F.Choices[O.*F.Int]);
      } else if (!F.Optional) {
        Text(Name, F.Choices[0]);
      }
      break;
    case FieldKind::Number:
      if (O.*F.Int != 0) {
        Field(Name);
        AppendInt(FOut, O.*F.Int);
      }
      break;
    case FieldKind::Contour:
      Field(Name);
      Segments(*O.Shape);
      break;
    case FieldKind::Points:
      Field(Name);
      FOut += '[';
      for (size_t I = 0; I < O.Points.size(); ++I) {
        FOut += I == 0 ? "" : ", ";
        Pair(O.Points[I].X, O.Points[I].Y);
      }
      FOut += ']';
      break;
    case FieldKind::Vertices:
      Field(Name);
      FOut += '[';
      for (int32_t I = 0; I < O.Shape->Count(); ++I) {
        const PcbApiSegment& S = O.Shape->Segments[static_cast<size_t>(I)];
        FOut += I == 0 ? "" : ", ";
        Pair(S.X, S.Y);
      }
      FOut += ']';
      break;
    case FieldKind::PadSizes: {
      const auto& S = O.PadSizes;
      // When top, middle and bottom pairs agree the pad gets one "size" pair; otherwise all six
      // values go under "sizes".
      if (S[0] == S[2] && S[0] == S[4] && S[1] == S[3] && S[1] == S[5]) {
        Field("size");
        Pair(S[0], S[1]);
      } else {
        Field(Name);
        FOut += '[';
        for (size_t I = 0; I < 6; ++I) {
          FOut += I == 0 ? "" : ", ";
          AppendCoord(FOut, S[I]);
        }
        FOut += ']';
      }
      break;
    }
    }
  }
  CommonFlags(O);
  Close();
}

void Writer::List(const char* Name, const std::vector<PcbApiHandle>& Handles, int32_t Id,
                  const char* Indent, bool& FirstField) {
  bool Any = false;
  for (PcbApiHandle H : Handles) {
    const Object* O = FHost.Find(H);
    // Only free texts go in "texts" and only room rules in "rooms"; plain cut-outs were written
    // under "cutouts".
    if (O == nullptr || O->Id != Id || (Id == PCBID_TEXT && O->Int1 != PCBTEXT_FREE)) {
      continue;
    }
    if (Id == PCBID_RULE && O->Int1 != PCBRULE_ROOM) {
      continue;
    }
    if (IsPlainCutout(*O)) {
      continue;
    }
    // The header is written on the first match, so a list with nothing to write leaves no field;
    // FirstField says whether a comma comes first.
    if (!Any) {
      FOut += FirstField ? "" : ",";
      FOut += "\n";
      FOut += Indent;
      FOut += '"';
      FOut += Name;
      FOut += "\": [\n";
      FirstField = false;
      Any = true;
    } else {
      FOut += ",\n";
    }
    FOut += Indent;
    FOut += "  ";
    if (Id == PCBID_COMPONENT) {
      Component(*O);
    } else {
      Prim(*O);
    }
  }
  if (Any) {
    FOut += '\n';
    FOut += Indent;
    FOut += ']';
  }
}

void Writer::Component(const Object& C) {
  // A missing designator or comment object writes an empty text.
  const Object* NameText = FHost.Find(C.NameText);
  const Object* CommentText = FHost.Find(C.CommentText);
  Open();
  Text("designator", NameText != nullptr ? NameText->Name : std::string());
  Text("comment", CommentText != nullptr ? CommentText->Name : std::string());
  Text("footprint", C.Name);
  Length("x", C.X1);
  Length("y", C.Y1);
  Angle("rotation", C.Angle1);
  Layer("layer", C.Layer);
  Length("height", C.Size);
  if (C.Int3 == 0) {
    Flag("movable", false);
  }
  if (C.Selected) {
    Flag("selected", true);
  }
  if (C.Locked) {
    Flag("locked", true);
  }
  // False because the fixed fields above always come first.
  bool FirstField = false;
  const size_t Before = FOut.size();
  for (const ObjectList& L : ObjectLists) {
    if (L.InComponent) {
      List(KeyNames[L.K], C.Parts, L.Id, "      ", FirstField);
    }
  }
  // The closing brace moves to its own line only when some list was written.
  if (FOut.size() != Before) {
    FOut += "\n    ";
  }
  FOut += '}';
}

void Writer::Board(const bravik::Board& B) {
  FOut += "{\n  \"format\": \"vpcb\",\n  \"version\": 1,\n  \"units\": ";
  // UnitCode 0 is written as mm and any other value as mil.
  FOut += B.UnitCode == 0 ? "\"mm\"" : "\"mil\"";
  FOut += ",\n  \"unplacedComponents\": ";
  FOut += B.Unplaced ? "true" : "false";
  bool AnyName = false;
  // Only names that differ from the defaults are written, keyed by layer number from 1, the range
  // key() accepts.
  for (int I = 1; I < PCBLAYER_COUNT; ++I) {
    const std::string& Name = B.LayerNames[static_cast<size_t>(I)];
    if (Name == DefaultLayerNames[I]) {
      continue;
    }
    FOut += AnyName ? ",\n    \"" : ",\n  \"layerNames\": {\n    \"";
    AnyName = true;
    AppendInt(FOut, I);
    FOut += "\": ";
    AppendString(FOut, Name);
  }
  if (AnyName) {
    FOut += "\n  }";
  }
  // The layer stack is always written, even when empty.
  FOut += ",\n  \"layerStack\": [\n";
  for (size_t I = 0; I < B.Stack.size(); ++I) {
    FOut += I == 0 ? "    " : ",\n    ";
    Open();
    Layer("layer", B.Stack[I].Layer);
    Length("copper", B.Stack[I].Copper);
    Length("dielectric", B.Stack[I].Dielectric);
    Close();
  }
  FOut += "\n  ]";
  if (!B.LibraryPaths.empty()) {
    FOut += ",\n  \"libraries\": [";
    for (size_t I = 0; I < B.LibraryPaths.size(); ++I) {
      FOut += I == 0 ? "" : ", ";
      AppendString(FOut, B.LibraryPaths[I]);
    }
    FOut += ']';
  }
  FOut += ",\n  \"outline\": ";
  Segments(B.Outline);
  // Live top-level objects in board order.
  std::vector<PcbApiHandle> Live;
  Live.reserve(B.Objects.size());
  // Only objects still on the board and not part of a component are written at top level, in board
  // order.
  for (PcbApiHandle H : B.Objects) {
    const Object* O = FHost.Find(H);
    if (O != nullptr && O->OnBoard && O->Component == 0) {
      Live.push_back(H);
    }
  }
  bool AnyCutout = false;
  for (PcbApiHandle H : Live) {
    const Object& O = *FHost.Find(H);
    if (IsPlainCutout(O)) {
      FOut += AnyCutout ? ",\n    " : ",\n  \"cutouts\": [\n    ";
      AnyCutout = true;
      Segments(*O.Shape);
    }
  }
  if (AnyCutout) {
    FOut += "\n  ]";
  }
  // False, since the outline always comes before.
  bool FirstField = false;
  List("components", Live, PCBID_COMPONENT, "  ", FirstField);
  for (const ObjectList& L : ObjectLists) {
    if (L.OnBoard) {
      List(KeyNames[L.K], Live, L.Id, "  ", FirstField);
    }
  }
  FOut += "\n}\n";
}

} // namespace

std::unique_ptr<Board> ReadBoard(const std::string& Text, const std::string& Path,
                                 std::vector<std::unique_ptr<Object>>& Objects,
                                 DocumentError& Error) {
  // Cleared before reading and again on failure, so a failed read leaves no partial objects.
  Objects.clear();
  Reader R(Text, Path, false, Objects);
  if (!R.Run(Error)) {
    Objects.clear();
    return nullptr;
  }
  return R.TakeBoard();
}

bool ReadLibrary(const std::string& Text, const std::string& Path, Library& Lib,
                 DocumentError& Error) {
  // A library's objects belong to its footprints; anything put in this table goes with it.
  std::vector<std::unique_ptr<Object>> Unused;
  Reader R(Text, Path, true, Unused);
  if (!R.Run(Error)) {
    return false;
  }
  Lib.Path = Path;
  Lib.Footprints = R.TakeFootprints();
  return true;
}

std::string WriteBoard(Host& H, const Board& B) {
  std::string Out;
  // About 200 bytes per object plus a fixed part for the header.
  Out.reserve(B.Objects.size() * 200 + 4096);
  Writer W(H, Out);
  W.Board(B);
  return Out;
}

bool ReadFile(const std::string& Path, std::string& Text, std::string& Error) {
  // Opened in binary, so the text is the file's bytes unchanged.
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    Error = std::strerror(errno);
    return false;
  }
  In.seekg(0, std::ios::end);
  const std::streamoff Size = In.tellg();
  // A failed tellg gives -1.
  if (Size < 0) {
    Error = "cannot read the file";
    return false;
  }
  In.seekg(0, std::ios::beg);
  Text.resize(static_cast<size_t>(Size));
  // An empty file reads nothing and succeeds with empty text.
  if (Size > 0 && !In.read(Text.data(), Size)) {
    Error = "cannot read the file";
    return false;
  }
  return true;
}

} // namespace bravik
