#pragma once

#include "gif/GIFTypes.h"

#include <QString>

#include <cstdint>
#include <functional>

class TStream;

// Small helpers shared by the GIF readers and writers.

[[noreturn]] void RaiseGIFError(const char* message);

// "Premature end of data": the data ended where a block's bytes were due.
// A load keeps the frames read whole before it (a file cut short, as an
// interrupted download leaves it), so it is told apart from the other
// errors; to every other caller it is the library's GIFException.
class GIFDataEnded : public GIFException {
public:
  GIFDataEnded();
  const char* ClassName() const override { return "GIFException"; }
};
[[noreturn]] void RaiseDataEnded();
// Raises "Image too large" for a declared size above the picture decoders'
// limit for a 24-bit picture, before any pixel memory is taken for it.
void CheckGIFPictureSize(int width, int height);

// Smallest b >= 1 with 2^b >= n; 0 for 0.
int BitsForColorCount(int n);
// Bytes of a row of width pixels at bitsPerPixel, padded to alignment bits.
int AlignedRowBytes(int bitsPerPixel, int width, int alignment);

// Answers value, or raises EOutOfResources when it is null/zero.
template <class T> T CheckGdiResult(T value)
{
  if (!value)
    throw EOutOfResources(QString::fromLatin1("Out of system resources"));
  return value;
}

void PutStreamByte(TStream& stream, uint8_t value);
// Raises GIFDataEnded at the end of the stream.
uint8_t GetStreamByte(TStream& stream);
// Reads one byte; false at the end of the stream.
bool TryReadByte(TStream& stream, uint8_t& value);
// Reads count bytes or raises GIFDataEnded.
void ReadExact(TStream& stream, void* buffer, int64_t count);
// Moves forward by count bytes.
void SkipBytes(TStream& stream, int64_t count);
void WriteExact(TStream& stream, const void* buffer, int64_t count);

inline uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void PutLE16(uint8_t* p, uint16_t v)
{
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

constexpr int LogicalScreenRecSize = 7;
constexpr int ImageDescriptorSize = 10;
void PackScreenRec(const TLogicalScreenRec& rec, uint8_t* bytes);
TLogicalScreenRec UnpackScreenRec(const uint8_t* bytes);
void PackDescriptor(const TImageDescriptor& rec, uint8_t* bytes);
TImageDescriptor UnpackDescriptor(const uint8_t* bytes);

