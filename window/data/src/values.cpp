/*
 * Converts a Value, whichever type it holds, to the type a caller wants. No conversion reports
 * failure: what has no sensible form becomes 0, empty text, an empty font or no bytes. to_bool and
 * to_colour build on to_int.
 */
#include "window/values.h"

#include <charconv>
#include <type_traits>

namespace window {
namespace {

// Joins several lambdas into one callable, so that std::visit picks one by the held type.
template <typename... F>
struct Overload : F... {
  using F::operator()...;
};
template <typename... F>
Overload(F...) -> Overload<F...>;

}  // namespace

std::int32_t to_int(const Value& v) {
  return std::visit(Overload{
                        [](std::int32_t i) { return i; },
                        [](bool b) { return b ? 1 : 0; },
                        [](const std::string& t) {
                          std::int32_t i = 0;
                          // Parsing stops at the first non-digit: "12ab" gives 12. Text with no
                          // leading number, or one too big for 32 bits, leaves 0.
                          std::from_chars(t.data(), t.data() + t.size(), i);
                          return i;
                        },
                        [](Colour c) { return static_cast<std::int32_t>(c.bgr); },
                        [](const Font&) { return 0; },
                        [](const Bytes&) { return 0; },
                    },
                    v);
}

bool to_bool(const Value& v) {
  return to_int(v) != 0;
}

std::string to_text(const Value& v) {
  return std::visit(Overload{
                        [](std::int32_t i) { return std::to_string(i); },
                        [](bool b) { return std::string(b ? "1" : "0"); },
                        [](const std::string& t) { return t; },
                        [](Colour c) { return std::to_string(c.bgr); },
                        [](const Font&) { return std::string(); },
                        [](const Bytes& b) { return std::string(b.begin(), b.end()); },
                    },
                    v);
}

std::uint32_t to_colour(const Value& v) {
  // Going through to_int keeps a colour's bits, but text above 2147483647 gives 0.
  return static_cast<std::uint32_t>(to_int(v));
}

Font to_font(const Value& v) {
  if (const Font* f = std::get_if<Font>(&v)) return *f;
  // The size is not checked here; decode_logfont does that.
  if (const Bytes* b = std::get_if<Bytes>(&v)) return Font{*b};
  return Font{};
}

Bytes to_bytes(const Value& v) {
  if (const Bytes* b = std::get_if<Bytes>(&v)) return *b;
  if (const std::string* t = std::get_if<std::string>(&v)) return Bytes(t->begin(), t->end());
  if (const Font* f = std::get_if<Font>(&v)) return f->logfont;
  return {};
}

}  // namespace window
