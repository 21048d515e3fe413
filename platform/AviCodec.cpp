#include "platform/AviCodec.h"

#include "platform/Bitmap.h"
#include "platform/BmpFormat.h"
#include "platform/CodecLimits.h"
#include "platform/PaddedRows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {
// MSB-first bits of a byte run; reads past the end give zeros and set Over.
struct BitReader {
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0; // in bits
  bool Over = false;
  uint32_t Get(int count)
  {
    uint32_t v = 0;
    for (int k = 0; k < count; ++k, ++Pos) {
      const size_t byte = Pos >> 3;
      if (byte >= Size) {
        Over = true;
        v <<= 1;
        continue;
      }
      v = (v << 1) | ((Data[byte] >> (7 - (Pos & 7))) & 1);
    }
    return v;
  }
};

// The largest picture a decoder here may make: its 24-bit rows within the limit.
constexpr int64_t kDecoderMaxPixels = std::min(kMaxPicturePixels, kMaxPictureBytes / 3);

int VopTimeBitsOfLayer(const uint8_t* data, size_t size);
bool Vp9StatesASizeOnlyTheLimitRefuses(const uint8_t* data, size_t size);

// A digest of a picture: its size, kind and every byte of its planes (two
// pictures with the same digest are taken to be the same).
uint64_t PictureDigest(const AVFrame* f)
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

// The height the first frame header of a JPEG states (0: none). Coded
// data holds no such marker: a 0xFF byte there is followed by 0 or a
// restart marker.
int JpegFrameHeight(const uint8_t* data, size_t size)
{
  for (size_t i = 0; i + 7 <= size; ++i) {
    if (data[i] != 0xFF)
      continue;
    const uint8_t marker = data[i + 1];
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return data[i + 5] << 8 | data[i + 6];
  }
  return 0;
}
} // namespace

struct AviCodec::Impl {
  const AVCodec* Codec = nullptr;
  AVCodecContext* Context = nullptr;
  AVFrame* Frame = nullptr;
  AVFrame* Kept = nullptr;
  AVFrame* Shown = nullptr; // a reference to the picture set aside last shown
  AVPacket* Packet = nullptr;
  SwsContext* Scaler = nullptr;
  // What the scaler was made for: a picture of another kind needs another.
  int ScalerWidth = 0, ScalerHeight = 0, ScalerFormat = -1, ScalerSpace = -1, ScalerRange = -1;
  std::vector<uint8_t> Format;
  TPaddedRows Rows; // libswscale's output
  bool RowsShown = false; // Rows hold the shown picture, converted
  bool IntraOnly = false;
  bool OutputDamaged = true; // AV_CODEC_FLAG_OUTPUT_CORRUPT for H.264
  int StartDelay = 0;        // the reordering delay a fresh decoder starts with
  // The colour description a fresh decoder starts with (the probe's).
  AVColorRange StartRange = AVCOL_RANGE_UNSPECIFIED;
  AVColorSpace StartSpace = AVCOL_SPC_UNSPECIFIED;
  AVColorPrimaries StartPrimaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic StartTransfer = AVCOL_TRC_UNSPECIFIED;
  int NalLengthSize = 0; // H.264 stored with length prefixes rather than start codes
  // MPEG-4 part 2: the width of a picture header's time field, from the
  // newest stream header seen (0: none yet), which places its coded flag.
  mutable int VopTimeBits = 0;
  // Since the decoder was opened, a VP9 picture was refused for a size
  // that only the picture-size limit refuses.
  bool SizeRefused = false;
  // Raw rows of 1, 2, 4 or 8 bits a pixel, which the decoder unpacks into
  // a buffer of its own (0: another kind of stream).
  int RawBits = 0;
  bool UndrawnNext = false; // the next picture out is partly undrawn
  // A picture decoded again without failing on errors (Relenient), let out
  // by the next Next before anything the decoder holds.
  AVFrame* Relented = nullptr;
  AVFrame* Scratch = nullptr;

  ~Impl()
  {
    sws_freeContext(Scaler);
    av_packet_free(&Packet);
    av_frame_free(&Frame);
    av_frame_free(&Kept);
    av_frame_free(&Shown);
    av_frame_free(&Relented);
    av_frame_free(&Scratch);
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
    // Plain rows stored bottom-up (a positive height) are marked so, as a
    // demuxer marks them for the raw decoder, which then turns them over.
    static const char kBottomUp[9] = "BottomUp";
    const bool bottomUp = Context->codec_tag == 0 && BmpFormat::GetI32(f + 8) > 0;
    const size_t extra = Format.size() - 40 + (bottomUp ? sizeof kBottomUp : 0);
    if (extra > 0) {
      Context->extradata = static_cast<uint8_t*>(av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!Context->extradata)
        return false;
      std::memcpy(Context->extradata, f + 40, Format.size() - 40);
      if (bottomUp)
        std::memcpy(Context->extradata + Format.size() - 40, kBottomUp, sizeof kBottomUp);
      Context->extradata_size = static_cast<int>(extra);
    }
    Context->thread_count = 1;
    // The decoder refuses a picture larger than a picture may be here (its
    // 24-bit rows within the limit) before it takes memory for one: the
    // size a stream's data states is no more trusted than its header's.
    Context->max_pixels = kDecoderMaxPixels;
    Context->has_b_frames = StartDelay;
    Context->color_range = StartRange;
    Context->colorspace = StartSpace;
    Context->color_primaries = StartPrimaries;
    Context->color_trc = StartTransfer;
    // H.264 pictures decoded from a start other than the stream's own come
    // out marked rather than dropped: the reader knows from the recovery
    // point it started at which of them are exact (the decoder counts a
    // recovery point's frames as reference frames only, and drops what a
    // start near the end lets out).
    if (Codec->id == AV_CODEC_ID_H264 && OutputDamaged)
      Context->flags |= AV_CODEC_FLAG_OUTPUT_CORRUPT;
    // Damaged pictures that stand alone fail (RefuseDamaged).
    if (IntraOnly)
      Context->err_recognition |= AV_EF_EXPLODE;
    SizeRefused = false;
    UndrawnNext = false;
    if (Relented)
      av_frame_unref(Relented);
    return avcodec_open2(Context, Codec, nullptr) == 0;
  }

  // Open again, keeping what the reader set on the decoder while decoding;
  // false (and no decoder: Send and Next fail) when it cannot be.
  bool Reopen()
  {
    const int skip = Context ? Context->skip_frame : AVDISCARD_DEFAULT;
    const int recognition = Context ? Context->err_recognition : 0;
    if (!Open()) {
      avcodec_free_context(&Context);
      return false;
    }
    Context->skip_frame = static_cast<AVDiscard>(skip);
    Context->err_recognition = recognition;
    return true;
  }

  bool SizeLost() const { return Context->width <= 0 || Context->height <= 0; }

  // A stand-alone picture that failed on an error (RefuseDamaged) decoded
  // again by the same decoder without failing, twice, into buffers filled
  // first with 0x00 and then with 0xFF: when both come out the same, the
  // decoder drew every pixel, and the picture is the one a decoder that
  // does not fail on errors shows (a player's). An error that only made
  // the decoder skip a stray marker then loses nothing. Only for decoders
  // that take their pictures' buffers from get_buffer2.
  bool Relenient(AVPacket* packet)
  {
    if (!IntraOnly || !(Context->err_recognition & AV_EF_EXPLODE) || !(Codec->capabilities & AV_CODEC_CAP_DR1))
      return false;
    // Interlaced MJPEG (fields of under three quarters of the stream's
    // height, as its decoder tells them) counts its fields across packets:
    // decoding a packet again could turn the order of every later picture's
    // fields.
    if (Codec->id == AV_CODEC_ID_MJPEG &&
        int64_t{JpegFrameHeight(packet->data, static_cast<size_t>(packet->size))} * 4 <
            int64_t{std::abs(BmpFormat::GetI32(Format.data() + 8))} * 3)
      return false;
    const int recognition = Context->err_recognition;
    auto* const getBuffer = Context->get_buffer2;
    void* const opaque = Context->opaque;
    Context->err_recognition &= ~AV_EF_EXPLODE;
    Context->get_buffer2 = FilledBuffer;
    bool whole = true;
    AVFrame* pictures[2] = {Relented, Scratch};
    for (int k = 0; k < 2 && whole; ++k) {
      Context->opaque = reinterpret_cast<void*>(static_cast<uintptr_t>(k ? 0xFF : 0x00));
      av_frame_unref(pictures[k]);
      whole = avcodec_send_packet(Context, packet) == 0 && avcodec_receive_frame(Context, pictures[k]) == 0;
    }
    Context->err_recognition = recognition;
    Context->get_buffer2 = getBuffer;
    Context->opaque = opaque;
    whole = whole && PictureDigest(Relented) == PictureDigest(Scratch);
    av_frame_unref(Scratch);
    if (!whole)
      av_frame_unref(Relented);
    return whole;
  }

  static int FilledBuffer(AVCodecContext* context, AVFrame* frame, int flags)
  {
    const int r = avcodec_default_get_buffer2(context, frame, flags);
    if (r == 0)
      for (AVBufferRef* b : frame->buf)
        if (b)
          std::memset(b->data, static_cast<int>(reinterpret_cast<uintptr_t>(context->opaque)), b->size);
    return r;
  }

  // Whether the raw decoder draws every row of a 1, 2, 4 or 8-bit picture
  // from a packet of this size. It takes the packet's size over the height
  // as the distance between rows, and a row longer than that starts at the
  // next such distance after the one before it ends; the rows the packet
  // runs out before keep whatever the decoder's new buffer held.
  bool RawRowsWhole(size_t size) const
  {
    const int64_t width = Context->width, height = Context->height, bytes = static_cast<int64_t>(size);
    const int64_t stride = height > 0 ? bytes / height : 0;
    if (width <= 0 || stride == 0) // refused by the decoder as it is
      return true;
    const int64_t perByte = 8 / RawBits, rowBytes = (width + perByte - 1) / perByte;
    if (stride >= rowBytes)
      return true;
    for (int64_t row = 0, start = 0; row < height; ++row) {
      const int64_t last = start + rowBytes - 1;
      if (last >= bytes)
        return false;
      start = (last / stride + 1) * stride;
    }
    return true;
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
  const uint32_t tag = BmpFormat::GetU32(format.data() + 16);
  const AVCodecID id = av_codec_get_id(tables, tag);
  const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
  if (!codec)
    return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->Codec = codec;
  impl->Format = format;
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
  impl->IntraOnly = descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
  const int bits = BmpFormat::GetU16(format.data() + 14);
  if (id == AV_CODEC_ID_RAWVIDEO && (tag == 0 || tag == MKTAG('r', 'a', 'w', ' ')) &&
      (bits == 1 || bits == 2 || bits == 4 || bits == 8))
    impl->RawBits = bits;
  // An "avcC" record (version 1) ahead of the pictures: NAL units carry length prefixes.
  if (id == AV_CODEC_ID_H264 && format.size() > 45 && format[40] == 1)
    impl->NalLengthSize = (format[44] & 3) + 1;
  // MPEG-4 part 2 set-up data ahead of the pictures: its layer header.
  if (id == AV_CODEC_ID_MPEG4)
    for (size_t i = 40; i + 4 < format.size(); ++i)
      if (format[i] == 0 && format[i + 1] == 0 && format[i + 2] == 1 && format[i + 3] >= 0x20 && format[i + 3] <= 0x2F) {
        impl->VopTimeBits = VopTimeBitsOfLayer(format.data() + i + 4, format.size() - i - 4);
        break;
      }
  impl->Frame = av_frame_alloc();
  impl->Kept = av_frame_alloc();
  impl->Shown = av_frame_alloc();
  impl->Packet = av_packet_alloc();
  impl->Relented = av_frame_alloc();
  impl->Scratch = av_frame_alloc();
  if (!impl->Frame || !impl->Kept || !impl->Shown || !impl->Packet || !impl->Relented || !impl->Scratch ||
      !impl->Open())
    return nullptr;
  return std::unique_ptr<AviCodec>(new AviCodec(std::move(impl)));
}

void AviCodec::Reset()
{
  av_frame_unref(FImpl->Frame);
  av_frame_unref(FImpl->Kept);
  av_frame_unref(FImpl->Shown);
  FImpl->RowsShown = false;
  // A fresh context rather than a flush: several decoders (Cinepak, MS
  // Video 1, FLV1, WMV2, MS-MPEG4v3) keep their reference picture across a
  // flush, so a restart would draw on the last picture of the run before.
  FImpl->Reopen();
}

bool AviCodec::Send(const uint8_t* data, size_t size, int64_t stamp, const uint32_t* palette)
{
  if (!FImpl->Context)
    return false;
  if (!data)
    return avcodec_send_packet(FImpl->Context, nullptr) == 0;
  AVPacket* p = FImpl->Packet;
  if (av_new_packet(p, static_cast<int>(size)) != 0)
    return false;
  std::memcpy(p->data, data, size);
  // The picture comes back with this stamp as its own and with the stamp
  // of the packet whose sending let it out as its decoding time.
  p->pts = p->dts = stamp < 0 ? AV_NOPTS_VALUE : stamp;
  if (palette) {
    uint8_t* side = av_packet_new_side_data(p, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
    if (!side) {
      av_packet_unref(p);
      return false;
    }
    for (int e = 0; e < 256; ++e) {
      const uint32_t argb = 0xFF000000u | palette[e];
      std::memcpy(side + 4 * e, &argb, 4);
    }
  }
  const bool hadSize = !FImpl->SizeLost();
  int r = avcodec_send_packet(FImpl->Context, p);
  // A picture refused for the size its data states leaves the decoder
  // without one. Most decoders state the size again with the next picture
  // of their own size, but VP9's keeps the size it had before and never
  // does: every picture after fails. A decoder without the limit fails so
  // only where it refuses the size too; where it takes it, it goes on from
  // the next key frame. A key frame failing so after a size only the limit
  // refused is decoded again by a fresh decoder, which a key frame's
  // pictures do not tell apart.
  if (r < 0 && FImpl->SizeRefused && FImpl->SizeLost() && StartsAtKey(data, size)) {
    if (!FImpl->Reopen()) {
      av_packet_unref(p);
      return false;
    }
    r = avcodec_send_packet(FImpl->Context, p);
  }
  if (r < 0 && hadSize && FImpl->SizeLost())
    FImpl->SizeRefused =
        FImpl->SizeRefused || (FImpl->Codec->id == AV_CODEC_ID_VP9 && Vp9StatesASizeOnlyTheLimitRefuses(data, size));
  else if (r < 0 && FImpl->Relenient(p))
    r = 0;
  // The raw decoder makes a picture of a packet too short for its rows,
  // the rest of it whatever memory the decoder's new buffer held: it
  // differs from one run to the next, so it is marked damaged. The packet
  // still goes to the decoder, whose palette it may change; the decoder
  // lets its picture out before it takes another packet.
  FImpl->UndrawnNext = r == 0 && FImpl->RawBits && !FImpl->RawRowsWhole(size);
  av_packet_unref(p);
  return r == 0;
}

void AviCodec::SkipUnreferenced(bool skip)
{
  if (FImpl->Context)
    FImpl->Context->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

int AviCodec::Receive(TBitmap* out)
{
  int64_t stamp, trigger;
  const int r = Next(stamp, trigger);
  return r == 1 && out && !Convert(*out) ? -1 : r;
}

int AviCodec::Delay() const { return FImpl->Context ? FImpl->Context->has_b_frames : 0; }

int AviCodec::Next(int64_t& stamp, int64_t& trigger)
{
  AVFrame* frame = FImpl->Frame;
  av_frame_unref(frame);
  if (!FImpl->Context)
    return -1;
  const int r = FImpl->Relented->buf[0] ? (av_frame_move_ref(frame, FImpl->Relented), 0)
                                        : avcodec_receive_frame(FImpl->Context, frame);
  if (r == AVERROR(EAGAIN))
    return 0;
  if (r < 0)
    return -1;
  if (FImpl->UndrawnNext)
    frame->decode_error_flags |= FF_DECODE_ERROR_INVALID_BITSTREAM;
  FImpl->UndrawnNext = false;
  stamp = frame->pts == AV_NOPTS_VALUE ? -1 : frame->pts;
  trigger = frame->pkt_dts == AV_NOPTS_VALUE ? -1 : frame->pkt_dts;
  return 1;
}

namespace {
bool Damaged(const AVFrame* frame, bool recovered)
{
  return frame->decode_error_flags != 0 || (!recovered && (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0);
}
} // namespace

bool AviCodec::HeldDamaged() const { return Damaged(FImpl->Frame, false); }

uint64_t AviCodec::KeptDigest() const { return PictureDigest(FImpl->Kept); }
bool AviCodec::KeptDamaged(bool recovered) const { return Damaged(FImpl->Kept, recovered); }
bool AviCodec::IntraOnly() const { return FImpl->IntraOnly; }
bool AviCodec::FirstTimedByOwnPacket() const { return FImpl->Codec->id == AV_CODEC_ID_MPEG1VIDEO; }

void AviCodec::RefuseDamaged(bool refuse)
{
  if (!FImpl->IntraOnly || !FImpl->Context)
    return;
  if (refuse)
    FImpl->Context->err_recognition |= AV_EF_EXPLODE;
  else
    FImpl->Context->err_recognition &= ~AV_EF_EXPLODE;
}

void AviCodec::OutputDamaged(bool output) { FImpl->OutputDamaged = output; }

void AviCodec::StartDelay(int delay) { FImpl->StartDelay = std::max(delay, 0); }

bool AviCodec::PacketsStampedWithOwnTimes() const
{
  return FImpl->StartDelay == 0 && FImpl->Codec->id != AV_CODEC_ID_H264 && FImpl->Codec->id != AV_CODEC_ID_HEVC;
}

void AviCodec::StartWithProbesColours()
{
  if (!FImpl->Context)
    return;
  FImpl->StartRange = FImpl->Context->color_range;
  FImpl->StartSpace = FImpl->Context->colorspace;
  FImpl->StartPrimaries = FImpl->Context->color_primaries;
  FImpl->StartTransfer = FImpl->Context->color_trc;
}

bool AviCodec::ProbeKnowsFormat() const { return FImpl->Context && FImpl->Context->pix_fmt != AV_PIX_FMT_NONE; }

bool AviCodec::ProbeDecodes(int picturesOut) const
{
  if (!FImpl->Context || !ProbeKnowsFormat())
    return true;
  // The reordering the active parameter sets state, as libavcodec itself
  // tells a demuxer's probe (looked up, as it is no public interface).
  using Reorder = int (*)(AVCodecContext*);
  static const auto reorder = reinterpret_cast<Reorder>(dlsym(RTLD_DEFAULT, "avpriv_h264_has_num_reorder_frames"));
  const int delay = FImpl->Context->has_b_frames;
  if (delay > 0 && reorder && reorder(FImpl->Context) == delay)
    return false;
  return picturesOut < (delay < 3 ? 7 : delay < 4 ? 18 : 20);
}

void AviCodec::Keep()
{
  av_frame_unref(FImpl->Kept);
  AVFrame* held = FImpl->Frame;
  // A picture the decoder still holds (as a reference, or a stand-in for a
  // missing one) may be drawn over by the packets after it: the picture
  // kept is a copy of it as it came out, as a player takes it then.
  if (!av_frame_is_writable(held) && held->data[0]) {
    AVFrame* copy = FImpl->Kept;
    copy->format = held->format;
    copy->width = held->width;
    copy->height = held->height;
    if (av_frame_get_buffer(copy, 0) == 0 && av_frame_copy(copy, held) == 0 && av_frame_copy_props(copy, held) == 0) {
      av_frame_unref(held);
      return;
    }
    av_frame_unref(copy);
  }
  av_frame_move_ref(FImpl->Kept, held);
}

bool AviCodec::Convert(TBitmap& out) { return ConvertFrame(FImpl->Frame, out); }
bool AviCodec::ConvertKept(TBitmap& out) { return ConvertFrame(FImpl->Kept, out); }

bool AviCodec::ShowKept()
{
  av_frame_unref(FImpl->Shown);
  FImpl->RowsShown = false;
  return av_frame_ref(FImpl->Shown, FImpl->Kept) == 0;
}

// A frame asked for again, or the frames of a run of dropped ones, take
// the rows converted the first time rather than a conversion each.
bool AviCodec::ConvertShown(TBitmap& out)
{
  Impl& d = *FImpl;
  if (!d.RowsShown) {
    d.RowsShown = ConvertFrame(d.Shown, out);
    return d.RowsShown;
  }
  const int w = d.Shown->width, h = d.Shown->height;
  out.SetPixelFormat(pf24bit);
  out.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    std::memcpy(out.ScanLine(y), d.Rows.Row(y), static_cast<size_t>(w) * 3);
  return true;
}

bool AviCodec::KeptFits() const
{
  const AVFrame* f = FImpl->Kept;
  const std::vector<uint8_t>& format = FImpl->Format;
  return f->data[0] && f->width == BmpFormat::GetI32(format.data() + 4) &&
         f->height == std::abs(BmpFormat::GetI32(format.data() + 8));
}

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

namespace {

// A scaler that turns pictures of this kind into 24-bit rows as players
// built on libav do by default (the command-line tool's conversion): the
// bicubic filter for the chroma planes, 4:2:0 chroma sited between the
// rows as MPEG does, the picture's own colour matrix and range.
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

bool AviCodec::ConvertFrameRows(const void* held, uint8_t* rows, ptrdiff_t stride, int width, int height)
{
  Impl& d = *FImpl;
  d.RowsShown = false;
  const AVFrame* frame = static_cast<const AVFrame*>(held);
  if (!frame->data[0] || frame->width != width || frame->height != height || width <= 0 || height <= 0)
    return false;
  if (!d.Scaler || d.ScalerWidth != width || d.ScalerHeight != height || d.ScalerFormat != frame->format ||
      d.ScalerSpace != frame->colorspace || d.ScalerRange != frame->color_range) {
    sws_freeContext(d.Scaler);
    d.Scaler = MakeScaler(*frame);
    d.ScalerWidth = width;
    d.ScalerHeight = height;
    d.ScalerFormat = frame->format;
    d.ScalerSpace = frame->colorspace;
    d.ScalerRange = frame->color_range;
  }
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

// A supplemental-information unit that holds a recovery point; frames,
// when given, receives the frames it counts to recovery (its first field,
// an Exp-Golomb number; -1 when it cannot be read).
bool HasRecoveryPoint(const uint8_t* nal, size_t size, int* frames = nullptr)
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
      if (frames) {
        BitReader r{nal + i, std::min(size - i, static_cast<size_t>(length))};
        int zeros = 0;
        while (zeros < 16 && r.Get(1) == 0)
          ++zeros;
        const uint32_t count = zeros < 16 ? (1u << zeros) - 1 + r.Get(zeros) : 0;
        *frames = zeros < 16 && !r.Over ? static_cast<int>(count) : -1;
      }
      return true;
    }
    i += static_cast<size_t>(length);
  }
  return false;
}

// The type of picture the first slice of an H.264 packet states, read as a
// demuxer's parser reads it: a B picture or not. Its number is read through
// a nine-bit table, so a damaged number past 30 reads as 31 (B) when its
// first nine bits are 000001000 and as 32 (not B) otherwise.
bool FirstSliceIsB(const uint8_t* data, size_t size, int lengthSize)
{
  bool b = false;
  AnyNal(data, size, lengthSize, [&b](const uint8_t* nal, size_t n) {
    const int type = nal[0] & 0x1F;
    if (type != 1 && type != 5)
      return false;
    // The first bytes without their emulation-prevention bytes.
    uint8_t rbsp[16];
    size_t m = 0;
    int zeros = 0;
    for (size_t k = 1; k < n && m < sizeof rbsp; ++k) {
      if (zeros >= 2 && nal[k] == 3) {
        zeros = 0;
        continue;
      }
      zeros = nal[k] == 0 ? zeros + 1 : 0;
      rbsp[m++] = nal[k];
    }
    BitReader r{rbsp, m};
    int leading = 0; // the first macroblock's number, passed over
    while (leading < 32 && r.Get(1) == 0)
      ++leading;
    r.Get(leading);
    const uint32_t nine = r.Get(9);
    uint32_t sliceType = nine == 8 ? 31 : 32;
    if (nine >= 16) {
      int z = 0;
      while ((nine & (0x100u >> z)) == 0)
        ++z;
      sliceType = (1u << z) - 1 + ((nine >> (8 - 2 * z)) & ((1u << z) - 1));
    }
    b = sliceType % 5 == 1;
    return true;
  });
  return b;
}

// Whether a frame of a VP9 packet (each frame of a superframe) states a
// size that the picture-size limit refuses and libavcodec's own check
// takes: key frames, intra-only frames and inter frames that take no
// reference's size state one, in their uncompressed header.
bool Vp9StatesASizeOnlyTheLimitRefuses(const uint8_t* data, size_t size)
{
  auto refusedOnlyByTheLimit = [](const uint8_t* frame, size_t bytes) {
    BitReader r{frame, bytes};
    if (r.Get(2) != 2)
      return false;
    uint32_t profile = r.Get(1);
    profile |= r.Get(1) << 1;
    if (profile == 3 && r.Get(1) != 0)
      return false;
    if (r.Get(1)) // a repeat of an earlier frame
      return false;
    const bool key = r.Get(1) == 0;
    const bool shown = r.Get(1) != 0;
    const bool resilient = r.Get(1) != 0;
    auto colours = [&] {
      if (profile >= 2)
        r.Get(1);
      if (r.Get(3) != 7) // not RGB: the range, and the subsampling in profiles 1 and 3
        r.Get(profile & 1 ? 4 : 1);
      else if (profile & 1)
        r.Get(1);
    };
    bool stated = true;
    if (key) {
      if (r.Get(24) != 0x498342)
        return false;
      colours();
    } else {
      const bool intraOnly = !shown && r.Get(1) != 0;
      if (!resilient)
        r.Get(2);
      if (intraOnly) {
        if (r.Get(24) != 0x498342)
          return false;
        if (profile > 0)
          colours();
        r.Get(8);
      } else {
        r.Get(8 + 3 * 4); // the frames it refreshes, its references and their sign bias
        for (int k = 0; k < 3 && stated; ++k)
          stated = r.Get(1) == 0; // a reference's size taken
      }
    }
    if (!stated)
      return false;
    const int width = static_cast<int>(r.Get(16)) + 1;
    const int height = static_cast<int>(r.Get(16)) + 1;
    return !r.Over && av_image_check_size2(width, height, INT_MAX, AV_PIX_FMT_NONE, 0, nullptr) == 0 &&
           av_image_check_size2(width, height, kDecoderMaxPixels, AV_PIX_FMT_NONE, 0, nullptr) != 0;
  };
  // A superframe: its frames' sizes in an index at its end, which starts
  // and ends with the same marker byte.
  if (size > 0 && (data[size - 1] & 0xE0) == 0xC0) {
    const uint8_t marker = data[size - 1];
    const size_t count = (marker & 7) + 1u, width = ((marker >> 3) & 3) + 1u, index = 2 + width * count;
    if (size >= index && data[size - index] == marker) {
      const uint8_t* entry = data + size - index + 1;
      size_t offset = 0;
      for (size_t k = 0; k < count; ++k) {
        size_t bytes = 0;
        for (size_t b = 0; b < width; ++b)
          bytes |= size_t{*entry++} << (8 * b);
        if (bytes > size - index - offset)
          break;
        if (refusedOnlyByTheLimit(data + offset, bytes))
          return true;
        offset += bytes;
      }
      return false;
    }
  }
  return refusedOnlyByTheLimit(data, size);
}

// The width of the time field of an MPEG-4 part 2 picture header, from the
// video object layer header that follows a 0x20..0x2F start code (data
// points behind the start code); 0 when the header cannot be read.
int VopTimeBitsOfLayer(const uint8_t* data, size_t size)
{
  BitReader r{data, size};
  r.Get(1 + 8); // random access, object type
  int verid = 1;
  if (r.Get(1)) { // object layer identifier
    verid = static_cast<int>(r.Get(4));
    r.Get(3);
  }
  if (r.Get(4) == 15) // extended pixel aspect ratio
    r.Get(16);
  if (r.Get(1)) { // control parameters
    r.Get(3);     // chroma format, low delay
    if (r.Get(1)) // buffer parameters
      r.Get(79);
  }
  const uint32_t shape = r.Get(2);
  if (shape == 3 && verid != 1)
    r.Get(4);
  r.Get(1); // marker
  const uint32_t resolution = r.Get(16);
  if (r.Over || resolution == 0)
    return 0;
  int bits = 1;
  while (bits < 16 && (1u << bits) < resolution)
    ++bits;
  return bits;
}

// Whether an MPEG-4 part 2 picture header (data behind its 0xB6 start code)
// says the picture is coded at all: a not-coded picture only holds a place
// (as packed B-frames' placeholders do) and repeats the picture before it.
bool VopCoded(const uint8_t* data, size_t size, int timeBits)
{
  BitReader r{data, size};
  r.Get(2); // coding type
  for (int k = 0; k < 64 && r.Get(1); ++k) {
  } // whole seconds since the last key
  r.Get(1); // marker
  r.Get(timeBits);
  r.Get(1); // marker
  const bool coded = r.Get(1) != 0;
  return !r.Over && coded;
}

} // namespace

bool AviCodec::WantsSetupData() const
{
  const AVCodecID id = FImpl->Codec->id;
  return FImpl->Format.size() <= 40 && (id == AV_CODEC_ID_MPEG4 || id == AV_CODEC_ID_MPEG1VIDEO ||
                                        id == AV_CODEC_ID_MPEG2VIDEO || id == AV_CODEC_ID_H264);
}

namespace {

// H.264's set-up data as a demuxer's probe extracts it: the sequence and
// picture parameter sets of the first packet that holds a sequence
// parameter set, each behind a four-byte start code.
std::vector<uint8_t> H264ParameterSets(const uint8_t* data, size_t size)
{
  std::vector<uint8_t> out;
  bool sequence = false;
  auto startAt = [&](size_t from) { // the byte after the next 00 00 01, or size
    for (size_t k = from; k + 3 <= size; ++k)
      if (data[k] == 0 && data[k + 1] == 0 && data[k + 2] == 1)
        return k + 3;
    return size;
  };
  for (size_t i = startAt(0); i < size;) {
    const size_t next = startAt(i);
    size_t end = next < size ? next - 3 : size;
    while (end > i && data[end - 1] == 0) // the next start code's leading zeros
      --end;
    const int type = data[i] & 0x1F;
    if (end > i && (type == 7 || type == 8)) {
      sequence = sequence || type == 7;
      static const uint8_t kStart[4] = {0, 0, 0, 1};
      out.insert(out.end(), kStart, kStart + 4);
      out.insert(out.end(), data + i, data + end);
    }
    i = next;
  }
  if (!sequence)
    out.clear();
  return out;
}

} // namespace

bool AviCodec::TakeSetupData(const uint8_t* data, size_t size)
{
  if (!WantsSetupData())
    return false;
  if (FImpl->Codec->id == AV_CODEC_ID_H264) {
    const std::vector<uint8_t> sets = H264ParameterSets(data, size);
    if (sets.empty())
      return false;
    FImpl->Format.resize(40);
    FImpl->Format.insert(FImpl->Format.end(), sets.begin(), sets.end());
    return true;
  }
  const bool mpeg4 = FImpl->Codec->id == AV_CODEC_ID_MPEG4;
  uint32_t state = 0xFFFFFFFF;
  bool sequence = false;
  for (size_t i = 0; i < size; ++i) {
    state = state << 8 | data[i];
    if ((state & 0xFFFFFF00) != 0x100)
      continue;
    bool end;
    if (mpeg4) {
      end = state == 0x1B3 || state == 0x1B6;
    } else {
      end = sequence && state != 0x1B5 && state != 0x1B3;
      sequence = sequence || state == 0x1B3;
    }
    if (!end)
      continue;
    if (i <= 3) // the packet starts with it: nothing ahead
      return false;
    FImpl->Format.resize(40);
    FImpl->Format.insert(FImpl->Format.end(), data, data + (i + 1 - 4));
    return true;
  }
  return false;
}

void AviCodec::ShareSetupData(const AviCodec& other)
{
  if (WantsSetupData() && other.FImpl->Format.size() > 40)
    FImpl->Format = other.FImpl->Format;
  FImpl->StartRange = other.FImpl->StartRange;
  FImpl->StartSpace = other.FImpl->StartSpace;
  FImpl->StartPrimaries = other.FImpl->StartPrimaries;
  FImpl->StartTransfer = other.FImpl->StartTransfer;
}

bool AviCodec::KeysKnownByBitstream() const
{
  const AVCodecID id = FImpl->Codec->id;
  return FImpl->IntraOnly || id == AV_CODEC_ID_MPEG4 || id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_VP8 ||
         id == AV_CODEC_ID_VP9;
}

bool AviCodec::StartsAtKey(const uint8_t* data, size_t size, bool* clean, int* recovery) const
{
  bool exact = false;
  bool key = false;
  int frames = -1;
  if (FImpl->IntraOnly) {
    key = exact = size > 0;
  } else {
    switch (FImpl->Codec->id) {
    case AV_CODEC_ID_MPEG4:
      // The first picture of the chunk (a packed chunk holds two): its coding
      // type, when it is coded (a not-coded placeholder of an intra picture
      // only repeats the picture before it).
      for (size_t i = 0; i + 4 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
          continue;
        if (data[i + 3] >= 0x20 && data[i + 3] <= 0x2F) {
          if (const int bits = VopTimeBitsOfLayer(data + i + 4, size - i - 4))
            FImpl->VopTimeBits = bits;
        } else if (data[i + 3] == 0xB6) {
          key = exact = (data[i + 4] >> 6) == 0 &&
                        (FImpl->VopTimeBits == 0 || VopCoded(data + i + 4, size - i - 4, FImpl->VopTimeBits));
          break;
        }
      }
      break;
    case AV_CODEC_ID_H264:
      key = AnyNal(data, size, FImpl->NalLengthSize, [&frames](const uint8_t* nal, size_t n) {
        const int type = nal[0] & 0x1F;
        if (type == 5) {
          frames = 0;
          return true;
        }
        return type == 6 && HasRecoveryPoint(nal, n, &frames);
      });
      exact = key && frames == 0;
      break;
    case AV_CODEC_ID_VP8:
      // The frame tag's first bit clear, and the key frame's start code.
      key = exact = size >= 10 && (data[0] & 1) == 0 && data[3] == 0x9D && data[4] == 0x01 && data[5] == 0x2A;
      break;
    case AV_CODEC_ID_VP9: {
      // The first frame's uncompressed header (a superframe starts with
      // its first frame): the frame marker, the profile, not a repeat of
      // an earlier frame, the key frame type and its sync code.
      BitReader r{data, size};
      if (r.Get(2) == 2) {
        const uint32_t low = r.Get(1);
        const uint32_t profile = low | r.Get(1) << 1;
        if (profile == 3)
          r.Get(1);
        const bool repeat = r.Get(1) != 0;
        const bool keyType = !repeat && r.Get(1) == 0;
        r.Get(2); // shown, error resilient
        key = exact = keyType && r.Get(24) == 0x498342 && !r.Over;
      }
      break;
    }
    default: key = true; break;
    }
  }
  if (clean)
    *clean = key && exact;
  if (recovery)
    *recovery = !key ? -1 : exact ? 0 : frames;
  return key;
}

bool AviCodec::ProbeParsesPictureTypes() const { return FImpl->Codec->id == AV_CODEC_ID_H264; }

void AviCodec::ProbeParse(const uint8_t* data, size_t size)
{
  if (FImpl->Context && FImpl->Context->has_b_frames == 0 && ProbeParsesPictureTypes() &&
      FirstSliceIsB(data, size, FImpl->NalLengthSize))
    FImpl->Context->has_b_frames = 1;
}
