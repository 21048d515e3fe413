#pragma once

#include "platform/Types.h"

#include <QFont>

class QWidget;

// Qt's font dialog, with a colour choice below it when colour is given (the
// class library's font dialog "with effects"). True when confirmed; font and
// colour then hold the choice.
bool RunFontDialog(QWidget* parent, QFont& font, TColor* colour, bool scalableOnly);
