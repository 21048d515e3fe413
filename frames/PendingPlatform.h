#pragma once

// Stand-ins for platform services that are being built at the same time as
// this folder. Each one is replaced by its platform counterpart here, in
// PendingPlatform.cpp, and nowhere else:
//   ColorToRgbForNow    -> ColorToRGB of the drawing layer
//   ShowPictureErrorBox -> Application->MessageBox(text, caption, MB_OK | MB_ICONERROR)
//   DecodeWithQtForNow  -> TJPEGImage (LoadFromStream, DIBNeeded, Assign) and TPNGObject

#include "platform/Bitmap.h"
#include "platform/Streams.h"

#include <QString>

#include <functional>

// A colour value with system colours resolved to plain RGB.
TColor ColorToRgbForNow(TColor color);

// The picture loader's error box (OK button, error icon).
void ShowPictureErrorBox(const QString& text, const QString& caption);
// Lets tests see the boxes; an empty function shows nothing.
void SetPictureErrorBoxHandler(std::function<void(const QString& text, const QString& caption)> handler);

enum class PendingDecoder { Jpeg, Png };
// Decodes the whole stream as JPEG or PNG into bitmap (24 bits per pixel);
// data that does not decode raises EInvalidGraphic.
void DecodeWithQtForNow(TMemoryStream& data, PendingDecoder decoder, TBitmap& bitmap);
