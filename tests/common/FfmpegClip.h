// Recordings made at test time by the ffmpeg command (Debian's, installed
// by scripts/install-deps): the arguments go to the program as a list, no
// shell reads them.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// ffmpeg -v error -y ARGUMENTS... PATH; false when it cannot run or fails.
inline bool MakeClipWithFfmpeg(const QString& path, const QStringList& arguments)
{
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ffmpeg.start("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + arguments + QStringList{path});
  return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}
