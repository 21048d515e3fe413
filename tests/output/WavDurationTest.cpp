// How long a WAV file lasts, and which files are no usable sound.
#include "output/WavDuration.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WavFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Puts every sound of this test in one folder under the temporary directory and returns the full
// path, so a call can stand directly where GetWavDurationMs expects a file name.
QString Write(const QString& name, const QByteArray& bytes)
{
  const QString path = TestTempDir() + "/wavlength/" + name;
  WriteFileBytes(path, bytes);
  return path;
}

// BlockAlign stays 1 whatever channels and bits say, although 16-bit stereo would have 4. The
// lengths expected below follow from rate, channels and bits; the block align must merely not be
// zero, which is refused.
WavSpec Spec(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t bytes)
{
  WavSpec spec;
  spec.FormatTag = tag;
  spec.Channels = channels;
  spec.Rate = rate;
  spec.Bits = bits;
  spec.BlockAlign = 1;
  spec.DataSize = bytes;
  return spec;
}

} // namespace

TEST(WavDurationTest, TheDataSizeGivesTheLengthWithoutABox)
{
  struct Case {
    const char* Name;
    WavSpec Spec;
    int Ms;
  };
  // The length is bytes * 8000 / (rate * channels * bits), cut down to whole milliseconds: 1999
  // bytes at 8000 bytes a second are 249.875 ms, so 249. A zero among the three divisors gives -1,
  // and so does a length that no int can hold, such as 4294967295 bytes at one bit a second.
  const Case cases[] = {
      {"stereo16", Spec(1, 2, 44100, 16, 176400), 1000}, {"mono8", Spec(1, 1, 11025, 8, 11025), 1000},
      {"truncated", Spec(1, 1, 8000, 8, 1999), 249},     {"empty", Spec(1, 1, 8000, 8, 0), 0},
      {"alaw", Spec(6, 1, 8000, 8, 8000), -1},           {"no channels", Spec(1, 0, 8000, 8, 8000), -1},
      {"no bits", Spec(1, 1, 8000, 0, 8000), -1},        {"no rate", Spec(1, 1, 0, 8, 8000), -1},
      {"too long", Spec(1, 1, 1, 1, 0xFFFFFFFFu), -1},
  };
  for (const Case& c : cases) {
    DialogScript script;
    WavSpec spec = c.Spec;
    // The file holds all the data its header states (the longest one
    // sparsely: its size is set, nothing is written).
    spec.Stored = std::min<int64_t>(spec.DataSize, 1 << 20);
    const QString path = Write(QString::fromLatin1(c.Name) + ".wav", MakeWav(spec));
    if (spec.Stored < spec.DataSize) {
      QFile file(path);
      ASSERT_TRUE(file.resize(file.size() + (static_cast<int64_t>(spec.DataSize) - spec.Stored))) << c.Name;
    }
    EXPECT_EQ(GetWavDurationMs(path), c.Ms) << c.Name;
    // The -1 cases of this table stay silent too, unlike the refusals in the tests below, which
    // show one box each.
    EXPECT_TRUE(script.Log().empty()) << c.Name;
  }
}

// Data the file does not hold, or a format without block align, is a sound
// the AVI writer refuses: refused here too, with the writer's message.
TEST(WavDurationTest, WhatTheWriterRefusesIsRefusedWithItsMessage)
{
  WavSpec cut = Spec(1, 2, 44100, 16, 176400);
  cut.Stored = 16;
  WavSpec noAlign = Spec(1, 1, 8000, 8, 8000);
  QByteArray noAlignBytes = MakeWav(noAlign);
  // The format chunk's body starts at 12 + 8 = 20 and the field lies 12 bytes into it, hence
  // offset 32. Both bytes of the 16-bit value are cleared.
  noAlignBytes[32] = 0; // nBlockAlign
  noAlignBytes[33] = 0;
  for (const auto& [name, bytes] : {std::pair{"cut.wav", MakeWav(cut)}, std::pair{"noalign.wav", noAlignBytes}}) {
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDOK));
    EXPECT_EQ(GetWavDurationMs(Write(QString::fromLatin1(name), bytes)), -1) << name;
    ASSERT_EQ(script.Log().size(), 1u) << name;
    EXPECT_EQ(script.Log()[0].Text, "Проблема с внутренним форматом wav файла. По-видимому, программе не удаётся "
                                    "корректно обработать данный файл.")
        << name;
  }
}

TEST(WavDurationTest, AFileThatCannotBeReadSaysWhy)
{
  struct Case {
    const char* Name;
    QString Path;
    const char* Text;
    const char* Caption;
  };
  // With no sound data the chunk's 8-byte header is the end of the file, so chopping it leaves the
  // RIFF header and the format chunk whole.
  QByteArray noData = MakeWav(Spec(1, 1, 8000, 8, 0));
  noData.chop(8); // the "data" chunk's header
  const Case cases[] = {
      {"missing", TestTempDir() + "/wavlength/none.wav", "Невозможно открыть файл.", "Ошибка"},
      {"garbage", Write("garbage.wav", QByteArray(64, 'x')), "MMIO Error. Error Code: ", "MMIO Error"},
      {"no data chunk", Write("nodata.wav", noData), "MMIO Error. Error Code: ", "MMIO Error"},
  };
  for (const Case& c : cases) {
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDOK));
    EXPECT_EQ(GetWavDurationMs(c.Path), -1) << c.Name;
    ASSERT_EQ(script.Log().size(), 1u) << c.Name;
    // The MMIO texts are compared by their start, because the error code follows them.
    EXPECT_TRUE(script.Log()[0].Text.startsWith(QString::fromUtf8(c.Text))) << c.Name;
    EXPECT_EQ(script.Log()[0].Caption, QString::fromUtf8(c.Caption)) << c.Name;
  }
}
