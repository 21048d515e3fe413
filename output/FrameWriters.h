#pragma once

#include <QString>

class TBitmap;
struct TMainFormState;

// The single-frame writers. Each reads its options from the main form's
// save settings (set by the caller or by the option dialogs before the call)
// and writes the source bitmap to the path, replacing an existing file only
// once the new one is complete. A file that cannot be created or written
// raises the stream exception (EFCreateError for a folder that cannot be
// written) after the clean-up: the default cursor shown again, the GIF
// writers' source no longer transparent. The source's pixels are never
// changed. TAVIForm's SaveFrameBMP... methods call these with its own state.
void SaveFrameBMP(const TMainFormState& options, const QString& fileName, TBitmap& source);
void SaveFrameJPG(const TMainFormState& options, const QString& fileName, TBitmap& source);
void SaveFramePNG(const TMainFormState& options, const QString& fileName, TBitmap& source);
void SaveFrameGIF(const TMainFormState& options, const QString& fileName, TBitmap& source);
void ExportFrameGIF(const TMainFormState& options, const QString& fileName, TBitmap& source);
