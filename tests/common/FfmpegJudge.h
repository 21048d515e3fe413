#pragma once

// The AVI reader's judge: what the command-line programs ffprobe and ffmpeg
// (run here as programs, never through a shell) make of a file, with no
// rule of the reader's own.
//
//   const FfmpegJudge judge(path);           // an intact file
//   const FfmpegJudge judge(damaged, whole); // the whole file times the pictures
//   judge.FrameCount()       the frames the video packets span, as ffprobe lists them
//   judge.Shows(n, bitmap)   whether the picture is ffmpeg's for frame n
//   judge.Own(n)             ffmpeg's picture for frame n (its MD5), empty when none
//   judge.Lost(n)            ffmpeg gives frame n exactly the whole file's picture
//                            (the reader's message there loses a picture)
//
// The count: the last video packet's time + 1, counted from the first
// packet's (`ffprobe -select_streams v:0 -show_entries packet=pts,dts,flags`;
// with -nofind_stream_info where the stream probe fails, as ffmpeg goes on).
// The pictures: `ffmpeg -copyts -i FILE -map 0:v:0 -fps_mode passthrough
// -autoscale 0 -pix_fmt bgr24 -f framemd5 -`, the MD5 of each picture's
// 24-bit rows with the time ffmpeg gives it. Frame n's own picture is the
// one at the first packet's time + n + the stream's delay, the delay being
// the time of the whole file's first picture past its first packet (a lost
// first picture cannot move it), later by the pictures the damaged file's
// probe states its stream holds back beyond the whole file's (ffmpeg's
// times move by them).
// A frame with no picture of its own may hold the picture before it, as a
// player holds the last picture shown until the next, but only where no
// video packet lies between that picture's time and the frame's: ffmpeg
// times each picture by the packet it came out with, so a packet there
// whose turn brought no picture lost one, and the frame has none to show.
// The reader's message is always allowed (Lost() tells where it loses a
// picture ffmpeg has).
//
// Only the test programs include this; ffmpeg and ffprobe must be on PATH
// (scripts/install-deps installs them). Ran() is false when they could not
// be run: a test then fails, it never passes unjudged.
#include "platform/Bitmap.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace FfmpegJudgeDetail {

// Standard output of the program, or nothing (ran = false) when it did not
// start or did not end within the time (it is then killed).
inline QByteArray Run(const QString& program, const QStringList& arguments, bool& ran)
{
  QProcess p;
  p.setProgram(program);
  p.setArguments(arguments);
  p.setStandardInputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start();
  ran = p.waitForStarted(30000);
  if (!ran)
    return {};
  QByteArray out;
  // Read while it runs (a full pipe would stop it), for 20 minutes at most.
  for (int waited = 0; !p.waitForFinished(200) && p.state() != QProcess::NotRunning; ++waited) {
    out += p.readAllStandardOutput();
    if (waited > 20 * 60 * 5) {
      p.kill();
      p.waitForFinished(5000);
      ran = false;
      return {};
    }
  }
  out += p.readAllStandardOutput();
  ran = p.exitStatus() == QProcess::NormalExit;
  return out;
}

// "file:" and the absolute path: ffmpeg reads no other protocol and no
// option into a name, whatever the name looks like. The files are read as
// AVI, as the reader reads them, whatever else their bytes resemble.
inline QString Url(const QString& path) { return "file:" + QFileInfo(path).absoluteFilePath(); }

// The first field of ffprobe's first line in its csv form: a stream's
// entry may be followed by its side data's ("1/25," for an MPEG-2 stream).
inline QByteArray FirstField(const QByteArray& out) { return out.split('\n').value(0).split(',').value(0).trimmed(); }

// "a/b" as a pair; 0/1 when not one.
inline std::pair<int64_t, int64_t> Rational(const QByteArray& text)
{
  const QList<QByteArray> parts = text.trimmed().split('/');
  if (parts.size() != 2 || parts[1].toLongLong() <= 0)
    return {0, 1};
  return {parts[0].toLongLong(), parts[1].toLongLong()};
}

// What the programs made of a file's bytes, kept for the test program's
// run: tests judge many damaged copies of one whole file against it, and
// the whole file's decode is the same each time. Keyed by the bytes
// themselves (a file written again under the same name is another key).
template <typename T>
T Remembered(const char* what, const QString& path, const QByteArray& extra, T (*compute)(const QString&, const QByteArray&))
{
  QFile file(path);
  QCryptographicHash h(QCryptographicHash::Sha1);
  if (!file.open(QIODevice::ReadOnly) || !h.addData(&file))
    return compute(path, extra);
  const QByteArray key = QByteArray(what) + ':' + h.result() + ':' + extra;
  static std::mutex lock;
  static std::map<QByteArray, T> kept;
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (const auto it = kept.find(key); it != kept.end())
      return it->second;
  }
  T result = compute(path, extra);
  if (result.Ran) {
    const std::lock_guard<std::mutex> hold(lock);
    kept.emplace(key, result);
  }
  return result;
}

} // namespace FfmpegJudgeDetail

// The video packets of the file's first video stream as ffprobe lists them.
struct FfprobePackets {
  bool Ran = false;
  std::vector<int64_t> Dts; // in the stream's time base, packets without one left out
  std::vector<bool> Key;
  std::pair<int64_t, int64_t> TimeBase{0, 1};
  int Reorder = 0; // the pictures the stream holds back, as ffprobe states it
  int64_t First() const { return Dts.empty() ? 0 : Dts.front(); }
  // The frames the packets span: the last packet's time + 1, from the first's.
  int64_t Span() const
  {
    if (Dts.empty())
      return 0;
    return *std::max_element(Dts.begin(), Dts.end()) - First() + 1;
  }
};

inline FfprobePackets ProbePacketsOnce(const QString& path, const QByteArray&)
{
  using namespace FfmpegJudgeDetail;
  FfprobePackets r;
  bool ran = false;
  QStringList probe{"-v", "error", "-f", "avi"};
  QByteArray base = Run("ffprobe", probe + QStringList{"-select_streams", "v:0", "-show_entries", "stream=time_base",
                                                       "-of", "csv=p=0", Url(path)},
                        ran);
  if (!ran)
    return r;
  r.TimeBase = Rational(FirstField(base));
  if (r.TimeBase.first == 0) {
    // ffprobe refuses a file whose stream probe fails (a damaged first
    // picture), where ffmpeg goes on with the streams the headers state:
    // the packets are then listed without the probe.
    probe << "-nofind_stream_info";
    base = Run("ffprobe", probe + QStringList{"-select_streams", "v:0", "-show_entries", "stream=time_base", "-of",
                                              "csv=p=0", Url(path)},
               ran);
    r.TimeBase = Rational(FirstField(base));
  }
  r.Reorder = FirstField(Run("ffprobe", probe + QStringList{"-select_streams", "v:0", "-show_entries", "stream=has_b_frames", "-of",
                                                 "csv=p=0", Url(path)},
                  ran))
                  .toInt();
  const QByteArray out = Run("ffprobe", probe + QStringList{"-select_streams", "v:0", "-show_entries",
                                                            "packet=pts,dts,flags", "-of", "csv=p=0", Url(path)},
                             ran);
  r.Ran = ran;
  for (const QByteArray& line : out.split('\n')) {
    const QList<QByteArray> f = line.trimmed().split(',');
    if (f.size() < 3)
      continue;
    bool ok = false;
    const int64_t dts = f[1].toLongLong(&ok);
    if (!ok)
      continue;
    r.Dts.push_back(dts);
    r.Key.push_back(f[2].startsWith('K'));
  }
  return r;
}

inline FfprobePackets ProbePackets(const QString& path)
{
  return FfmpegJudgeDetail::Remembered("packets", path, {}, &ProbePacketsOnce);
}

// A picture as ffmpeg outputs it: its time (in the stream's time base) and
// the MD5 of its 24-bit rows (B, G, R; top-down; 3 * width bytes a row).
struct FfmpegPicture {
  int64_t Time = 0;
  int Size = 0; // bytes
  QByteArray Md5; // hex, lower case
};

struct FfmpegPictures {
  bool Ran = false;
  std::vector<FfmpegPicture> Pictures; // in output order
};

// base: the stream's time base ("num/den"), into which the output's times
// are turned.
inline FfmpegPictures DecodePicturesOnce(const QString& path, const QByteArray& base)
{
  const std::pair<int64_t, int64_t> timeBase = FfmpegJudgeDetail::Rational(base);
  using namespace FfmpegJudgeDetail;
  FfmpegPictures r;
  bool ran = false;
  // One decoding thread: a damaged picture's concealment can differ
  // between runs on frame threads; the judge gives the same every time.
  // -autoscale 0: the program otherwise scales every picture to the size
  // of the first it decodes, so that one damaged first picture stating
  // another size changes every picture after it; each is judged as decoded.
  const QByteArray out =
      Run("ffmpeg",
          {"-nostdin", "-v", "error", "-threads", "1", "-copyts", "-f", "avi", "-i", Url(path), "-map", "0:v:0", "-fps_mode",
           "passthrough", "-autoscale", "0", "-pix_fmt", "bgr24", "-f", "framemd5", "-"},
          ran);
  r.Ran = ran;
  std::pair<int64_t, int64_t> outBase{0, 1};
  for (const QByteArray& raw : out.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith("#tb 0:")) {
      outBase = Rational(line.mid(6));
      continue;
    }
    if (line.isEmpty() || line.startsWith('#'))
      continue;
    const QList<QByteArray> f = line.split(',');
    if (f.size() < 6 || f[0].trimmed() != "0")
      continue;
    bool ok = false;
    const int64_t pts = f[2].trimmed().toLongLong(&ok);
    if (!ok)
      continue;
    FfmpegPicture p;
    // pts * outBase / timeBase, to the nearest unit.
    const int64_t num = pts * outBase.first * timeBase.second, den = outBase.second * timeBase.first;
    p.Time = den > 0 ? (num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den))) : pts;
    p.Size = f[4].trimmed().toInt();
    p.Md5 = f[5].trimmed().toLower();
    r.Pictures.push_back(std::move(p));
  }
  return r;
}

// timeBase: the stream's, into which the output's times are turned.
inline FfmpegPictures DecodePictures(const QString& path, std::pair<int64_t, int64_t> timeBase)
{
  return FfmpegJudgeDetail::Remembered("pictures", path,
                                       QByteArray::number(qint64(timeBase.first)) + '/' +
                                           QByteArray::number(qint64(timeBase.second)),
                                       &DecodePicturesOnce);
}

// The MD5 of a 24-bit bitmap's rows as ffmpeg's framemd5 takes them; empty
// for a bitmap of another depth.
inline QByteArray Bgr24Md5(const TBitmap& bmp)
{
  if (bmp.PixelFormat() != pf24bit || bmp.Width() <= 0 || bmp.Height() <= 0)
    return {};
  QCryptographicHash h(QCryptographicHash::Md5);
  const qsizetype row = static_cast<qsizetype>(bmp.Width()) * 3;
  for (int y = 0; y < bmp.Height(); ++y)
    h.addData(QByteArrayView(reinterpret_cast<const char*>(bmp.ScanLine(y)), row));
  return h.result().toHex();
}

class FfmpegJudge {
public:
  // intact: the same recording whole (empty: path is whole itself).
  explicit FfmpegJudge(const QString& path, const QString& intact = QString())
  {
    FPackets = ProbePackets(path);
    const FfmpegPictures pictures = DecodePictures(path, FPackets.TimeBase);
    FRan = FPackets.Ran && pictures.Ran;
    for (const FfmpegPicture& p : pictures.Pictures)
      FAt[p.Time - FPackets.First()].push_back(p.Md5);
    FPictureCount = static_cast<int>(pictures.Pictures.size());
    if (intact.isEmpty()) {
      FDelay = FAt.empty() ? 0 : FAt.begin()->first;
      FIntactAt = FAt;
      return;
    }
    const FfprobePackets whole = ProbePackets(intact);
    const FfmpegPictures wholePictures = DecodePictures(intact, whole.TimeBase);
    FRan = FRan && whole.Ran && wholePictures.Ran;
    for (const FfmpegPicture& p : wholePictures.Pictures)
      FIntactAt[p.Time - whole.First()].push_back(p.Md5);
    // ffmpeg times a stream by the reordering its probe states: where the
    // probe of the damaged file states more than the whole file's (a
    // damaged packet read as a B picture), every picture comes out that
    // much later, the first one's included.
    FDelay = (FIntactAt.empty() ? 0 : FIntactAt.begin()->first) + std::max(0, FPackets.Reorder - whole.Reorder);
  }

  bool Ran() const { return FRan; }
  const FfprobePackets& Packets() const { return FPackets; }
  int64_t FrameCount() const { return FPackets.Span(); }
  int PictureCount() const { return FPictureCount; }
  // The time past the first packet that frame 0's picture has.
  int64_t Delay() const { return FDelay; }

  // ffmpeg's picture at frame n's time (the last of several), or empty.
  QByteArray Own(int64_t n) const { return Last(FAt, n + FDelay); }
  // The newest picture before frame n's time, which a frame with no
  // picture of its own holds; empty when none.
  QByteArray Held(int64_t n) const
  {
    auto it = FAt.lower_bound(n + FDelay);
    return it == FAt.begin() ? QByteArray() : std::prev(it)->second.back();
  }
  // Whether a video packet's time lies past the picture frame n would hold
  // and up to frame n's own: a picture came due there and never came out.
  bool PacketBetween(int64_t n) const
  {
    const auto held = FAt.lower_bound(n + FDelay);
    const int64_t from = held == FAt.begin() ? INT64_MIN : std::prev(held)->first;
    const std::vector<int64_t>& dts = FPackets.Dts;
    return std::any_of(dts.begin(), dts.end(), [&](int64_t d) {
      const int64_t at = d - FPackets.First();
      return at > from && at <= n + FDelay;
    });
  }
  // The whole file's picture for frame n, or empty.
  QByteArray Intact(int64_t n) const { return Last(FIntactAt, n + FDelay); }

  // Whether the picture (its MD5) is what ffmpeg shows for frame n: its own
  // picture (any of several at that time), or with none the one held; or
  // the whole file's picture for frame n. ffmpeg guesses a time for a
  // picture that comes out with none (the last of a cut file, held back by
  // its reordering), and its guess can miss the place the whole file gives
  // the same picture; that place is the picture's own.
  bool Shows(int64_t n, const QByteArray& md5) const
  {
    if (md5.isEmpty())
      return false;
    if (md5 == Intact(n))
      return true;
    const auto it = FAt.find(n + FDelay);
    if (it != FAt.end())
      return std::find(it->second.begin(), it->second.end(), md5) != it->second.end();
    return md5 == Held(n) && !PacketBetween(n);
  }
  bool Shows(int64_t n, const TBitmap& bmp) const { return Shows(n, Bgr24Md5(bmp)); }
  // ffmpeg shows frame n exactly as in the whole file: the reader's message
  // there loses a picture.
  bool Lost(int64_t n) const
  {
    const QByteArray own = Own(n);
    return !own.isEmpty() && own == Intact(n);
  }

private:
  using Times = std::map<int64_t, std::vector<QByteArray>>;
  static QByteArray Last(const Times& at, int64_t time)
  {
    const auto it = at.find(time);
    return it == at.end() ? QByteArray() : it->second.back();
  }
  FfprobePackets FPackets;
  Times FAt, FIntactAt; // pictures by time past the file's first packet
  int64_t FDelay = 0;
  int FPictureCount = 0;
  bool FRan = false;
};
