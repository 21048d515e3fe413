#pragma once

#include <QLocale>
#include <QString>

// "Длительность: 999 мсек" up to 999 ms, "Длительность: 2,5 сек" from a
// second on (one decimal, the locale's separators).
QString WavDurationText(int ms, const QLocale& locale = QLocale());
