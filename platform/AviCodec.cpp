#include "platform/AviCodec.h"

#include "platform/Bitmap.h"
#include "platform/BmpFormat.h"
#include "platform/CodecLimits.h"
#include "platform/PaddedRows.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

struct AviCodec::Impl {
  const AVCodec* Codec = nullptr;
  AVCodecContext* Context = nullptr;
  AVFrame* Frame = nullptr;
  AVFrame* Kept = nullptr;
  AVPacket* Packet = nullptr;
  SwsContext* Scaler = nullptr;
  std::vector<uint8_t> Format;
  TPaddedRows Rows; // libswscale's output
  bool IntraOnly = false;
  int NalLengthSize = 0; // H.264 stored with length prefixes rather than start codes

  ~Impl()
  {
    sws_freeContext(Scaler);
    av_packet_free(&Packet);
    av_frame_free(&Frame);
    av_frame_free(&Kept);
    avcodec_free_context(&Context);
  }

  bool Open()
  {
    avcodec_free_context(&Context);
    Context = avcodec_alloc_context3(Codec);
    if (!Context)
      return false;
    const uint8_t* f = Format.data();
    Context->width = BmpFormat::GetI32(f + 4);
    Context->height = std::abs(BmpFormat::GetI32(f + 8));
    Context->bits_per_coded_sample = BmpFormat::GetU16(f + 14);
    Context->codec_tag = BmpFormat::GetU32(f + 16);
    // Bytes behind the 40-byte header are the codec's own set-up data.
    if (Format.size() > 40) {
      const size_t extra = Format.size() - 40;
      Context->extradata = static_cast<uint8_t*>(av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!Context->extradata)
        return false;
      std::memcpy(Context->extradata, f + 40, extra);
      Context->extradata_size = static_cast<int>(extra);
    }
    Context->thread_count = 1;
    return avcodec_open2(Context, Codec, nullptr) == 0;
  }
};

AviCodec::AviCodec(std::unique_ptr<Impl> impl) : FImpl(std::move(impl)) {}
AviCodec::~AviCodec() = default;

std::unique_ptr<AviCodec> AviCodec::Create(uint32_t handler, const std::vector<uint8_t>& format)
{
  if (format.size() < 40)
    return nullptr;
  const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
  AVCodecID id = av_codec_get_id(tables, BmpFormat::GetU32(format.data() + 16));
  if (id == AV_CODEC_ID_NONE && handler != 0)
    id = av_codec_get_id(tables, handler);
  const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
  if (!codec)
    return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->Codec = codec;
  impl->Format = format;
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
  impl->IntraOnly = descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
  // An "avcC" record (version 1) ahead of the pictures: NAL units carry length prefixes.
  if (id == AV_CODEC_ID_H264 && format.size() > 45 && format[40] == 1)
    impl->NalLengthSize = (format[44] & 3) + 1;
  impl->Frame = av_frame_alloc();
  impl->Kept = av_frame_alloc();
  impl->Packet = av_packet_alloc();
  if (!impl->Frame || !impl->Kept || !impl->Packet || !impl->Open())
    return nullptr;
  return std::unique_ptr<AviCodec>(new AviCodec(std::move(impl)));
}

void AviCodec::Reset()
{
  av_frame_unref(FImpl->Frame);
  av_frame_unref(FImpl->Kept);
  avcodec_flush_buffers(FImpl->Context);
}

bool AviCodec::Send(const uint8_t* data, size_t size, int64_t stamp)
{
  if (!data)
    return avcodec_send_packet(FImpl->Context, nullptr) == 0;
  AVPacket* p = FImpl->Packet;
  if (av_new_packet(p, static_cast<int>(size)) != 0)
    return false;
  std::memcpy(p->data, data, size);
  // The picture comes back with this stamp as its own and with the stamp
  // of the packet whose sending let it out as its decoding time.
  p->pts = p->dts = stamp < 0 ? AV_NOPTS_VALUE : stamp;
  const int r = avcodec_send_packet(FImpl->Context, p);
  av_packet_unref(p);
  return r == 0;
}

void AviCodec::SkipUnreferenced(bool skip) { FImpl->Context->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT; }

int AviCodec::Receive(TBitmap* out)
{
  int64_t stamp, trigger;
  const int r = Next(stamp, trigger);
  return r == 1 && out && !Convert(*out) ? -1 : r;
}

int AviCodec::Delay() const { return FImpl->Context->has_b_frames; }

int AviCodec::Next(int64_t& stamp, int64_t& trigger)
{
  AVFrame* frame = FImpl->Frame;
  av_frame_unref(frame);
  const int r = avcodec_receive_frame(FImpl->Context, frame);
  if (r == AVERROR(EAGAIN))
    return 0;
  if (r < 0)
    return -1;
  stamp = frame->pts == AV_NOPTS_VALUE ? -1 : frame->pts;
  trigger = frame->pkt_dts == AV_NOPTS_VALUE ? -1 : frame->pkt_dts;
  return 1;
}

namespace {
bool Damaged(const AVFrame* frame)
{
  return frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0;
}
} // namespace

bool AviCodec::HeldDamaged() const { return Damaged(FImpl->Frame); }
bool AviCodec::KeptDamaged() const { return Damaged(FImpl->Kept); }
bool AviCodec::IntraOnly() const { return FImpl->IntraOnly; }

void AviCodec::Keep()
{
  av_frame_unref(FImpl->Kept);
  av_frame_move_ref(FImpl->Kept, FImpl->Frame);
}

bool AviCodec::Convert(TBitmap& out) { return ConvertFrame(FImpl->Frame, out); }
bool AviCodec::ConvertKept(TBitmap& out) { return ConvertFrame(FImpl->Kept, out); }

bool AviCodec::ConvertRows(uint8_t* rows, ptrdiff_t stride, int width, int height)
{
  return ConvertFrameRows(FImpl->Frame, rows, stride, width, height);
}

bool AviCodec::ConvertFrame(const void* held, TBitmap& out)
{
  const AVFrame* frame = static_cast<const AVFrame*>(held);
  const int w = frame->width, h = frame->height;
  // A picture of another size than the stream's is a damaged one.
  const std::vector<uint8_t>& f = FImpl->Format;
  if (w != BmpFormat::GetI32(f.data() + 4) || h != std::abs(BmpFormat::GetI32(f.data() + 8)))
    return false;
  if (!frame->data[0] || w <= 0 || h <= 0 || int64_t{w} * h > kMaxPicturePixels)
    return false;
  out.SetPixelFormat(pf24bit);
  out.SetSize(w, h);
  const ptrdiff_t stride = h > 1 ? out.ScanLine(1) - out.ScanLine(0) : out.BytesPerLine();
  return ConvertFrameRows(frame, out.ScanLine(0), stride, w, h);
}

bool AviCodec::ConvertFrameRows(const void* held, uint8_t* rows, ptrdiff_t stride, int width, int height)
{
  Impl& d = *FImpl;
  const AVFrame* frame = static_cast<const AVFrame*>(held);
  if (!frame->data[0] || frame->width != width || frame->height != height || width <= 0 || height <= 0)
    return false;
  d.Scaler = sws_getCachedContext(d.Scaler, width, height, static_cast<AVPixelFormat>(frame->format), width, height,
                                  AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
  if (!d.Scaler)
    return false;
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  if (!d.Rows.Reserve(rowBytes, height))
    return false;
  uint8_t* dst[4] = {d.Rows.Data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {d.Rows.Stride(), 0, 0, 0};
  if (sws_scale(d.Scaler, frame->data, frame->linesize, 0, height, dst, dstStride) != height)
    return false;
  for (int y = 0; y < height; ++y)
    std::memcpy(rows + stride * y, d.Rows.Row(y), rowBytes);
  return true;
}

namespace {

// The H.264 NAL units of a chunk, start-code or length-prefixed; f gets
// each unit's bytes (header byte first) and stops the walk by returning true.
template <class F>
bool AnyNal(const uint8_t* data, size_t size, int lengthSize, F f)
{
  if (lengthSize > 0) {
    size_t i = 0;
    while (i + static_cast<size_t>(lengthSize) <= size) {
      size_t n = 0;
      for (int k = 0; k < lengthSize; ++k)
        n = (n << 8) | data[i + k];
      i += static_cast<size_t>(lengthSize);
      if (n == 0 || n > size - i)
        return false;
      if (f(data + i, n))
        return true;
      i += n;
    }
    return false;
  }
  size_t i = 0;
  auto next = [&](size_t from) {
    for (size_t k = from; k + 3 <= size; ++k)
      if (data[k] == 0 && data[k + 1] == 0 && data[k + 2] == 1)
        return k;
    return size;
  };
  size_t start = next(0);
  while (start < size) {
    i = start + 3;
    const size_t end = next(i);
    if (i < end && f(data + i, end - i))
      return true;
    start = end;
  }
  return false;
}

// A supplemental-information unit that holds a recovery point; exact, when
// given, is set when it counts no frames to recovery (its first field, an
// Exp-Golomb number, is 0 exactly when its first bit is set).
bool HasRecoveryPoint(const uint8_t* nal, size_t size, bool* exact = nullptr)
{
  size_t i = 1;
  while (i < size && nal[i] != 0x80) {
    int type = 0, length = 0;
    while (i < size && nal[i] == 0xFF)
      type += 255, ++i;
    if (i >= size)
      return false;
    type += nal[i++];
    while (i < size && nal[i] == 0xFF)
      length += 255, ++i;
    if (i >= size)
      return false;
    length += nal[i++];
    if (type == 6) {
      if (exact)
        *exact = i < size && (nal[i] & 0x80) != 0;
      return true;
    }
    i += static_cast<size_t>(length);
  }
  return false;
}

} // namespace

bool AviCodec::KeysKnownByBitstream() const
{
  const AVCodecID id = FImpl->Codec->id;
  return FImpl->IntraOnly || id == AV_CODEC_ID_MPEG4 || id == AV_CODEC_ID_H264;
}

bool AviCodec::StartsAtKey(const uint8_t* data, size_t size, bool* clean) const
{
  bool exact = false;
  bool key = false;
  if (FImpl->IntraOnly) {
    key = exact = size > 0;
  } else {
    switch (FImpl->Codec->id) {
    case AV_CODEC_ID_MPEG4:
      // The first picture of the chunk (a packed chunk holds two): its coding type.
      for (size_t i = 0; i + 4 < size; ++i)
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == 0xB6) {
          key = exact = (data[i + 4] >> 6) == 0;
          break;
        }
      break;
    case AV_CODEC_ID_H264:
      key = AnyNal(data, size, FImpl->NalLengthSize, [&exact](const uint8_t* nal, size_t n) {
        const int type = nal[0] & 0x1F;
        if (type == 5)
          return exact = true;
        return type == 6 && HasRecoveryPoint(nal, n, &exact);
      });
      break;
    default: key = true; break;
    }
  }
  if (clean)
    *clean = key && exact;
  return key;
}
