#include "output/WavDurationText.h"

#include "platform/Texts.h"

#include <QLocale>

QString WavDurationText(int ms)
{
  if (ms <= 999)
    return Txt("WavDuration") + QString::number(ms) + Txt("WavDurationMs");
  return Txt("WavDuration") + QLocale::system().toString(ms / 1000.0, 'f', 1) + Txt("WavDurationSec");
}
