// The project file's key lookup, value ranges and writer, without a window.
#include "app/ProjectFile.h"
#include "platform/IniFiles.h"
#include "tests/common/TestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks how project text becomes values and how values become project text, with no window
// involved. Lines splits a literal at its CRLFs into a TProjectLines, from which the tests look up
// keys, read single frames against the values of Defaults and list the frame entries. The last
// tests go the other way: paths that a line-based file cannot hold are found, and a project is
// written over an existing file through TMemIniFile.
TProjectLines Lines(const char* text) { return TProjectLines(QString::fromUtf8(text).split(QStringLiteral("\r\n"))); }

// The fallback values differ from one another where a mix-up is possible: 500 against 1000 for the
// two delays and 96 against 64 for the canvas sides.
TProjectFrameDefaults Defaults()
{
  TProjectFrameDefaults d;
  d.GifDelay = 500;
  d.AviDelay = 1000;
  d.FrameWidth = 96;
  d.FrameHeight = 64;
  // Filled by position: dither, reduction, bits, compression, disposal, transparent colour, its
  // index, and the transparency flag last.
  d.GifOptions = GIFOPTIONS{0, 7, 8, 0, 0, 0xFFFFFF, 0, false};
  return d;
}

} // namespace

TEST(ProjectFileTest, DecimalIntegersOnly)
{
  struct Case {
    const char* Text;
    // Empty means the text was refused, which keeps a bad number apart from a genuine 0.
    std::optional<int> Value;
  };
  // Both ends of the int range are accepted and 2147483648, one past the top, is not. Spaces, a
  // plus sign, hexadecimal forms and digits outside ASCII are refused as well.
  const Case cases[] = {
      {"0", 0},
      {"17", 17},
      {"-5", -5},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"+5", std::nullopt},
      {"0x10", std::nullopt},
      {"$10", std::nullopt},
      {"1.5", std::nullopt},
      {"True", std::nullopt},
      {"١٢", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseDecimalInteger(QString::fromUtf8(c.Text)), c.Value) << c.Text;
}

TEST(ProjectFileTest, KeysAreFoundInTheirSectionFirstThenAnywhereIgnoringCase)
{
  // [Parameters] holds WIDTH=96 before Width=11, so the first match in the section wins, whatever
  // its case. " Stretch" starts with a space and is therefore a different key from Stretch.
  const TProjectLines lines = Lines("[Other]\r\nWidth=5\r\nheight=7\r\n[Parameters]\r\nWIDTH=96\r\n"
                                    "Width=11\r\n[Files]\r\nfile_1=/p/a b=c.png\r\n Stretch=1\r\nNoValue\r\n");
  EXPECT_EQ(lines.Text("Parameters", "Width"), "96");       // own section wins over an earlier stray key
  EXPECT_EQ(lines.Text("Parameters", "Height"), "7");       // found in another section
  EXPECT_EQ(lines.Text("Files", "File_1"), "/p/a b=c.png"); // value after the first '=', verbatim
  EXPECT_FALSE(lines.Value("Parameters", "Stretch"));       // keys are not trimmed
  EXPECT_FALSE(lines.Value("Parameters", "NoValue"));
  // The last three arguments are the default, the lowest and the highest value allowed.
  EXPECT_EQ(lines.Integer("Parameters", "Width", 1, 0, 100), 96);
  EXPECT_EQ(lines.Integer("Parameters", "Width", 1, 0, 50), 1); // out of range: default
  EXPECT_EQ(lines.Integer("Files", "File_1", 3, 0, 100), 3);    // not a number: default
  EXPECT_TRUE(lines.Boolean("Other", "Width", false));          // any non-zero number is true
  EXPECT_TRUE(lines.Boolean("Other", "Missing", true));
}

TEST(ProjectFileTest, FrameValuesOutOfRangeTakeTheirDefaults)
{
  // Frame 1 holds values outside their ranges, many by one step, and frame 2 holds values at the
  // limits. Flip is 4 against 3, for instance, and ColorDither 7 against 6.
  const TProjectLines lines =
      Lines("[Files]\r\nFile_1=/p/a.gif\r\nTime_1=70000\r\nFlip_1=4\r\nFrame_1=-2\r\nColorDither_1=7\r\n"
            "ColorReduction_1=10\r\nReductionBit_1=2\r\nGIFCompression_1=2\r\nDisposalMethod_1=4\r\n"
            "GIFTransparent_1=x\r\nTransparentColor_1=-1\r\nTransparentColorIndex_1=256\r\nStretch_1=2\r\n"
            "Left_1=-1\r\nTop_1=65536\r\nWidth_1=0\r\nHeight_1=-3\r\n"
            "File_2=/p/b.png\r\nTime_2=65535\r\nFlip_2=3\r\nFrame_2=4\r\nColorDither_2=6\r\nColorReduction_2=9\r\n"
            "ReductionBit_2=3\r\nGIFCompression_2=1\r\nDisposalMethod_2=3\r\nGIFTransparent_2=1\r\n"
            "TransparentColor_2=255\r\nTransparentColorIndex_2=255\r\nLeft_2=65535\r\nTop_2=0\r\nWidth_2=1\r\n"
            "Height_2=65535\r\n");
  const std::optional<TProjectFrame> bad = ReadProjectFrame(lines, 1, true, Defaults());
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->Delay, 500);
  EXPECT_EQ(bad->FlipMode, 0);
  EXPECT_EQ(bad->SubImageIndex, 0);
  EXPECT_EQ(bad->GifOptions, Defaults().GifOptions);
  // Stretch_1=2 is not out of range: any number other than zero counts as true.
  EXPECT_TRUE(bad->Stretch);
  // A bad Left or Top becomes 0, while a bad Width or Height becomes that side of the canvas.
  EXPECT_EQ(bad->FrameRect, (MYRECT{0, 0, 96, 64}));

  const std::optional<TProjectFrame> good = ReadProjectFrame(lines, 2, true, Defaults());
  ASSERT_TRUE(good);
  EXPECT_EQ(good->Delay, 65535);
  EXPECT_EQ(good->FlipMode, 3);
  EXPECT_EQ(good->SubImageIndex, 4);
  EXPECT_EQ(good->GifOptions, (GIFOPTIONS{6, 9, 3, 1, 3, 255, 255, true}));
  EXPECT_FALSE(good->Stretch);
  EXPECT_EQ(good->FrameRect, (MYRECT{65535, 0, 1, 65535}));

  // An AVI project gives every frame the AVI time, whatever Time_n says.
  EXPECT_EQ(ReadProjectFrame(lines, 2, false, Defaults())->Delay, 1000);
  // Without a File_3 key there is no frame at all, which is different from a frame made of
  // defaults.
  EXPECT_FALSE(ReadProjectFrame(lines, 3, true, Defaults()));
  EXPECT_EQ(ProjectFrameEntries(lines, -1).Numbers, (std::vector<int>{1, 2}));
}

TEST(ProjectFileTest, EveryListedFrameIsFoundAndTheMissingEntriesNamed)
{
  using Runs = std::vector<std::pair<int, int>>;
  struct Case {
    const char* Name;
    const char* Text;
    // The count the file states, or -1 when it states none; the gaps are then sought only up to
    // the highest number found.
    int NumberFrames;
    std::vector<int> Numbers;
    // Pairs of first and last number, both included, so a single gap is written {2, 2}.
    Runs Missing;
    const char* RunsText;
  };
  // In "several runs" the entries are 1, 4 and 7 with 8 stated, which leaves 2-3, 5-6 and 8.
  // File_01 does not stand for File_1, and an empty value counts as no entry.
  const Case cases[] = {
      {"whole", "[Files]\r\nFile_1=a\r\nFile_2=b\r\n", 2, {1, 2}, {}, ""},
      {"a gap", "[Files]\r\nFile_1=a\r\nFile_3=c\r\n", 3, {1, 3}, {{2, 2}}, "2"},
      {"an empty value", "[Files]\r\nFile_1=a\r\nFile_2=\r\nFile_3=c\r\n", -1, {1, 3}, {{2, 2}}, "2"},
      {"first key damaged", "[Files]\r\nFi1e_1=a\r\nFile_2=b\r\nFile_3=c\r\n", 3, {2, 3}, {{1, 1}}, "1"},
      {"a number with a leading zero", "[Files]\r\nFile_01=a\r\nFile_2=b\r\n", 2, {2}, {{1, 1}}, "1"},
      {"cut short", "[Files]\r\nFile_1=a\r\nFile_2=b\r\nFil", 4, {1, 2}, {{3, 4}}, "3-4"},
      {"several runs", "File_1=a\r\nFile_4=d\r\n[Main]\r\nfile_7=g\r\n", 8, {1, 4, 7}, {{2, 3}, {5, 6}, {8, 8}},
       "2-3, 5-6, 8"},
      {"no frames", "", -1, {}, {}, ""},
      {"stated but none there", "[Files]\r\n", 2, {}, {{1, 2}}, "1-2"},
      {"numbers that are no frames", "[Files]\r\nFile_0=x\r\nFile_-1=y\r\nFile_=z\r\nFile_1=a\r\n", 1, {1}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TProjectFrameEntries entries = ProjectFrameEntries(Lines(c.Text), c.NumberFrames);
    EXPECT_EQ(entries.Numbers, c.Numbers);
    EXPECT_EQ(entries.Missing, c.Missing);
    EXPECT_EQ(FrameRunsText(entries.Missing), QString::fromLatin1(c.RunsText));
  }
  // A long list of runs is cut.
  EXPECT_EQ(FrameRunsText({{1, 1}, {3, 3}, {5, 6}}, 2), "1, 3, ...");
}

TEST(ProjectFileTest, PathsWithLineBreaksCannotBeStored)
{
  TFrameLists frames;
  frames.AppendFrame(TestFrame("/p/a.png"));
  TProjectParameters p;
  p.Type = 1;
  p.WavFile = QStringLiteral("/p/s\n.wav");
  EXPECT_EQ(UnsavableProjectPath(p, frames), ""); // a GIF project stores no WAV file
  p.Type = 0;
  EXPECT_EQ(UnsavableProjectPath(p, frames), "/p/s\n.wav");
  // The sound path has to be cleared first, because it is reported ahead of the frames. The
  // frame's path then shows that a lone carriage return is refused too.
  p.WavFile.clear();
  frames.AppendFrame(TestFrame("/p/b\r.png"));
  EXPECT_EQ(UnsavableProjectPath(p, frames), "/p/b\r.png");
}

TEST(ProjectFileTest, ResavingKeepsForeignSectionsAndDropsStaleFrames)
{
  const QString path = TestTempDir() + QStringLiteral("/foreign.mcp");
  // The old file has two frames and the new project one, so a File_2 left over from before would
  // be noticed.
  WriteFileBytes(path, "[Main]\r\nVersion=1\r\nAuthor=me\r\n[Files]\r\nFile_1=/old/1.png\r\nFile_2=/old/2.png\r\n"
                       "[Notes]\r\nText=keep\r\n[Parameters]\r\nWidth=1\r\n");
  TFrameLists frames;
  frames.AppendFrame(TestFrame("/p/a.png"));
  TProjectParameters p;
  p.FrameWidth = 20;
  p.FrameHeight = 10;
  p.Type = 0;
  p.AviTime = 40;
  {
    TMemIniFile ini(path);
    WriteProjectFile(ini, QStringLiteral("454"), p, frames);
    // WriteProjectFile works on the ini object; this call is what puts the result on disk, before
    // the file is read back.
    ini.UpdateFile();
  }
  const QByteArray text = ReadFileBytes(path);
  // Version is replaced in place and the foreign Author and [Notes] stay. [Files] no longer
  // follows [Main]: the old section is dropped and a new one is written after [Parameters].
  EXPECT_TRUE(text.startsWith("[Main]\r\nVersion=454\r\nAuthor=me\r\n[Notes]\r\nText=keep\r\n[Parameters]\r\n"))
      << text.toStdString();
  EXPECT_FALSE(text.contains("File_2"));
  EXPECT_FALSE(text.contains("/old/"));
  EXPECT_TRUE(text.contains("[Files]\r\nFile_1=/p/a.png\r\nFlip_1=0\r\n"));
  EXPECT_FALSE(text.contains("Time_1"));
}
