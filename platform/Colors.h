#pragma once

#include "platform/SystemColors.h" // ColorToRGB
#include "platform/Types.h"

#include <QString>

// Colour names and colour text as the class library reads and writes them.

// The cl name of a colour ("clRed", "clBtnFace"); false for other values.
bool ColorToIdent(int color, QString& ident);
// The colour of a cl name, compared without regard to case.
bool IdentToColor(const QString& ident, int& color);
// The cl name, else "$" and eight upper-case hexadecimal digits.
QString ColorToString(TColor color);
// A cl name, or a number as StrToInt reads it (decimal, "$hex"); raises
// EConvertError otherwise. A system colour in the older 0x80000000 form
// ("-2147483633") comes back in the clSystemColor form (clBtnFace).
TColor StringToColor(const QString& s);
