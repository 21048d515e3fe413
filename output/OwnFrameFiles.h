#pragma once

#include "platform/Bitmap.h"

#include <QString>

class TAVIForm;

// The frame files the program writes for itself (filter results, the paint
// editor's frames) are written at fixed presets, whatever the user last
// chose in the option dialogs.

// Whether the single-frame writers take this extension (".png", ".gif",
// ".jpg", ".jpeg", ".bmp"; letter case ignored).
bool IsWritableFrameExtension(const QString& ext);

// Writes picture to name with the writer ext names, after setting the save
// options that writer reads (they stay set afterwards): PNG without
// interlace at level 9 with white as the transparent colour (none in the
// English edition), GIF quantized to 8 bits without dither or transparency,
// JPEG at quality 100, and anything else as BMP in bmpFormat. Failures are
// the writers' exceptions (EFCreateError when the file cannot be made).
void WriteOwnFrameFile(TAVIForm& form, const QString& name, const QString& ext, TBitmap& picture,
                       TPixelFormat bmpFormat);
