#pragma once

#include <QString>

class TAVIForm;

// The file formats an empty frame is written in, as the format list numbers them.
enum TEmptyFrameFormat { efBmp = 0, efJpg = 1, efGif = 2, efPng = 3 };

// ".bmp", ".jpg", ".gif" or ".png".
QString EmptyFrameExtension(int format);
// The format of an extension (".PNG", ".jpeg", ...; letter case ignored),
// -1 for one that no writer takes.
int EmptyFrameFormatOfExtension(const QString& extension);

// Writes the main form's FWorkBitmap with the single-frame writer of the
// format, after setting that writer's options for empty frames: JPEG at
// quality 100; GIF quantised to 8 bits, nearest colours, LZW, not
// transparent; PNG at compression 9, not interlaced, white transparent;
// BMP at the screen's pixel format. Raises what the writer raises.
void WriteEmptyFrameFile(TAVIForm& main, int format, const QString& path);
