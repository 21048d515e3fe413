/*
 * Gives a headerless DIB the file header it lacks, so that the ordinary bitmap reader can decode
 * it. Load relies on BitsOffset both to reject a bad header and to fill in where the rows start.
 * It works on a copy, so the caller's bytes keep their height even when rows overrides it.
 */
#include "platform/DibImage.h"

#include "platform/BmpFormat.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <vector>

using namespace BmpFormat;

namespace DibImage {

size_t BitsOffset(const uint8_t* dib, size_t size)
{
  if (size < 4)
    return 0;
  const uint32_t headerSize = GetU32(dib);
  if (headerSize == CoreHeaderSize) {
    if (size < CoreHeaderSize)
      return 0;
    // Core colour entries take three bytes: 8 bits per pixel means 256 * 3 = 768 bytes of table.
    const unsigned bits = GetU16(dib + 10);
    return CoreHeaderSize + (bits <= 8 ? (size_t{1} << bits) * 3 : 0);
  }
  if (headerSize != InfoHeaderSize && headerSize != 52 && headerSize != 56 && headerSize != V4HeaderSize &&
      headerSize != V5HeaderSize)
    return 0;
  if (size < headerSize)
    return 0;
  const unsigned bits = GetU16(dib + 14);
  const uint32_t compression = GetU32(dib + 16);
  const uint32_t used = GetU32(dib + 32);
  size_t offset = headerSize;
  // The info header is followed by its three masks when it has none inside.
  if (headerSize == InfoHeaderSize && compression == BI_BITFIELDS)
    offset += 12;
  // A stated colour count replaces the full table. With none stated, 4 bits per pixel after a
  // 40-byte header gives 40 + 16 * 4 = 104.
  if (used > 0) {
    if (used > (1u << 16))
      return 0;
    offset += size_t{used} * 4;
  } else if (bits <= 8) {
    offset += (size_t{1} << bits) * 4;
  }
  return offset;
}

void Load(const uint8_t* dib, size_t size, TBitmap& out, int rows)
{
  const size_t bits = BitsOffset(dib, size);
  // BitsOffset checks only that the header fits, so a colour table running past the data is caught
  // here.
  if (bits == 0 || bits > size)
    throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
  std::vector<uint8_t> file(FileHeaderSize + size);
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file.data() + 2, static_cast<uint32_t>(file.size()));
  PutU32(file.data() + 10, static_cast<uint32_t>(FileHeaderSize + bits));
  std::copy(dib, dib + size, file.begin() + FileHeaderSize);
  if (rows > 0) {
    uint8_t* header = file.data() + FileHeaderSize;
    if (GetU32(header) == CoreHeaderSize)
      PutU16(header + 6, static_cast<uint16_t>(rows));
    else {
      PutU32(header + 8, static_cast<uint32_t>(rows));
      PutU32(header + 20, 0); // the stored image size counts the mask rows
    }
  }
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), static_cast<int64_t>(file.size()));
  stream.SetPosition(0);
  out.LoadFromStream(stream);
}

} // namespace DibImage
