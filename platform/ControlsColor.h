#pragma once

#include "platform/Types.h"

#include <QColor>
#include <QPalette>

// System colours: clSystemColor with the system colour index in the low byte,
// resolved against the widget palette when a control uses them.
constexpr TColor SystemColor(int index) { return static_cast<TColor>(clSystemColor | index); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

constexpr bool IsSystemColor(TColor color) { return (color & clSystemColor) == clSystemColor; }

// The colour a TColor shows as: system colours through the palette's
// matching role, plain colours from their R, G and B bytes. clNone and
// clDefault give an invalid QColor.
QColor ResolveColor(TColor color, const QPalette& palette);
// Resolved against the application palette.
QColor ResolveColor(TColor color);
TColor ColorFromQColor(const QColor& color);
