#include "platform/JpegCodec.h"

#include "platform/CodecLimits.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace JpegCodec {

namespace {

// libjpeg's default error handler calls exit(); ours jumps back to the
// setjmp of the running phase with the message kept.
struct ErrorManager {
  jpeg_error_mgr pub; // first member: libjpeg sees only this part
  std::jmp_buf jump;
  bool inHeader = false;
  bool tooLarge = false;
  char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings (corrupt or missing scan data) keep the picture libjpeg makes;
// running out of data inside the header does not, as the tables read so far
// would be half made of the filler markers.
void EmitMessage(j_common_ptr cinfo, int level)
{
  if (level >= 0)
    return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (err->inHeader && cinfo->err->msg_code == JWRN_JPEG_EOF)
    ErrorExit(cinfo);
  cinfo->err->num_warnings++;
}

void OutputMessage(j_common_ptr) {}

void InstallErrorManager(ErrorManager& err)
{
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.pub.output_message = OutputMessage;
}

void SetMessage(ErrorManager& err, const char* text)
{
  std::snprintf(err.message, sizeof err.message, "%s", text);
}

// Each progressive scan is a pass over the whole picture; a file of a few
// kilobytes can hold thousands. Past the limit the decode ends, as browsers do.
void ProgressMonitor(j_common_ptr cinfo)
{
  if (!cinfo->is_decompressor)
    return;
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number <= kMaxJpegScans)
    return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->tooLarge = true;
  SetMessage(*err, "JPEG file has too many scans");
  std::longjmp(err->jump, 1);
}

inline uint8_t Mul255(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Adobe's CMYK files store the inks inverted (0 = full ink).
void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, unsigned width, bool inverted)
{
  for (unsigned x = 0; x < width; ++x) {
    unsigned c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    bgr[3 * x] = Mul255(y, k);
    bgr[3 * x + 1] = Mul255(m, k);
    bgr[3 * x + 2] = Mul255(c, k);
  }
}

} // namespace

struct Decoder::State {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress{};
  bool created = false;
  bool cmyk = false;
  std::vector<uint8_t> cmykRow;
};

namespace {

// The setjmp frames: nothing here has a destructor.
bool ReadHeaderFrame(Decoder::State* s, const uint8_t* data, size_t size, HeaderInfo* info)
{
  j_decompress_ptr cinfo = &s->cinfo;
  if (setjmp(s->err.jump))
    return false;
  s->err.inHeader = true;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  s->err.inHeader = false;

  const size_t rest = cinfo->src->bytes_in_buffer;
  const uint8_t* next = cinfo->src->next_input_byte;
  if (rest == 0 || (rest == 2 && next[0] == 0xFF && next[1] == JPEG_EOI)) {
    SetMessage(s->err, "JPEG file has no image data");
    return false;
  }
  switch (cinfo->jpeg_color_space) {
  case JCS_GRAYSCALE:
    info->kind = ColorKind::Grey;
    cinfo->out_color_space = JCS_EXT_BGR;
    break;
  case JCS_CMYK:
  case JCS_YCCK:
    info->kind = ColorKind::Cmyk;
    cinfo->out_color_space = JCS_CMYK;
    break;
  default:
    info->kind = ColorKind::Colour;
    cinfo->out_color_space = JCS_EXT_BGR;
    break;
  }
  s->cmyk = info->kind == ColorKind::Cmyk;
  info->width = static_cast<int>(cinfo->image_width);
  info->height = static_cast<int>(cinfo->image_height);
  return true;
}

bool DecodeFrame(Decoder::State* s, uint8_t* bits, ptrdiff_t stride)
{
  j_decompress_ptr cinfo = &s->cinfo;
  if (setjmp(s->err.jump))
    return false;
  jpeg_start_decompress(cinfo);
  const bool inverted = cinfo->saw_Adobe_marker;
  while (cinfo->output_scanline < cinfo->output_height) {
    uint8_t* out = bits + static_cast<ptrdiff_t>(cinfo->output_scanline) * stride;
    JSAMPROW row = s->cmyk ? s->cmykRow.data() : out;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
      break;
    if (s->cmyk)
      CmykToBgr(row, out, cinfo->output_width, inverted);
  }
  // All rows are in; what follows the scan data (even garbage) does not matter.
  jpeg_abort_decompress(cinfo);
  return true;
}

} // namespace

Decoder::Decoder() : FState(std::make_unique<State>())
{
  InstallErrorManager(FState->err);
  FState->cinfo.err = &FState->err.pub;
}

Decoder::~Decoder()
{
  if (FState->created)
    jpeg_destroy_decompress(&FState->cinfo);
}

bool Decoder::ReadHeader(const uint8_t* data, size_t size, HeaderInfo& info)
{
  if (!FState->created) {
    if (setjmp(FState->err.jump))
      return false;
    jpeg_create_decompress(&FState->cinfo);
    FState->created = true;
    FState->progress.progress_monitor = ProgressMonitor;
    FState->cinfo.progress = &FState->progress;
  }
  return ReadHeaderFrame(FState.get(), data, size, &info);
}

bool Decoder::Decode(uint8_t* bits, ptrdiff_t stride)
{
  if (FState->cmyk)
    FState->cmykRow.assign(static_cast<size_t>(FState->cinfo.image_width) * 4, 0);
  return DecodeFrame(FState.get(), bits, stride);
}

const char* Decoder::Message() const { return FState->err.message; }

bool Decoder::TooLarge() const { return FState->err.tooLarge; }

// Output into a growing malloc'd block, so nothing leaks when libjpeg
// jumps out half way.
struct Encoder::State {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  jpeg_destination_mgr dest;
  bool created = false;
  uint8_t* buffer = nullptr;
  size_t capacity = 0;
  size_t size = 0;
};

namespace {

constexpr size_t kChunk = 16384;

Encoder::State* StateOf(j_compress_ptr cinfo) { return static_cast<Encoder::State*>(cinfo->client_data); }

// libjpeg stores a byte before it checks the room, so the buffer is never empty.
void Grow(j_compress_ptr cinfo, size_t used)
{
  Encoder::State* s = StateOf(cinfo);
  const size_t capacity = s->capacity ? s->capacity * 2 : kChunk;
  auto* grown = static_cast<uint8_t*>(std::realloc(s->buffer, capacity));
  if (!grown)
    ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  s->buffer = grown;
  s->capacity = capacity;
  s->dest.next_output_byte = s->buffer + used;
  s->dest.free_in_buffer = capacity - used;
}

void InitDestination(j_compress_ptr cinfo)
{
  Encoder::State* s = StateOf(cinfo);
  s->size = 0;
  if (!s->buffer)
    Grow(cinfo, 0);
  s->dest.next_output_byte = s->buffer;
  s->dest.free_in_buffer = s->capacity;
}

// Called when the buffer is full.
boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
  Grow(cinfo, StateOf(cinfo)->capacity);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
  Encoder::State* s = StateOf(cinfo);
  s->size = s->capacity - s->dest.free_in_buffer;
}

bool EncodeFrame(Encoder::State* s, const uint8_t* bits, ptrdiff_t stride, int width, int height, int quality,
                 bool grey)
{
  j_compress_ptr cinfo = &s->cinfo;
  if (setjmp(s->err.jump))
    return false;
  cinfo->dest = &s->dest;
  cinfo->image_width = static_cast<JDIMENSION>(width);
  cinfo->image_height = static_cast<JDIMENSION>(height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);
  if (grey)
    jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    // libjpeg takes non-const rows but only reads them.
    JSAMPROW row = const_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(cinfo->next_scanline) * stride;
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

} // namespace

Encoder::Encoder() : FState(std::make_unique<State>())
{
  InstallErrorManager(FState->err);
  FState->cinfo.err = &FState->err.pub;
  FState->cinfo.client_data = FState.get(); // kept by jpeg_create_compress
  FState->dest.init_destination = InitDestination;
  FState->dest.empty_output_buffer = EmptyOutputBuffer;
  FState->dest.term_destination = TermDestination;
}

Encoder::~Encoder()
{
  if (FState->created)
    jpeg_destroy_compress(&FState->cinfo);
  std::free(FState->buffer);
}

bool Encoder::Encode(const uint8_t* bits, ptrdiff_t stride, int width, int height, int quality, bool grey)
{
  if (!FState->created) {
    if (setjmp(FState->err.jump))
      return false;
    jpeg_create_compress(&FState->cinfo);
    FState->created = true;
  }
  return EncodeFrame(FState.get(), bits, stride, width, height, quality, grey);
}

const uint8_t* Encoder::Data() const { return FState->buffer; }
size_t Encoder::Size() const { return FState->size; }
const char* Encoder::Message() const { return FState->err.message; }

} // namespace JpegCodec
