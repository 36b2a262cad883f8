// Small sets over the values 0 .. MaxValue of an enumeration or of plain numbers, one bit per
// value, as the system's field, layer, log-kind and section sets are. Values outside the range
// are never members: including or excluding them changes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace qbt {

namespace detail {
// The narrowest unsigned word that holds Size bits, or 64-bit words for larger sets.
template <int Size>
using TQBTSetWord = std::conditional_t<
    Size <= 8, uint8_t,
    std::conditional_t<Size <= 16, uint16_t, std::conditional_t<Size <= 32, uint32_t, uint64_t>>>;
} // namespace detail

template <class TElement, int MaxValue>
class TQBTSet {
  static_assert(MaxValue >= 0, "a set needs at least one value");
  static constexpr int Size = MaxValue + 1;
  using TWord = detail::TQBTSetWord<Size>;
  static constexpr int WordBits = static_cast<int>(sizeof(TWord) * 8);
  static constexpr size_t WordCount = (Size + WordBits - 1) / WordBits;

public:
  static constexpr int MaxElement = MaxValue;

  constexpr TQBTSet() = default;
  constexpr TQBTSet(std::initializer_list<TElement> Elements) {
    for (TElement Element : Elements) {
      Include(Element);
    }
  }
  // Every value from First to Last.
  static constexpr TQBTSet Range(TElement First, TElement Last) {
    TQBTSet Set;
    for (int Value = static_cast<int>(First); Value <= static_cast<int>(Last); ++Value) {
      Set.Include(static_cast<TElement>(Value));
    }
    return Set;
  }
  // The set whose bit n stands for value n; bits beyond MaxValue are dropped.
  static constexpr TQBTSet FromBits(uint64_t Bits) requires(Size <= 64) {
    TQBTSet Set;
    Set.FWords[0] = static_cast<TWord>(Bits & AllBits);
    return Set;
  }

  constexpr TWord Bits() const requires(Size <= 64) { return FWords[0]; }
  constexpr bool Empty() const {
    for (TWord Word : FWords) {
      if (Word != 0) {
        return false;
      }
    }
    return true;
  }
  constexpr int Count() const {
    int N = 0;
    for (int Value = 0; Value < Size; ++Value) {
      N += ContainsValue(Value) ? 1 : 0;
    }
    return N;
  }
  constexpr bool Contains(TElement Element) const {
    const int Value = static_cast<int>(Element);
    return InRange(Value) && ContainsValue(Value);
  }
  constexpr void Include(TElement Element) {
    const int Value = static_cast<int>(Element);
    if (InRange(Value)) {
      Word(Value) = static_cast<TWord>(Word(Value) | Bit(Value));
    }
  }
  constexpr void Exclude(TElement Element) {
    const int Value = static_cast<int>(Element);
    if (InRange(Value)) {
      Word(Value) = static_cast<TWord>(Word(Value) & ~Bit(Value));
    }
  }

  // Union, intersection and difference.
  friend constexpr TQBTSet operator|(TQBTSet A, const TQBTSet& B) {
    for (size_t I = 0; I < WordCount; ++I) {
      A.FWords[I] = static_cast<TWord>(A.FWords[I] | B.FWords[I]);
    }
    return A;
  }
  friend constexpr TQBTSet operator&(TQBTSet A, const TQBTSet& B) {
    for (size_t I = 0; I < WordCount; ++I) {
      A.FWords[I] = static_cast<TWord>(A.FWords[I] & B.FWords[I]);
    }
    return A;
  }
  friend constexpr TQBTSet operator-(TQBTSet A, const TQBTSet& B) {
    for (size_t I = 0; I < WordCount; ++I) {
      A.FWords[I] = static_cast<TWord>(A.FWords[I] & ~B.FWords[I]);
    }
    return A;
  }
  friend constexpr bool operator==(const TQBTSet&, const TQBTSet&) = default;

private:
  static constexpr uint64_t AllBits = Size >= 64 ? ~uint64_t{0} : (uint64_t{1} << Size) - 1;

  static constexpr bool InRange(int Value) { return Value >= 0 && Value <= MaxValue; }
  static constexpr TWord Bit(int Value) {
    return static_cast<TWord>(TWord{1} << (Value % WordBits));
  }
  constexpr TWord& Word(int Value) { return FWords[static_cast<size_t>(Value / WordBits)]; }
  constexpr bool ContainsValue(int Value) const {
    return (FWords[static_cast<size_t>(Value / WordBits)] & Bit(Value)) != 0;
  }

  // Bits beyond MaxValue stay clear, so that equal sets compare equal.
  std::array<TWord, WordCount> FWords{};
};

} // namespace qbt
