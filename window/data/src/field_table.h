// The field tables of the settings streams: each stored field once, in
// stream order, with its property number, how a property write clamps it and
// the first version that stores it. The stream writer, the stream reader and
// property get/set all walk the same table, so a new field is one new row.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "window/settings_stream.h"

namespace window::fields {

inline constexpr int kStoredOnly = -1;         // a field without a property number
inline constexpr std::int32_t kAnyValue = -1;  // an int that a write does not clamp
// A field that every version stores, whatever number (even below 0) the
// stream gives as its version.
inline constexpr std::int32_t kEveryVersion = std::numeric_limits<std::int32_t>::min();

// A field of settings S reached through a function, so that array elements
// are fields as well as members.
template <typename S>
using Ref = std::variant<std::int32_t& (*)(S&), std::uint32_t& (*)(S&), std::string& (*)(S&),
                         Bytes& (*)(S&), Font& (*)(S&), std::span<std::int32_t> (*)(S&)>;

// What the stream holds for a field beside its type's plain form.
enum class Form {
  kPlain,    // int, colour, text, block (a font: its block)
  kFlag,     // an int read and written as a true/false property
  kRawFont,  // a font as its 60 bytes, no length before it
};

template <typename S>
struct Field {
  std::string_view name;
  Ref<S> at;
  int number = kStoredOnly;
  std::int32_t high = kAnyValue;       // a write clamps an int to 0..high
  std::int32_t since = kEveryVersion;  // the first version that stores it
  Form form = Form::kPlain;
};

template <auto M>
struct MemberRef;
template <typename S, typename T, T S::*M>
struct MemberRef<M> {
  static T& get(S& s) { return s.*M; }
};
template <auto M, std::size_t I>
struct ElementRef;
template <typename S, typename T, std::size_t N, std::array<T, N> S::*M, std::size_t I>
struct ElementRef<M, I> {
  static T& get(S& s) { return (s.*M)[I]; }
};
template <auto M>
struct SpanRef;
template <typename S, std::size_t N, std::array<std::int32_t, N> S::*M>
struct SpanRef<M> {
  static std::span<std::int32_t> get(S& s) { return s.*M; }
};

// The owner type of a member pointer.
template <auto M>
struct OwnerOf;
template <typename S, typename T, T S::*M>
struct OwnerOf<M> {
  using type = S;
};
template <auto M>
using Owner = typename OwnerOf<M>::type;

template <auto M>
constexpr Field<Owner<M>> field(std::string_view name, int number = kStoredOnly,
                                std::int32_t high = kAnyValue, std::int32_t since = kEveryVersion) {
  return {name, &MemberRef<M>::get, number, high, since};
}
template <auto M>
constexpr Field<Owner<M>> flag(std::string_view name, int number) {
  return {name, &MemberRef<M>::get, number, kAnyValue, kEveryVersion, Form::kFlag};
}
template <auto M, std::size_t I>
constexpr Field<Owner<M>> element(std::string_view name, int number = kStoredOnly) {
  return {name, &ElementRef<M, I>::get, number};
}
// A run of ints written one after another.
template <auto M>
constexpr Field<Owner<M>> ints(std::string_view name) {
  return {name, &SpanRef<M>::get};
}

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
inline void put(StreamWriter& w, std::span<std::int32_t> v, Form) {
  for (std::int32_t i : v) w.put_int(i);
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
inline void pull(StreamReader& r, std::span<std::int32_t> v, Form) {
  for (std::int32_t& i : v) take(i, r.int32());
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
inline Value value_of(std::span<std::int32_t>, Form) {
  return std::int32_t{0};
}

// A property value into one field, converted to its type and clamped.
template <typename S>
void assign(std::int32_t& v, const Value& value, const Field<S>& f) {
  if (f.form == Form::kFlag)
    v = to_bool(value) ? 1 : 0;
  else
    v = f.high == kAnyValue ? to_int(value) : std::clamp(to_int(value), 0, f.high);
}
template <typename S>
void assign(std::uint32_t& v, const Value& value, const Field<S>&) {
  v = to_colour(value);
}
template <typename S>
void assign(std::string& v, const Value& value, const Field<S>&) {
  v = to_text(value);
}
template <typename S>
void assign(Bytes& v, const Value& value, const Field<S>&) {
  v = to_bytes(value);
}
template <typename S>
void assign(Font& v, const Value& value, const Field<S>&) {
  v = to_font(value);
}
template <typename S>
void assign(std::span<std::int32_t>, const Value&, const Field<S>&) {}

// The accessors hand out references; writing and getting only read through
// them, so the settings' constness is set aside for the call alone.
template <typename S>
void write(StreamWriter& w, const S& settings, std::span<const Field<S>> table,
           std::int32_t version) {
  S& s = const_cast<S&>(settings);
  for (const Field<S>& f : table)
    if (version >= f.since) std::visit([&](auto at) { put(w, at(s), f.form); }, f.at);
}

template <typename S>
void read(StreamReader& r, S& s, std::span<const Field<S>> table, std::int32_t version) {
  for (const Field<S>& f : table)
    if (version >= f.since) std::visit([&](auto at) { pull(r, at(s), f.form); }, f.at);
}

template <typename S>
const Field<S>* find(std::span<const Field<S>> table, int number) {
  auto it = std::find_if(table.begin(), table.end(),
                         [number](const Field<S>& f) { return f.number == number; });
  return it == table.end() || number == kStoredOnly ? nullptr : &*it;
}

template <typename S>
std::optional<Value> get(std::span<const Field<S>> table, const S& settings, int number) {
  const Field<S>* f = find(table, number);
  if (!f) return std::nullopt;
  S& s = const_cast<S&>(settings);
  return std::visit([&](auto at) { return value_of(at(s), f->form); }, f->at);
}

template <typename S>
bool set(std::span<const Field<S>> table, S& s, int number, const Value& value) {
  const Field<S>* f = find(table, number);
  if (!f) return false;
  std::visit([&](auto at) { assign(at(s), value, *f); }, f->at);
  return true;
}

// Brings every clamped int into its range, as a property write would.
template <typename S>
void clamp_all(std::span<const Field<S>> table, S& s) {
  for (const Field<S>& f : table)
    if (f.high != kAnyValue)
      if (auto* at = std::get_if<std::int32_t& (*)(S&)>(&f.at)) {
        std::int32_t& v = (*at)(s);
        v = std::clamp(v, 0, f.high);
      }
}

}  // namespace window::fields
