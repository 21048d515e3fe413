/*
 * Splits a frame's path into folder, base and extension for the edited picture, then joins them
 * again to decide between the frame's own file and a free clone name.
 */
#include "editor/EditedFrameName.h"

#include "app/AVIForm.h"
#include "frames/CloneFiles.h"
#include "output/LargestJpegSide.h"
#include "output/OwnFrameFiles.h"
#include "platform/Edition.h"
#include "platform/Paths.h"

TEditedFrameName EditedFrameName(const QString& framePath, int largestSide)
{
  TEditedFrameName name;
  // A bare name stays where it is found rather than going to the root.
  name.Folder = ExtractFilePath(framePath);
  if (!name.Folder.isEmpty())
    name.Folder = IncludeTrailingPathDelimiter(name.Folder);
  const QString fileName = ExtractFileName(framePath);
  name.Ext = ExtractFileExt(fileName);
  const bool jpeg = name.Ext.compare(QLatin1String(".jpg"), Qt::CaseInsensitive) == 0 ||
                    name.Ext.compare(QLatin1String(".jpeg"), Qt::CaseInsensitive) == 0;
  // This comes before the writability check, so the substituted extension is checked too.
  if (jpeg && largestSide > kLargestJpegSide)
    name.Ext = QStringLiteral(".png");
  if (!IsWritableFrameExtension(name.Ext))
    name.Ext = IsEnglishEdition() ? QStringLiteral(".png") : QStringLiteral(".bmp");
  // Cutting at the first dot turns "a.b.jpg" into base "a"; the rebuilt path then differs from the
  // original, so even an own file gets a clone name.
  const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
  name.Base = dot > 0 ? fileName.left(dot) : QStringLiteral("Velto");
  return name;
}

QString EditedFramePath(const TEditedFrameName& name, const QString& framePath, bool ownFile)
{
  const QString same = name.Folder + name.Base + name.Ext;
  if (ownFile && same == framePath)
    return same;
  return FreeClonePath(name.Folder, name.Base, name.Ext);
}
