// GBK's user-defined area and the unassigned places beside it: 2,149 byte
// pairs that iconv refuses and code page 936 reads as the private-use
// characters U+E000-U+E864. Both platforms read and write them the second
// way, so a text means the same wherever it is opened.
#pragma once

#include <cstdint>

namespace window::gbk_user_area {

constexpr char32_t kFirst = 0xE000;
constexpr char32_t kLast = 0xE864;

// The three user-defined blocks, in order of their characters: rows of 94
// trail bytes A1-FE, then rows of 96 trail bytes 40-7E and 80-A0.
struct Block {
  unsigned char first_lead, last_lead;
  bool low_trails;  // 40-7E, 80-A0 rather than A1-FE
  char32_t first;
};
constexpr Block kBlocks[] = {
    {0xAA, 0xAF, false, 0xE000},
    {0xF8, 0xFE, false, 0xE234},
    {0xA1, 0xA7, true, 0xE4C6},
};

// The unassigned places that follow from U+E766 on, in order of their bytes:
// a lead byte and a range of trail bytes.
struct Run {
  unsigned char lead, first_trail, last_trail;
};
constexpr char32_t kRunsFirst = 0xE766;
constexpr Run kRuns[] = {
    {0xA2, 0xAB, 0xB0}, {0xA2, 0xE3, 0xE4}, {0xA2, 0xEF, 0xF0}, {0xA2, 0xFD, 0xFE},
    {0xA4, 0xF4, 0xFE}, {0xA5, 0xF7, 0xFE}, {0xA6, 0xB9, 0xC0}, {0xA6, 0xD9, 0xDF},
    {0xA6, 0xEC, 0xED}, {0xA6, 0xF3, 0xF3}, {0xA6, 0xF6, 0xFE}, {0xA7, 0xC2, 0xD0},
    {0xA7, 0xF2, 0xFE}, {0xA8, 0x96, 0xA0}, {0xA8, 0xBC, 0xBC}, {0xA8, 0xBF, 0xBF},
    {0xA8, 0xC1, 0xC4}, {0xA8, 0xEA, 0xFE}, {0xA9, 0x58, 0x58}, {0xA9, 0x5B, 0x5B},
    {0xA9, 0x5D, 0x5F}, {0xA9, 0x89, 0x95}, {0xA9, 0x97, 0xA3}, {0xA9, 0xF0, 0xFE},
    {0xD7, 0xFA, 0xFE}, {0xFE, 0x50, 0x7E}, {0xFE, 0x80, 0xA0},
};

// The place of `trail` in a row, or -1 when the row has no such trail byte.
constexpr int trail_index(unsigned char trail, bool low_trails) {
  if (!low_trails) return trail >= 0xA1 && trail <= 0xFE ? trail - 0xA1 : -1;
  if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
  if (trail >= 0x80 && trail <= 0xA0) return trail - 0x41;
  return -1;
}

// The private-use character of the pair, or 0 when the pair is not one of them.
constexpr char32_t to_char(unsigned char lead, unsigned char trail) {
  for (const Block& b : kBlocks) {
    if (lead < b.first_lead || lead > b.last_lead) continue;
    const int i = trail_index(trail, b.low_trails);
    if (i >= 0) return b.first + (lead - b.first_lead) * (b.low_trails ? 96 : 94) + i;
  }
  char32_t next = kRunsFirst;
  for (const Run& r : kRuns) {
    if (lead == r.lead && trail >= r.first_trail && trail <= r.last_trail)
      return next + (trail - r.first_trail);
    next += r.last_trail - r.first_trail + 1;
  }
  return 0;
}

// The pair of the private-use character c, as lead * 256 + trail, or 0 when
// c is not one of them.
constexpr std::uint16_t to_pair(char32_t c) {
  if (c < kFirst || c > kLast) return 0;
  if (c >= kRunsFirst) {
    char32_t next = kRunsFirst;
    for (const Run& r : kRuns) {
      const char32_t count = r.last_trail - r.first_trail + 1;
      if (c < next + count)
        return static_cast<std::uint16_t>(r.lead << 8 | (r.first_trail + (c - next)));
      next += count;
    }
    return 0;
  }
  for (const Block& b : kBlocks) {
    const int row = b.low_trails ? 96 : 94;
    const char32_t count = static_cast<char32_t>((b.last_lead - b.first_lead + 1) * row);
    if (c < b.first || c >= b.first + count) continue;
    const int lead = b.first_lead + static_cast<int>(c - b.first) / row;
    const int i = static_cast<int>(c - b.first) % row;
    const int trail = b.low_trails ? (i < 0x3F ? 0x40 + i : 0x41 + i) : 0xA1 + i;
    return static_cast<std::uint16_t>(lead << 8 | trail);
  }
  return 0;
}

static_assert(to_char(0xAA, 0xA1) == 0xE000 && to_pair(0xE000) == 0xAAA1);
static_assert(to_char(0xA7, 0xA0) == 0xE765 && to_pair(0xE765) == 0xA7A0);
static_assert(to_char(0xFE, 0xA0) == kLast && to_pair(kLast) == 0xFEA0);

}  // namespace window::gbk_user_area
