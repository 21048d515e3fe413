#pragma once

#include "platform/SystemColors.h"
#include "platform/Types.h"

#include <QColor>
#include <QPalette>

// The cl names of the system colours are in platform/Types.h, their palette
// mapping in platform/SystemColors.h.
constexpr bool IsSystemColor(TColor color) { return (color & clSystemColor) == clSystemColor; }

// The colour a TColor shows as in a control: system colours through the
// given palette, plain colours from their R, G and B bytes. clNone and
// clDefault give an invalid QColor.
QColor ResolveColor(TColor color, const QPalette& palette);
// Resolved against the application palette.
QColor ResolveColor(TColor color);
TColor ColorFromQColor(const QColor& color);
