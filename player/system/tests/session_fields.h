// The fields of a session struct, found from the struct itself: its fields
// are counted as an aggregate's initialisers and bound one by one, so that
// a test compares every field, a field added later included, without a
// list of them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace session_fields {

// Converts to any field's type: counts the initialisers an aggregate takes.
struct AnyField {
  template <class T>
  operator T() const;  // never defined: used unevaluated only
};

template <class T, class Seq, class = void>
struct TakesInitialisers : std::false_type {};
template <class T, size_t... I>
struct TakesInitialisers<T, std::index_sequence<I...>, std::void_t<decltype(T{(void(I), AnyField{})...})>>
    : std::true_type {};

template <class T, size_t N = 0>
constexpr size_t FieldCount() {
  if constexpr (TakesInitialisers<T, std::make_index_sequence<N + 1>>::value)
    return FieldCount<T, N + 1>();
  else
    return N;
}

// The struct's fields as a tuple of references.
template <class T>
auto Tie(T& s) {
  constexpr size_t n = FieldCount<std::remove_const_t<T>>();
  static_assert(n > 0 && n <= 24, "a session struct of 1 to 24 fields");
#define SESSION_FIELDS_TIE(N, ...)      \
  if constexpr (n == N) {               \
    auto& [__VA_ARGS__] = s;            \
    return std::tie(__VA_ARGS__);       \
  } else
  SESSION_FIELDS_TIE(1, a1)
  SESSION_FIELDS_TIE(2, a1, a2)
  SESSION_FIELDS_TIE(3, a1, a2, a3)
  SESSION_FIELDS_TIE(4, a1, a2, a3, a4)
  SESSION_FIELDS_TIE(5, a1, a2, a3, a4, a5)
  SESSION_FIELDS_TIE(6, a1, a2, a3, a4, a5, a6)
  SESSION_FIELDS_TIE(7, a1, a2, a3, a4, a5, a6, a7)
  SESSION_FIELDS_TIE(8, a1, a2, a3, a4, a5, a6, a7, a8)
  SESSION_FIELDS_TIE(9, a1, a2, a3, a4, a5, a6, a7, a8, a9)
  SESSION_FIELDS_TIE(10, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10)
  SESSION_FIELDS_TIE(11, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11)
  SESSION_FIELDS_TIE(12, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12)
  SESSION_FIELDS_TIE(13, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13)
  SESSION_FIELDS_TIE(14, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14)
  SESSION_FIELDS_TIE(15, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15)
  SESSION_FIELDS_TIE(16, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16)
  SESSION_FIELDS_TIE(17, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17)
  SESSION_FIELDS_TIE(18, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18)
  SESSION_FIELDS_TIE(19, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19)
  SESSION_FIELDS_TIE(20, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20)
  SESSION_FIELDS_TIE(21, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20,
                     a21)
  SESSION_FIELDS_TIE(22, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20,
                     a21, a22)
  SESSION_FIELDS_TIE(23, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20,
                     a21, a22, a23)
  SESSION_FIELDS_TIE(24, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20,
                     a21, a22, a23, a24) {}
#undef SESSION_FIELDS_TIE
}

// The numbers (from 1, in declaration order) of the fields of `s` that
// differ from `fresh` (a struct at its start value when not given).
template <class T>
std::vector<size_t> FieldsNotFresh(const T& s, const T& fresh = T{}) {
  std::vector<size_t> out;
  const auto now = Tie(s);
  const auto start = Tie(fresh);
  std::apply(
      [&](const auto&... a) {
        std::apply(
            [&](const auto&... b) {
              size_t i = 0;
              ((++i, a == b ? void() : out.push_back(i)), ...);
            },
            start);
      },
      now);
  return out;
}

}  // namespace session_fields
