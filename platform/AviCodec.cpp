/*
 * Runs one libavcodec decoder set up from a bitmap header. Create finds the decoder by its FOURCC
 * and opens it, Send copies packets in, and Next moves a picture into the single held frame, which
 * Convert and ConvertRows read. Next drops the held picture first, so converting it or asking
 * HeldDamaged has to come before the following Next or Receive. After a null packet, Next hands
 * out the pictures still inside the decoder and then gives -1.
 */
#include "platform/AviCodec.h"

#include "platform/AvHandles.h"
#include "platform/AvPicture.h"
#include "platform/Bitmap.h"
#include "platform/BmpFormat.h"
#include "platform/CodecLimits.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

struct AviCodec::Impl {
  const AVCodec* Codec = nullptr;
  AVCodecContext* Context = nullptr;
  AvFramePtr Frame{av_frame_alloc()};
  AvPacketPtr Packet{av_packet_alloc()};
  AvRowConverter Rows;
  int Width = 0, Height = 0;

  // Also cleans up after a failed Open: a null Context is accepted, and extradata is freed with
  // the context.
  ~Impl() { avcodec_free_context(&Context); }

  // Reads fixed header offsets, so format must hold the 40 bytes that Create checks for.
  bool Open(const std::vector<uint8_t>& format)
  {
    Context = avcodec_alloc_context3(Codec);
    if (!Context)
      return false;
    const uint8_t* f = format.data();
    Context->width = Width = BmpFormat::GetI32(f + 4);
    Context->height = Height = std::abs(BmpFormat::GetI32(f + 8));
    Context->bits_per_coded_sample = BmpFormat::GetU16(f + 14);
    Context->codec_tag = BmpFormat::GetU32(f + 16);
    // Bytes behind the 40-byte header are the codec's own set-up data.
    // Plain rows stored bottom-up (a positive height) are marked so, as a
    // demuxer marks them for the raw decoder, which then turns them over.
    static const char kBottomUp[9] = "BottomUp";
    const bool bottomUp = Context->codec_tag == 0 && BmpFormat::GetI32(f + 8) > 0;
    // sizeof counts the closing zero, which is part of the marker: a bare 40-byte header gives 0 +
    // 9 bytes, one with a 1024-byte palette 1024 + 9 = 1033.
    const size_t extra = format.size() - 40 + (bottomUp ? sizeof kBottomUp : 0);
    if (extra > 0) {
      // Decoders may read past the end of extradata, so zeroed padding follows it and is left out
      // of extradata_size.
      Context->extradata = static_cast<uint8_t*>(av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!Context->extradata)
        return false;
      std::memcpy(Context->extradata, f + 40, format.size() - 40);
      if (bottomUp)
        std::memcpy(Context->extradata + format.size() - 40, kBottomUp, sizeof kBottomUp);
      Context->extradata_size = static_cast<int>(extra);
    }
    // One thread rules out frame threading, which would hold pictures back for more packets.
    Context->thread_count = 1;
    Context->max_pixels = kMaxDecodedPixels;
    return avcodec_open2(Context, Codec, nullptr) == 0;
  }
};

AviCodec::AviCodec(std::unique_ptr<Impl> impl) : FImpl(std::move(impl)) {}
AviCodec::~AviCodec() = default;

std::unique_ptr<AviCodec> AviCodec::Create(const std::vector<uint8_t>& format)
{
  if (format.size() < 40)
    return nullptr;
  // As libavformat's AVI reader: the AVI tags first, then the QuickTime
  // ones (ProRes, for one, is stored in AVI under its QuickTime FOURCC).
  const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), avformat_get_mov_video_tags(), nullptr};
  const AVCodecID id = av_codec_get_id(tables, BmpFormat::GetU32(format.data() + 16));
  const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
  if (!codec)
    return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->Codec = codec;
  if (!impl->Frame || !impl->Packet || !impl->Open(format))
    return nullptr;
  return std::unique_ptr<AviCodec>(new AviCodec(std::move(impl)));
}

bool AviCodec::Send(const uint8_t* data, size_t size, int64_t stamp)
{
  if (!data)
    return avcodec_send_packet(FImpl->Context, nullptr) == 0;
  // The data is copied because the decoder needs padding behind it, which av_new_packet adds.
  AVPacket* p = FImpl->Packet.get();
  if (av_new_packet(p, static_cast<int>(size)) != 0)
    return false;
  std::memcpy(p->data, data, size);
  p->pts = p->dts = stamp < 0 ? AV_NOPTS_VALUE : stamp;
  // A full decoder (EAGAIN) also gives false; its pictures must be taken before the packet is sent
  // again.
  const int r = avcodec_send_packet(FImpl->Context, p);
  av_packet_unref(p);
  return r == 0;
}

int AviCodec::Receive(TBitmap* out)
{
  int64_t stamp;
  const int r = Next(stamp);
  // A picture that cannot be converted is reported as -1, like the end of the stream.
  return r == 1 && out && !Convert(*out) ? -1 : r;
}

int AviCodec::Next(int64_t& stamp)
{
  AVFrame* frame = FImpl->Frame.get();
  av_frame_unref(frame);
  const int r = avcodec_receive_frame(FImpl->Context, frame);
  if (r == AVERROR(EAGAIN))
    return 0;
  if (r < 0)
    return -1;
  stamp = frame->pts == AV_NOPTS_VALUE ? -1 : frame->pts;
  return 1;
}

bool AviCodec::HeldDamaged() const { return AvPictureDamaged(FImpl->Frame.get()); }

bool AviCodec::Convert(TBitmap& out)
{
  const AVFrame* frame = FImpl->Frame.get();
  const int w = frame->width, h = frame->height;
  // A picture of another size than the stream's is a damaged one.
  if (w != FImpl->Width || h != FImpl->Height || !frame->data[0] || w <= 0 || h <= 0)
    return false;
  out.SetPixelFormat(pf24bit);
  out.SetSize(w, h);
  // Measured between row pointers, so the step is negative if rows lie in reverse order; a single
  // row has no second to measure.
  const ptrdiff_t stride = h > 1 ? out.ScanLine(1) - out.ScanLine(0) : out.BytesPerLine();
  return FImpl->Rows.Convert(frame, out.ScanLine(0), stride, w, h);
}

bool AviCodec::ConvertRows(uint8_t* rows, ptrdiff_t stride, int width, int height)
{
  return FImpl->Rows.Convert(FImpl->Frame.get(), rows, stride, width, height);
}
