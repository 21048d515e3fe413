#include "platform/AvPicture.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// The digest of a picture's planes; with `into` (its planes laid out for
// the same format and size), each row is copied there first and digested
// while it is still in the cache: one pass over the picture, not two.
uint64_t DigestRows(const AVFrame* f, AVFrame* into)
{
  uint64_t h = 0x243F6A8885A308D3ull;
  auto mix = [&h](uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 31;
  };
  mix(static_cast<uint64_t>(f->width) << 32 | static_cast<uint32_t>(f->height));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(f->format)) << 32 | static_cast<uint32_t>(f->colorspace) << 8 |
      static_cast<uint32_t>(f->color_range));
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
  if (!d || !f->data[0] || f->width <= 0 || f->height <= 0)
    return h;
  for (int p = 0; p < 4 && f->data[p]; ++p) {
    // A palette plane: its 256 entries; others: the picture's bytes of each row, not the padding.
    const bool palette = p == 1 && (d->flags & AV_PIX_FMT_FLAG_PAL);
    const int line = palette ? 1024 : av_image_get_linesize(static_cast<AVPixelFormat>(f->format), f->width, p);
    const int rows = palette ? 1 : (p == 1 || p == 2) ? AV_CEIL_RSHIFT(f->height, d->log2_chroma_h) : f->height;
    if (line <= 0)
      continue;
    for (int y = 0; y < rows; ++y) {
      const uint8_t* row = f->data[p] + static_cast<ptrdiff_t>(y) * f->linesize[p];
      if (into)
        std::memcpy(into->data[p] + static_cast<ptrdiff_t>(y) * into->linesize[p], row, static_cast<size_t>(line));
      int x = 0;
      // Four lanes at a time, each mixed on its own, then into the whole:
      // a row costs a quarter of the chain of multiplications.
      uint64_t lane[4] = {h, h ^ 1, h ^ 2, h ^ 3};
      for (; x + 32 <= line; x += 32)
        for (int k = 0; k < 4; ++k) {
          uint64_t v;
          std::memcpy(&v, row + x + 8 * k, 8);
          lane[k] = (lane[k] ^ v) * 0x9E3779B97F4A7C15ull;
          lane[k] ^= lane[k] >> 31;
        }
      for (uint64_t l : lane)
        mix(l);
      for (; x + 8 <= line; x += 8) {
        uint64_t v;
        std::memcpy(&v, row + x, 8);
        mix(v);
      }
      uint64_t rest = 0;
      for (; x < line; ++x)
        rest = rest << 8 | row[x];
      mix(rest ^ static_cast<uint64_t>(p) << 56);
    }
  }
  return h;
}

} // namespace

uint64_t AvPictureDigest(const AVFrame* f) { return DigestRows(f, nullptr); }

uint64_t AvPictureCopyDigest(const AVFrame* from, AVFrame* into) { return DigestRows(from, into); }

bool AvPictureDamaged(const AVFrame* frame)
{
  return frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0;
}

namespace {

// A scaler that turns pictures of this kind into 24-bit rows as the
// command-line tool does by default: the bicubic filter for the chroma
// planes, 4:2:0 chroma sited between the rows as MPEG does, the picture's
// own colour matrix and range.
SwsContext* MakeScaler(const AVFrame& frame)
{
  SwsContext* s = sws_alloc_context();
  if (!s)
    return nullptr;
  av_opt_set_int(s, "srcw", frame.width, 0);
  av_opt_set_int(s, "srch", frame.height, 0);
  av_opt_set_int(s, "src_format", frame.format, 0);
  av_opt_set_int(s, "dstw", frame.width, 0);
  av_opt_set_int(s, "dsth", frame.height, 0);
  av_opt_set_int(s, "dst_format", AV_PIX_FMT_BGR24, 0);
  av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0);
  if (frame.format == AV_PIX_FMT_YUV420P)
    av_opt_set_int(s, "src_v_chr_pos", 128, 0);
  if (sws_init_context(s, nullptr, nullptr) < 0) {
    sws_freeContext(s);
    return nullptr;
  }
  int* inverse = nullptr;
  int* table = nullptr;
  int inFull = 0, outFull = 0, brightness = 0, contrast = 0, saturation = 0;
  sws_getColorspaceDetails(s, &inverse, &inFull, &table, &outFull, &brightness, &contrast, &saturation);
  const int* coefficients = sws_getCoefficients(frame.colorspace);
  if (frame.color_range != AVCOL_RANGE_UNSPECIFIED)
    inFull = frame.color_range == AVCOL_RANGE_JPEG;
  sws_setColorspaceDetails(s, coefficients, inFull, coefficients, outFull, brightness, contrast, saturation);
  return s;
}

} // namespace

AvRowConverter::~AvRowConverter() { sws_freeContext(FScaler); }

bool AvRowConverter::Convert(const AVFrame* frame, uint8_t* rows, ptrdiff_t stride, int width, int height)
{
  if (!frame->data[0] || frame->width != width || frame->height != height || width <= 0 || height <= 0)
    return false;
  if (!FScaler || FWidth != width || FHeight != height || FFormat != frame->format || FSpace != frame->colorspace ||
      FRange != frame->color_range) {
    sws_freeContext(FScaler);
    FScaler = MakeScaler(*frame);
    FWidth = width;
    FHeight = height;
    FFormat = frame->format;
    FSpace = frame->colorspace;
    FRange = frame->color_range;
  }
  if (!FScaler)
    return false;
  // Rows aligned as the command-line tool's frames are: libswscale takes
  // another path for unaligned rows, and at some widths that path gives
  // other pixels.
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  if (!FRows.Reserve(rowBytes, height))
    return false;
  int done = 0, from = 0; // the rows written in place, the source rows given
  // Where the caller's rows are aligned so, libswscale writes all but the
  // last of them in place, saving a copy of the whole picture: what it
  // writes past a row's end falls on a row it writes after it. The last
  // rows, whose overrun would fall past the caller's memory, go through
  // the padded rows. The slices end on a whole chroma row.
  constexpr int kTail = 16;
  if (stride >= static_cast<ptrdiff_t>(rowBytes) && stride % 16 == 0 && reinterpret_cast<uintptr_t>(rows) % 16 == 0 &&
      stride * kTail >= 1024 && height > 2 * kTail) {
    uint8_t* direct[4] = {rows, nullptr, nullptr, nullptr};
    int directStride[4] = {static_cast<int>(stride), 0, 0, 0};
    from = (height - kTail) / kTail * kTail;
    done = sws_scale(FScaler, frame->data, frame->linesize, 0, from, direct, directStride);
    if (done < 0 || done > from)
      return false;
  }
  uint8_t* dst[4] = {FRows.Data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {FRows.Stride(), 0, 0, 0};
  // A slice's planes start at its first row (a palette stays as it is).
  const uint8_t* slice[4] = {frame->data[0], frame->data[1], frame->data[2], frame->data[3]};
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  if (from > 0) {
    if (!d)
      return false;
    for (int p = 0; p < 4 && slice[p]; ++p)
      if (!(p == 1 && (d->flags & AV_PIX_FMT_FLAG_PAL)))
        slice[p] += static_cast<ptrdiff_t>(p == 1 || p == 2 ? from >> d->log2_chroma_h : from) * frame->linesize[p];
  }
  if (sws_scale(FScaler, slice, frame->linesize, from, height - from, dst, dstStride) != height - done)
    return false;
  for (int y = done; y < height; ++y)
    std::memcpy(rows + stride * y, FRows.Row(y), rowBytes);
  return true;
}
