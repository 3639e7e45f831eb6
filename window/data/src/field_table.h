// The field lists of the settings streams. Each kind's list (in
// settings_stream.cpp) hands every stored field, in stream order, to a
// visitor together with its row: its property number, how a
// property write clamps it, the first version that stores it and its stream
// form. The stream writer, the stream reader and property get and set are
// visitors over the same list; a field's default is its member's initialiser
// (settings_stream.h).
//
// To add a field: declare the member with its default in its settings
// struct, then add it at its stream place in the kind's list, for example
//   f(s.v_align, {prop::kVAlign, {.range = {0, 2}}});
// and, if it has a property number, its constant in window/properties.h.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "window/property_table.h"
#include "window/settings_stream.h"

namespace window::fields {

inline constexpr int kStoredOnly = -1;  // a field without a property number
// A field that every version stores, whatever number (even below 0) the
// stream gives as its version.
inline constexpr std::int32_t kEveryVersion = std::numeric_limits<std::int32_t>::min();

// What the stream holds for a field beside its type's plain form.
enum class Form {
  kPlain,    // int, colour, text, block (a font: its block)
  kFlag,     // an int read and written as a true/false property
  kRawFont,  // a font as its 60 bytes, no length before it
};

// What a row may say beside its name and number.
struct Rules {
  access::Range range = {};            // what a write clamps an int to
  std::int32_t since = kEveryVersion;  // the first version that stores it
  Form form = Form::kPlain;
};

struct Row {
  int number = kStoredOnly;
  Rules rules = {};
};

// A run of ints written one after another; it has no property number.
template <typename T>
concept IntRun = requires(T t) {
  { t.size() } -> std::convertible_to<std::size_t>;
  { t[0] } -> std::convertible_to<std::int32_t>;
}
&&!std::same_as<T, Bytes> && !std::same_as<T, std::string>;

// One field's stream form, by its type.
inline void put(StreamWriter& w, std::int32_t v, Form) {
  w.put_int(v);
}
inline void put(StreamWriter& w, std::uint32_t v, Form) {
  w.put_colour(v);
}
inline void put(StreamWriter& w, const std::string& v, Form) {
  w.put_text(v);
}
inline void put(StreamWriter& w, const Bytes& v, Form) {
  w.put_block(v);
}
inline void put(StreamWriter& w, const IntRun auto& run, Form) {
  for (std::int32_t i : run) w.put_int(i);
}
inline void put(StreamWriter& w, const Font& v, Form form) {
  if (form != Form::kRawFont) return w.put_block(v.logfont);
  Bytes raw = v.logfont;
  raw.resize(kLogFontSize);
  w.put_raw(raw);
}

// Assigns a read value to a field only when the read succeeded, so a stream
// that ends early leaves the remaining defaults.
template <typename T, typename U>
void take(T& field, const std::optional<U>& v) {
  if (v) field = static_cast<T>(*v);
}

inline void pull(StreamReader& r, std::int32_t& v, Form) {
  take(v, r.int32());
}
inline void pull(StreamReader& r, std::uint32_t& v, Form) {
  take(v, r.colour());
}
inline void pull(StreamReader& r, std::string& v, Form) {
  take(v, r.text());
}
inline void pull(StreamReader& r, Bytes& v, Form) {
  take(v, r.block());
}
inline void pull(StreamReader& r, IntRun auto& run, Form) {
  for (std::int32_t& i : run) take(i, r.int32());
}
inline void pull(StreamReader& r, Font& v, Form form) {
  take(v.logfont, form == Form::kRawFont ? r.raw(kLogFontSize) : r.block());
}

// One field as a property value, by its type.
inline Value value_of(std::int32_t v, Form form) {
  if (form == Form::kFlag) return v != 0;
  return v;
}
inline Value value_of(std::uint32_t v, Form) {
  return Colour{v};
}
inline Value value_of(const std::string& v, Form) {
  return v;
}
inline Value value_of(const Bytes& v, Form) {
  return v;
}
inline Value value_of(const Font& v, Form) {
  return v;
}

// A property value into one field, converted to its type and clamped.
inline void assign(std::int32_t& v, const Value& value, const Rules& rules) {
  if (rules.form == Form::kFlag)
    v = to_bool(value) ? 1 : 0;
  else
    v = std::clamp(to_int(value), rules.range.low, rules.range.high);
}
inline void assign(std::uint32_t& v, const Value& value, const Rules&) {
  v = to_colour(value);
}
inline void assign(std::string& v, const Value& value, const Rules&) {
  v = to_text(value);
}
inline void assign(Bytes& v, const Value& value, const Rules&) {
  v = to_bytes(value);
}
inline void assign(Font& v, const Value& value, const Rules&) {
  v = to_font(value);
}

// The operations over a kind's list, `each(settings, visitor)`.

template <typename S, typename Each>
void write(StreamWriter& w, const S& s, Each each, std::int32_t version) {
  each(s, [&](const auto& v, const Row& row) {
    if (version >= row.rules.since) put(w, v, row.rules.form);
  });
}

template <typename S, typename Each>
void read(StreamReader& r, S& s, Each each, std::int32_t version) {
  each(s, [&](auto& v, const Row& row) {
    if (version >= row.rules.since) pull(r, v, row.rules.form);
  });
}

// Property `number` of the settings, or nothing for a number that no row has.
template <typename S, typename Each>
std::optional<Value> get(const S& s, Each each, int number) {
  std::optional<Value> got;
  each(s, [&](const auto& v, const Row& row) {
    if constexpr (!IntRun<std::remove_cvref_t<decltype(v)>>)
      if (number != kStoredOnly && row.number == number && !got) got = value_of(v, row.rules.form);
  });
  return got;
}

// Writes property `number`; says whether a row has it.
template <typename S, typename Each>
bool set(S& s, Each each, int number, const Value& value) {
  bool found = false;
  each(s, [&](auto& v, const Row& row) {
    if constexpr (!IntRun<std::remove_cvref_t<decltype(v)>>)
      if (number != kStoredOnly && row.number == number && !found) {
        assign(v, value, row.rules);
        found = true;
      }
  });
  return found;
}

// Brings every clamped int into its range, as a property write would.
template <typename S, typename Each>
void clamp_all(S& s, Each each) {
  each(s, [](auto& v, const Row& row) {
    if constexpr (std::same_as<std::remove_cvref_t<decltype(v)>, std::int32_t>)
      v = std::clamp(v, row.rules.range.low, row.rules.range.high);
  });
}

}  // namespace window::fields
