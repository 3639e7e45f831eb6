// The arithmetic model of the calculators: each operation works on an
// extended intermediate with a 64-bit significand and a wider exponent range,
// rounded to nearest (ties to even), and is rounded to double where the
// calculation stores it. A step of one operation therefore rounds twice, to 64
// and then to 53 bits (fewer when the stored value is subnormal).
//
// Two backends give this model, bit for bit:
//   x87   long double where it is x87's 80-bit format (x86, x86-64);
//   mpfr  MPFR numbers of 64 bits on every other target (and on x86-64 when
//         chosen, so that both are tested on one machine).
// The build defines XHY_CALC_BACKEND_X87 or XHY_CALC_BACKEND_MPFR, which
// chooses calc::detail::Extended; XHY_CALC_WITH_X87 / XHY_CALC_WITH_MPFR make
// a backend's namespace available besides the chosen one (for the tests that
// compare them).
//
// Every NaN that an operation makes is the default NaN, FFF8000000000000 (on
// x87 the processor's own; MPFR's NaN has no pattern, so the backend maps it);
// a NaN operand passes through, quieted.
#pragma once

#include <bit>
#include <cstdint>

#if defined(XHY_CALC_BACKEND_X87) && !defined(XHY_CALC_WITH_X87)
#define XHY_CALC_WITH_X87 1
#endif
#if defined(XHY_CALC_BACKEND_MPFR) && !defined(XHY_CALC_WITH_MPFR)
#define XHY_CALC_WITH_MPFR 1
#endif
#if defined(XHY_CALC_BACKEND_X87) == defined(XHY_CALC_BACKEND_MPFR)
#error "define exactly one of XHY_CALC_BACKEND_X87 and XHY_CALC_BACKEND_MPFR"
#endif

#ifdef XHY_CALC_WITH_X87
#include <cfloat>
static_assert(LDBL_MANT_DIG == 64, "the x87 backend needs long double with a 64-bit significand");
#if !defined(__i386__) && !defined(__x86_64__)
#error "the x87 backend needs an x86 processor"
#endif
#endif

#ifdef XHY_CALC_WITH_MPFR
#include <mpfr.h>
#endif

namespace calc::detail {

inline constexpr std::uint64_t kDefaultNanBits = 0xFFF8000000000000ULL;
inline constexpr std::uint64_t kQuietBit = 0x0008000000000000ULL;

#ifdef XHY_CALC_WITH_X87
namespace x87 {

using Extended = long double;

inline double store(Extended v) {
  return static_cast<double>(v);
}

inline bool is_nan(Extended v) {
  return v != v;
}

// The precision control of the x87 control word decides where every long
// double operation rounds: at 53 bits (a Windows thread made by CreateThread
// starts so) the extended steps would round like doubles. The guard sets the
// default word (64-bit precision, round to nearest, every exception masked)
// for its lifetime and gives the caller back its own word.
class PrecisionGuard {
 public:
  PrecisionGuard() {
    asm volatile("fnstcw %0" : "=m"(caller_));
    if (caller_ != kDefaultWord) {
      const std::uint16_t word = kDefaultWord;
      asm volatile("fldcw %0" : : "m"(word));
    }
  }
  ~PrecisionGuard() {
    if (caller_ != kDefaultWord) asm volatile("fldcw %0" : : "m"(caller_));
  }
  PrecisionGuard(const PrecisionGuard&) = delete;
  PrecisionGuard& operator=(const PrecisionGuard&) = delete;

 private:
  static constexpr std::uint16_t kDefaultWord = 0x037F;
  std::uint16_t caller_;
};

}  // namespace x87
#endif  // XHY_CALC_WITH_X87

#ifdef XHY_CALC_WITH_MPFR
namespace mpfr {

static_assert(GMP_NUMB_BITS == 64 || GMP_NUMB_BITS == 32, "limbs of 32 or 64 bits");

// An MPFR number of 64 bits whose significand lives inside the object, so that
// no operation allocates. Doubles come in and go out by moving their bits
// (exactly, with rounding to nearest even on the way out), not through
// mpfr_set_d / mpfr_get_d. All numbers, the converted doubles included, have
// precision 64, so MPFR takes its one-limb paths. MPFR's exponent range
// (about 2^30 binary places) is left as it is: it holds x87's, and nothing
// the calculators compute comes near either (at most three doubles meet in a
// product before a store).
class Extended {
 public:
  static constexpr mpfr_prec_t kPrecision = 64;

  Extended() { init(); }
  Extended(double v) {  // NOLINT: implicit, as a double widens to long double
    init();
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const int sign = (bits >> 63) ? -1 : 1;
    const auto field = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFULL;
    if (field == 0x7FF) {
      if (fraction != 0) {
        nan_bits_ = bits | kQuietBit;
        set_kind(MPFR_NAN_KIND, 0, 0);
      } else {
        set_kind(sign * MPFR_INF_KIND, 0, 0);
      }
    } else if (field == 0) {
      if (fraction == 0) {
        set_kind(sign * MPFR_ZERO_KIND, 0, 0);
      } else {  // subnormal: value = fraction * 2^-1074
        const int shift = std::countl_zero(fraction);
        set_kind(sign * MPFR_REGULAR_KIND, -1010 - shift, fraction << shift);
      }
    } else {  // value = 0.1fff... * 2^(field - 1022)
      fraction = (fraction | 0x0010000000000000ULL) << 11;
      set_kind(sign * MPFR_REGULAR_KIND, field - 1022, fraction);
    }
  }
  Extended(const Extended& other) : nan_bits_(other.nan_bits_) {
    init();
    copy_from(other);
  }
  Extended& operator=(const Extended& other) {
    nan_bits_ = other.nan_bits_;
    copy_from(other);
    return *this;
  }

  bool is_nan() const { return mpfr_nan_p(x_); }

  // Round to double, to nearest even, subnormals and overflow included: what
  // an x87 store of a 64-bit value does.
  double store() const {
    const int kind = mpfr_custom_get_kind(x_);
    const std::uint64_t sign = kind < 0 ? 0x8000000000000000ULL : 0;
    switch (kind < 0 ? -kind : kind) {
      case MPFR_NAN_KIND:
        return std::bit_cast<double>(nan_bits_);
      case MPFR_INF_KIND:
        return std::bit_cast<double>(sign | 0x7FF0000000000000ULL);
      case MPFR_ZERO_KIND:
        return std::bit_cast<double>(sign);
      default:
        break;
    }
    // value = m * 2^(e - 64), m with its top bit set; E = e - 1 the binary
    // exponent of the leading digit.
    const std::uint64_t m = significand();
    const long e = mpfr_custom_get_exp(x_);
    if (e > 1024) return std::bit_cast<double>(sign | 0x7FF0000000000000ULL);
    // Places cut off below the stored digits: 11 for a normal double, more
    // for a subnormal one (q then counts units of 2^-1074).
    const long cut = e >= -1021 ? 11 : -1010 - e;
    std::uint64_t q;
    if (cut > 64) {
      q = 0;  // below half the smallest subnormal
    } else if (cut == 64) {
      q = m > 0x8000000000000000ULL ? 1 : 0;  // exactly half rounds to even 0
    } else {
      q = m >> cut;
      const std::uint64_t rest = m & ((std::uint64_t{1} << cut) - 1);
      const std::uint64_t half = std::uint64_t{1} << (cut - 1);
      if (rest > half || (rest == half && (q & 1))) ++q;
    }
    // A carry out of the stored digits moves into the exponent field: a
    // subnormal becomes the smallest normal, 2^53 the next binade, and past
    // the largest double the pattern is that of infinity.
    const std::uint64_t bits = e >= -1021 ? (static_cast<std::uint64_t>(e + 1021) << 52) + q : q;
    return std::bit_cast<double>(sign | bits);
  }

  friend Extended operator+(const Extended& a, const Extended& b) {
    Extended r;
    mpfr_add(r.x_, a.x_, b.x_, MPFR_RNDN);
    if (r.is_nan()) r.nan_bits_ = nan_of(a, b);
    return r;
  }
  friend Extended operator-(const Extended& a, const Extended& b) {
    Extended r;
    mpfr_sub(r.x_, a.x_, b.x_, MPFR_RNDN);
    if (r.is_nan()) r.nan_bits_ = nan_of(a, b);
    return r;
  }
  friend Extended operator*(const Extended& a, const Extended& b) {
    Extended r;
    mpfr_mul(r.x_, a.x_, b.x_, MPFR_RNDN);
    if (r.is_nan()) r.nan_bits_ = nan_of(a, b);
    return r;
  }
  friend Extended operator/(const Extended& a, const Extended& b) {
    Extended r;
    mpfr_div(r.x_, a.x_, b.x_, MPFR_RNDN);
    if (r.is_nan()) r.nan_bits_ = nan_of(a, b);
    return r;
  }
  // Ordered comparisons are false when either side is a NaN, as on x87.
  friend bool operator<(const Extended& a, const Extended& b) { return mpfr_less_p(a.x_, b.x_); }
  friend bool operator>(const Extended& a, const Extended& b) { return mpfr_greater_p(a.x_, b.x_); }
  friend bool operator>=(const Extended& a, const Extended& b) {
    return mpfr_greaterequal_p(a.x_, b.x_);
  }

 private:
  static constexpr int kLimbs = 64 / GMP_NUMB_BITS;

  void init() {
    mpfr_custom_init(limbs_, kPrecision);
    mpfr_custom_init_set(x_, MPFR_ZERO_KIND, 0, kPrecision, limbs_);
  }
  void set_kind(int kind, mpfr_exp_t exponent, std::uint64_t m) {
    set_significand(m);
    mpfr_custom_init_set(x_, kind, exponent, kPrecision, limbs_);
  }
  void copy_from(const Extended& other) {
    for (int i = 0; i < kLimbs; ++i) limbs_[i] = other.limbs_[i];
    x_->_mpfr_sign = other.x_->_mpfr_sign;
    x_->_mpfr_exp = other.x_->_mpfr_exp;
  }
  void set_significand(std::uint64_t m) {
    if constexpr (kLimbs == 1) {
      limbs_[0] = static_cast<mp_limb_t>(m);
    } else {  // the most significant limb last
      limbs_[0] = static_cast<mp_limb_t>(m);
      limbs_[kLimbs - 1] = static_cast<mp_limb_t>(m >> 32);
    }
  }
  std::uint64_t significand() const {
    if constexpr (kLimbs == 1) {
      return limbs_[0];
    } else {
      return (static_cast<std::uint64_t>(limbs_[kLimbs - 1]) << 32) | limbs_[0];
    }
  }
  // The NaN of a result: a NaN operand's own, else the default NaN, the one
  // an invalid operation makes. Of two NaN operands x87 takes the one with
  // the larger significand, and of two that differ only in sign the positive.
  static std::uint64_t nan_of(const Extended& a, const Extended& b) {
    const bool a_nan = a.is_nan();
    const bool b_nan = b.is_nan();
    if (a_nan && b_nan) {
      const std::uint64_t magnitude = 0x7FFFFFFFFFFFFFFFULL;
      const std::uint64_t ma = a.nan_bits_ & magnitude;
      const std::uint64_t mb = b.nan_bits_ & magnitude;
      if (ma == mb) return a.nan_bits_ & b.nan_bits_;  // the sign bit only if both have it
      return mb > ma ? b.nan_bits_ : a.nan_bits_;
    }
    if (a_nan) return a.nan_bits_;
    if (b_nan) return b.nan_bits_;
    return kDefaultNanBits;
  }

  mpfr_t x_;
  mp_limb_t limbs_[kLimbs];
  std::uint64_t nan_bits_ = kDefaultNanBits;  // the NaN's double pattern, when x_ is NaN
};

inline Extended operator+(const Extended& a, double b) {
  return a + Extended(b);
}
inline Extended operator-(const Extended& a, double b) {
  return a - Extended(b);
}
inline Extended operator*(const Extended& a, double b) {
  return a * Extended(b);
}
inline Extended operator/(const Extended& a, double b) {
  return a / Extended(b);
}

inline double store(const Extended& v) {
  return v.store();
}

inline bool is_nan(const Extended& v) {
  return v.is_nan();
}

// MPFR does not use the x87 unit, whatever the processor.
class PrecisionGuard {
 public:
  PrecisionGuard() {}
  PrecisionGuard(const PrecisionGuard&) = delete;
  PrecisionGuard& operator=(const PrecisionGuard&) = delete;
};

}  // namespace mpfr
#endif  // XHY_CALC_WITH_MPFR

#ifdef XHY_CALC_BACKEND_X87
using x87::Extended;
using x87::is_nan;
using x87::PrecisionGuard;
using x87::store;
#else
using mpfr::Extended;
using mpfr::is_nan;
using mpfr::PrecisionGuard;
using mpfr::store;
#endif

}  // namespace calc::detail
