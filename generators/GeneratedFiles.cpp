// Free file names in the images folder.
#include "generators/GeneratedFiles.h"

#include "platform/Paths.h"

// Tries names in turn until FileExists refuses one; nothing is created here, so the name stays
// free only until someone takes it.
QString FirstFreeFileName(const QString& folder, const QString& base, const QString& ext, bool numberAfterUnderscore)
{
  QString candidate = folder + base + ext;
  const QString stem = numberAfterUnderscore ? base + QLatin1Char('_') : base;
  for (long long k = 1; FileExists(candidate); ++k)
    candidate = folder + stem + QString::number(k) + ext;
  return candidate;
}
