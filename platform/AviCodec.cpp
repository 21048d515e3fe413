#include "platform/AviCodec.h"

#include "platform/Bitmap.h"
#include "platform/BmpFormat.h"
#include "platform/CodecLimits.h"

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
  AVPacket* Packet = nullptr;
  SwsContext* Scaler = nullptr;
  std::vector<uint8_t> Format;

  ~Impl()
  {
    sws_freeContext(Scaler);
    av_packet_free(&Packet);
    av_frame_free(&Frame);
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
  impl->Frame = av_frame_alloc();
  impl->Packet = av_packet_alloc();
  if (!impl->Frame || !impl->Packet || !impl->Open())
    return nullptr;
  return std::unique_ptr<AviCodec>(new AviCodec(std::move(impl)));
}

void AviCodec::Reset()
{
  av_frame_unref(FImpl->Frame);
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

bool AviCodec::Convert(TBitmap& out)
{
  const AVFrame* frame = FImpl->Frame;
  const int w = frame->width, h = frame->height;
  if (!frame->data[0] || w <= 0 || h <= 0 || int64_t{w} * h > kMaxPicturePixels)
    return false;
  FImpl->Scaler = sws_getCachedContext(FImpl->Scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                       AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
  out.SetPixelFormat(pf24bit);
  out.SetSize(w, h);
  uint8_t* dst[4] = {out.ScanLine(0), nullptr, nullptr, nullptr};
  int stride[4] = {h > 1 ? static_cast<int>(out.ScanLine(1) - out.ScanLine(0)) : out.BytesPerLine(), 0, 0, 0};
  return FImpl->Scaler && sws_scale(FImpl->Scaler, frame->data, frame->linesize, 0, h, dst, stride) == h;
}
