/*
 * Decodes a PNG held in memory into caller-supplied rows, and encodes rows into a growing memory
 * block. ReadInfo creates the libpng structs, reads the header and fixes the output layout;
 * ReadRows may follow only once it has succeeded. Write does the whole encoding in one call, after
 * which Data and Size describe the result. The State behind each object carries the structs, the
 * buffers and the error message, so the destructors can release everything after libpng has jumped
 * out.
 */
#include "platform/PngCodec.h"

#include "platform/CodecLimits.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

namespace PngCodec {

namespace {

constexpr size_t kMessageSize = 256;

// libpng's own handler prints and aborts the process when no jump buffer is
// set; ours keeps the message and jumps back to the running phase.
struct ErrorSink {
  char message[kMessageSize] = {};
};

[[noreturn]] void ErrorFn(png_structp png, png_const_charp text)
{
  // The sink belongs to the State, not to a frame the jump abandons, so Message() can still return
  // the text afterwards. Longer texts are cut to 255 characters plus the terminator.
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", text ? text : "unknown error");
  png_longjmp(png, 1);
}

// Warnings leave the sink untouched and decoding goes on.
void WarningFn(png_structp, png_const_charp) {}

struct MemoryInput {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

void ReadFn(png_structp png, png_bytep out, size_t length)
{
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // pos never passes size, so the subtraction cannot wrap, while pos + length could. png_error
  // does not return, so a short file never reaches the copy.
  if (length > in->size - in->pos)
    png_error(png, "file is truncated");
  std::memcpy(out, in->data + in->pos, length);
  in->pos += length;
}

uint8_t ScaleSample(unsigned value, int bitDepth)
{
  // Rounds to nearest: 32768 gives (32768 * 255 + 32767) / 65535 = 128. The largest product still
  // fits 32 bits.
  if (bitDepth == 16)
    return static_cast<uint8_t>((value * 255 + 32767) / 65535);
  // Bits above the depth are masked off first. A 4-bit 5 becomes 5 * 255 / 15 = 85, and an 8-bit
  // value stays as it is.
  const unsigned max = (1u << bitDepth) - 1;
  return static_cast<uint8_t>((value & max) * 255 / max);
}

} // namespace

// Also handed to libpng as its memory pointer, which is how LimitedMalloc finds the picture's
// width.
struct Reader::State {
  ErrorSink sink;
  MemoryInput input;
  png_structp png = nullptr;
  png_infop info = nullptr;
  int channels = 0;
};

namespace {

// libpng takes some blocks without asking the chunk limit (a forged length
// after a skipped chunk made it ask for 1.7 GB): every block past the chunk
// limit and a row of the picture is refused, and libpng then fails cleanly.
png_voidp LimitedMalloc(png_structp png, png_alloc_size_t size)
{
  const auto* s = static_cast<const Reader::State*>(png_get_mem_ptr(png));
  // Zero while the structs are being created and until the header is read. Afterwards a row may
  // need up to 8 bytes a pixel (four 16-bit samples), so a width of 1000 raises the limit by 8000
  // + 64 bytes.
  const uint64_t width = s && s->info ? png_get_image_width(png, s->info) : 0;
  if (size > kMaxPngChunkBytes + 8 * width + 64)
    return nullptr;
  return std::malloc(size);
}

void LimitedFree(png_structp, png_voidp p) { std::free(p); }

// The setjmp frames: nothing here has a destructor.
bool ReadInfoFrame(Reader::State* s, Info* out)
{
  png_structp png = s->png;
  png_infop info = s->info;
  // Has to come before the first call that can fail, since ErrorFn jumps here. The failure path
  // reads no local changed after this point, as such a value would be indeterminate.
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_read_fn(png, &s->input, ReadFn);
  // A forged chunk length must not make libpng allocate it, and a forged
  // size must fail in the header rather than after the rows are allocated.
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  // These bound each side on its own, not the product of the two.
  png_set_user_limits(png, static_cast<png_uint_32>(kMaxPicturePixels), static_cast<png_uint_32>(kMaxPicturePixels));
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->bitDepth = bitDepth;
  out->interlaced = interlace == PNG_INTERLACE_ADAM7;
  switch (colorType) {
  case PNG_COLOR_TYPE_PALETTE: out->kind = Kind::Palette; break;
  case PNG_COLOR_TYPE_GRAY: out->kind = Kind::Grey; break;
  case PNG_COLOR_TYPE_GRAY_ALPHA: out->kind = Kind::GreyAlpha; break;
  case PNG_COLOR_TYPE_RGB: out->kind = Kind::Rgb; break;
  // png_read_info has already refused invalid colour types, which leaves RGBA.
  default: out->kind = Kind::Rgba; break;
  }

  png_colorp palette = nullptr;
  int paletteSize = 0;
  // An RGB file may carry a suggested palette too; it is ignored.
  if (png_get_PLTE(png, info, &palette, &paletteSize) && out->kind == Kind::Palette) {
    out->paletteSize = paletteSize > 256 ? 256 : paletteSize;
    for (int i = 0; i < out->paletteSize; ++i) {
      out->palette[i][0] = palette[i].red;
      out->palette[i][1] = palette[i].green;
      out->palette[i][2] = palette[i].blue;
    }
  }
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  png_color_16p key = nullptr;
  // tRNS is an alpha table for palette images and a single key colour for grey and RGB. It is read
  // before the transforms are set, so the key has the file's own bit depth and ScaleSample brings
  // it to the 8 bits of the decoded pixels.
  if (png_get_tRNS(png, info, &alpha, &alphaCount, &key)) {
    if (out->kind == Kind::Palette && alpha) {
      out->alphaCount = alphaCount > 256 ? 256 : alphaCount;
      std::memcpy(out->alpha, alpha, static_cast<size_t>(out->alphaCount));
    } else if (key && out->kind == Kind::Grey) {
      out->hasKeyColour = true;
      out->keyRed = out->keyGreen = out->keyBlue = ScaleSample(key->gray, bitDepth);
    } else if (key && out->kind == Kind::Rgb) {
      out->hasKeyColour = true;
      out->keyRed = ScaleSample(key->red, bitDepth);
      out->keyGreen = ScaleSample(key->green, bitDepth);
      out->keyBlue = ScaleSample(key->blue, bitDepth);
    }
  }

  if (out->kind == Kind::Palette) {
    // Spreads packed indices to one a byte without scaling them: a 4-bit pair 0x21 becomes 2 and
    // 1.
    png_set_packing(png);
  } else {
    if (bitDepth < 8)
      png_set_expand_gray_1_2_4_to_8(png);
    if (bitDepth == 16)
      png_set_scale_16(png);
    // Grey is repeated into three channels, and an alpha channel stays as the fourth.
    if (out->kind == Kind::Grey || out->kind == Kind::GreyAlpha)
      png_set_gray_to_rgb(png);
    png_set_bgr(png);
  }
  if (out->interlaced)
    png_set_interlace_handling(png);
  // Applies the requested transforms to info, so the getters below describe the output rows and no
  // longer the file.
  png_read_update_info(png, info);

  const int channels = png_get_channels(png, info);
  // The caller sizes its rows from the width and the channel count, so a different row length
  // would make png_read_image write past them. Grey with alpha at width 10 must give exactly 40
  // bytes.
  const int expected = out->kind == Kind::Palette ? 1 : (out->kind == Kind::Rgba || out->kind == Kind::GreyAlpha) ? 4 : 3;
  if (channels != expected || png_get_bit_depth(png, info) != 8 ||
      png_get_rowbytes(png, info) != static_cast<size_t>(width) * static_cast<size_t>(channels)) {
    std::snprintf(s->sink.message, sizeof s->sink.message, "unsupported pixel layout");
    return false;
  }
  s->channels = channels;
  return true;
}

bool ReadRowsFrame(Reader::State* s, uint8_t** rows)
{
  // The jump target set in ReadInfoFrame died when that function returned, so a new one is needed
  // before libpng is called again.
  if (setjmp(png_jmpbuf(s->png)))
    return false;
  png_read_image(s->png, rows);
  // Chunks after the image data are not needed; a file cut short there is kept.
  return true;
}

} // namespace

Reader::Reader() : FState(std::make_unique<State>()) {}

Reader::~Reader()
{
  // The info struct can be missing when its creation failed, and libpng then gets nullptr for it.
  if (FState->png)
    png_destroy_read_struct(&FState->png, FState->info ? &FState->info : nullptr, nullptr);
}

bool Reader::ReadInfo(const uint8_t* data, size_t size, Info& info)
{
  FState->input = {data, size, 0};
  // The length is tested first because the signature check reads 8 bytes. It consumes no input:
  // libpng reads the signature again from position 0.
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    std::snprintf(FState->sink.message, sizeof FState->sink.message, "not a PNG file");
    return false;
  }
  FState->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &FState->sink, ErrorFn, WarningFn, FState.get(),
                                         LimitedMalloc, LimitedFree);
  if (FState->png)
    FState->info = png_create_info_struct(FState->png);
  if (!FState->png || !FState->info) {
    std::snprintf(FState->sink.message, sizeof FState->sink.message, "out of memory");
    return false;
  }
  return ReadInfoFrame(FState.get(), &info);
}

int Reader::OutputChannels() const { return FState->channels; }

bool Reader::ReadRows(uint8_t** rows) { return ReadRowsFrame(FState.get(), rows); }

const char* Reader::Message() const { return FState->sink.message; }

// Output into a growing malloc'd block, so nothing leaks when libpng jumps
// out half way.
struct Writer::State {
  ErrorSink sink;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_color palette[256] = {};
  uint8_t* buffer = nullptr;
  size_t capacity = 0;
  size_t size = 0;
};

namespace {

void WriteFn(png_structp png, png_bytep data, size_t length)
{
  auto* s = static_cast<Writer::State*>(png_get_io_ptr(png));
  // Doubles from 16384 until the piece fits: with 16000 bytes held and 20000 coming, 32768 is
  // still too small and 65536 is taken.
  if (length > s->capacity - s->size) {
    size_t capacity = s->capacity ? s->capacity : 16384;
    while (length > capacity - s->size)
      capacity *= 2;
    auto* grown = static_cast<uint8_t*>(std::realloc(s->buffer, capacity));
    // A failed realloc leaves the old block valid and still in s->buffer, where the destructor
    // frees it.
    if (!grown)
      png_error(png, "out of memory");
    s->buffer = grown;
    s->capacity = capacity;
  }
  std::memcpy(s->buffer + s->size, data, length);
  s->size += length;
}

// Nothing to flush in memory, but it must be passed: without a flush function libpng falls back to
// one that treats the I/O pointer as a FILE.
void FlushFn(png_structp) {}

bool WriteFrame(Writer::State* s, const WriteParams* p, uint8_t* const* rows)
{
  png_structp png = s->png;
  png_infop info = s->info;
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_write_fn(png, s, WriteFn, FlushFn);
  png_set_compression_level(png, p->compressionLevel);
  int colorType = PNG_COLOR_TYPE_RGB;
  if (p->kind == Kind::Palette)
    colorType = PNG_COLOR_TYPE_PALETTE;
  else if (p->kind == Kind::Rgba)
    colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  png_set_IHDR(png, info, static_cast<png_uint_32>(p->width), static_cast<png_uint_32>(p->height), p->bitDepth,
               colorType, p->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (p->kind == Kind::Palette) {
    // paletteSize must not exceed 256, the size of the table in State.
    for (int i = 0; i < p->paletteSize; ++i)
      s->palette[i] = {p->palette[i][0], p->palette[i][1], p->palette[i][2]};
    png_set_PLTE(png, info, s->palette, p->paletteSize);
    // The alpha table may be shorter than the palette; PNG readers take the remaining entries as
    // opaque.
    if (p->alphaCount > 0)
      png_set_tRNS(png, info, p->alpha, p->alphaCount, nullptr);
  } else if (p->kind == Kind::Rgb && p->hasKeyColour) {
    png_color_16 key = {};
    key.red = p->keyRed;
    key.green = p->keyGreen;
    key.blue = p->keyBlue;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  // Rows arrive as B,G,R while PNG stores R,G,B. Palette rows are already packed indices and go
  // out unchanged.
  if (p->kind != Kind::Palette)
    png_set_bgr(png);
  // libpng copies each row before filtering; the rows are only read.
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, info);
  return true;
}

} // namespace

Writer::Writer() : FState(std::make_unique<State>()) {}

Writer::~Writer()
{
  if (FState->png)
    png_destroy_write_struct(&FState->png, FState->info ? &FState->info : nullptr);
  std::free(FState->buffer);
}

bool Writer::Write(const WriteParams& params, uint8_t* const* rows)
{
  FState->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &FState->sink, ErrorFn, WarningFn);
  if (FState->png)
    FState->info = png_create_info_struct(FState->png);
  if (!FState->png || !FState->info) {
    std::snprintf(FState->sink.message, sizeof FState->sink.message, "out of memory");
    return false;
  }
  return WriteFrame(FState.get(), &params, rows);
}

// Null before libpng has written anything, and possibly a partial file after a failure, so use it
// only once Write has returned true.
const uint8_t* Writer::Data() const { return FState->buffer; }
size_t Writer::Size() const { return FState->size; }
const char* Writer::Message() const { return FState->sink.message; }

} // namespace PngCodec
