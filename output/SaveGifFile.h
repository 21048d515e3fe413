#pragma once

#include <QString>

#include <functional>

class TGIFImage;

// Writes the image beside the target and puts it in place only when
// complete: a failed save leaves no file, and an existing one as it was.
// Throws EFCreateError when the file cannot be made, EWriteError when it
// cannot be written in full; the message names the file and the cause
// (a full disk, no permission).
void SaveGifFile(TGIFImage& image, const QString& path);

// The same, asking stop after each frame written (on the calling thread):
// when it says true the save ends there, its temporary file goes, and an
// existing target stays as it was. False when it was stopped so.
bool SaveGifFile(TGIFImage& image, const QString& path, const std::function<bool()>& stop);
