/*
 * Keeps a JPEG picture in two forms, the compressed bytes in FData and the 24-bit pixels in
 * FBitmap. Loading fills both at once; changes that make the bytes stale empty FData, and the next
 * save compresses the pixels again through JPEGNeeded. Codec failures come back as false with a
 * message and are turned into exceptions here.
 */
#include "platform/JpegImage.h"

#include "platform/CodecLimits.h"
#include "platform/JpegCodec.h"
#include "platform/Streams.h"

#include <algorithm>
#include <utility>

namespace {

// The message lives inside the caller's codec object, so it is copied into the exception before
// unwinding destroys that object.
[[noreturn]] void Fail(const char* message)
{
  throw EInvalidGraphic(QStringLiteral("JPEG error: %1").arg(QString::fromUtf8(message)));
}

void MakeGrey(TBitmap& bitmap)
{
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      uint8_t* p = row + 3 * x;
      // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (255 * 299 + 500)
      // / 1000 = 76, and white stays 255.
      const auto grey = static_cast<uint8_t>((p[2] * 299 + p[1] * 587 + p[0] * 114 + 500) / 1000);
      p[0] = p[1] = p[2] = grey;
    }
  }
}

// Decodes the whole file into out; greyFile tells whether it holds one grey component.
void DecodeJpeg(const std::vector<uint8_t>& data, bool makeGrey, TBitmap& out, bool& greyFile)
{
  JpegCodec::Decoder decoder;
  JpegCodec::HeaderInfo info;
  if (!decoder.ReadHeader(data.data(), data.size(), info))
    Fail(decoder.Message());
  CheckPictureSize("JPEG", info.width, info.height);
  out.SetPixelFormat(pf24bit);
  out.SetSize(info.width, info.height);
  if (!decoder.Decode(out.Bits(), out.BytesPerLine())) {
    if (decoder.TooLarge())
      throw EPictureTooLarge(QStringLiteral("JPEG error: %1").arg(QString::fromUtf8(decoder.Message())));
    Fail(decoder.Message());
  }
  greyFile = info.kind == JpegCodec::ColorKind::Grey;
  if (makeGrey && !greyFile)
    MakeGrey(out);
}

} // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::SetWidth(int)
{
  throw EInvalidGraphicOperation(QStringLiteral("Cannot change the size of a JPEG image"));
}

void TJPEGImage::SetHeight(int value) { SetWidth(value); }

void TJPEGImage::LoadFromStream(TStream& stream)
{
  // Takes the rest of the stream; a position past the end counts as 0 bytes, where a negative size
  // would become a huge size_t.
  const int64_t size = std::max<int64_t>(0, stream.Size() - stream.Position());
  std::vector<uint8_t> data = WithMemory([&] { return std::vector<uint8_t>(static_cast<size_t>(size)); });
  stream.ReadBuffer(data.data(), size);
  TBitmap bitmap;
  bool greyFile = false;
  DecodeJpeg(data, false, bitmap, greyFile);
  // Members change only once decoding has succeeded, so a bad file leaves the old picture whole.
  FData = std::move(data);
  FBitmap.Assign(std::move(bitmap));
  FGrayscale = greyFile;
  Changed();
}

void TJPEGImage::SaveToStream(TStream& stream)
{
  JPEGNeeded();
  stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TJPEGImage::SetCompressionQuality(int value)
{
  value = std::clamp(value, 1, 100);
  if (value == FCompressionQuality)
    return;
  FCompressionQuality = value;
  // The next save compresses again, at the new quality.
  if (!FBitmap.Empty())
    FData.clear();
}

void TJPEGImage::SetGrayscale(bool value)
{
  if (value == FGrayscale)
    return;
  // Without JPEG data the pixels are greyed in place, and switching off changes only the flag:
  // lost colours do not return.
  if (FData.empty()) {
    if (value)
      MakeGrey(FBitmap);
  } else {
    TBitmap bitmap;
    bool greyFile = false;
    DecodeJpeg(FData, value, bitmap, greyFile);
    FBitmap.Assign(std::move(bitmap));
    // Colour data no longer matches a greyed picture: compress again on save.
    if (value && !greyFile)
      FData.clear();
  }
  FGrayscale = value;
  Changed();
}

void TJPEGImage::Compress()
{
  JpegCodec::Encoder encoder;
  if (!encoder.Encode(FBitmap.Bits(), FBitmap.BytesPerLine(), FBitmap.Width(), FBitmap.Height(),
                      FCompressionQuality, FGrayscale))
    Fail(encoder.Message());
  // Copied because the encoder frees its buffer when it goes out of scope.
  FData.assign(encoder.Data(), encoder.Data() + encoder.Size());
}

void TJPEGImage::JPEGNeeded()
{
  if (FData.empty())
    Compress();
}

void TJPEGImage::Assign(const TPersistent* source)
{
  if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(source)) {
    if (jpeg == this)
      return;
    FData = jpeg->FData;
    FBitmap.Assign(jpeg->FBitmap);
    FCompressionQuality = jpeg->FCompressionQuality;
    FGrayscale = jpeg->FGrayscale;
    Changed();
    return;
  }
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    TBitmap copy;
    // Converted in a copy, as the source is const and the encoder reads 3 bytes per pixel.
    copy.Assign(*bitmap);
    copy.SetPixelFormat(pf24bit);
    FBitmap.Assign(copy);
    FBitmap.SetTransparent(false);
    FData.clear();
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TJPEGImage::MoveBitmapTo(TBitmap& dest)
{
  dest.Assign(std::move(FBitmap));
  // The old bytes must go too, or a save would still write the picture handed away.
  FData.clear();
  Changed();
}

void TJPEGImage::AssignTo(TPersistent* dest) const
{
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    bitmap->Assign(FBitmap);
    return;
  }
  TGraphic::AssignTo(dest);
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) { FBitmap.Draw(canvas, rect); }
