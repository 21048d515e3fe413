#pragma once

// The project file ".mcp": its sections and keys, the writer's key order and
// the reader's key lookup with the range of every value. Nothing here
// touches a window; the main form's commands gather and apply the values.

#include "frames/FrameModel.h"
#include "platform/Types.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class TCustomIniFile;

// The project's own values, as they are written and read.
struct TProjectParameters {
  int FrameWidth = 0;
  int FrameHeight = 0;
  bool Stretch = false;
  bool Remove = false;
  bool Thumbnails = true;
  int ListFrames = 0;
  int Type = 0; // 0 AVI, 1 GIF; any other value writes neither group
  // AVI projects
  int AviTime = 0;
  bool Sound = false;
  QString WavFile;
  TColor BackgroundAvi = 0;
  // GIF projects
  bool Crop = false;
  bool Merge = false;
  bool Optimize = false;
  bool Interlaced = false;
  uint16_t GifTime = 0;
  int Method = 0;
};

// The largest canvas size and position a project may state: what a GIF
// frame's 16-bit bounds can hold, and far from overflowing the sums made
// of them.
inline constexpr int kMaxProjectCoordinate = 65535;

// The first path that cannot stand in a project file (a line break would
// end its line there), or an empty text.
QString UnsavableProjectPath(const TProjectParameters& parameters, const TFrameLists& frames);

// Writes the project into the INI document: [Main] Version is set (other
// keys of [Main] and other sections stay), [Parameters] and [Files] are
// erased and written anew in the file's key order.
void WriteProjectFile(TCustomIniFile& ini, const QString& version, const TProjectParameters& parameters,
                      const TFrameLists& frames);

// The lines of a project file with every key looked up once: a key is the
// text before a line's first '=', compared without regard to case and not
// trimmed; its value is everything after that '='. The first line of the
// key in the asked section counts, else its first line anywhere in the file,
// so a key that strayed into another section is still found.
class TProjectLines {
public:
  explicit TProjectLines(const QStringList& lines);

  std::optional<QString> Value(const QString& section, const QString& key) const;
  // The value when present, else an empty text.
  QString Text(const QString& section, const QString& key) const;
  // The default when the key is missing, is not a decimal integer or lies
  // outside min..max.
  int Integer(const QString& section, const QString& key, int defaultValue, int min, int max) const;
  // Any integer but 0 is true; the default when missing or not an integer.
  bool Boolean(const QString& section, const QString& key, bool defaultValue) const;
  // The numbers n of the keys stem + n found anywhere in the file (n from 1,
  // written without leading zeros), ascending.
  std::vector<int> KeyNumbers(const QString& stem) const;

private:
  QStringList FLines;
  QHash<QString, int> FAnywhere;  // folded key -> its first line
  QHash<QString, int> FInSection; // folded section '\n' folded key -> its first line there
};

// A decimal integer: an optional '-' and digits, nothing else, within int.
std::optional<int> ParseDecimalInteger(const QString& text);

// One frame as the file describes it (n counts from 1).
struct TProjectFrame {
  QString FileName;
  uint16_t Delay = 0;
  int32_t FlipMode = 0;
  int32_t SubImageIndex = 0;
  GIFOPTIONS GifOptions;
  bool Stretch = false;
  MYRECT FrameRect;
};

// What a frame key that is missing or out of range takes.
struct TProjectFrameDefaults {
  uint16_t GifDelay = 0; // Time_n (GIF projects)
  uint16_t AviDelay = 0; // every frame of an AVI project
  int FrameWidth = 0;    // Width_n
  int FrameHeight = 0;   // Height_n
  GIFOPTIONS GifOptions; // the eight option keys
};

// Frame n, or nothing when File_n is missing or empty. Every number out of
// its range takes its default.
std::optional<TProjectFrame> ReadProjectFrame(const TProjectLines& lines, int n, bool gifProject,
                                              const TProjectFrameDefaults& defaults);

// The frames a file lists, and the entries it lacks: a damaged or missing
// File_n between two intact ones, or the entries a file cut short lost
// (Number_frames states more than it holds). The frames that are there are
// all read; the missing ones are reported.
struct TProjectFrameEntries {
  std::vector<int> Numbers;                 // n of every File_n with a value, ascending
  std::vector<std::pair<int, int>> Missing; // first and last n of each run without one
};
TProjectFrameEntries ProjectFrameEntries(const TProjectLines& lines, int numberFrames);

// The runs as a short text: "1", "3-5, 9"; past limit runs, ", ..." ends it.
QString FrameRunsText(const std::vector<std::pair<int, int>>& runs, size_t limit = 20);
