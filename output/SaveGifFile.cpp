#include "output/SaveGifFile.h"

#include "gif/GIFImage.h"
#include "platform/Exceptions.h"
#include "platform/ReplacingFile.h"

#include <memory>

void SaveGifFile(TGIFImage& image, const QString& path)
{
  std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(path);
  if (!file)
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(path));
  image.SaveToStream(file->Stream());
  if (!file->Commit())
    throw EWriteError(QStringLiteral("Stream write error"));
}
