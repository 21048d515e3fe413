// Differential target for the AVI reader's frame identity. The input picks
// one of the intact files in $VELTO_AVI_KINDS (made by
// `python3 bench/avi_sweep_files.py DIR 0 0`: some 60 kinds, MJPEG, H.264
// with B-frames, intra refresh and open runs, MPEG-4 and Xvid with packed
// B-frames, Cinepak, MS Video 1, FFV1, VP8, 8-bit with palette changes,
// RLE8, OpenDML, no index ..., and recordings of 320x240 and 640x480 with
// 100 frames and more and sound interleaved) and mutates it with the rest
// of its bytes (bytes set, runs scrambled, chunks exchanged, renamed or
// cut). Every frame is read forward, in reverse and at random, each
// picture set beside libavcodec's forward decode of the same bytes
// (libavformat's demuxer, pictures placed by their timestamps) and beside
// the intact file's. A finding (abort): a picture that is not the forward
// decode's for its frame; with VELTO_FUZZ_LOST=1 also the message where the
// forward decode gives exactly the intact file's picture. The reader reads its packets
// through libavformat's demuxer as the reference does, so every file it
// opens is judged (its first 400 frames).
#include "fuzz/FileFuzz.h"
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/AviReferenceDecode.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>

namespace {

struct Kind {
  QByteArray Bytes;
  QString Path;
  ReferenceFrames Intact;
};

std::vector<Kind>& Kinds()
{
  static std::vector<Kind> kinds = [] {
    std::vector<Kind> out;
    const QDir dir(qEnvironmentVariable("VELTO_AVI_KINDS"));
    for (const QString& name : dir.entryList({"*.avi"}, QDir::Files, QDir::Name)) {
      if (name.contains(QRegularExpression("-m[0-9]{3}\\.avi$"))) // a sweep's mutation, not a kind
        continue;
      Kind k;
      k.Path = dir.filePath(name);
      QFile f(k.Path);
      if (!f.open(QIODevice::ReadOnly))
        continue;
      k.Bytes = f.readAll();
      if (k.Bytes.size() > (1 << 20))
        continue;
      k.Intact = ReferenceTimedDecode(k.Path);
      // Every kind is judged, the intact file too: one the reader and
      // libavcodec already read apart is a finding on its first input.
      out.push_back(std::move(k));
    }
    if (out.empty()) {
      std::fprintf(stderr, "VELTO_AVI_KINDS names no folder of intact AVI files\n");
      std::abort();
    }
    return out;
  }();
  return kinds;
}

QByteArray Mutate(QByteArray b, const uint8_t* ops, size_t size)
{
  for (size_t i = 0; i + 4 <= size && i < 32 && !b.isEmpty(); i += 4) {
    const auto chunks = DataChunks(b);
    const uint32_t where = ops[i + 1] | ops[i + 2] << 8;
    const uint8_t value = ops[i + 3];
    const auto chunk = [&](uint32_t n) { return chunks[n % chunks.size()]; };
    switch (ops[i] % 6) {
    case 0: // one byte anywhere
      b[static_cast<int>(static_cast<uint64_t>(where) * b.size() / 65536)] = static_cast<char>(value);
      break;
    case 1: // a few bytes of a data chunk
      if (!chunks.empty()) {
        const auto [at, n] = chunk(where);
        if (n > 0)
          b[at + 8 + value % n] = static_cast<char>(where >> 3);
      }
      break;
    case 2: // a data chunk scrambled after its first bytes
      if (!chunks.empty()) {
        const auto [at, n] = chunk(where);
        std::mt19937 random(value);
        for (int k = 8 + std::min(value % 16, n / 2); k < 8 + n; ++k)
          b[at + k] = static_cast<char>(random());
      }
      break;
    case 3: // two chunks exchanged
      if (chunks.size() > 2) {
        auto [a, an] = chunk(where);
        auto [c, cn] = chunk(where + 1 + value);
        if (a > c) {
          std::swap(a, c);
          std::swap(an, cn);
        }
        const int al = 8 + an + (an & 1), cl = 8 + cn + (cn & 1);
        if (a + al <= c)
          b = b.left(a) + b.mid(c, cl) + b.mid(a + al, c - a - al) + b.mid(a, al) + b.mid(c + cl);
      }
      break;
    case 4: // a chunk renamed
      if (!chunks.empty())
        b.replace(chunk(where).first, 4, value & 1 ? "JUNK" : "00dc");
      break;
    default: // cut
      b.truncate(static_cast<int>(static_cast<uint64_t>(where) * b.size() / 65536) + 1);
      break;
    }
  }
  return b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  av_log_set_level(AV_LOG_QUIET);
  Kinds();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  const Kind& kind = Kinds()[data[0] % Kinds().size()];
  const QByteArray bytes = Mutate(kind.Bytes, data + 1, size - 1);
  const QString path = FuzzFile(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), "identity.avi");
  // VELTO_FUZZ_DUMP: where to keep the mutated file of the input replayed.
  if (const QString dump = qEnvironmentVariable("VELTO_FUZZ_DUMP"); !dump.isEmpty()) {
    QFile f(dump);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(bytes);
  }
  std::unique_ptr<AviFrameSource> source;
  try {
    source = std::make_unique<AviFrameSource>(path);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // A damaged length can state millions of frames: the first 400 are
  // judged (the kinds have at most 120), the file is never left out.
  const int frames = std::min(source->FrameCount(), 400);
  if (frames <= 0)
    return 0;
  const ReferenceFrames want = ReferenceTimedDecode(path, frames);
  const UndrawnFrames undrawn(path, frames);
  const bool lost = qEnvironmentVariableIntValue("VELTO_FUZZ_LOST") != 0;
  for (const char* order : {"forward", "reverse", "random"}) {
    std::vector<int> visits(static_cast<size_t>(frames));
    std::iota(visits.begin(), visits.end(), 0);
    if (order[0] == 'r' && order[1] == 'e')
      std::reverse(visits.begin(), visits.end());
    if (order[0] == 'r' && order[1] == 'a')
      std::shuffle(visits.begin(), visits.end(), std::mt19937(static_cast<unsigned>(size)));
    if (order[0] != 'f')
      source = std::make_unique<AviFrameSource>(path);
    TBitmap picture;
    for (int frame : visits) {
      if (undrawn(frame))
        continue;
      const ReferencePicture* ref = frame < want.Count() ? want.At(frame) : nullptr;
      AviFrameSource::Result r;
      try {
        r = source->Decode(frame, picture);
      } catch (const std::bad_alloc&) {
        return 0;
      }
      if (r != AviFrameSource::Ok) {
        const ReferencePicture* intact = frame < kind.Intact.Count() ? kind.Intact.At(frame) : nullptr;
        if (lost && ref && intact && ref->Rows == intact->Rows) {
          std::fprintf(stderr, "%s (%s): frame %d gives the message; libavcodec shows the intact picture\n",
                       qPrintable(QFileInfo(kind.Path).fileName()), order, frame);
          std::abort();
        }
        continue;
      }
      if (!ref || !SamePicture(picture, *ref)) {
        std::fprintf(stderr, "%s (%s): frame %d %s\n", qPrintable(QFileInfo(kind.Path).fileName()), order, frame,
                     ref ? "is not libavcodec's picture" : "shown where libavcodec has none");
        std::abort();
      }
    }
  }
  return 0;
}
