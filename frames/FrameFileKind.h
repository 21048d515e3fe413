#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

// What a frame file is by its extension (letter case ignored): a GIF file
// with its sub-images, a still picture the picture loader reads, or
// something frames are not made from.
enum class TFileKind { Gif, Picture, Other };

inline TFileKind KindOfFile(const QString& path)
{
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("gif"))
    return TFileKind::Gif;
  static const QStringList pictures = {"bmp", "ico", "jpg", "jpeg", "png", "emf", "wmf"};
  return pictures.contains(ext) ? TFileKind::Picture : TFileKind::Other;
}
