#pragma once

// The format a written file really has, by its first bytes, whatever its
// name says: "GIF", "AVI", "BMP", "JPEG", "PNG", "none" for a missing or
// empty file and "?" for anything else.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

inline std::string FileMagic(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return "none";
  const QByteArray head = file.read(12);
  if (head.isEmpty())
    return "none";
  if (head.startsWith("GIF8"))
    return "GIF";
  if (head.startsWith("RIFF") && head.mid(8, 4) == "AVI ")
    return "AVI";
  if (head.startsWith("BM"))
    return "BMP";
  if (head.startsWith("\xFF\xD8\xFF"))
    return "JPEG";
  if (head.startsWith("\x89PNG"))
    return "PNG";
  return "?";
}
