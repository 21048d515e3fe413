#include "platform/LibavEncoder.h"

#include "platform/AviCodec.h"
#include "platform/AviContainer.h"
#include "platform/Bitmap.h"
#include "platform/CodecLimits.h"
#include "platform/PaddedRows.h"
#include "platform/RiffReader.h"
#include "platform/SanitizerScope.h"
#include "platform/Streams.h"
#include "platform/Texts.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <tuple>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

void Put32(uint8_t* p, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(v >> (8 * i));
}

AVCodecID CodecFor(uint32_t handler)
{
  const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
  return av_codec_get_id(tables, handler);
}

// Encoders that need hardware, or that their makers call experimental, are
// not offered: they fail on most machines or write files others misread.
bool Usable(const AVCodec* codec)
{
  constexpr int kSkip = AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID | AV_CODEC_CAP_EXPERIMENTAL;
  // The RPZA encoder overruns its packet on ordinary pictures (a plain grey
  // 16 x 16 frame, noise at 321 x 241) and libavcodec then aborts the whole
  // process: neither a trial nor a save can survive it.
  return av_codec_is_encoder(codec) && codec->type == AVMEDIA_TYPE_VIDEO && !(codec->capabilities & kSkip) &&
         codec->id != AV_CODEC_ID_RPZA;
}

std::vector<const AVCodec*> EncodersFor(AVCodecID id)
{
  std::vector<const AVCodec*> out;
  void* it = nullptr;
  while (const AVCodec* codec = av_codec_iterate(&it))
    if (codec->id == id && Usable(codec))
      out.push_back(codec);
  return out;
}

// The form the frame's rows are handed to libswscale in: palette depths as
// 8-bit indices (1 and 4 bits are widened first), 16 bits as a DIB has them.
AVPixelFormat SourceFormat(int bitsPerPixel, bool rgb565)
{
  switch (bitsPerPixel) {
  case 1:
  case 4:
  case 8: return AV_PIX_FMT_PAL8;
  case 16: return rgb565 ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB555LE;
  case 32: return AV_PIX_FMT_BGR0;
  default: return AV_PIX_FMT_BGR24;
  }
}

AVPixelFormat SourceFormat(const TBitmap& bitmap)
{
  return SourceFormat(bitmap.BitsPerPixel(), bitmap.PixelFormat() == pf16bit);
}

// The encoder's pixel formats that libswscale can make, the one nearest the
// source first.
std::vector<AVPixelFormat> Candidates(const AVCodec* codec, AVPixelFormat source)
{
  std::vector<AVPixelFormat> usable;
  if (!codec->pix_fmts)
    usable.push_back(source);
  else
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
      usable.push_back(*f);
  std::erase_if(usable, [](AVPixelFormat f) { return !sws_isSupportedOutput(f); });
  // H.264 other than 4:2:0 is a profile most players cannot play: where the
  // encoder will not write 4:2:0 (odd sizes), it is not offered at all.
  if (codec->id == AV_CODEC_ID_H264)
    std::erase_if(usable, [](AVPixelFormat f) { return f != AV_PIX_FMT_YUV420P; });
  if (usable.size() > 1) {
    usable.push_back(AV_PIX_FMT_NONE);
    AVPixelFormat best = avcodec_find_best_pix_fmt_of_list(usable.data(), source, 0, nullptr);
    usable.pop_back();
    std::stable_partition(usable.begin(), usable.end(), [best](AVPixelFormat f) { return f == best; });
  }
  return usable;
}

struct ContextDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using ContextPtr = std::unique_ptr<AVCodecContext, ContextDeleter>;

ContextPtr TryOpen(const AVCodec* codec, const AviEncoderSettings& s, int width, int height, AVPixelFormat pixFmt,
                   bool quality, int threads)
{
  ContextPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx)
    return nullptr;
  const int period = s.PeriodMs > 0 ? s.PeriodMs : 1000;
  ctx->width = width;
  ctx->height = height;
  ctx->pix_fmt = pixFmt;
  ctx->time_base = AVRational{period, 1000};
  ctx->framerate = AVRational{1000, period};
  ctx->max_b_frames = 0;
  ctx->thread_count = threads;
  ctx->codec_tag = s.Handler;
  const char* name = av_get_pix_fmt_name(pixFmt);
  if (name && std::strncmp(name, "yuvj", 4) == 0)
    ctx->color_range = AVCOL_RANGE_JPEG;
  if (s.KeyFrameEvery > 0)
    ctx->gop_size = static_cast<int>(std::min<uint32_t>(s.KeyFrameEvery, 600));
  if (s.BytesPerSecond > 0) {
    ctx->bit_rate = static_cast<int64_t>(s.BytesPerSecond) * 8;
  } else if (quality) {
    // 10000 is the best quality, 0 the worst: quantiser 1..31.
    const int q = 1 + static_cast<int>((10000 - std::min<uint32_t>(s.Quality, 10000)) * 30 / 10000);
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    ctx->global_quality = FF_QP2LAMBDA * q;
  }
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
    return nullptr;
  return ctx;
}

// The first encoder of the codec that opens, in the first pixel format it
// takes. With threads the encoder may use all cores; some encoders refuse
// threads, and those open with one.
ContextPtr OpenFirst(AVCodecID id, const AviEncoderSettings& s, int width, int height, AVPixelFormat source,
                     bool threads, const AVCodec** used)
{
  for (const AVCodec* codec : EncodersFor(id)) {
    for (AVPixelFormat pixFmt : Candidates(codec, source)) {
      for (bool quality : {true, false}) {
        for (int count : {threads ? 0 : 1, 1}) {
          if (ContextPtr ctx = TryOpen(codec, s, width, height, pixFmt, quality, count)) {
            *used = codec;
            return ctx;
          }
          if (count == 1)
            break;
        }
      }
    }
  }
  return nullptr;
}

QString LibraryFile()
{
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&avcodec_version), &info) && info.dli_fname)
    return QFileInfo(QFile::decodeName(info.dli_fname)).fileName();
  return QStringLiteral("libavcodec");
}

void QuietLibraryLog()
{
  // The encoders' own complaints while we probe them are not the user's concern.
  static const bool once = (av_log_set_level(AV_LOG_FATAL), true);
  (void)once;
}

} // namespace

struct LibavEncoder::Impl {
  AviEncoderSettings Settings;
  ContextPtr Context;
  AVFrame* Frame = nullptr;
  AVPacket* Packet = nullptr;
  SwsContext* Scaler = nullptr;
  AVPixelFormat Source = AV_PIX_FMT_NONE;
  std::vector<uint8_t> Indices; // 1- and 4-bit rows widened to bytes
  TPaddedRows Rows;             // the frame's rows as libswscale reads them
  uint32_t Palette[256] = {};
  int64_t Pts = 0;
  int FailAt = 0;
  int Frames = 0;
  int64_t Packets = 0;
  bool IntraOnly = false;

  ~Impl()
  {
    sws_freeContext(Scaler);
    av_packet_free(&Packet);
    av_frame_free(&Frame);
  }

  bool Drain(const AviPacketSink& sink)
  {
    for (;;) {
      const int r = avcodec_receive_packet(Context.get(), Packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
        return true;
      if (r < 0)
        return false;
      // The first frame of a stream is a key frame whether the encoder says
      // so or not; so is every frame of a codec without references.
      const bool key = (Packet->flags & AV_PKT_FLAG_KEY) || Packets == 0 || IntraOnly;
      ++Packets;
      const bool ok = sink(Packet->data, static_cast<size_t>(Packet->size), key);
      av_packet_unref(Packet);
      if (!ok)
        return false;
    }
  }
};

LibavEncoder::LibavEncoder(std::unique_ptr<Impl> impl) : FImpl(std::move(impl)) {}
LibavEncoder::~LibavEncoder() = default;

AviEncoder::Result LibavEncoder::Create(const AviEncoderSettings& settings, const TBitmap& first,
                                        std::unique_ptr<AviEncoder>& out)
{
  const Result result = Open(settings, first, out, CodecsMayRunThreads);
  if (result == Result::Ok)
    static_cast<LibavEncoder&>(*out).FImpl->FailAt = TakeFailAtFrame();
  return result;
}

AviEncoder::Result LibavEncoder::Open(const AviEncoderSettings& settings, const TBitmap& first,
                                      std::unique_ptr<AviEncoder>& out, bool threads)
{
  QuietLibraryLog();
  const AVCodecID id = CodecFor(settings.Handler);
  if (id == AV_CODEC_ID_NONE || EncodersFor(id).empty())
    return Result::NoEncoder;
  auto impl = std::make_unique<Impl>();
  impl->Settings = settings;
  impl->Source = SourceFormat(first);
  const AVCodec* used = nullptr;
  impl->Context = OpenFirst(id, settings, first.Width(), first.Height(), impl->Source, threads, &used);
  if (!impl->Context)
    return Result::Refused;
  impl->Frame = av_frame_alloc();
  impl->Packet = av_packet_alloc();
  if (!impl->Frame || !impl->Packet)
    return Result::Refused;
  AVFrame* f = impl->Frame;
  f->format = impl->Context->pix_fmt;
  f->width = first.Width();
  f->height = first.Height();
  f->color_range = impl->Context->color_range;
  if (av_frame_get_buffer(f, 0) < 0)
    return Result::Refused;
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
  impl->IntraOnly = descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
  out.reset(new LibavEncoder(std::move(impl)));
  return Result::Ok;
}

// Some encoders name their own variant once open (by subsampling, for
// instance); the file must carry that name for a decoder to read it.
uint32_t LibavEncoder::Handler() const
{
  const uint32_t own = FImpl->Context->codec_tag;
  return own != 0 ? own : FImpl->Settings.Handler;
}

std::vector<uint8_t> LibavEncoder::StreamFormat() const
{
  const AVCodecContext* c = FImpl->Context.get();
  const size_t extra = c->extradata && c->extradata_size > 0 ? static_cast<size_t>(c->extradata_size) : 0;
  std::vector<uint8_t> format(40 + extra, 0);
  uint8_t* h = format.data();
  Put32(h + 0, static_cast<uint32_t>(40 + extra));
  Put32(h + 4, static_cast<uint32_t>(c->width));
  Put32(h + 8, static_cast<uint32_t>(c->height));
  h[12] = 1;
  const int bits = c->bits_per_coded_sample > 0 ? c->bits_per_coded_sample : 24;
  h[14] = static_cast<uint8_t>(bits);
  h[15] = static_cast<uint8_t>(bits >> 8);
  Put32(h + 16, Handler());
  Put32(h + 20, static_cast<uint32_t>(static_cast<uint64_t>(c->width) * c->height * 3));
  if (extra)
    std::memcpy(h + 40, c->extradata, extra);
  return format;
}

bool LibavEncoder::Encode(const TBitmap& frame, const AviPacketSink& sink)
{
  Impl& d = *FImpl;
  if (++d.Frames == d.FailAt)
    return false;
  AVCodecContext* c = d.Context.get();
  if (frame.Width() != c->width || frame.Height() != c->height || SourceFormat(frame) != d.Source)
    return false;
  if (av_frame_make_writable(d.Frame) < 0)
    return false;

  const int width = frame.Width(), height = frame.Height();
  const uint8_t* src[4] = {frame.ScanLine(0), nullptr, nullptr, nullptr};
  int srcStride[4] = {height > 1 ? static_cast<int>(frame.ScanLine(1) - frame.ScanLine(0)) : frame.BytesPerLine(), 0, 0,
                      0};
  const int bits = frame.BitsPerPixel();
  if (bits <= 8) {
    const auto& table = frame.ColorTable();
    std::fill(std::begin(d.Palette), std::end(d.Palette), 0xFF000000u);
    for (size_t i = 0; i < table.size() && i < 256; ++i)
      d.Palette[i] =
          0xFF000000u | (uint32_t{table[i].rgbRed} << 16) | (uint32_t{table[i].rgbGreen} << 8) | table[i].rgbBlue;
    src[1] = reinterpret_cast<const uint8_t*>(d.Palette);
    if (bits < 8) {
      d.Indices.resize(static_cast<size_t>(width) * height);
      for (int y = 0; y < height; ++y) {
        const uint8_t* row = frame.ScanLine(y);
        uint8_t* out = d.Indices.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
          out[x] = bits == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
      }
      src[0] = d.Indices.data();
      srcStride[0] = width;
    }
  }
  // libswscale reads the rows from a copy with the padding it needs.
  const size_t rowBytes = static_cast<size_t>(width) * (bits <= 8 ? 1 : bits / 8);
  if (!d.Rows.Reserve(rowBytes, height))
    return false;
  for (int y = 0; y < height; ++y)
    std::memcpy(d.Rows.Row(y), src[0] + static_cast<ptrdiff_t>(srcStride[0]) * y, rowBytes);
  src[0] = d.Rows.Data();
  srcStride[0] = d.Rows.Stride();
  d.Scaler = sws_getCachedContext(d.Scaler, width, height, d.Source, width, height, c->pix_fmt, SWS_BICUBIC, nullptr,
                                  nullptr, nullptr);
  if (!d.Scaler)
    return false;
  if (c->color_range == AVCOL_RANGE_JPEG) {
    int* invTable = nullptr;
    int* table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(d.Scaler, &invTable, &srcRange, &table, &dstRange, &brightness, &contrast,
                                 &saturation) >= 0)
      sws_setColorspaceDetails(d.Scaler, invTable, srcRange, table, 1, brightness, contrast, saturation);
  }
  if (sws_scale(d.Scaler, src, srcStride, 0, height, d.Frame->data, d.Frame->linesize) != height)
    return false;
  d.Frame->pts = d.Pts++;
  // With a fixed quantiser the encoders take it from each picture.
  d.Frame->quality = c->global_quality;
  if (avcodec_send_frame(c, d.Frame) < 0)
    return false;
  return d.Drain(sink);
}

bool LibavEncoder::Flush(const AviPacketSink& sink)
{
  if (avcodec_send_frame(FImpl->Context.get(), nullptr) < 0)
    return false;
  return FImpl->Drain(sink);
}

namespace {

TPixelFormat PixelFormatOfDepth(int bitsPerPixel)
{
  switch (bitsPerPixel) {
  case 1: return pf1bit;
  case 4: return pf4bit;
  case 8: return pf8bit;
  case 16: return pf16bit;
  case 32: return pf32bit;
  default: return pf24bit;
  }
}

// Two frames of the size and depth the user will write, each of one plain
// colour: what is tried is whether the encoder takes them to a finished
// file, and plain pictures keep the slowest encoders quick at it.
void TrialFrame(TBitmap& frame, int width, int height, int bitsPerPixel, int shift)
{
  frame.SetPixelFormat(PixelFormatOfDepth(bitsPerPixel));
  frame.SetSize(width, height);
  const uint8_t value = static_cast<uint8_t>(shift ? 0xC0 : 0x40);
  for (int y = 0; y < height; ++y)
    std::memset(frame.ScanLine(y), value, static_cast<size_t>(frame.BytesPerLine()));
}

} // namespace

bool LibavEncoder::FinishesFile(const AviEncoderSettings& settings, int width, int height, int bitsPerPixel)
{
  if (width <= 0 || height <= 0 || !PictureFits(width, height, 32))
    return false;
  TBitmap frames[2];
  for (int i = 0; i < 2; ++i)
    TrialFrame(frames[i], width, height, bitsPerPixel, i);
  std::unique_ptr<AviEncoder> encoder;
  // One thread each: the list tries its encoders side by side.
  if (Open(settings, frames[0], encoder, false) != Result::Ok)
    return false;
  // The frames go through the same container the writer uses, into memory:
  // an encoder whose set-up data or packets the file cannot hold, or that
  // fails at a frame or at its end, is found here.
  TMemoryStream memory;
  AviContainer container(memory);
  AVISTREAMHEADER header;
  header.fccType = MakeFourCC('v', 'i', 'd', 's');
  header.fccHandler = encoder->Handler();
  header.dwScale = static_cast<uint32_t>(settings.PeriodMs > 0 ? settings.PeriodMs : 1000);
  header.dwRate = 1000;
  header.rcFrame[2] = static_cast<int16_t>(width);
  header.rcFrame[3] = static_cast<int16_t>(height);
  const int stream = container.AddStream(header);
  container.SetFormat(stream, encoder->StreamFormat());
  std::vector<std::vector<uint8_t>> packets;
  const AviPacketSink sink = [&](const uint8_t* data, size_t size, bool key) {
    packets.emplace_back(data, data + size);
    return size <= 0xFFFFFFFFu &&
           container.WriteChunk(stream, data, static_cast<uint32_t>(size), 1, key ? AVIIF_KEYFRAME : 0);
  };
  for (const TBitmap& frame : frames)
    if (!encoder->Encode(frame, sink))
      return false;
  // Every frame must come out as one chunk, or the file's frame count and
  // timing would not be the ones written.
  if (!encoder->Flush(sink) || packets.size() != 2 || !container.Finish())
    return false;
  // And a player must get the two pictures back at that size: some encoders
  // finish files at sizes their own decoder cannot read.
  auto decoder = AviCodec::Create(encoder->StreamFormat());
  if (!decoder)
    return false;
  int pictures = 0;
  TBitmap picture;
  auto take = [&] {
    int64_t stamp = -1;
    while (decoder->Next(stamp) == 1)
      if (decoder->Convert(picture) && !decoder->HeldDamaged() && picture.Width() == width && picture.Height() == height)
        ++pictures;
  };
  for (const std::vector<uint8_t>& p : packets) {
    decoder->Send(p.data(), p.size());
    take();
  }
  decoder->Send(nullptr, 0);
  take();
  return pictures == 2;
}

namespace {

std::atomic<int> gTrialWorkers{0};
std::atomic<uint32_t> gThrowingTrial{0};

// The answers of the trials made so far in this run.
bool TrialPassed(uint32_t handler, int width, int height, int bitsPerPixel, int periodMs)
{
  using Key = std::tuple<uint32_t, int, int, int, int>;
  static std::mutex mutex;
  static std::map<Key, bool> known;
  const Key key{handler, width, height, bitsPerPixel, periodMs};
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto it = known.find(key); it != known.end())
      return it->second;
  }
  AviEncoderSettings settings;
  settings.Handler = handler;
  settings.PeriodMs = periodMs;
  if (handler == gThrowingTrial)
    throw std::runtime_error("trial failure for tests");
  const bool ok = LibavEncoder::FinishesFile(settings, width, height, bitsPerPixel);
  const std::lock_guard<std::mutex> lock(mutex);
  known[key] = ok;
  return ok;
}

} // namespace

void SetAviEncoderTrialsForTests(int workers, uint32_t throwingHandler)
{
  gTrialWorkers = workers;
  gThrowingTrial = throwingHandler;
}

std::vector<AviEncoderInfo> ListAviEncoders(int width, int height, int bitsPerPixel, int periodMs)
{
  QuietLibraryLog();
  std::vector<AviEncoderInfo> out;
  const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
  const AVPixelFormat source = SourceFormat(bitsPerPixel, false);
  const QString driver = LibraryFile();
  std::vector<AVCodecID> seen;
  void* it = nullptr;
  while (const AVCodec* codec = av_codec_iterate(&it)) {
    if (!Usable(codec) || std::find(seen.begin(), seen.end(), codec->id) != seen.end())
      continue;
    const unsigned tag = av_codec_get_tag(tables, codec->id);
    // A FOURCC that several codecs share goes to one of them when written;
    // only that one may stand for it here.
    if (tag == 0 || CodecFor(tag) != codec->id)
      continue;
    seen.push_back(codec->id);
    AviEncoderSettings settings;
    settings.Handler = tag;
    settings.PeriodMs = periodMs;
    const AVCodec* used = nullptr;
    if (!OpenFirst(codec->id, settings, width, height, source, false, &used))
      continue;
    out.push_back({tag, QString::fromUtf8(used->long_name ? used->long_name : used->name), driver});
  }
  // Only an encoder that can take frames to the end of a file is offered.
  // The trials run side by side (some encoders take seconds over a large
  // frame), and their answers are kept for the next opening of the list.
  std::vector<std::future<bool>> trials;
  const int cores = gTrialWorkers > 0 ? gTrialWorkers.load() : QThread::idealThreadCount();
  std::counting_semaphore<64> workers(static_cast<std::ptrdiff_t>(std::clamp(cores, 1, 8)));
  for (const AviEncoderInfo& e : out) {
    trials.push_back(std::async(std::launch::async, [&workers, handler = e.Handler, width, height, bitsPerPixel, periodMs] {
      workers.acquire();
      // The slot goes back on every way out, a throwing trial's included:
      // otherwise the trials behind it would wait for ever.
      struct Slot {
        std::counting_semaphore<64>& Workers;
        ~Slot() { Workers.release(); }
      } slot{workers};
      return TrialPassed(handler, width, height, bitsPerPixel, periodMs);
    }));
  }
  std::vector<AviEncoderInfo> finishing;
  for (size_t i = 0; i < out.size(); ++i) {
    bool ok = false;
    try {
      ok = trials[i].get();
    } catch (const std::exception&) {
      ok = false; // an encoder that breaks down in its trial is not offered
    }
    if (ok)
      finishing.push_back(std::move(out[i]));
  }
  out = std::move(finishing);
  // Our own RLE8 takes 8-bit frames of any size.
  const uint32_t rle = MakeFourCC('m', 'r', 'l', 'e');
  if (bitsPerPixel == 8 &&
      std::none_of(out.begin(), out.end(), [&](const AviEncoderInfo& i) { return i.Handler == rle; }))
    out.push_back({rle, Txt("CodecRle8Name"), QFileInfo(QCoreApplication::applicationFilePath()).fileName()});
  return out;
}
