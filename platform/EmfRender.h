#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Enhanced metafiles are played by converting their records to a vector
// drawing (libemf2svg) that Qt's SVG renderer draws.
namespace EmfRender {

// The drawing, whose box is the metafile's frame: drawn into a rectangle it
// maps the frame onto it, as the system plays a metafile. Raises
// EInvalidGraphic when the data is not an enhanced metafile that converts.
QByteArray Convert(const uint8_t* data, size_t size);

} // namespace EmfRender
