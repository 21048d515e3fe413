#include "frames/FrameTotals.h"

#include "platform/SysUtils.h"
#include "platform/Texts.h"

int64_t TotalTimeMs(int outputType, const std::deque<uint16_t>& delays, int aviFrameTime)
{
  // 64 bits: many long frames must not wrap into a short or negative time.
  if (outputType == 1) {
    int64_t total = 0;
    for (uint16_t delay : delays)
      total += delay;
    return total;
  }
  return static_cast<int64_t>(delays.size()) * aviFrameTime;
}

QString TotalTimeText(int64_t totalMs, const QLocale& locale)
{
  if (totalMs < 1000)
    return Txt("StatusTimeMs").arg(totalMs);
  return Txt("StatusTimeSec").arg(FormatFloat(QStringLiteral("#######,#0.0"), totalMs * 0.001, locale));
}
