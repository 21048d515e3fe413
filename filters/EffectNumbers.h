#pragma once

#include <QLocale>
#include <QString>

// The numbers the effect dialogs show and list, in the edition's own
// number format (a decimal comma in the Russian edition).

QLocale EditionLocale();

// The gamma a one-slider position stands for, (position + 2) / 10, with one
// decimal: position 8 shows "1,0".
QString GammaText(int position);
// The position back from a gamma text; -1 when the text is no number.
int GammaPosition(const QString& text);

// An offset with one decimal ("0,5", "-1,0").
QString OneDecimalText(double value);
// An offset as a whole number ("-150").
QString WholeText(double value);
