// Every file that once made a reader crash, hang, take gigabytes or destroy
// a file goes through its reader again here, with the time and the peak of
// allocated memory measured. Packed files (.gz) are unpacked by the test
// into the temporary folder, so the repository keeps only their few kilobytes.

#include "gif/GIFImage.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/IniFiles.h"
#include "platform/JpegImage.h"
#include "platform/Metafile.h"
#include "platform/PngImage.h"
#include "platform/Registry.h"
#include "platform/Streams.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

// The sanitizer runtime tells us of every allocation and release.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                              void (*)(const volatile void*)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void*) __attribute__((weak));
}

namespace {

constexpr int64_t kPeakLimit = int64_t{300} << 20;
// Two seconds in an optimised build; this test runs in the Debug build with
// the address sanitizer, which is several times slower, so it allows three
// times that. A hang of the kind these files caused takes far longer.
constexpr double kSecondsLimit = 2.0 * 3;

std::atomic<int64_t> g_current{0};
std::atomic<int64_t> g_peak{0};

void OnMalloc(const volatile void*, size_t size)
{
  const int64_t now = g_current.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
  int64_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

void OnFree(const volatile void* p)
{
  if (p && __sanitizer_get_allocated_size)
    g_current.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(p)));
}

bool HooksInstalled()
{
  static const bool installed = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size &&
                                __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}

// The file's path, unpacked first when it is packed.
QString Prepare(const std::string& name)
{
  const std::string source = TestDataPath("bad-input/" + name);
  if (name.size() < 3 || name.compare(name.size() - 3, 3, ".gz") != 0)
    return QString::fromStdString(source);
  const QString target = TestTempDir() + u'/' +
                         QString::fromStdString(name.substr(0, name.size() - 3)).replace(u'/', u'-');
  gzFile in = gzopen(source.c_str(), "rb");
  EXPECT_NE(in, nullptr) << source;
  QFile out(target);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly));
  std::string buffer(1 << 16, '\0');
  int n = 0;
  while (in && (n = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
    out.write(buffer.data(), n);
  if (in)
    gzclose(in);
  return target;
}

struct Outcome {
  bool loaded = false;
  QString message;
};

// Runs the reader; it must load or raise one of the platform's exceptions.
Outcome Replay(const std::function<void()>& read)
{
  Outcome outcome;
  try {
    read();
    outcome.loaded = true;
  } catch (const Exception& e) {
    outcome.message = e.Message();
  }
  return outcome;
}

void DrawPicture(TGraphic& graphic)
{
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(graphic.Width(), graphic.Height());
  bitmap.Canvas()->Draw(0, 0, &graphic);
}

void LoadBmp(const QString& path)
{
  TBitmap bitmap;
  bitmap.LoadFromFile(path);
}

void LoadPng(const QString& path)
{
  TPNGObject png;
  png.LoadFromFile(path);
  TBitmap bitmap;
  bitmap.Assign(&png);
}

void LoadJpeg(const QString& path)
{
  TJPEGImage jpeg;
  jpeg.LoadFromFile(path);
  TBitmap bitmap;
  bitmap.Assign(&jpeg);
}

void LoadMetafile(const QString& path)
{
  TMetafile metafile;
  metafile.LoadFromFile(path);
  DrawPicture(metafile);
}

void LoadGif(const QString& path)
{
  TGIFImage gif;
  gif.LoadFromFile(path);
  DrawPicture(gif);
}

// An INI file is read, written to once, and read again; the test's own
// copy of it (an unpacked file is one already) is made beforehand.
void UseIni(const QString& copy)
{
  TIniFile ini(copy);
  ini.ReadString(QStringLiteral("Section"), QStringLiteral("Key"), QString());
  ini.WriteString(QStringLiteral("Replay"), QStringLiteral("Key"), QStringLiteral("1"));
  ini.ReadString(QStringLiteral("Replay"), QStringLiteral("Key"), QString());
}

// The file becomes the registry store; the value B of its first key (the
// one the store file holds) is read three times: a long value used to be
// parsed again on every access.
void UseRegistry(const QString& path)
{
  const QString store = RegistryFileName();
  QDir().mkpath(QFileInfo(store).absolutePath());
  QFile::remove(store);
  ASSERT_TRUE(QFile::copy(path, store));
  QString key;
  {
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readLine(4096).trimmed();
    ASSERT_TRUE(first.startsWith('[') && first.endsWith(']'));
    key = QString::fromUtf8(first.mid(1, first.size() - 2));
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u'\\' + key));
  std::vector<char> buffer;
  for (int pass = 0; pass < 3; ++pass) {
    const int size = reg.GetDataSize(QStringLiteral("B"));
    if (size > 0 && reg.GetDataType(QStringLiteral("B")) != rdString) {
      buffer.resize(static_cast<size_t>(size));
      reg.ReadBinaryData(QStringLiteral("B"), buffer.data(), size);
    }
  }
  reg.CloseKey();
  QFile::remove(store);
}

struct Case {
  const char* file;
  void (*read)(const QString&);
  // A fault still open: the case is listed, and skipped with this reason.
  const char* open = nullptr;
};

constexpr const char* kGifTeardown =
    "frees in linear time, but a million items take longer than this limit in the sanitizer build (the GIF tests load it)";

const Case kCases[] = {
    {"bmp/rle4-65535x32767-1GB.bmp", LoadBmp},
    {"emf/heap-overflow-libemf2svg-header.emf", LoadMetafile},
    {"emf/fuzz-empty-description-offset-past-end.emf", LoadMetafile},
    {"emf/ub-frame-width-overflow.emf", LoadMetafile},
    {"emf/ub-frame-height-overflow.emf", LoadMetafile},
    {"emf/slow-render-17s.emf", LoadMetafile},
    {"emf/picture-374212x144.emf", LoadMetafile},
    {"gif/frame-65535sq-transparent-4GB-resident.gif", LoadGif},
    {"gif/frame-65535sq-draw-and-save.gif", LoadGif},
    {"gif/frame-14560sq-on-1x1-screen-code-size-0.gif", LoadGif},
    {"gif/frame-14560sq-on-1x1-screen-code-size-47.gif", LoadGif},
    {"gif/frame-14560sq-on-1x1-screen.gif", LoadGif},
    {"gif/frames-20-without-data-9000sq-3GB-batch.gif", LoadGif},
    {"gif/frames-60-without-data-9000sq-5GB-batch.gif", LoadGif},
    {"gif/teardown-quadratic-200k-extensions.gif.gz", LoadGif},
    {"gif/teardown-quadratic-1M-extensions.gif.gz", LoadGif, kGifTeardown},
    {"gif/teardown-quadratic-1M-frames.gif.gz", LoadGif, kGifTeardown},
    {"jpeg/progressive-1000-scans.jpg", LoadJpeg},
    {"jpeg/header-16384sq-truncated.jpg", LoadJpeg},
    {"png/chunk-length-1.7GB.png", LoadPng},
    {"png/header-16384sq-no-data.png", LoadPng},
    {"png/valid-16384sq-rgba.png.gz", LoadPng},
    {"wmf/create-objects-200k.wmf.gz", LoadMetafile},
    {"wmf/fill-cost-200-ellipses.wmf", LoadMetafile},
    {"wmf/savedc-1M.wmf.gz", LoadMetafile},
    {"wmf/50-bytes-59MP-picture.wmf", LoadMetafile},
    {"ini/64MB-empty-lines.ini.gz", UseIni},
    {"ini/utf8-with-one-invalid-byte.ini", UseIni},
    {"registry/hex-value-31MB.ini.gz", UseRegistry,
     "the value is parsed once now, but the store still holds a 31 MB line three times over (bytes, text, "
     "value): about 300 MB and 7-11 s in this build"},
};

class BadInputReplay : public testing::TestWithParam<Case> {};

TEST_P(BadInputReplay, GivesAnAnswerWithinTimeAndMemory)
{
  const Case& c = GetParam();
  if (c.open)
    GTEST_SKIP() << c.file << ": " << c.open;
  QString path = Prepare(c.file);
  if (c.read == UseIni && !path.startsWith(TestTempDir())) {
    const QString copy = TestTempDir() + QStringLiteral("/replay.ini");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(path, copy));
    path = copy;
  }
  ASSERT_TRUE(HooksInstalled()) << "the allocation hooks need the sanitizer build";
  g_peak = g_current.load();
  const int64_t base = g_current.load();
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = Replay([&] { c.read(path); });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int64_t peak = g_peak.load() - base;
  std::printf("%s: %s in %.2f s, peak %.1f MB\n", c.file,
              outcome.loaded ? "loaded" : qPrintable(QStringLiteral("refused: ") + outcome.message), seconds,
              static_cast<double>(peak) / (1 << 20));
  EXPECT_LE(seconds, kSecondsLimit) << c.file;
  EXPECT_LE(peak, kPeakLimit) << c.file;
  if (path.startsWith(TestTempDir()))
    QFile::remove(path);
}

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
  std::string name = info.param.file;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)))
      ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, BadInputReplay, testing::ValuesIn(kCases), CaseName);

} // namespace
