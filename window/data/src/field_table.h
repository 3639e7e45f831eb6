// The field tables of the settings streams: each stored field once, in
// stream order, with its name, property number, default, how a property write
// clamps it and the first version that stores it (its type is its member's).
// The settings' constructors, the stream writer, the stream reader and
// property get/set all walk the same table.
//
// To add a field: declare the member in its settings struct (no initialiser:
// the constructor sets it from the table), then add its row at its stream
// place in the kind's table in settings_stream.cpp, for example
//   field<&S::v_align>("v_align", prop::kVAlign, {.high = 2, .initial = 1}),
// and, if it has a property number, its constant in window/properties.h.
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

// A field's value before any stream or property write: an int, a colour or
// a GBK text; none is zero or empty. An int run starts with every element at
// the run's value.
using Initial = std::variant<std::monostate, std::int32_t, std::uint32_t, std::string_view>;

// What a row may say beside its name and number.
struct Options {
  std::int32_t high = kAnyValue;       // a write clamps an int to 0..high
  std::int32_t since = kEveryVersion;  // the first version that stores it
  Initial initial = {};
};

template <typename S>
struct Field {
  std::string_view name;
  Ref<S> at;
  int number = kStoredOnly;
  Options options;
  Form form = Form::kPlain;
};

// The kind of initial value that suits a field of type T.
template <typename T>
struct InitialOf {
  using type = std::monostate;  // blocks and fonts start empty
};
template <>
struct InitialOf<std::int32_t> {
  using type = std::int32_t;
};
template <>
struct InitialOf<std::uint32_t> {
  using type = std::uint32_t;
};
template <>
struct InitialOf<std::string> {
  using type = std::string_view;
};
template <std::size_t N>
struct InitialOf<std::array<std::int32_t, N>> {
  using type = std::int32_t;
};

// A row whose initial value does not suit its field stops the build: the
// tables are constant, and a throw cannot be evaluated there.
template <typename T>
constexpr Options checked(Options o) {
  if (o.initial.index() != 0 && !std::holds_alternative<typename InitialOf<T>::type>(o.initial))
    throw "the initial value does not suit the field's type";
  return o;
}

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
  using member = T;
};
template <auto M>
using Owner = typename OwnerOf<M>::type;
template <auto M>
using Member = typename OwnerOf<M>::member;

template <auto M>
constexpr Field<Owner<M>> field(std::string_view name, int number = kStoredOnly, Options o = {}) {
  return {name, &MemberRef<M>::get, number, checked<Member<M>>(o)};
}
template <auto M>
constexpr Field<Owner<M>> flag(std::string_view name, int number, Options o = {}) {
  return {name, &MemberRef<M>::get, number, checked<Member<M>>(o), Form::kFlag};
}
// A font stored as its 60 bytes; it starts as the default LOGFONT.
template <auto M>
constexpr Field<Owner<M>> raw_font(std::string_view name) {
  return {name, &MemberRef<M>::get, kStoredOnly, {}, Form::kRawFont};
}
template <auto M, std::size_t I>
constexpr Field<Owner<M>> element(std::string_view name, int number = kStoredOnly, Options o = {}) {
  return {name, &ElementRef<M, I>::get, number, checked<typename Member<M>::value_type>(o)};
}
// A run of ints written one after another.
template <auto M>
constexpr Field<Owner<M>> ints(std::string_view name, Options o = {}) {
  return {name, &SpanRef<M>::get, kStoredOnly, checked<Member<M>>(o)};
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

// One field at its initial value, by its type.
template <typename T>
T initial_or_zero(const Initial& i) {
  const T* v = std::get_if<T>(&i);
  return v ? *v : T{};
}
inline void start(std::int32_t& v, const Initial& i, Form) {
  v = initial_or_zero<std::int32_t>(i);
}
inline void start(std::uint32_t& v, const Initial& i, Form) {
  v = initial_or_zero<std::uint32_t>(i);
}
inline void start(std::string& v, const Initial& i, Form) {
  v = initial_or_zero<std::string_view>(i);
}
inline void start(Bytes& v, const Initial&, Form) {
  v.clear();
}
inline void start(std::span<std::int32_t> v, const Initial& i, Form) {
  std::fill(v.begin(), v.end(), initial_or_zero<std::int32_t>(i));
}
inline void start(Font& v, const Initial&, Form form) {
  v = form == Form::kRawFont ? encode_logfont(LogFont{}) : Font{};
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
    v = f.options.high == kAnyValue ? to_int(value) : std::clamp(to_int(value), 0, f.options.high);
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
    if (version >= f.options.since) std::visit([&](auto at) { put(w, at(s), f.form); }, f.at);
}

template <typename S>
void read(StreamReader& r, S& s, std::span<const Field<S>> table, std::int32_t version) {
  for (const Field<S>& f : table)
    if (version >= f.options.since) std::visit([&](auto at) { pull(r, at(s), f.form); }, f.at);
}

// Sets every field of the table to its initial value.
template <typename S>
void start_all(S& s, std::span<const Field<S>> table) {
  for (const Field<S>& f : table)
    std::visit([&](auto at) { start(at(s), f.options.initial, f.form); }, f.at);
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
    if (f.options.high != kAnyValue)
      if (auto* at = std::get_if<std::int32_t& (*)(S&)>(&f.at)) {
        std::int32_t& v = (*at)(s);
        v = std::clamp(v, 0, f.options.high);
      }
}

}  // namespace window::fields
