// Differential target for the AVI reader's frame identity. The input picks
// one of the intact files in $VELTO_AVI_KINDS (made by
// `python3 bench/avi_sweep_files.py DIR 0 0`: some 60 kinds, MJPEG, H.264
// with B-frames, intra refresh and open runs, MPEG-4 and Xvid with packed
// B-frames, Cinepak, MS Video 1, FFV1, VP8, 8-bit with palette changes,
// RLE8, OpenDML, no index ..., and recordings of 320x240 and 640x480 with
// 100 frames and more and sound interleaved) and mutates it with the rest
// of its bytes (bytes set, runs scrambled, chunks exchanged, renamed or
// cut, a chunk's size zeroed). The judge is the ffmpeg and ffprobe programs' own output for the
// same bytes (tests/common/FfmpegJudge.h): a finding (abort) is a frame
// count other than the frames the video packets span (a file the reader
// opens with no frame included), or a picture, read forward, in reverse or
// at random, that is not ffmpeg's for its frame; with VELTO_FUZZ_LOST=1
// also the message where ffmpeg gives exactly the intact file's picture.
// The first 400 frames are judged.
#include "fuzz/FileFuzz.h"
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "tests/common/AviReferenceDecode.h"
#include "tests/common/FfmpegJudge.h"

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
      // Every kind is judged, the intact file too: one the reader and
      // ffmpeg already read apart is a finding on its first input.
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
    switch (ops[i] % 7) {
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
    case 5: // cut
      b.truncate(static_cast<int>(static_cast<uint64_t>(where) * b.size() / 65536) + 1);
      break;
    default: // a data chunk's size read as zero, its data left after it
      if (!chunks.empty())
        b.replace(chunk(where).first + 4, 4, QByteArray(4, '\0'));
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
  // A file the reader opens with no frame is judged too: ffprobe must list
  // no video packet in it.
  const FfmpegJudge judge(path, kind.Path);
  if (!judge.Ran()) {
    std::fprintf(stderr, "ffmpeg or ffprobe could not be run\n");
    std::abort();
  }
  if (source->FrameCount() != judge.FrameCount()) {
    std::fprintf(stderr, "%s: %d frames; the video packets span %lld\n", qPrintable(QFileInfo(kind.Path).fileName()),
                 source->FrameCount(), static_cast<long long>(judge.FrameCount()));
    std::abort();
  }
  const int frames = std::min(source->FrameCount(), 400);
  if (frames <= 0)
    return 0;
  // A picture the decoder drew only in part depends on what its buffers
  // held: the file defines none there, and no reader's can be judged.
  const UndrawnFrames undrawn(path, frames, judge.Delay());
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
      AviFrameSource::Result r;
      try {
        r = source->Decode(frame, picture);
      } catch (const std::bad_alloc&) {
        return 0;
      }
      if (r != AviFrameSource::Ok) {
        if (lost && judge.Lost(frame)) {
          std::fprintf(stderr, "%s (%s): frame %d gives the message; ffmpeg shows the intact picture\n",
                       qPrintable(QFileInfo(kind.Path).fileName()), order, frame);
          std::abort();
        }
        continue;
      }
      if (!judge.Shows(frame, picture)) {
        std::fprintf(stderr, "%s (%s): frame %d %s\n", qPrintable(QFileInfo(kind.Path).fileName()), order, frame,
                     judge.Own(frame).isEmpty() && judge.Held(frame).isEmpty() ? "shown where ffmpeg has none"
                                                                               : "is not ffmpeg's picture");
        std::abort();
      }
    }
  }
  return 0;
}
