#pragma once

#include <QString>

#include <functional>

class TForm;
class TGIFImage;

// The last step of a generator dialog's Add: the GIF that build fills is
// written into the images folder under the first free name of baseName
// (with ".gif") and its path left in the main form's FEffectGifFile. The
// command that opened the dialog imports that file whenever the dialog ends
// with OK, so the dialog ends so only once the file is written: when the
// user cancels the folder choice, or building or writing raises (shown in
// the exception box), the dialog's modal result becomes none and it stays
// open. True when the file was written.
bool WriteEffectGif(TForm& dialog, const QString& baseName, const std::function<void(TGIFImage&)>& build);
