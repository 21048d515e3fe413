/*
 * Saves a project as INI sections and reads it back from plain text lines. For saving,
 * UnsavableProjectPath finds a path that would break the format and WriteProjectFile writes the
 * keys without checking that again. For reading, TProjectLines indexes the lines once,
 * ProjectFrameEntries uses the index to find which frame numbers exist, and ReadProjectFrame
 * builds one frame per number. Writer and reader share no key table, so a key renamed on one side
 * must be renamed on the other.
 */
#include "app/ProjectFile.h"

#include "platform/IniFiles.h"

#include <algorithm>
#include <limits>

namespace {

const QString kMain = QStringLiteral("Main");
const QString kParameters = QStringLiteral("Parameters");
const QString kFiles = QStringLiteral("Files");

QString Number(long long value) { return QString::number(value); }
QString Flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

bool HasLineBreak(const QString& path) { return path.contains(u'\r') || path.contains(u'\n'); }

// Both the index and the lookups pass names through here; a name folded on one side only would not
// be found.
QString Fold(const QString& name) { return name.toLower(); }

QString FrameKey(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

} // namespace

QString UnsavableProjectPath(const TProjectParameters& parameters, const TFrameLists& frames)
{
  // The WAV path matters for type 0 only, since WriteProjectFile writes Wav_File for no other
  // type.
  if (parameters.Type == 0 && HasLineBreak(parameters.WavFile))
    return parameters.WavFile;
  for (const std::string& name : frames.FFileNames) {
    const QString path = QString::fromStdString(name);
    if (HasLineBreak(path))
      return path;
  }
  return {};
}

void WriteProjectFile(TCustomIniFile& ini, const QString& version, const TProjectParameters& p,
                      const TFrameLists& frames)
{
  ini.WriteString(kMain, QStringLiteral("Version"), version);

  // Erasing first drops keys this save will not write: a project changed from GIF to AVI would
  // otherwise keep its old Crop and Merge.
  ini.EraseSection(kParameters);
  const int count = frames.FrameCount();
  const auto put = [&](const char* key, const QString& value) {
    ini.WriteString(kParameters, QLatin1String(key), value);
  };
  put("Number_frames", Number(count));
  put("Width", Number(p.FrameWidth));
  put("Height", Number(p.FrameHeight));
  put("Stretch", Flag(p.Stretch));
  put("Remove", Flag(p.Remove));
  put("Thumbnails", Flag(p.Thumbnails));
  put("List_frames", Number(p.ListFrames));
  put("Type", Number(p.Type));
  // Time appears in both groups with a different source, so its meaning depends on Type.
  if (p.Type == 0) {
    put("Time", Number(p.AviTime));
    put("Sound", Flag(p.Sound));
    put("Wav_File", p.WavFile);
    put("Background AVI", Number(static_cast<long long>(p.BackgroundAvi)));
  } else if (p.Type == 1) {
    put("Crop", Flag(p.Crop));
    put("Merge", Flag(p.Merge));
    put("Optimize", Flag(p.Optimize));
    put("Interlaced", Flag(p.Interlaced));
    put("Time", Number(p.GifTime));
    put("Method", Number(p.Method));
  }

  // Without this, a project cut from 9 frames to 5 would keep File_6 to File_9, and the reader
  // would load them because it takes each File_n it finds.
  ini.EraseSection(kFiles);
  for (int i = 0; i < count; ++i) {
    // The lists count from 0 and the keys from 1, so i = 0 writes File_1. The lists are read side
    // by side by index and must each hold an entry for every frame.
    const int n = i + 1;
    const auto file = [&](const char* stem, const QString& value) {
      ini.WriteString(kFiles, FrameKey(stem, n), value);
    };
    const GIFOPTIONS& o = frames.FGifOptions[i];
    const MYRECT& r = frames.FFrameRects[i];
    file("File_", QString::fromStdString(frames.FFileNames[i]));
    // AVI projects have one time for all frames; ReadProjectFrame then uses AviDelay and does not
    // look for Time_n.
    if (p.Type == 1)
      file("Time_", Number(frames.FDelays[i]));
    file("Flip_", Number(frames.FFlipModes[i]));
    file("Frame_", Number(frames.FSubImageIndexes[i]));
    file("ColorDither_", Number(o.ColorDither));
    file("ColorReduction_", Number(o.ColorReduction));
    file("ReductionBit_", Number(o.ReductionBit));
    file("GIFCompression_", Number(o.GIFCompression));
    file("GIFTransparent_", Flag(o.GIFTransparent));
    file("DisposalMethod_", Number(o.DisposalMethod));
    file("TransparentColor_", Number(static_cast<long long>(o.TransparentColor)));
    file("TransparentColorIndex_", Number(o.TransparentColorIndex));
    file("Stretch_", Flag(frames.FStretchFlags[i]));
    file("Left_", Number(r.Left));
    file("Top_", Number(r.Top));
    file("Width_", Number(r.Width));
    file("Height_", Number(r.Height));
  }
}

// Walks the lines once, remembering the current section, and stores line numbers rather than
// values. An entry already present is not replaced, which is what makes the first line of a
// repeated key win. Lines before the first header belong to a section with an empty name.
TProjectLines::TProjectLines(const QStringList& lines) : FLines(lines)
{
  QString section;
  for (int i = 0; i < FLines.size(); ++i) {
    const QString& line = FLines[i];
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(u'[')) {
      const qsizetype close = trimmed.indexOf(u']');
      // "[ Files ]" gives "files"; if the closing bracket is missing, the rest of the line is the
      // name.
      section = Fold((close > 0 ? trimmed.mid(1, close - 1) : trimmed.mid(1)).trimmed());
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
      continue;
    const QString key = Fold(line.left(eq));
    if (!FAnywhere.contains(key))
      FAnywhere.insert(key, i);
    // A line break cannot occur inside a single line, so it separates section and key without
    // ambiguity. Value has to build the same text.
    const QString scoped = section + u'\n' + key;
    if (!FInSection.contains(scoped))
      FInSection.insert(scoped, i);
  }
}

std::optional<QString> TProjectLines::Value(const QString& section, const QString& key) const
{
  const QString folded = Fold(key);
  int line = FInSection.value(Fold(section) + u'\n' + folded, -1);
  if (line < 0)
    line = FAnywhere.value(folded, -1);
  if (line < 0)
    return std::nullopt;
  const QString& text = FLines[line];
  // Only lines with '=' are indexed, so the search succeeds. "File_1=a=b" yields "a=b".
  return text.mid(text.indexOf(u'=') + 1);
}

QString TProjectLines::Text(const QString& section, const QString& key) const
{
  return Value(section, key).value_or(QString());
}

std::optional<int> ParseDecimalInteger(const QString& text)
{
  const qsizetype start = text.startsWith(u'-') ? 1 : 0;
  // Refuses an empty text and a lone '-'. An int needs at most 10 digits, so the limit of 11 still
  // allows a leading zero and keeps the number far from overflowing a long long.
  if (text.size() == start || text.size() - start > 11)
    return std::nullopt;
  // Checked by hand because toLongLong would also accept surrounding spaces and a leading '+'.
  for (qsizetype i = start; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9')
      return std::nullopt;
  bool ok = false;
  const long long value = text.toLongLong(&ok);
  // "2147483648" passes the digit test but is one more than int can hold, so it is refused here.
  if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(value);
}

int TProjectLines::Integer(const QString& section, const QString& key, int defaultValue, int min, int max) const
{
  const std::optional<QString> text = Value(section, key);
  if (!text)
    return defaultValue;
  const std::optional<int> value = ParseDecimalInteger(*text);
  // A value out of range is replaced, not clamped: Flip_1=7 with the range 0 to 3 and default 0
  // reads as 0. The default itself is not checked against the range.
  if (!value || *value < min || *value > max)
    return defaultValue;
  return *value;
}

bool TProjectLines::Boolean(const QString& section, const QString& key, bool defaultValue) const
{
  constexpr int lo = std::numeric_limits<int>::min();
  constexpr int hi = std::numeric_limits<int>::max();
  // With the full int range only the parsing can fail: "2" and "-1" are true, while "true" is not
  // a number and takes the default.
  return Integer(section, key, defaultValue ? 1 : 0, lo, hi) != 0;
}

std::optional<TProjectFrame> ReadProjectFrame(const TProjectLines& lines, int n, bool gifProject,
                                              const TProjectFrameDefaults& d)
{
  TProjectFrame frame;
  frame.FileName = lines.Text(kFiles, FrameKey("File_", n));
  if (frame.FileName.isEmpty())
    return std::nullopt;
  const auto number = [&](const char* stem, int defaultValue, int min, int max) {
    return lines.Integer(kFiles, FrameKey(stem, n), defaultValue, min, max);
  };
  const auto flag = [&](const char* stem, bool defaultValue) {
    return lines.Boolean(kFiles, FrameKey(stem, n), defaultValue);
  };
  // The upper limit equals the largest uint16_t, so the cast loses nothing.
  frame.Delay = gifProject ? static_cast<uint16_t>(number("Time_", d.GifDelay, 0, 0xFFFF)) : d.AviDelay;
  frame.FlipMode = number("Flip_", 0, 0, 3);
  frame.Stretch = flag("Stretch_", false);
  frame.FrameRect.Left = number("Left_", 0, 0, kMaxProjectCoordinate);
  frame.FrameRect.Top = number("Top_", 0, 0, kMaxProjectCoordinate);
  frame.FrameRect.Width = number("Width_", d.FrameWidth, 1, kMaxProjectCoordinate);
  frame.FrameRect.Height = number("Height_", d.FrameHeight, 1, kMaxProjectCoordinate);
  frame.SubImageIndex = number("Frame_", 0, 0, std::numeric_limits<int>::max());

  const GIFOPTIONS& def = d.GifOptions;
  GIFOPTIONS& o = frame.GifOptions;
  // Copying the whole structure first gives any field without a key below the caller's default.
  o = def;
  o.ColorDither = static_cast<uint8_t>(number("ColorDither_", def.ColorDither, 0, 6));
  o.ColorReduction = static_cast<uint8_t>(number("ColorReduction_", def.ColorReduction, 0, 9));
  o.ReductionBit = number("ReductionBit_", def.ReductionBit, kMinReductionBit, kMaxReductionBit);
  o.GIFCompression = static_cast<uint8_t>(number("GIFCompression_", def.GIFCompression, 0, 1));
  o.DisposalMethod = static_cast<uint8_t>(number("DisposalMethod_", def.DisposalMethod, 0, 3));
  o.GIFTransparent = flag("GIFTransparent_", def.GIFTransparent);
  o.TransparentColor =
      static_cast<TColor>(number("TransparentColor_", static_cast<int>(def.TransparentColor), 0, 0xFFFFFF));
  o.TransparentColorIndex = static_cast<uint8_t>(number("TransparentColorIndex_", def.TransparentColorIndex, 0, 255));
  return frame;
}

std::vector<int> TProjectLines::KeyNumbers(const QString& stem) const
{
  const QString folded = Fold(stem);
  std::vector<int> numbers;
  for (auto it = FAnywhere.constBegin(); it != FAnywhere.constEnd(); ++it) {
    const QString& key = it.key();
    if (!key.startsWith(folded))
      continue;
    const QString digits = key.mid(folded.size());
    const std::optional<int> n = ParseDecimalInteger(digits);
    // Only the spelling the lookup of stem + n finds.
    if (n && *n > 0 && digits == QString::number(*n))
      numbers.push_back(*n);
  }
  // The hash has no useful order, and ProjectFrameEntries relies on ascending numbers to find
  // gaps. Duplicates cannot occur, as keys are unique and each number has one accepted spelling.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// With File_1, File_2 and File_5 present and numberFrames 7, Missing becomes 3-4 and 6-7. A
// numberFrames below the highest number found drops nothing.
TProjectFrameEntries ProjectFrameEntries(const TProjectLines& lines, int numberFrames)
{
  TProjectFrameEntries entries;
  // Entries with an empty value are skipped by the same lookup ReadProjectFrame uses, so each
  // number listed here yields a frame.
  for (const int n : lines.KeyNumbers(QStringLiteral("File_")))
    if (!lines.Text(kFiles, FrameKey("File_", n)).isEmpty())
      entries.Numbers.push_back(n);
  int last = 0;
  for (const int n : entries.Numbers) {
    if (n > last + 1)
      entries.Missing.emplace_back(last + 1, n - 1);
    last = n;
  }
  if (numberFrames > last)
    entries.Missing.emplace_back(last + 1, numberFrames);
  return entries;
}

// The limit counts runs, not frames: 25 runs with a limit of 20 give the first 20 and then the
// dots. No runs give an empty text.
QString FrameRunsText(const std::vector<std::pair<int, int>>& runs, size_t limit)
{
  QStringList parts;
  for (size_t i = 0; i < runs.size() && i < limit; ++i) {
    const auto [first, last] = runs[i];
    parts.append(first == last ? QString::number(first) : QString::number(first) + u'-' + QString::number(last));
  }
  if (runs.size() > limit)
    parts.append(QStringLiteral("..."));
  return parts.join(QStringLiteral(", "));
}
