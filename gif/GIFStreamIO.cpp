/*
 * Turns short reads into the library's own errors, bounds declared picture sizes, and converts the
 * screen and image descriptors between structs and their file bytes. The pack and unpack pairs
 * place each field at a fixed offset, low byte first, so struct padding and the machine's byte
 * order never reach the file. Each pair must change together, or saved files would no longer load.
 */
#include "gif/GIFStreamIO.h"

#include "gif/GIFMessages.h"
#include "platform/CodecLimits.h"
#include "platform/Streams.h"


void RaiseGIFError(const char* message) { throw GIFException(QString::fromLatin1(message)); }

GIFDataEnded::GIFDataEnded() : GIFException(QString::fromLatin1(GIFMessages::sOutOfData)) {}

void RaiseDataEnded() { throw GIFDataEnded(); }

void CheckGIFPictureSize(int width, int height)
{
  // Every frame and screen is drawn into a 24-bit picture of its size, so
  // the bound is the one the other readers' pictures have: a few hundred
  // bytes declaring a frame far past its screen must not cost hundreds of
  // megabytes. A size of 0 declares nothing.
  if (width > 0 && height > 0 && !PictureFits(width, height, 24))
    throw GIFException(
        QStringLiteral("%1 (%2 x %3)").arg(QString::fromLatin1(GIFMessages::sImageTooLarge)).arg(width).arg(height));
}

int BitsForColorCount(int n)
{
  if (n <= 0)
    return 0;
  // Starts at 1, so a single colour still takes one bit. Five colours give 3, because 1 << 2 is 4
  // and 1 << 3 is 8.
  int bits = 1;
  while ((1 << bits) < n)
    ++bits;
  return bits;
}

int AlignedRowBytes(int bitsPerPixel, int width, int alignment)
{
  // Rounds the row up to a whole number of alignment units, in 64 bits so the product cannot
  // overflow. Ten 24-bit pixels aligned to 32 give 240 + 31 = 271, less 271 % 32 = 15, which is
  // 256 bits or 32 bytes.
  const int64_t bits = static_cast<int64_t>(bitsPerPixel) * width + alignment - 1;
  return static_cast<int>((bits - bits % alignment) / 8);
}

void PutStreamByte(TStream& stream, uint8_t value) { WriteExact(stream, &value, 1); }

uint8_t GetStreamByte(TStream& stream)
{
  uint8_t value = 0;
  ReadExact(stream, &value, 1);
  return value;
}

bool TryReadByte(TStream& stream, uint8_t& value) { return stream.Read(&value, 1) == 1; }

void ReadExact(TStream& stream, void* buffer, int64_t count)
{
  // One Read must deliver the whole count; a shorter answer is taken as the end of the data. A
  // count of 0 or less reads nothing and raises nothing.
  if (count > 0 && stream.Read(buffer, count) != count)
    RaiseDataEnded();
}

void SkipBytes(TStream& stream, int64_t count)
{
  if (count > 0)
    stream.Seek(count, soFromCurrent);
}

void WriteExact(TStream& stream, const void* buffer, int64_t count) { stream.WriteBuffer(buffer, count); }

void PackScreenRec(const TLogicalScreenRec& rec, uint8_t* bytes)
{
  PutLE16(bytes, rec.ScreenWidth);
  PutLE16(bytes + 2, rec.ScreenHeight);
  bytes[4] = rec.PackedFields;
  bytes[5] = rec.BackgroundColorIndex;
  bytes[6] = rec.AspectRatio;
}

TLogicalScreenRec UnpackScreenRec(const uint8_t* bytes)
{
  TLogicalScreenRec rec;
  rec.ScreenWidth = GetLE16(bytes);
  rec.ScreenHeight = GetLE16(bytes + 2);
  rec.PackedFields = bytes[4];
  rec.BackgroundColorIndex = bytes[5];
  rec.AspectRatio = bytes[6];
  return rec;
}

void PackDescriptor(const TImageDescriptor& rec, uint8_t* bytes)
{
  bytes[0] = rec.Separator;
  PutLE16(bytes + 1, rec.Left);
  PutLE16(bytes + 3, rec.Top);
  PutLE16(bytes + 5, rec.Width);
  PutLE16(bytes + 7, rec.Height);
  bytes[9] = rec.PackedFields;
}

TImageDescriptor UnpackDescriptor(const uint8_t* bytes)
{
  TImageDescriptor rec;
  rec.Separator = bytes[0];
  rec.Left = GetLE16(bytes + 1);
  rec.Top = GetLE16(bytes + 3);
  rec.Width = GetLE16(bytes + 5);
  rec.Height = GetLE16(bytes + 7);
  rec.PackedFields = bytes[9];
  return rec;
}
