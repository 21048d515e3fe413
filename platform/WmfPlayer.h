#pragma once

#include <QRectF>

#include <cstddef>
#include <cstdint>

class QPainter;

// Plays Windows metafile records (the part after any placeable header) onto
// a painter, as the system's metafile playback draws them: pens, brushes,
// fonts, lines, polygons, rectangles, ellipses, arcs, text, bitmaps, clip
// rectangles and the window mapping. The metafile's window (its
// SetWindowOrg/SetWindowExt records, or defaultWindow until they come) is
// mapped onto dest. Viewport, palette, region and raster-operation records
// other than the common bitmap ones are skipped.
namespace WmfPlayer {

// Checks the header and that every record lies inside the data; raises
// EInvalidGraphic when not.
void Validate(const uint8_t* data, size_t size);

void Play(const uint8_t* data, size_t size, const QRectF& defaultWindow, QPainter& painter, const QRectF& dest);

} // namespace WmfPlayer
