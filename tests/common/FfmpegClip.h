// Recordings made at test time by the ffmpeg command (Debian's, installed
// by scripts/install-deps): the arguments go to the program as a list, no
// shell reads them.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// ffmpeg -v error -y ARGUMENTS... -threads 1 PATH; false when it cannot run
// or fails. The encoders cut a picture into as many slices as they have
// threads, and how a damaged or cut recording decodes depends on its
// slices: one thread (unless the arguments name a number) makes the same
// file on every machine.
inline bool MakeClipWithFfmpeg(const QString& path, const QStringList& arguments)
{
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ffmpeg.start("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + arguments +
                   (arguments.contains("-threads") ? QStringList{path} : QStringList{"-threads", "1", path}));
  return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}
