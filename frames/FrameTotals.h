#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <deque>

// The animation's total time in milliseconds: a GIF project (outputType 1)
// adds up the frame delays, an AVI project times every frame alike.
int64_t TotalTimeMs(int outputType, const std::deque<uint16_t>& delays, int aviFrameTime);

// The status bar's time text: milliseconds below a second, otherwise
// seconds with one decimal and digit grouping in the locale's separators.
QString TotalTimeText(int64_t totalMs, const QLocale& locale = QLocale());
