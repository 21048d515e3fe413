#pragma once

// The writers that replace a file, each reduced to "save these bytes at this
// path, or raise", for the tests that treat them all alike.
#include "platform/Exceptions.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFiles.h"
#include "platform/ReplaceTarget.h"
#include "platform/ReplacingFile.h"
#include "platform/Streams.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>

// A writer under test: saves bytes to the path, or raises.
struct Writer {
  const char* Name;
  std::function<void(const QString& path, const QByteArray& bytes)> Save;
};

inline void PrintTo(const Writer& w, std::ostream* os) { *os << w.Name; }

inline void SaveThroughStream(const QString& path, const QByteArray& bytes)
{
  SaveFileReplacing(path, [&](TStream& s) { s.WriteBuffer(bytes.constData(), bytes.size()); });
}

inline void SaveThroughReplacingFile(const QString& path, const QByteArray& bytes)
{
  std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(path);
  if (!file)
    throw EFCreateError(CannotCreateText(path, errno));
  file->Stream().WriteBuffer(bytes.constData(), bytes.size());
  if (!file->Commit())
    throw EWriteError(FileWriteFailedText(path, file->WriteError()));
}

// The INI writers: the bytes are one key's value.
inline void SaveThroughMemIni(const QString& path, const QByteArray& bytes)
{
  TMemIniFile ini(path);
  ini.WriteString(QStringLiteral("Main"), QStringLiteral("Key"), QString::fromUtf8(bytes));
  ini.UpdateFile();
}

inline void SaveThroughIni(const QString& path, const QByteArray& bytes)
{
  TIniFile ini(path);
  ini.WriteString(QStringLiteral("Main"), QStringLiteral("Key"), QString::fromUtf8(bytes));
}

inline const Writer kWriters[] = {
    {"text file", [](const QString& p, const QByteArray& b) { WriteTextFileBytes(p, b); }},
    {"stream", SaveThroughStream},
    {"replacing file", SaveThroughReplacingFile},
    {"memory INI", SaveThroughMemIni},
    {"INI", SaveThroughIni},
};

inline bool IsIni(const Writer& w) { return QByteArray(w.Name).contains("INI"); }

// What the writer leaves in the file for bytes.
inline QByteArray Written(const Writer& w, const QByteArray& bytes)
{
  return IsIni(w) ? "[Main]\r\nKey=" + bytes + "\r\n" : bytes;
}

// The writers whose file holds exactly the bytes given.
inline const Writer kByteWriters[] = {kWriters[0], kWriters[1], kWriters[2]};
