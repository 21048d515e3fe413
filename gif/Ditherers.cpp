/*
 * Turns rows of blue, green, red pixels into palette indices, by plain nearest match or by passing
 * each pixel's colour error on to neighbours not yet converted. In the diffusing engines a step
 * function does one pixel: it adds the error gathered there, asks the lookup for an index and
 * hands out the new error. ConvertPixel runs one step, while ConvertRow settles the kernel and
 * lookup types first and then loops. Both keep their place in the same fields, so a row may be
 * begun by one and finished by the other; StartNextRow then turns the scan and moves the errors
 * on.
 */
#include "gif/Ditherers.h"

#include <algorithm>

namespace {

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// ---- no diffusion ----

template <class L>
void NearestRow(L& lookup, int width, int d, int& column, const uint8_t* bgr, uint8_t* out)
{
  uint8_t r, g, b;
  // Both bounds are tested because d may be 1 or -1; starting at column finishes a row that was
  // begun pixel by pixel.
  for (int x = column; x >= 0 && x < width; x += d) {
    const uint8_t* p = bgr + 3 * x;
    out[x] = static_cast<uint8_t>(lookup.FindIndex(p[2], p[1], p[0], r, g, b));
    column = x + d;
  }
}

// ---- Floyd-Steinberg ----

// One pixel: the accumulated error is the cell ahead of the cursor plus the
// carry from the previous pixel of the row; the cell at the cursor (the
// column behind) is final once this pixel's 3/16 share is added to it.
template <class L>
inline int FloydSteinbergStep(L& lookup, int32_t* cells, int d, TFloydSteinbergDitherer::TRunning& s,
                              uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B)
{
  // Pixel column x has cell x + 1, so the cell ahead belongs to this pixel and the one at the
  // cursor to the pixel before, whose old error has already been read.
  int32_t* cur = cells + 3 * s.Cursor;
  const int32_t* ahead = cur + 3 * d;
  const int in[3] = {Red, Green, Blue};
  int v[3];
  // Cells hold sixteenths, and adding 8 rounds before the division: a sum of 24 gives 2, while -24
  // gives -1, since the division truncates towards zero.
  for (int k = 0; k < 3; ++k)
    v[k] = Clamp255(in[k] + (ahead[k] + s.Carry[k] + 8) / 16);
  const int index = lookup.FindIndex(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]),
                                     static_cast<uint8_t>(v[2]), R, G, B);
  const int shown[3] = {R, G, B};
  for (int k = 0; k < 3; ++k) {
    // Measured from the clamped value, so error that would push a channel beyond 0..255 is dropped
    // instead of building up along the row.
    const int32_t e = v[k] - shown[k];
    cur[k] = s.Pending2[k] + 3 * e;
    // Pending1 still holds the previous pixel's 1/16 share for this column, so it must be read
    // here before the next line replaces it.
    s.Pending2[k] = s.Pending1[k] + 5 * e;
    s.Pending1[k] = e;
    s.Carry[k] = 7 * e;
  }
  s.Cursor += d;
  return index;
}

// ---- kernels over several rows ----

struct Tap {
  int Row;    // 0 = current row
  int Offset; // columns ahead in scan direction
  int Weight;
};

struct StuckiKernel {
  // Rows counts the current row too, and Guard is the largest column offset among the taps; a
  // wider tap needs a larger Guard or it writes outside its row.
  static constexpr int Rows = 3, Guard = 2, Divisor = 42;
  static constexpr Tap Taps[] = {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4},
                                 {1, 2, 2}, {2, -2, 1}, {2, -1, 2}, {2, 0, 4},  {2, 1, 2}, {2, 2, 1}};
};
struct SierraKernel {
  static constexpr int Rows = 3, Guard = 2, Divisor = 32;
  static constexpr Tap Taps[] = {{0, 1, 5},  {0, 2, 3}, {1, -2, 2}, {1, -1, 4}, {1, 0, 5},
                                 {1, 1, 4},  {1, 2, 2}, {2, -1, 2}, {2, 0, 3},  {2, 1, 2}};
};
struct JaJuNiKernel {
  static constexpr int Rows = 3, Guard = 2, Divisor = 48;
  static constexpr Tap Taps[] = {{0, 1, 7}, {0, 2, 5}, {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5},
                                 {1, 2, 3}, {2, -2, 1}, {2, -1, 3}, {2, 0, 5},  {2, 1, 3}, {2, 2, 1}};
};
struct SteveArcheKernel {
  static constexpr int Rows = 4, Guard = 3, Divisor = 200;
  // Row plus Offset is even for every tap, so error stays on one colour of a checkerboard and the
  // directly adjacent pixels receive none.
  static constexpr Tap Taps[] = {{0, 2, 32},  {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16},
                                 {2, -2, 12}, {2, 0, 26},  {2, 2, 12},  {3, -3, 5}, {3, -1, 12},
                                 {3, 1, 12},  {3, 3, 5}};
};
struct BurkesKernel {
  static constexpr int Rows = 2, Guard = 2, Divisor = 32;
  static constexpr Tap Taps[] = {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}};
};

template <class K>
constexpr int WeightSum()
{
  int sum = 0;
  for (const Tap& t : K::Taps)
    sum += t.Weight;
  return sum;
}
// Weights that add up to the divisor pass on the error without amplifying it. The totals repeat
// the Divisor values, so change both together.
static_assert(WeightSum<StuckiKernel>() == 42 && WeightSum<SierraKernel>() == 32 && WeightSum<JaJuNiKernel>() == 48 &&
              WeightSum<SteveArcheKernel>() == 200 && WeightSum<BurkesKernel>() == 32);

template <class Fn>
void WithKernel(TKernelDitherer::TKernel kernel, Fn&& fn)
{
  // Turns the runtime value into a type: fn gets an empty object and reads the constants through
  // decltype. For a value outside the enumeration fn is not called.
  switch (kernel) {
  case TKernelDitherer::TKernel::Stucki: fn(StuckiKernel{}); break;
  case TKernelDitherer::TKernel::Sierra: fn(SierraKernel{}); break;
  case TKernelDitherer::TKernel::JaJuNi: fn(JaJuNiKernel{}); break;
  case TKernelDitherer::TKernel::SteveArche: fn(SteveArcheKernel{}); break;
  case TKernelDitherer::TKernel::Burkes: fn(BurkesKernel{}); break;
  }
}

template <class K, class L>
inline int KernelStep(L& lookup, int32_t* const* rows, int d, int& cursor, uint8_t Red, uint8_t Green,
                      uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B)
{
  const int32_t* acc = rows[0] + 3 * cursor;
  const int in[3] = {Red, Green, Blue};
  int v[3];
  // Cells hold error times weight, undivided until here. With Stucki, an error of 21 through
  // weight 8 adds 168, and (168 + 21) / 42 gives 4.
  for (int k = 0; k < 3; ++k)
    v[k] = Clamp255(in[k] + (acc[k] + K::Divisor / 2) / K::Divisor);
  const int index = lookup.FindIndex(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]),
                                     static_cast<uint8_t>(v[2]), R, G, B);
  const int32_t e[3] = {v[0] - R, v[1] - G, v[2] - B};
  // An exact match has nothing to spread, so the taps are skipped.
  if (e[0] | e[1] | e[2]) {
    for (const Tap& t : K::Taps) {
      // Multiplying by d mirrors the kernel on right-to-left rows; near the edges the cell may be
      // a guard cell, which no pixel reads.
      int32_t* cell = rows[t.Row] + 3 * (cursor + t.Offset * d);
      cell[0] += t.Weight * e[0];
      cell[1] += t.Weight * e[1];
      cell[2] += t.Weight * e[2];
    }
  }
  cursor += d;
  return index;
}

struct KernelShape {
  int Rows, Guard;
};

KernelShape ShapeOf(TKernelDitherer::TKernel kernel)
{
  KernelShape shape{};
  WithKernel(kernel, [&](auto k) { shape = {decltype(k)::Rows, decltype(k)::Guard}; });
  return shape;
}

} // namespace

// ---- TDitherEngine ----

TDitherEngine::TDitherEngine(int RowWidth, TColorLookup& Lookup) : FColorLookup(Lookup), FRowWidth(std::max(RowWidth, 0))
{
}

int TDitherEngine::ConvertPixel(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B)
{
  const int index = FColorLookup.FindIndex(Red, Green, Blue, R, G, B);
  FCurrentColumn += FStepDirection;
  return index;
}

void TDitherEngine::StartNextRow()
{
  FStepDirection = -FStepDirection;
  // Set from the new direction, not from where the last row stopped, so a row may be left early.
  FCurrentColumn = FStepDirection > 0 ? 0 : FRowWidth - 1;
}

void TDitherEngine::ConvertRow(const uint8_t* Bgr, uint8_t* Indices)
{
  VisitColorLookup(FColorLookup,
                   [&](auto& lookup) { NearestRow(lookup, FRowWidth, FStepDirection, FCurrentColumn, Bgr, Indices); });
  StartNextRow();
}

// ---- TFloydSteinbergDitherer ----

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int RowWidth, TColorLookup& Lookup)
    : TDitherEngine(RowWidth, Lookup), FErrors(3 * (static_cast<size_t>(FRowWidth) + 2), 0)
{
}

int TFloydSteinbergDitherer::ConvertPixel(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G,
                                          uint8_t& B)
{
  const int index = FloydSteinbergStep(FColorLookup, FErrors.data(), FStepDirection, FState, Red, Green, Blue, R, G, B);
  // The step moves only the error cursor. The column is counted apart from it because SkipPixel
  // moves the column alone.
  FCurrentColumn += FStepDirection;
  return index;
}

void TFloydSteinbergDitherer::StartNextRow()
{
  // The last pixel's own column still waits in Pending2, as no further step came to store it; this
  // must happen before FState is reset.
  int32_t* cell = FErrors.data() + 3 * FState.Cursor;
  for (int k = 0; k < 3; ++k)
    cell[k] = FState.Pending2[k];
  TDitherEngine::StartNextRow();
  FState = TRunning{};
  // Uses the direction just flipped. With width 4 a full row ends at cursor 4, and the next starts
  // at 5 and reads cell 4 first, the cell just stored.
  FState.Cursor = FStepDirection > 0 ? 0 : FRowWidth + 1;
}

void TFloydSteinbergDitherer::ConvertRow(const uint8_t* Bgr, uint8_t* Indices)
{
  VisitColorLookup(FColorLookup, [&](auto& lookup) {
    TRunning s = FState; // a local copy stays in registers
    int32_t* cells = FErrors.data();
    const int d = FStepDirection, width = FRowWidth;
    uint8_t r, g, b;
    int x = FCurrentColumn;
    for (; x >= 0 && x < width; x += d) {
      const uint8_t* p = Bgr + 3 * x;
      Indices[x] = static_cast<uint8_t>(FloydSteinbergStep(lookup, cells, d, s, p[2], p[1], p[0], r, g, b));
    }
    FCurrentColumn = x;
    // Must be written back before StartNextRow, which stores the pending errors from FState.
    FState = s;
  });
  StartNextRow();
}

// ---- TKernelDitherer ----

TKernelDitherer::TKernelDitherer(int RowWidth, TColorLookup& Lookup, TKernel Kernel)
    : TDitherEngine(RowWidth, Lookup), FKernel(Kernel)
{
  const KernelShape shape = ShapeOf(Kernel);
  FRowCount = shape.Rows;
  FGuard = shape.Guard;
  FCursor = FGuard;
  // Guard cells stand at both ends of each row: width 4 with Guard 3 makes 10 cells, or 30 values.
  const size_t rowCells = 3 * (static_cast<size_t>(FRowWidth) + 2 * static_cast<size_t>(FGuard));
  FStorage.assign(rowCells * static_cast<size_t>(FRowCount), 0);
  // These point into FStorage, so it must not be resized afterwards.
  for (int i = 0; i < FRowCount; ++i)
    FRows[i] = FStorage.data() + rowCells * static_cast<size_t>(i);
}

int TKernelDitherer::ConvertPixel(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B)
{
  int index = 0;
  WithKernel(FKernel, [&](auto k) {
    index = KernelStep<decltype(k)>(FColorLookup, FRows.data(), FStepDirection, FCursor, Red, Green, Blue, R, G, B);
  });
  FCurrentColumn += FStepDirection;
  return index;
}

void TKernelDitherer::StartNextRow()
{
  const size_t rowCells = 3 * (static_cast<size_t>(FRowWidth) + 2 * static_cast<size_t>(FGuard));
  // The finished row is cleared, guards included, and becomes the last one, since taps add to what
  // a cell holds. Three rows 0, 1, 2 become 1, 2, 0.
  int32_t* done = FRows[0];
  std::fill_n(done, rowCells, 0);
  for (int i = 0; i + 1 < FRowCount; ++i)
    FRows[i] = FRows[i + 1];
  FRows[FRowCount - 1] = done;
  TDitherEngine::StartNextRow();
  FCursor = FStepDirection > 0 ? FGuard : FRowWidth + FGuard - 1;
}

void TKernelDitherer::ConvertRow(const uint8_t* Bgr, uint8_t* Indices)
{
  WithKernel(FKernel, [&](auto k) {
    using K = decltype(k);
    VisitColorLookup(FColorLookup, [&](auto& lookup) {
      int32_t* rows[K::Rows];
      // The copied pointers hold for the whole loop, as rows change places only in StartNextRow.
      std::copy_n(FRows.begin(), K::Rows, rows);
      int cursor = FCursor;
      const int d = FStepDirection, width = FRowWidth;
      uint8_t r, g, b;
      int x = FCurrentColumn;
      for (; x >= 0 && x < width; x += d) {
        const uint8_t* p = Bgr + 3 * x;
        Indices[x] = static_cast<uint8_t>(KernelStep<K>(lookup, rows, d, cursor, p[2], p[1], p[0], r, g, b));
      }
      FCurrentColumn = x;
      FCursor = cursor;
    });
  });
  StartNextRow();
}

// The engine keeps a reference to Lookup, which must therefore outlive it.
std::unique_ptr<TDitherEngine> CreateDitherer(TDitherMode Mode, int RowWidth, TColorLookup& Lookup)
{
  switch (Mode) {
  case dmNearest: return std::make_unique<TDitherEngine>(RowWidth, Lookup);
  case dmFloydSteinberg: return std::make_unique<TFloydSteinbergDitherer>(RowWidth, Lookup);
  case dmStucki: return std::make_unique<TStuckiDitherer>(RowWidth, Lookup);
  case dmSierra: return std::make_unique<TSierraDitherer>(RowWidth, Lookup);
  case dmJaJuNI: return std::make_unique<TJaJuNiDitherer>(RowWidth, Lookup);
  case dmSteveArche: return std::make_unique<TSteveArcheDitherer>(RowWidth, Lookup);
  case dmBurkes: return std::make_unique<TBurkesDitherer>(RowWidth, Lookup);
  }
  return nullptr;
}
