#include "platform/ReplacingFile.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {
ReplacingFile::StreamFilter& Filter()
{
  static ReplacingFile::StreamFilter filter;
  return filter;
}
} // namespace

void ReplacingFile::SetStreamFilterForTest(StreamFilter filter)
{
  Filter() = std::move(filter);
}

std::unique_ptr<ReplacingFile> ReplacingFile::Create(const QString& target)
{
  const QString temp = target + QStringLiteral(".velto-tmp");
  std::unique_ptr<TFileStream> file;
  try {
    file = std::make_unique<TFileStream>(temp, fmCreate);
  } catch (const EStreamError&) {
    return nullptr;
  }
  return std::unique_ptr<ReplacingFile>(new ReplacingFile(target, temp, std::move(file)));
}

ReplacingFile::ReplacingFile(QString target, QString temp, std::unique_ptr<TFileStream> file)
    : FTarget(std::move(target)), FTempName(std::move(temp)), FFile(std::move(file))
{
  if (Filter())
    FFilter = Filter()(*FFile);
  FStream = FFilter ? FFilter.get() : FFile.get();
}

ReplacingFile::~ReplacingFile()
{
  Discard();
}

bool ReplacingFile::Commit()
{
  if (FDone)
    return false;
  const bool synced = FFile->Flush() && ::fsync(fileno(FFile->Handle())) == 0;
  FFilter.reset();
  FFile.reset();
  if (!synced || std::rename(QFile::encodeName(FTempName).constData(), QFile::encodeName(FTarget).constData()) != 0) {
    Discard();
    return false;
  }
  FDone = true;
  return true;
}

void ReplacingFile::Discard()
{
  if (FDone)
    return;
  FFilter.reset();
  FFile.reset();
  std::remove(QFile::encodeName(FTempName).constData());
  FDone = true;
}
