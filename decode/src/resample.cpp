#include "decode/resample.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace decode {
namespace {

// The source pixels that make one new pixel along one direction, and how much
// each of them counts; the weights of one new pixel add up to 1.
struct Taps {
  int first = 0;
  std::vector<double> weights;
};

// Shrinking: in units of 1 / (in * out) of the row, source pixel i covers
// [i * out, (i + 1) * out) and new pixel j covers [j * in, (j + 1) * in), so
// every overlap is a whole number and each weight is overlap / in exactly.
std::vector<Taps> area_taps(int in, int out) {
  std::vector<Taps> taps(static_cast<std::size_t>(out));
  for (int j = 0; j < out; ++j) {
    const long long lo = static_cast<long long>(j) * in, hi = lo + in;
    Taps& t = taps[static_cast<std::size_t>(j)];
    t.first = static_cast<int>(lo / out);
    for (int i = t.first; i < in && static_cast<long long>(i) * out < hi; ++i) {
      const long long from = std::max(lo, static_cast<long long>(i) * out),
                      to = std::min(hi, static_cast<long long>(i + 1) * out);
      t.weights.push_back(static_cast<double>(to - from) / in);
    }
  }
  return taps;
}

// Growing (or the same size): new pixel j's centre lies at source position
// ((2j + 1) * in - out) / (2 * out), measured from source pixel 0's centre;
// it takes the two source pixels around it, the nearer more, and the edge
// pixel alone beyond the first or last centre.
std::vector<Taps> bilinear_taps(int in, int out) {
  std::vector<Taps> taps(static_cast<std::size_t>(out));
  const long long den = 2LL * out;
  for (int j = 0; j < out; ++j) {
    const long long num = (2LL * j + 1) * in - out;
    Taps& t = taps[static_cast<std::size_t>(j)];
    const long long at = num <= 0 ? 0 : num / den;
    const long long rest = num <= 0 ? 0 : num - at * den;
    if (at >= in - 1 || rest == 0) {
      t.first = static_cast<int>(std::min<long long>(at, in - 1));
      t.weights = {1.0};
    } else {
      const double frac = static_cast<double>(rest) / static_cast<double>(den);
      t.first = static_cast<int>(at);
      t.weights = {1.0 - frac, frac};
    }
  }
  return taps;
}

std::vector<Taps> taps_for(int in, int out) {
  return out < in ? area_taps(in, out) : bilinear_taps(in, out);
}

// A pixel as four premultiplied channels, alpha last.
struct Sum {
  double r = 0, g = 0, b = 0, a = 0;
};

Sum premultiplied(std::uint32_t argb) {
  const double a = static_cast<double>(argb >> 24);
  auto channel = [a](std::uint32_t v) { return static_cast<double>(v & 0xFF) * a / 255.0; };
  return {channel(argb >> 16), channel(argb >> 8), channel(argb), a};
}

std::uint32_t rounded(double v) {
  if (v <= 0) return 0;
  return std::min<std::uint32_t>(static_cast<std::uint32_t>(v + 0.5), 255);
}

std::uint32_t straight(const Sum& s) {
  const std::uint32_t a = rounded(s.a);
  if (a == 0) return 0;
  // Back from premultiplied: each colour over the alpha that carried it.
  auto channel = [&s](double v) { return rounded(v * 255.0 / s.a); };
  return a << 24 | channel(s.r) << 16 | channel(s.g) << 8 | channel(s.b);
}

}  // namespace

Frame resample(const Frame& source, int width, int height) {
  Frame out;
  out.delay_ms = source.delay_ms;
  if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0 ||
      source.pixels.size() < static_cast<std::size_t>(source.width) * source.height)
    return out;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  out.memory = std::shared_ptr<std::uint32_t[]>(new std::uint32_t[count]);
  out.pixels = std::span<std::uint32_t>(out.memory.get(), count);
  out.width = width;
  out.height = height;
  if (width == source.width && height == source.height) {
    std::copy_n(source.pixels.begin(), count, out.pixels.begin());
    return out;
  }
  const std::vector<Taps> across = taps_for(source.width, width),
                          down = taps_for(source.height, height);
  // Across each source row first, then down each new column.
  std::vector<Sum> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(source.height));
  std::vector<Sum> row(static_cast<std::size_t>(source.width));
  for (int y = 0; y < source.height; ++y) {
    const std::uint32_t* from = source.pixels.data() + static_cast<std::size_t>(y) * source.width;
    std::transform(from, from + source.width, row.begin(), premultiplied);
    Sum* to = rows.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const Taps& t = across[static_cast<std::size_t>(x)];
      Sum s;
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const Sum& p = row[static_cast<std::size_t>(t.first) + k];
        const double w = t.weights[k];
        s.r += p.r * w, s.g += p.g * w, s.b += p.b * w, s.a += p.a * w;
      }
      to[x] = s;
    }
  }
  for (int y = 0; y < height; ++y) {
    const Taps& t = down[static_cast<std::size_t>(y)];
    std::uint32_t* to = out.pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      Sum s;
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const Sum& p =
            rows[(static_cast<std::size_t>(t.first) + k) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)];
        const double w = t.weights[k];
        s.r += p.r * w, s.g += p.g * w, s.b += p.b * w, s.a += p.a * w;
      }
      to[x] = straight(s);
    }
  }
  return out;
}

}  // namespace decode
