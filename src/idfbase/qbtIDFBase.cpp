/*
 * Converts lengths between the IDF unit kinds, sending every udCoord value through the callbacks
 * of the global QBTCoordConvert, which must be assigned before such a conversion. Writes integers,
 * and floats with up to 15 significant digits, as IDF number text, using exponent form for very
 * small or very large magnitudes. TQBTIDFCollection owns its items: Insert creates them through
 * FItemClass and links them back, an item's destructor unlinks it, and Clear and Delete free them.
 * File items and their lists share no-op hooks for unit conversion, moving and version adjustment,
 * which the lists forward to each item. Both also record the reader's position from the global
 * ReadPosition.
 */
#include "idfbase/qbtIDFBase.h"

#include "platform/Classes.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace qbt {

TQBTCoordConvert QBTCoordConvert;
// This position is shared with the reader; RecordSourcePosition copies whatever it holds when
// called.
TQBTIDFReadPosition ReadPosition;
bool LastTokenQuoted = false;

// ---------------------------------------------------------------------------------------------
// Units

namespace {

// Stored as doubles, as the factors always were; the udCoord row and column are never used.
constexpr double Factor[4][4] = {
    {1.0, 100000.0, 39.37007874015748, 1.0},
    {0.00001, 1.0, 0.0003937007874015748, 1.0},
    {0.0254, 2540.0, 1.0, 1.0},
    {1.0, 1.0, 1.0, 1.0},
};

void CheckCoordConvert() {
  // Only MMsToCoord is tested as the sign that the converter has been assigned.
  if (QBTCoordConvert.MMsToCoord == nullptr) {
    throw Exception("Can not convert TCoord value. QBTCoordConvert should be assigned.");
  }
}

} // namespace

long double Convert(long double Value, TQBTIDFUnitsDef FromUnits, TQBTIDFUnitsDef ToUnits) {
  // Equal units return the value untouched, including udCoord to udCoord. Any path with udCoord on
  // one side goes through the converter callbacks. All other pairs multiply by
  // Factor[FromUnits][ToUnits].
  if (FromUnits == ToUnits) {
    return Value;
  }
  if (FromUnits == udCoord) {
    // A coordinate value is first rounded to an integer and narrowed to int32_t.
    return FromCoord(static_cast<int32_t>(RoundMasked(Value)), ToUnits);
  }
  if (ToUnits == udCoord) {
    return ToCoord(Value, FromUnits);
  }
  return Value * static_cast<long double>(Factor[FromUnits][ToUnits]);
}

long double ToCoord(long double Value, TQBTIDFUnitsDef FromUnits) {
  CheckCoordConvert();
  MaskFloatExceptions();
  switch (FromUnits) {
  case udMM:
    return QBTCoordConvert.MMsToCoord(static_cast<double>(Value));
  case udTNM:
    // udTNM has no callback of its own, so it is first turned into millimetres through the factor
    // table and then converted.
    return QBTCoordConvert.MMsToCoord(static_cast<double>(Convert(Value, udTNM, udMM)));
  case udTHOU:
    return QBTCoordConvert.MilsToCoord(static_cast<double>(Value));
  case udCoord:
    break;
  }
  // Reached only for udCoord, where the value is just rounded.
  return static_cast<long double>(RoundMasked(Value));
}

long double FromCoord(int32_t Coord, TQBTIDFUnitsDef ToUnits) {
  CheckCoordConvert();
  MaskFloatExceptions();
  switch (ToUnits) {
  case udMM:
    return QBTCoordConvert.CoordToMMs(Coord);
  case udTNM:
    // The result in millimetres is turned into udTNM through the factor table.
    return Convert(QBTCoordConvert.CoordToMMs(Coord), udMM, udTNM);
  case udTHOU:
    return QBTCoordConvert.CoordToMils(Coord);
  case udCoord:
    break;
  }
  return Coord;
}

TQBTPointRec ConvertPoint(const TQBTPointRec& Point, TQBTIDFUnitsDef FromUnits,
                          TQBTIDFUnitsDef ToUnits) {
  // X and Y are converted independently with the same units.
  return TQBTPointRec{Convert(Point.X, FromUnits, ToUnits), Convert(Point.Y, FromUnits, ToUnits)};
}

TQBTRectRec ConvertRect(const TQBTRectRec& Rect, TQBTIDFUnitsDef FromUnits,
                        TQBTIDFUnitsDef ToUnits) {
  return TQBTRectRec{ConvertPoint(Rect.First, FromUnits, ToUnits),
                     ConvertPoint(Rect.Second, FromUnits, ToUnits)};
}

// ---------------------------------------------------------------------------------------------
// Number text

namespace {

// The count of significant digits written by AppendFloatToIDF, and the width of its digit buffer.
constexpr int Precision = 15;

// Powers of ten up to 10^27 are exact in the 64-bit mantissa of the extended type.
long double PowerOfTen(int N) {
  // The table holds 10^0 to 10^27 and is built once, on the first call. Exponents outside that
  // range fall back to std::pow.
  static const auto Table = [] {
    std::array<long double, 28> T{};
    long double P = 1;
    for (auto& V : T) {
      V = P;
      P *= 10;
    }
    return T;
  }();
  if (N >= 0 && N < static_cast<int>(Table.size())) {
    return Table[static_cast<size_t>(N)];
  }
  return std::pow(10.0L, static_cast<long double>(N));
}

// Appends the decimal digits of V (no sign) to Out.
void AppendDigits(std::string& Out, uint64_t V) {
  // 24 characters are more than the 20 digits of the largest uint64_t. Digits are written from the
  // end backwards, and the do-while makes 0 give "0".
  char Buffer[24];
  char* P = Buffer + sizeof(Buffer);
  do {
    *--P = static_cast<char>('0' + V % 10);
    V /= 10;
  } while (V != 0);
  Out.append(P, static_cast<size_t>(Buffer + sizeof(Buffer) - P));
}

} // namespace

void AppendIntToIDF(std::string& Out, int64_t Value) {
  if (Value < 0) {
    Out += '-';
    // The negation is done in unsigned arithmetic, so the most negative int64_t yields 2^63
    // without overflow.
    AppendDigits(Out, static_cast<uint64_t>(0) - static_cast<uint64_t>(Value));
  } else {
    AppendDigits(Out, static_cast<uint64_t>(Value));
  }
}

void AppendFloatToIDF(std::string& Out, long double Value) {
  if (std::isnan(Value)) {
    Out += "NAN";
    return;
  }
  if (std::isinf(Value)) {
    Out += Value < 0 ? "-INF" : "INF";
    return;
  }
  // Negative zero also compares equal to zero here, so it is written as "0.0" with no sign.
  if (Value == 0) {
    Out += "0.0";
    return;
  }
  const bool Negative = Value < 0;
  const long double Abs = Negative ? -Value : Value;

  // Exponent E of the first significant digit, and the 15 significant digits as an integer.
  // The binary exponent gives E or one less (corrected below); log10 and nearbyint of the
  // extended type would cost more than all the rest of the number's text.
  int BinaryExponent = 0;
  std::frexp(Abs, &BinaryExponent);
  // The factor turns the binary exponent into a decimal one, giving E or one less. For example,
  // 1000 is 0.9765625·2^10, so (10 − 1)·0.30103 = 2.709 and the floor is 2, while the true E is 3.
  int E = static_cast<int>(std::floor((BinaryExponent - 1) * 0.30102999566398120));
  auto Scaled = [&](int Exp) {
    // Shift scales Abs so that its first significant digit lands at the 15th integral digit.
    int Shift = Precision - 1 - Exp;
    long double S = Abs;
    // Below about 1E-4918 the power of ten itself would overflow: scale in two steps.
    constexpr int MaxShift = 4000;
    if (Shift > MaxShift) {
      S *= PowerOfTen(MaxShift);
      Shift -= MaxShift;
    }
    S = Shift >= 0 ? S * PowerOfTen(Shift) : S / PowerOfTen(-Shift);
    // Nearest, ties to even, as the default rounding mode does; S is below 2^63 here.
    return static_cast<uint64_t>(std::llrint(S));
  };
  constexpr uint64_t Low = 100000000000000ULL; // 10^14
  constexpr uint64_t High = Low * 10;          // 10^15
  uint64_t Digits = Scaled(E);
  // Continuing the example of 1000: Scaled(2) gives 10^15, which is at least High, so E becomes 3
  // and Scaled(3) gives 10^14, exactly Low.
  if (Digits >= High) {
    ++E;
    Digits = Scaled(E);
  } else if (Digits < Low) {
    --E;
    Digits = Scaled(E);
  }
  if (Digits >= High) { // rounding carried into a new digit: 9.99...95 -> 10
    Digits /= 10;
    ++E;
  }
  // The 15 digits two at a time, then without trailing zeros.
  static constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324"
                                       "25262728293031323334353637383940414243444546474849"
                                       "50515253545556575859606162636465666768697071727374"
                                       "75767778798081828384858687888990919293949596979899";
  char Text[Precision];
  // Each pass fills two characters from the pair table at offset 2·(Digits % 100), covering
  // positions 13 down to 1. The single digit left over goes to Text[0].
  for (int I = Precision - 2; I >= 1; I -= 2) {
    std::memcpy(Text + I, DigitPairs + (Digits % 100) * 2, 2);
    Digits /= 100;
  }
  Text[0] = static_cast<char>('0' + Digits);
  int DigitCount = Precision;
  // At least one digit is kept, so a value like 10^14 keeps its leading "1".
  while (DigitCount > 1 && Text[DigitCount - 1] == '0') {
    --DigitCount;
  }

  // Composed here and appended once: at most sign, "0.", 4 zeros, 15 digits, ".0" or an exponent.
  char Buffer[48];
  char* P = Buffer;
  auto Put = [&P](const char* From, int Count) {
    std::memcpy(P, From, static_cast<size_t>(Count));
    P += Count;
  };
  if (Negative) {
    *P++ = '-';
  }
  // The exponent form is used below 0.00001 or from 10^15 up. For example, 0.00001 is written
  // "0.00001", while 0.0000015 is written "1.5E-6" and 10^15 is written "1E15".
  const bool Exponent = Abs < 0.00001L || E >= Precision;
  if (Exponent) {
    *P++ = Text[0];
    if (DigitCount > 1) {
      *P++ = '.';
      Put(Text + 1, DigitCount - 1);
    }
    *P++ = 'E';
    Out.append(Buffer, static_cast<size_t>(P - Buffer));
    AppendIntToIDF(Out, E);
    return;
  }
  if (E < 0) {
    *P++ = '0';
    *P++ = '.';
    // For example, 0.00125 has E = −3, so two zeros follow "0." and then "125", giving "0.00125".
    for (int I = -E - 1; I > 0; --I) {
      *P++ = '0';
    }
    Put(Text, DigitCount);
  } else if (const int IntegralDigits = E + 1; DigitCount <= IntegralDigits) {
    // For example, 1000 has the single digit "1" and IntegralDigits = 4, so three zeros and ".0"
    // follow, giving "1000.0".
    Put(Text, DigitCount);
    for (int I = IntegralDigits - DigitCount; I > 0; --I) {
      *P++ = '0';
    }
    *P++ = '.';
    *P++ = '0';
  } else {
    // For example, 12.5 has IntegralDigits = 2 and digits "125", giving "12.5".
    Put(Text, IntegralDigits);
    *P++ = '.';
    Put(Text + IntegralDigits, DigitCount - IntegralDigits);
  }
  Out.append(Buffer, static_cast<size_t>(P - Buffer));
}

std::string FloatToIDF(long double Value) {
  std::string S;
  AppendFloatToIDF(S, Value);
  return S;
}

// ---------------------------------------------------------------------------------------------
// Collections

void TQBTIDFPersistent::Assign(const TQBTIDFPersistent& Source) {
  // The source decides through AssignTo. The base AssignTo throws, with the message naming the
  // source class first and then the destination class.
  Source.AssignTo(*this);
}

void TQBTIDFPersistent::AssignTo(TQBTIDFPersistent& Dest) const {
  Dest.AssignError(this);
}

void TQBTIDFPersistent::AssignError(const TQBTIDFPersistent* Source) const {
  throw Exception(
      Format("Cannot assign a %s to a %s", {Source ? Source->ClassName() : "nil", ClassName()}));
}

TQBTIDFCollectionItem::~TQBTIDFCollectionItem() {
  // Destroying an item removes it from its collection's list, so the list never holds a freed
  // pointer.
  if (FCollection != nullptr) {
    FCollection->RemoveItem(this);
  }
}

int TQBTIDFCollectionItem::Index() const {
  // An item that belongs to no collection reports −1.
  return FCollection ? FCollection->IndexOf(this) : -1;
}

TQBTIDFCollection::~TQBTIDFCollection() {
  Clear();
}

TQBTIDFCollectionItem* TQBTIDFCollection::Add() {
  return Insert(Count());
}

TQBTIDFCollectionItem* TQBTIDFCollection::Insert(int Index) {
  // Index may equal Count, which appends. The collection owns the item that FItemClass creates.
  if (Index < 0 || Index > Count()) {
    ListIndexError(Index);
  }
  TQBTIDFCollectionItem* Item = FItemClass();
  Item->FCollection = this;
  FItems.insert(FItems.begin() + Index, Item);
  return Item;
}

TQBTIDFCollectionItem* TQBTIDFCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) {
    ListIndexError(Index);
  }
  return FItems[static_cast<size_t>(Index)];
}

int TQBTIDFCollection::IndexOf(const TQBTIDFCollectionItem* Item) const {
  // Searched from the end: items are mostly removed and asked for near the end.
  for (size_t I = FItems.size(); I-- > 0;) {
    if (FItems[I] == Item) {
      return static_cast<int>(I);
    }
  }
  return -1;
}

void TQBTIDFCollection::RemoveItem(TQBTIDFCollectionItem* Item) {
  // FCollection is cleared even when the item was not found in the list.
  const int Index = IndexOf(Item);
  if (Index >= 0) {
    FItems.erase(FItems.begin() + Index);
  }
  Item->FCollection = nullptr;
}

void TQBTIDFCollection::Clear() {
  // FCollection is cleared before the delete, so the item's destructor does not call RemoveItem on
  // the list being emptied.
  while (!FItems.empty()) {
    TQBTIDFCollectionItem* Item = FItems.back();
    FItems.pop_back();
    Item->FCollection = nullptr;
    delete Item;
  }
}

void TQBTIDFCollection::Delete(int Index) {
  // Only the item is deleted; its destructor takes it out of FItems.
  delete Items(Index);
}

void TQBTIDFCollection::Assign(const TQBTIDFPersistent& Source) {
  const auto* Other = dynamic_cast<const TQBTIDFCollection*>(&Source);
  if (Other == nullptr) {
    TQBTIDFPersistent::Assign(Source);
    return;
  }
  // Without this check, Clear would free the very items about to be copied.
  if (Other == this) {
    return;
  }
  Clear();
  FItems.reserve(Other->FItems.size());
  for (const TQBTIDFCollectionItem* SourceItem : Other->FItems) {
    // Each copy is created through this collection's FItemClass. If the item kinds do not match,
    // the item's Assign falls back to the base form and throws.
    Add()->Assign(*SourceItem);
  }
}

// ---------------------------------------------------------------------------------------------
// Records and lists

void TQBTIDFFileItem::ConvertFromThou(TQBTIDFUnitsDef) {}
// These hooks do nothing at this level; record types override the ones that concern them.
void TQBTIDFFileItem::ConvertToThou(TQBTIDFUnitsDef) {}
void TQBTIDFFileItem::MoveBy(const TQBTPointRec&) {}
void TQBTIDFFileItem::AdjustToVersion(TQBTIDFVerNumber) {}

void TQBTIDFFileItem::RecordSourcePosition() {
  // Must be called while the reader still stands at the record, since it copies the shared
  // position as it is at that moment.
  SourceLine = ReadPosition.Line;
  SourceChar = ReadPosition.Char;
}

void TQBTIDFFileItem::Assign(const TQBTIDFPersistent& Source) {
  const auto* Other = dynamic_cast<const TQBTIDFFileItem*>(&Source);
  if (Other == nullptr) {
    TQBTIDFPersistent::Assign(Source);
    return;
  }
  // At this level only the source position is copied.
  SourceChar = Other->SourceChar;
  SourceLine = Other->SourceLine;
}

void TQBTIDFFileItems::GetFileName(std::string& Name) const {
  // At this level no file name is given.
  Name.clear();
}

void TQBTIDFFileItems::GetText(std::string& Text) const {
  Text.clear();
  std::string ItemText;
  for (int I = 0; I < Count(); ++I) {
    FileItems(I)->GetText(ItemText);
    // No break is added while Text is still empty, so leading items with no text leave no blank
    // line.
    if (!Text.empty()) {
      Text += "\r\n";
    }
    Text += ItemText;
  }
}

void TQBTIDFFileItems::ConvertFromThou(TQBTIDFUnitsDef Units) {
  // Each of these forwards the call to every item in list order.
  for (int I = 0; I < Count(); ++I) {
    FileItems(I)->ConvertFromThou(Units);
  }
}

void TQBTIDFFileItems::ConvertToThou(TQBTIDFUnitsDef Units) {
  for (int I = 0; I < Count(); ++I) {
    FileItems(I)->ConvertToThou(Units);
  }
}

void TQBTIDFFileItems::MoveBy(const TQBTPointRec& Offset) {
  for (int I = 0; I < Count(); ++I) {
    FileItems(I)->MoveBy(Offset);
  }
}

void TQBTIDFFileItems::AdjustToVersion(TQBTIDFVerNumber Version) {
  for (int I = 0; I < Count(); ++I) {
    FileItems(I)->AdjustToVersion(Version);
  }
}

void TQBTIDFFileItems::RecordSourcePosition() {
  SourceLine = ReadPosition.Line;
  SourceChar = ReadPosition.Char;
}

// ---------------------------------------------------------------------------------------------
// Points

void TQBTIDFPointItem::AppendText(std::string& Text) const {
  // The line holds the loop label, X, Y and the included angle.
  AppendIntToIDF(Text, LoopLabel);
  Text += ' ';
  AppendFloatToIDF(Text, X);
  Text += ' ';
  AppendFloatToIDF(Text, Y);
  Text += ' ';
  AppendFloatToIDF(Text, InclAngle);
}

void TQBTIDFPointItem::GetText(std::string& Text) const {
  Text.clear();
  AppendText(Text);
}

void TQBTIDFPointItem::ConvertFromThou(TQBTIDFUnitsDef Units) {
  // Only X and Y are lengths and get converted; InclAngle is left as it is.
  X = Convert(X, udTHOU, Units);
  Y = Convert(Y, udTHOU, Units);
}

void TQBTIDFPointItem::ConvertToThou(TQBTIDFUnitsDef Units) {
  X = Convert(X, Units, udTHOU);
  Y = Convert(Y, Units, udTHOU);
}

void TQBTIDFPointItem::MoveBy(const TQBTPointRec& Offset) {
  // Only the position shifts; the label and angle stay.
  X += Offset.X;
  Y += Offset.Y;
}

void TQBTIDFPointItem::Assign(const TQBTIDFPersistent& Source) {
  const auto* Other = dynamic_cast<const TQBTIDFPointItem*>(&Source);
  if (Other == nullptr) {
    TQBTIDFPersistent::Assign(Source);
    return;
  }
  // The base Assign copies the source position before the point's own fields are copied.
  TQBTIDFFileItem::Assign(Source);
  LoopLabel = Other->LoopLabel;
  X = Other->X;
  Y = Other->Y;
  InclAngle = Other->InclAngle;
}

TQBTIDFPointItem* TQBTIDFPointsList::AddPoint(int32_t LoopLabel, long double X, long double Y,
                                              long double InclAngle) {
  // The cast relies on this list's FItemClass creating TQBTIDFPointItem objects.
  auto* Point = static_cast<TQBTIDFPointItem*>(Add());
  Point->LoopLabel = LoopLabel;
  Point->X = X;
  Point->Y = Y;
  Point->InclAngle = InclAngle;
  return Point;
}

} // namespace qbt
