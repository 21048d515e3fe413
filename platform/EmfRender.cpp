#include "platform/EmfRender.h"

#include "platform/BmpFormat.h"
#include "platform/CodecLimits.h"
#include "platform/Exceptions.h"

#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <emf2svg.h>

using namespace BmpFormat;

namespace EmfRender {

namespace {

constexpr size_t HeaderBytes = 88;
constexpr uint32_t EMR_HEADER = 1;
constexpr uint32_t EmfSignature = 0x464D4520; // " EMF"

[[noreturn]] void Invalid() { throw EInvalidGraphic(QStringLiteral("Invalid metafile")); }

void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }

// What the converter trusts without checking: the header's description and
// pixel-format blocks lie inside the header, and the records, each a whole
// number of words, fill the file up to its stated size. Their count is the
// drawing budget of a metafile.
void CheckStructure(const uint8_t* data, uint32_t headerSize, uint32_t total)
{
  const auto inside = [&](uint32_t count, uint32_t offset, uint64_t unit) {
    return count == 0 || (offset >= 88 && uint64_t{offset} + count * unit <= headerSize);
  };
  if (!inside(GetU32(data + 60), GetU32(data + 64), 2))
    Invalid();
  if (headerSize >= 100 && !inside(GetU32(data + 88), GetU32(data + 92), 1))
    Invalid();
  uint64_t pos = headerSize;
  int64_t records = 1;
  while (pos < total) {
    if (total - pos < 8)
      Invalid();
    const uint32_t size = GetU32(data + pos + 4);
    if (size < 8 || size % 4 != 0 || size > total - pos)
      Invalid();
    if (++records > kMaxMetafileRecords)
      throw EPictureTooLarge(QStringLiteral("Metafile has too many records"));
    pos += size;
  }
}

} // namespace

QByteArray Convert(const uint8_t* data, size_t size)
{
  if (size < HeaderBytes || GetU32(data) != EMR_HEADER || GetU32(data + 40) != EmfSignature)
    Invalid();
  const uint32_t headerSize = GetU32(data + 4), total = GetU32(data + 48);
  if (headerSize < HeaderBytes || total < headerSize || total > size)
    Invalid();
  const int32_t deviceX = GetI32(data + 72), deviceY = GetI32(data + 76);
  const int32_t mmX = GetI32(data + 80), mmY = GetI32(data + 84);
  if (deviceX <= 0 || deviceY <= 0 || mmX <= 0 || mmY <= 0 || headerSize % 4 != 0)
    Invalid();
  CheckStructure(data, headerSize, total);

  // The converter places its drawing on the header's bounds (the pixels the
  // records touch); the system maps the frame onto the destination instead.
  // So the copy it reads gets the frame, in reference-device pixels, as its
  // bounds.
  const double pxPerMmX = static_cast<double>(deviceX) / mmX, pxPerMmY = static_cast<double>(deviceY) / mmY;
  const auto device = [](int32_t hundredthsMm, double pxPerMm) {
    const double v = std::round(hundredthsMm * pxPerMm / 100.0);
    return static_cast<int32_t>(std::clamp(v, -1e9, 1e9));
  };
  const int32_t left = device(GetI32(data + 24), pxPerMmX), top = device(GetI32(data + 28), pxPerMmY);
  int32_t right = device(GetI32(data + 32), pxPerMmX), bottom = device(GetI32(data + 36), pxPerMmY);
  if (right <= left)
    right = left + 1;
  if (bottom <= top)
    bottom = top + 1;
  std::vector<char> copy(data, data + total);
  auto* header = reinterpret_cast<uint8_t*>(copy.data());
  PutI32(header + 8, left);
  PutI32(header + 12, top);
  PutI32(header + 16, right);
  PutI32(header + 20, bottom);
  // An empty description or pixel format block is read from its offset all
  // the same; with no offset the converter skips it.
  if (GetU32(header + 60) == 0)
    PutU32(header + 64, 0);
  if (headerSize >= 100 && GetU32(header + 88) == 0)
    PutU32(header + 92, 0);

  generatorOptions options{};
  char noNamespace[] = "";
  options.nameSpace = noNamespace;
  options.verbose = false;
  options.emfplus = false; // dual files carry plain records for every drawing
  options.svgDelimiter = true;
  options.imgWidth = 0; // one unit a reference-device pixel
  options.imgHeight = 0;
  char* out = nullptr;
  size_t length = 0;
  const int ok = emf2svg(copy.data(), copy.size(), &out, &length, &options);
  const std::unique_ptr<char, decltype(&std::free)> owned(out, &std::free);
  if (!ok || !out || length == 0)
    Invalid();

  QByteArray svg(out, static_cast<qsizetype>(length));
  if (!QSvgRenderer(svg).isValid())
    Invalid();
  return svg;
}

} // namespace EmfRender
