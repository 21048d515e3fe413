#pragma once

#include <QRectF>

#include <cstddef>
#include <cstdint>

class QPainter;

// Plays enhanced metafile records onto a painter, as the system's playback
// draws them: the header's frame, world transforms and mapping modes, pens,
// brushes, fonts, lines, polylines, polygons, Bézier curves, paths,
// rectangles, ellipses, arcs, text, bitmaps and clipping. The frame is mapped
// onto dest. Every read is checked against its record, and the drawing has
// the same budget as Windows metafiles, so damaged files draw what they can.
namespace EmfPlayer {

// Checks the header and that the records fill the file in whole words;
// raises EInvalidGraphic when not, EPictureTooLarge for too many records.
void Validate(const uint8_t* data, size_t size);

// The frame in reference-device pixels (the header checked by Validate).
QRectF DeviceFrame(const uint8_t* data);

void Play(const uint8_t* data, size_t size, QPainter& painter, const QRectF& dest);

} // namespace EmfPlayer
