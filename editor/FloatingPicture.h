#pragma once

// What the paint editor shows for its floating item, free of any window:
// the picture at the zoom with its outline, the typed text as a picture
// whose unpainted pixels let the image beneath show through, and the
// picture position under a view position.

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <QString>

#include <memory>

class TFont;

// Division rounding toward minus infinity, so that positions left of or
// above the view map to the pixel they lie on.
int FloorDiv(int value, int divisor);

// The floating picture stretched to zoom x its size, every pixel a
// zoom x zoom block.
std::unique_ptr<TBitmap> ZoomedPicture(TBitmap& picture, int zoom);

// The outline of a floating picture of the given shown size: a solid pen
// 2 x zoom wide of the colour along its edges, nothing filled.
void DrawFloatOutline(TCanvas& canvas, int width, int height, int zoom, TColor color);

// The typed text at picture scale: a new 24-bit bitmap with room for one
// more "W" behind the text, one "M" high, the text drawn at its top left in
// the font and its colour over the field a new bitmap has.
std::unique_ptr<TBitmap> RenderTextBitmap(const TFont& font, const QString& text);

// What shows the typed text at the zoom: the rendered text stretched, the
// pixels that the text did not paint in a colour that no painted pixel has,
// and that colour fixed as the bitmap's transparent colour. What counts as
// painted is told by drawing the text again, not by its colour, so text of
// the field's colour (black) still shows.
std::unique_ptr<TBitmap> TextFloatPicture(const TFont& font, const QString& text, TBitmap& rendered, int zoom);
