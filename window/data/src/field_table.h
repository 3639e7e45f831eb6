// The field tables of the settings streams: each stored field once, in
// stream order, with its property number, how a property write clamps it and
// the first version that stores it. The stream writer, the stream reader and
// property get/set all walk the same table, so a new field is one new row.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "window/settings_stream.h"

namespace window::fields {

inline constexpr int kStoredOnly = -1;         // a field without a property number
inline constexpr std::int32_t kAnyValue = -1;  // an int that a write does not clamp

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
  std::int32_t high = kAnyValue;  // a write clamps an int to 0..high
  std::int32_t since = 0;         // the first version that stores it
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
                                std::int32_t high = kAnyValue, std::int32_t since = 0) {
  return {name, &MemberRef<M>::get, number, high, since};
}
template <auto M>
constexpr Field<Owner<M>> flag(std::string_view name, int number) {
  return {name, &MemberRef<M>::get, number, kAnyValue, 0, Form::kFlag};
}
template <auto M, std::size_t I>
constexpr Field<Owner<M>> element(std::string_view name, int number = kStoredOnly) {
  return {name, &ElementRef<M, I>::get, number};
}
// A run of ints written one after another.
template <auto M>
constexpr Field<Owner<M>> ints(std::string_view name, std::int32_t since = 0) {
  return {name, &SpanRef<M>::get, kStoredOnly, kAnyValue, since};
}

template <typename S>
void write(StreamWriter& w, const S& settings, std::span<const Field<S>> table,
           std::int32_t version) {
  // The accessors hand out references; writing only reads through them.
  S& s = const_cast<S&>(settings);
  for (const Field<S>& f : table) {
    if (version < f.since) continue;
    std::visit(
        [&](auto at) {
          auto&& v = at(s);
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>) w.put_int(v);
          if constexpr (std::is_same_v<T, std::uint32_t>) w.put_colour(v);
          if constexpr (std::is_same_v<T, std::string>) w.put_text(v);
          if constexpr (std::is_same_v<T, Bytes>) w.put_block(v);
          if constexpr (std::is_same_v<T, std::span<std::int32_t>>)
            for (std::int32_t i : v) w.put_int(i);
          if constexpr (std::is_same_v<T, Font>) {
            if (f.form != Form::kRawFont) return w.put_block(v.logfont);
            Bytes raw = v.logfont;
            raw.resize(kLogFontSize);
            w.put_raw(raw);
          }
        },
        f.at);
  }
}

// Assigns a read value to a field only when the read succeeded, so a stream
// that ends early leaves the remaining defaults.
template <typename T, typename U>
void take(T& field, const std::optional<U>& v) {
  if (v) field = static_cast<T>(*v);
}

template <typename S>
void read(StreamReader& r, S& s, std::span<const Field<S>> table, std::int32_t version) {
  for (const Field<S>& f : table) {
    if (version < f.since) continue;
    std::visit(
        [&](auto at) {
          auto&& v = at(s);
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>) take(v, r.int32());
          if constexpr (std::is_same_v<T, std::uint32_t>) take(v, r.colour());
          if constexpr (std::is_same_v<T, std::string>) take(v, r.text());
          if constexpr (std::is_same_v<T, Bytes>) take(v, r.block());
          if constexpr (std::is_same_v<T, std::span<std::int32_t>>)
            for (std::int32_t& i : v) take(i, r.int32());
          if constexpr (std::is_same_v<T, Font>)
            take(v.logfont, f.form == Form::kRawFont ? r.raw(kLogFontSize) : r.block());
        },
        f.at);
  }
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
  S& s = const_cast<S&>(settings);  // read only
  return std::visit(
      [&](auto at) -> Value {
        auto&& v = at(s);
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::int32_t>) {
          if (f->form == Form::kFlag) return v != 0;
          return v;
        } else if constexpr (std::is_same_v<T, std::uint32_t>) {
          return Colour{v};
        } else if constexpr (std::is_same_v<T, std::span<std::int32_t>>) {
          return std::int32_t{0};
        } else {
          return v;
        }
      },
      f->at);
}

template <typename S>
bool set(std::span<const Field<S>> table, S& s, int number, const Value& value) {
  const Field<S>* f = find(table, number);
  if (!f) return false;
  std::visit(
      [&](auto at) {
        auto&& v = at(s);
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::int32_t>) {
          if (f->form == Form::kFlag)
            v = to_bool(value) ? 1 : 0;
          else
            v = f->high == kAnyValue ? to_int(value) : std::clamp(to_int(value), 0, f->high);
        }
        if constexpr (std::is_same_v<T, std::uint32_t>) v = to_colour(value);
        if constexpr (std::is_same_v<T, std::string>) v = to_text(value);
        if constexpr (std::is_same_v<T, Bytes>) v = to_bytes(value);
        if constexpr (std::is_same_v<T, Font>) v = to_font(value);
      },
      f->at);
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
