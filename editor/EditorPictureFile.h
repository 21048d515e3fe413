#pragma once

#include <QString>

#include <functional>

class TBitmap;

// Reads a picture file into the paint editor (to load or to insert) as a
// 24-bit bitmap: a GIF's first picture through the GIF library, other
// formats through the picture loader. False, after telling the user, when
// it cannot be read: a GIF that fails calls gifFailed with the text to show,
// the GIF library's reason with the file in the edition's words, or empty
// for a file that is no GIF or holds no picture (the two commands say that
// in their own words); the loader's own box for a picture that does not
// decode, the file error for one that cannot be read, and "unsupported
// file format" for an extension no reader knows.
bool ReadEditorPicture(const QString& path, TBitmap& picture,
                       const std::function<void(const QString& refusal)>& gifFailed);
