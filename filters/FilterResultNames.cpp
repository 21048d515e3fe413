/*
 * Derives a result file's extension and base name from the source name and, for a JPEG, the
 * preview size.
 */
#include "filters/FilterResultNames.h"

#include "output/LargestJpegSide.h"
#include "platform/Paths.h"

#include <initializer_list>

namespace {

bool IsOneOf(const QString& ext, std::initializer_list<const char*> list)
{
  for (const char* item : list)
    if (ext.compare(QLatin1String(item), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

} // namespace

QString FilterResultExtension(const QString& sourceFile, int previewLargerSide)
{
  const QString ext = ExtractFileExt(sourceFile);
  // The limit itself still passes: at 1651 ".JPG" stays as spelled, at 1652 it becomes ".png".
  if (IsOneOf(ext, {".jpg", ".jpeg"}) && previewLargerSide > kLargestJpegSide)
    return QStringLiteral(".png");
  if (IsOneOf(ext, {".ico", ".emf", ".wmf"}))
    return QStringLiteral(".bmp");
  return ext;
}

QString OwnFileBase(const QString& fileName)
{
  const QString name = ExtractFileName(fileName);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  // Without a dot the index is -1, which also keeps the whole name.
  return dot > 0 ? name.left(dot) : name;
}
