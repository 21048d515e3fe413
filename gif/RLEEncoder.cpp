/*
 * Encodes GIF pixels as LZW codes by tracking runs of one colour instead of matching strings.
 * EncodeImage gathers each run and FlushRun picks how to send it: build runs of 1, 2, 3 and more
 * pixels after a clear, reuse runs already in the table, or repeat the pixel. CodesOut stands for
 * the growth of the decoder's table, so pixel codes must go through PutPlainCode, which counts
 * them.
 */
#include "gif/GIFEncoder.h"

// Floor of the root by Newton's method, from a power of two above it. Stopping at r + 1 too keeps
// 3 from swinging between 1 and 2.
int64_t IntSqrt(int64_t x)
{
  if (x <= 1)
    return x;
  int64_t r = 1;
  int64_t v = x;
  for (;;) {
    r *= 2;
    if (v < 4)
      break;
    v >>= 2;
  }
  for (;;) {
    const int64_t b = (r + x / r) / 2;
    if (b == r || b == r + 1)
      return r;
    r = b;
  }
}

// Codes needed for a run built from an empty table, where successive codes cover 1, 2, 3 and more
// pixels up to limit: 7 pixels take 4 (1 + 2 + 3 + 1).
int64_t TriangleCost(int64_t count, int64_t limit)
{
  const int64_t per = limit * (limit + 1) / 2;
  int64_t cost = 0;
  if (per > 0 && count >= per) {
    cost += count / per * limit;
    count %= per;
  }
  if (count > 0) {
    int64_t n = IntSqrt(count);
    while (n * (n + 1) >= 2 * count)
      --n;
    while (n * (n + 1) < 2 * count)
      ++n;
    cost += n;
  }
  return cost;
}

void TRLEEncoder::PutClear()
{
  NextWidthAt = NextWidthAtStart;
  ClearAt = ClearAtStart;
  CodesOut = 0;
  TableMaxRun = 0;
  TGIFEncoder::PutClear();
  CodeBits = StartCodeBits;
}

void TRLEEncoder::EncodeImage()
{
  NextWidthAtStart = ClearCodeValue - 1;
  ClearAtStart = PixelBits <= 3 ? 9 : NextWidthAtStart - 1;
  MaxCodesOut = 4095 - FirstFreeCode;
  PutClear();
  int64_t count = 0;
  RunPixel = -1;
  do {
    const int c = Pixel();
    CheckPixel(c);
    if (count > 0 && c != RunPixel) {
      FlushRun(count);
      count = 0;
    }
    if (c == RunPixel) {
      ++count;
    } else {
      RunPixel = c;
      count = 1;
    }
  } while (AdvancePixel());
  FlushRun(count);
}

void TRLEEncoder::PutPlainCode(int code)
{
  JustCleared = false;
  TGIFEncoder::PutCode(code);
  ++CodesOut;
  if (CodesOut >= NextWidthAt) {
    NextWidthAt += 1 << CodeBits;
    ++CodeBits;
  }
  if (CodesOut >= ClearAt)
    PutClear();
}

void TRLEEncoder::RestoreClearLimit()
{
  ClearAt = ClearAtStart;
  if (CodesOut >= ClearAt)
    PutClear();
}

void TRLEEncoder::FlushRun(int64_t count)
{
  if (count <= 0)
    return;
  if (count == 1)
    PutPlainCode(RunPixel);
  else if (JustCleared)
    FlushRunAfterClear(count);
  else if (TableMaxRun < 2 || TablePixel != RunPixel)
    FlushRunByClearOrRepeat(count);
  else
    FlushRunByTable(count);
}

void TRLEEncoder::FlushRunAfterClear(int64_t count)
{
  OpenClearLimit();
  TablePixel = RunPixel;
  int64_t n = 1;
  while (count > 0) {
    if (n == 1) {
      TableMaxRun = 1;
      PutPlainCode(RunPixel);
      --count;
    } else if (count >= n) {
      // Set before the code goes out, because a clear inside PutPlainCode must leave it at 0.
      TableMaxRun = static_cast<int>(n);
      PutPlainCode(FirstFreeCode + static_cast<int>(n) - 2);
      count -= n;
    } else {
      ++TableMaxRun;
      if (count == 1)
        PutPlainCode(RunPixel);
      else
        PutPlainCode(FirstFreeCode + static_cast<int>(count) - 2);
      count = 0;
    }
    n = CodesOut == 0 ? 1 : n + 1;
  }
  RestoreClearLimit();
}

void TRLEEncoder::FlushRunByClearOrRepeat(int64_t count)
{
  // The 1 is the clear code: 5 pixels cost 1 + 3 and are worth it, 4 also cost 1 + 3 and are
  // repeated.
  if (1 + TriangleCost(count, MaxCodesOut) < count) {
    PutClear();
    FlushRunAfterClear(count);
    return;
  }
  for (int64_t i = 0; i < count; ++i)
    PutPlainCode(RunPixel);
}

void TRLEEncoder::FlushRunByTable(int64_t count)
{
  int64_t repeats = count / TableMaxRun;
  int64_t rest = count % TableMaxRun;
  int64_t restCodes = rest > 0 ? 1 : 0;
  // Past the table's end a clear would undefine runCode, so the repeats stop where it fills and
  // the rest is priced as a clear and a new build.
  if (CodesOut + repeats + restCodes > MaxCodesOut) {
    repeats = MaxCodesOut - CodesOut;
    rest = count - repeats * TableMaxRun;
    restCodes = 1 + TriangleCost(rest, MaxCodesOut);
  }
  if (1 + TriangleCost(count, MaxCodesOut) < repeats + restCodes) {
    PutClear();
    FlushRunAfterClear(count);
    return;
  }
  OpenClearLimit();
  const int runCode = FirstFreeCode + TableMaxRun - 2;
  for (int64_t i = 0; i < repeats; ++i)
    PutPlainCode(runCode);
  if (rest > 0) {
    if (JustCleared)
      FlushRunAfterClear(rest);
    else if (rest == 1)
      PutPlainCode(RunPixel);
    else
      PutPlainCode(FirstFreeCode + static_cast<int>(rest) - 2);
  }
  RestoreClearLimit();
}
