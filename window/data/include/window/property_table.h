// The numbered properties of a kind whose state is its widget's: each
// property once, with its name, number, type (its accessor's), the range a
// write clamps an int to, and its accessor. get and set walk the table: a
// write converts the value to the property's type first, and a number that
// is not in the table reads 0 and writes nothing.
//
// A row, for a widget W:
//   {"display_mode", prop::kDisplayMode, Int<W>{get, set}, {0, 2}},
// where get is a T (*)(const W&) and set a void (*)(W&, T). A new property
// is one row in its kind's table (std::to_array counts the rows) and its
// constant in window/properties.h. The settings streams' field lists clamp
// with the same Range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "window/values.h"

namespace window::access {

template <typename W, typename T>
struct Accessor {
  T (*get)(const W&);
  void (*set)(W&, T);
};
template <typename W>
using Int = Accessor<W, std::int32_t>;
template <typename W>
using Flag = Accessor<W, bool>;
template <typename W>
using Text = Accessor<W, std::string>;
template <typename W>
using ColourOf = Accessor<W, Colour>;
template <typename W>
using BytesOf = Accessor<W, Bytes>;

// The range a write clamps an int to; the default clamps nothing.
struct Range {
  std::int32_t low = std::numeric_limits<std::int32_t>::min();
  std::int32_t high = std::numeric_limits<std::int32_t>::max();
};
inline constexpr Range kNotBelowZero = {0};

template <typename W>
struct Property {
  std::string_view name;
  int number;
  std::variant<Int<W>, Flag<W>, Text<W>, ColourOf<W>, BytesOf<W>> at;
  Range range = {};
};
template <typename W>
using Table = std::span<const Property<W>>;

// A value converted to a property's type, an int clamped to its range.
inline std::int32_t convert(const Value& v, Range r, std::int32_t*) {
  return std::clamp(to_int(v), r.low, r.high);
}
inline bool convert(const Value& v, Range, bool*) {
  return to_bool(v);
}
inline std::string convert(const Value& v, Range, std::string*) {
  return to_text(v);
}
inline Colour convert(const Value& v, Range, Colour*) {
  return Colour{to_colour(v)};
}
inline Bytes convert(const Value& v, Range, Bytes*) {
  return to_bytes(v);
}

template <typename W>
const Property<W>* find(Table<W> table, int number) {
  auto it = std::find_if(table.begin(), table.end(),
                         [number](const Property<W>& p) { return p.number == number; });
  return it == table.end() ? nullptr : &*it;
}

template <typename W>
Value get(Table<W> table, const W& w, int number) {
  const Property<W>* p = find(table, number);
  if (!p) return std::int32_t{0};
  return std::visit([&](auto a) { return Value(a.get(w)); }, p->at);
}

// Says whether the number was one of the table's.
template <typename W>
bool set(Table<W> table, W& w, int number, const Value& v) {
  const Property<W>* p = find(table, number);
  if (!p) return false;
  std::visit([&]<typename T>(
                 Accessor<W, T> a) { a.set(w, convert(v, p->range, static_cast<T*>(nullptr))); },
             p->at);
  return true;
}

}  // namespace window::access
