#pragma once

// Files given as GIFs that a GIF reader refuses, as users meet them, and
// what the program says of each in each edition: a GIF too large to hold,
// a download cut before the first image, GIFs with no image in them, and a
// file that is no GIF at all (for which each place has words of its own).
#include "platform/Edition.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace GifRefusalFiles {

struct TRefused {
  const char* Name;
  QByteArray Bytes;
  // What follows the file's name in the refusal, per edition; none for a
  // file that is not a GIF.
  const char* ReasonRu;
  const char* ReasonEn;
  bool IsGif() const { return ReasonRu != nullptr; }
};

// GIF files that end, as they meant to or at a block no GIF has, before any
// image: nothing in them to show.
inline std::vector<TRefused> WithoutAnImage()
{
  // A 2 x 2 screen with a table of 2 colours, and a 2 x 2 image.
  const QByteArray header("GIF89a\x02\x00\x02\x00\x80\x00\x00"
                          "\x00\x00\x00\xff\xff\xff",
                          19);
  const QByteArray image("\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00"
                         "\x02\x02\x44\x01\x00",
                         15);
  const char* ru = "в файле нет ни одного изображения";
  const char* en = "the file holds no image";
  return {
      {"a header and a trailer", header + '\x3b', ru, en},
      {"comments only", header + QByteArray("\x21\xfe\x05hello\x00\x21\xfe\x02hi\x00\x3b", 16), ru, en},
      {"a stray byte before its first image", header + '\x01' + image + '\x3b', ru, en},
      // A table of 4 colours where the header declares 2: its last two
      // colours are read as blocks.
      {"an over-long global table", header + QByteArray("\x80\x80\x80\x40\x40\x40", 6) + image + '\x3b', ru, en},
  };
}

inline std::vector<TRefused> All()
{
  std::vector<TRefused> all = {
      // A logical screen of 65535 x 65535, the trailer after it.
      {"too large", QByteArray("GIF89a\xff\xff\xff\xff\x00\x00\x00\x3b", 14),
       "изображение слишком велико (65535 x 65535)", "the picture is too large (65535 x 65535)"},
      // The first 30 bytes of a 10 x 10 GIF with a 2-colour table whose
      // first frame has a control block: the file ends inside the image's
      // descriptor.
      {"cut before its first image",
       QByteArray("GIF89a\x0a\x00\x0a\x00\x80\x00\x00"
                  "\x00\x00\x00\xff\xff\xff"
                  "\x21\xf9\x04\x00\x0a\x00\x00\x00"
                  "\x2c\x00\x00",
                  30),
       "файл обрывается до первого кадра", "the file is cut short before its first frame"},
      {"not a GIF", QByteArray("just some text, not a picture"), nullptr, nullptr},
  };
  for (TRefused& file : WithoutAnImage())
    all.push_back(std::move(file));
  return all;
}

// The refusal of a GIF file as the edition tells it.
inline QString RefusalText(Edition edition, const QString& path, const TRefused& file)
{
  return edition == Edition::English
             ? QStringLiteral("Cannot open the GIF file \"%1\": %2.").arg(path, QString::fromUtf8(file.ReasonEn))
             : QStringLiteral("Не удаётся открыть файл GIF \"%1\": %2.").arg(path, QString::fromUtf8(file.ReasonRu));
}

} // namespace GifRefusalFiles
