/*
 * Turns the folder batch mode's switch text into a settings record, and works out the frame delay
 * and the output path from the values passed in.
 */
#include "app/BatchSwitches.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// "/s=1" and the like: the four characters from the switch on, letter case ignored.
bool FlagOn(const QString& text, const QString& onValue)
{
  // Only the first "/s=" is looked at, so "/s=0/s=1" reads as off.
  const qsizetype at = text.indexOf(onValue.left(3));
  return at >= 0 && text.mid(at, 4).compare(onValue, Qt::CaseInsensitive) == 0;
}

int Number(const QString& text, const QString& name, int fallback, int least)
{
  const qsizetype at = text.indexOf(name);
  if (at < 0)
    return fallback;
  const QString rest = text.mid(at + name.size());
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  if (slash < 0)
    return fallback;
  bool ok = false;
  const int value = rest.left(slash).toInt(&ok);
  // In "/w=320/h=240" the width's text is "320". A number too large for int also fails in toInt
  // and gives the fallback.
  return ok && value >= least ? value : fallback;
}

} // namespace

TBatchSwitches ParseBatchSwitches(const QString& text, int defaultWidth, int defaultHeight, int defaultTime)
{
  TBatchSwitches s;
  s.Sort = FlagOn(text, QStringLiteral("/s=1"));
  s.Optimize = FlagOn(text, QStringLiteral("/\u0441=1"));
  s.Width = Number(text, QStringLiteral("/w="), defaultWidth, 1);
  s.Height = Number(text, QStringLiteral("/h="), defaultHeight, 1);
  s.Time = Number(text, QStringLiteral("/t="), defaultTime, 0);
  s.Close = text.contains(QStringLiteral("/x"));
  return s;
}

// Whole hundredths: 109 ms becomes 10, and anything from 655350 ms up becomes 65535.
int BatchFrameDelay(int timeMs) { return std::clamp(timeMs / 10, 0, 0xFFFF); }

QString BatchOutputPath(const QString& folder, const QString& argument)
{
  if (!argument.isEmpty() && QFileInfo(argument).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0)
    return argument;
  return folder + QStringLiteral("Result.gif");
}
