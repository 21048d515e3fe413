/*
 * Joins looked-up label and unit texts around a number: 999 stays in milliseconds, 1000 is divided
 * into 1.0 seconds.
 */
#include "output/WavDurationText.h"

#include "platform/SysUtils.h"
#include "platform/Texts.h"

QString WavDurationText(int ms, const QLocale& locale)
{
  if (ms <= 999)
    return Txt("WavDuration") + QString::number(ms) + Txt("WavDurationMs");
  return Txt("WavDuration") + FormatFloat(QStringLiteral("########,#0.0"), ms / 1000.0, locale) + Txt("WavDurationSec");
}
