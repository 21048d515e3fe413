/*
 * Formats and parses effect values in the edition's fixed locale, so GammaPosition can read back
 * the text GammaText writes.
 */
#include "filters/EffectNumbers.h"

#include "platform/Edition.h"
#include "platform/SysUtils.h"

#include <cmath>

QLocale EditionLocale()
{
  return IsEnglishEdition() ? QLocale(QLocale::English, QLocale::UnitedStates)
                            : QLocale(QLocale::Russian, QLocale::Russia);
}

QString GammaText(int position) { return OneDecimalText((position + 2) * 0.1); }

int GammaPosition(const QString& text)
{
  bool ok = false;
  const double value = EditionLocale().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value))
    return -1;
  // Rounding absorbs binary error in the product: "1,0" gives 10 - 2 = 8, while "0,1" gives -1 and
  // is refused. The upper bound keeps the cast within int.
  const double position = std::nearbyint(value * 10 - 2);
  return position >= 0 && position <= 1e6 ? static_cast<int>(position) : -1;
}

QString OneDecimalText(double value) { return FormatFloat(QStringLiteral("#,#0.0"), value, EditionLocale()); }

QString WholeText(double value) { return FormatFloat(QStringLiteral("###0"), value, EditionLocale()); }
