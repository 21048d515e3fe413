#include "morph/render/PixelCopy.h"

#include "morph/render/Region.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELTO_PAIR_SHUFFLE 1
#endif

namespace {

constexpr size_t kPixelBytes = 3;

bool Both24(const TBitmap& a, const TBitmap& b) { return a.PixelFormat() == pf24bit && b.PixelFormat() == pf24bit; }

// The part [lo, hi) of an axis block at d (destination) and s (source) of
// length n that lies inside both bitmaps, as offsets into the block.
struct Overlap {
  int64_t lo, hi;
};
Overlap AxisOverlap(int64_t d, int64_t s, int64_t n, int64_t destSize, int64_t srcSize)
{
  const int64_t lo = std::max<int64_t>({0, -d, -s});
  const int64_t hi = std::min<int64_t>({n, destSize - d, srcSize - s});
  return {lo, std::max(lo, hi)};
}

// The source indices [first, last) that fall on destination index d of an
// axis of n destination and sn source pixels, as offsets into the blocks
// (see the header).
struct Sources {
  int64_t first, last;
};
Sources SourcesOf(int64_t d, int64_t n, int64_t sn)
{
  if (n >= sn) {
    const int64_t s = (2 * d + 1) * sn / (2 * n);
    return {s, s + 1};
  }
  // The first s with (2s + 1) * n >= 2 * d * sn, for d and for d + 1.
  const auto first = [&](int64_t k) { return std::max<int64_t>(0, (2 * k * sn - n + 2 * n - 1) / (2 * n)); };
  return {first(d), std::min(first(d + 1), sn)};
}

#ifdef VELTO_PAIR_SHUFFLE
// A run of destination pixels whose one or two source pixels all lie in 16
// source bytes: one load, two byte shuffles (the first and the last source
// pixel of each column) and an AND give up to five pixels at once.
struct PairGroup {
  uint32_t source; // byte offset of the window in the source line
  uint32_t columns;
  alignas(16) uint8_t first[16], last[16];
};

// Groups from column 0 on while the window stays inside the source line and
// the 16-byte store inside the destination block; the number of columns
// they cover.
template <typename Columns>
size_t BuildPairGroups(const std::vector<Columns>& cols, size_t rowBytes, std::vector<PairGroup>& groups)
{
  size_t i = 0;
  while (i < cols.size()) {
    const uint32_t start = cols[i].first;
    if (start + 16 > rowBytes || i * kPixelBytes + 16 > cols.size() * kPixelBytes)
      break;
    PairGroup g{start, 0, {}, {}};
    std::memset(g.first, 0x80, sizeof g.first);
    std::memset(g.last, 0x80, sizeof g.last);
    size_t n = 0;
    while (n < 5 && i + n < cols.size() && cols[i + n].last + kPixelBytes <= start + 16) {
      for (size_t k = 0; k < kPixelBytes; ++k) {
        g.first[n * kPixelBytes + k] = static_cast<uint8_t>(cols[i + n].first - start + k);
        g.last[n * kPixelBytes + k] = static_cast<uint8_t>(cols[i + n].last - start + k);
      }
      ++n;
    }
    g.columns = static_cast<uint32_t>(n);
    groups.push_back(g);
    i += n;
  }
  return i;
}

__attribute__((target("ssse3"))) void GatherPairs(uint8_t* out, const uint8_t* line,
                                                  const std::vector<PairGroup>& groups)
{
  for (const PairGroup& g : groups) {
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + g.source));
    const __m128i a = _mm_shuffle_epi8(window, _mm_load_si128(reinterpret_cast<const __m128i*>(g.first)));
    const __m128i b = _mm_shuffle_epi8(window, _mm_load_si128(reinterpret_cast<const __m128i*>(g.last)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_and_si128(a, b));
    out += g.columns * kPixelBytes;
  }
}
#endif

} // namespace

void CopyRect(TBitmap& dest, int x, int y, int w, int h, const TBitmap& src, int sx, int sy)
{
  if (w <= 0 || h <= 0 || !Both24(dest, src))
    return;
  const Overlap cols = AxisOverlap(x, sx, w, dest.Width(), src.Width());
  const Overlap rows = AxisOverlap(y, sy, h, dest.Height(), src.Height());
  if (cols.lo >= cols.hi)
    return;
  const size_t bytes = static_cast<size_t>(cols.hi - cols.lo) * kPixelBytes;
  for (int64_t r = rows.lo; r < rows.hi; ++r)
    std::memmove(dest.ScanLine(static_cast<int>(y + r)) + static_cast<size_t>(x + cols.lo) * kPixelBytes,
                 src.ScanLine(static_cast<int>(sy + r)) + static_cast<size_t>(sx + cols.lo) * kPixelBytes, bytes);
}

void CopyThroughRegion(TBitmap& dest, const TBitmap& src, const TRegion& region)
{
  if (region.Empty() || !Both24(dest, src))
    return;
  const int width = std::min(dest.Width(), src.Width());
  const int top = std::max(region.Top(), 0), bottom = std::min({region.Bottom(), dest.Height(), src.Height()});
  for (int y = top; y < bottom; ++y) {
    uint8_t* out = dest.ScanLine(y);
    const uint8_t* in = src.ScanLine(y);
    for (const TSpan& s : region.Row(y)) {
      const int x0 = std::max(s.x0, 0), x1 = std::min(s.x1, width);
      if (x0 < x1)
        std::memmove(out + static_cast<size_t>(x0) * kPixelBytes, in + static_cast<size_t>(x0) * kPixelBytes,
                     static_cast<size_t>(x1 - x0) * kPixelBytes);
    }
  }
}

void StretchBltBlackOnWhite(TBitmap& dest, int x, int y, int w, int h, const TBitmap& src, int sx, int sy, int sw,
                            int sh)
{
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || !Both24(dest, src) || &dest == &src)
    return;
  // The source block's part inside the source bitmap; pixels outside it do not take part.
  const int64_t sx0 = std::max<int64_t>(0, sx), sx1 = std::min<int64_t>(src.Width(), int64_t{sx} + sw);
  const int64_t sy0 = std::max<int64_t>(0, sy), sy1 = std::min<int64_t>(src.Height(), int64_t{sy} + sh);
  const int64_t dx0 = std::max<int64_t>(0, x), dx1 = std::min<int64_t>(dest.Width(), int64_t{x} + w);
  const int64_t dy0 = std::max<int64_t>(0, y), dy1 = std::min<int64_t>(dest.Height(), int64_t{y} + h);
  if (sx0 >= sx1 || sy0 >= sy1 || dx0 >= dx1)
    return;
  // The source columns of each visible destination column, inside the source
  // bitmap, as byte offsets of the first and the last source pixel from sx0.
  struct Columns {
    uint32_t first, last;
  };
  std::vector<Columns> cols;
  cols.reserve(static_cast<size_t>(dx1 - dx0));
  bool pairs = true, covered = true;
  int64_t longest = 0;
  size_t wide = 0; // the leading columns whose last source pixel has another after it
  for (int64_t dx = dx0; dx < dx1; ++dx) {
    const Sources cs = SourcesOf(dx - x, w, sw);
    const int64_t c0 = std::max(sx + cs.first, sx0), c1 = std::min(sx + cs.last, sx1);
    if (c0 >= c1) { // no source pixel: the column is left as it is
      cols.push_back({1, 0});
      pairs = covered = false;
      continue;
    }
    longest = std::max(longest, c1 - c0);
    pairs = pairs && c1 - c0 <= 2;
    cols.push_back(
        {static_cast<uint32_t>((c0 - sx0) * kPixelBytes), static_cast<uint32_t>((c1 - 1 - sx0) * kPixelBytes)});
    if (c1 < sx1)
      wide = cols.size();
  }
  // Shrinking by more than two, with every column covered: each row's ANDs
  // over runs of 1, 2, 4, ... pixels go into a table, one level per length,
  // and a column of any length is the AND of two (overlapping) entries of one
  // level, so it costs two loads and no branch on its length. The levels are
  // padded, so a word load never leaves the table.
  const size_t rowBytes = static_cast<size_t>(sx1 - sx0) * kPixelBytes;
  const bool runs = covered && !pairs;
  int levels = 1;
  while (runs && (int64_t{1} << levels) <= longest)
    ++levels;
  const size_t levelBytes = rowBytes + sizeof(uint32_t);
  std::vector<uint8_t> table(runs ? static_cast<size_t>(levels) * levelBytes : 0);
  if (runs) {
    for (Columns& c : cols) {
      const uint32_t a = c.first / kPixelBytes, b = c.last / kPixelBytes;
      const int k = std::bit_width(b - a + 1) - 1;
      const size_t base = static_cast<size_t>(k) * levelBytes;
      c = {static_cast<uint32_t>(base + a * kPixelBytes),
           static_cast<uint32_t>(base + (b + 1 - (uint32_t{1} << k)) * kPixelBytes)};
    }
  }
  // Whole 4-byte words are read and written where the byte after a pixel is
  // still inside the row (a source pixel with another after it, a destination
  // pixel the next column rewrites); the rest byte by byte.
  const size_t wordCols = runs ? cols.size() - 1 : std::min(wide, cols.size() - 1);
#ifdef VELTO_PAIR_SHUFFLE
  std::vector<PairGroup> groups;
  size_t groupCols = 0;
  if (pairs && __builtin_cpu_supports("ssse3"))
    groupCols = BuildPairGroups(cols, rowBytes, groups);
#endif
  const auto load = [](const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  // One source row band ANDed together, over the source block's columns;
  // a destination row of a single source row reads that row itself.
  std::vector<uint8_t> band(rowBytes);
  for (int64_t dy = dy0; dy < dy1; ++dy) {
    const Sources rs = SourcesOf(dy - y, h, sh);
    const int64_t r0 = std::max(sy + rs.first, sy0), r1 = std::min(sy + rs.last, sy1);
    if (r0 >= r1)
      continue;
    const uint8_t* line = src.ScanLine(static_cast<int>(r0)) + sx0 * kPixelBytes;
    if (r1 - r0 > 1) {
      std::memcpy(band.data(), line, band.size());
      for (int64_t r = r0 + 1; r < r1; ++r) {
        const uint8_t* in = src.ScanLine(static_cast<int>(r)) + sx0 * kPixelBytes;
        for (size_t k = 0; k < band.size(); ++k)
          band[k] &= in[k];
      }
      line = band.data();
    }
    if (runs) {
      std::memcpy(table.data(), line, rowBytes);
      for (int k = 1; k < levels; ++k) {
        const uint8_t* lower = table.data() + static_cast<size_t>(k - 1) * levelBytes;
        uint8_t* upper = table.data() + static_cast<size_t>(k) * levelBytes;
        const size_t step = (size_t{1} << (k - 1)) * kPixelBytes;
        for (size_t m = 0; m + step < rowBytes; ++m)
          upper[m] = lower[m] & lower[m + step];
      }
      line = table.data();
    }
    uint8_t* out = dest.ScanLine(static_cast<int>(dy)) + dx0 * kPixelBytes;
    size_t i = 0;
#ifdef VELTO_PAIR_SHUFFLE
    if (groupCols > 0) {
      GatherPairs(out, line, groups);
      i = groupCols;
      out += groupCols * kPixelBytes;
    }
#endif
    if (pairs || runs) {
      // At most two source pixels (or table entries) a column: AND the first
      // and the last (the same one for a single pixel). Four columns at a
      // time are packed into 12 bytes and stored as two words, which is
      // faster than four stores that overlap one another.
      const auto pixel = [&](size_t c) { return load(line + cols[c].first) & load(line + cols[c].last); };
      for (; i + 4 <= wordCols; i += 4, out += 4 * kPixelBytes) {
        const uint64_t a = pixel(i) & 0xFFFFFFu, b = pixel(i + 1) & 0xFFFFFFu;
        const uint32_t c = pixel(i + 2), d = pixel(i + 3);
        const uint64_t low = a | b << 24 | uint64_t{c} << 48;
        const uint32_t high = (c >> 16 & 0xFFu) | d << 8;
        std::memcpy(out, &low, sizeof low);
        std::memcpy(out + sizeof low, &high, sizeof high);
      }
      for (; i < wordCols; ++i, out += kPixelBytes) {
        const uint32_t v = load(line + cols[i].first) & load(line + cols[i].last);
        std::memcpy(out, &v, sizeof v);
      }
    } else {
      for (; i < wordCols; ++i, out += kPixelBytes) {
        if (cols[i].first > cols[i].last)
          continue;
        uint32_t v = load(line + cols[i].first);
        for (uint32_t c = cols[i].first + kPixelBytes; c <= cols[i].last; c += kPixelBytes)
          v &= load(line + c);
        std::memcpy(out, &v, sizeof v);
      }
    }
    for (; runs && i < cols.size(); ++i, out += kPixelBytes)
      for (size_t k = 0; k < kPixelBytes; ++k)
        out[k] = line[cols[i].first + k] & line[cols[i].last + k];
    for (; i < cols.size(); ++i, out += kPixelBytes) {
      if (cols[i].first > cols[i].last)
        continue;
      const uint8_t* in = line + cols[i].first;
      uint8_t b = in[0], g = in[1], r = in[2];
      for (uint32_t c = cols[i].first + kPixelBytes; c <= cols[i].last; c += kPixelBytes) {
        b &= line[c];
        g &= line[c + 1];
        r &= line[c + 2];
      }
      out[0] = b;
      out[1] = g;
      out[2] = r;
    }
  }
}
