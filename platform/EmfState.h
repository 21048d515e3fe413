#pragma once

// The drawing state of enhanced metafile playback: the objects the records
// create, the stock objects, and the device context's mapping.

#include "platform/EmfRecord.h"
#include "platform/WmfState.h"

#include <QTransform>

namespace EmfPlayer {

using WmfPlayer::WmfBrush;
using WmfPlayer::WmfFont;
using WmfPlayer::WmfObject;
using WmfPlayer::WmfPen;

enum : int {
  MM_TEXT = 1,
  MM_LOMETRIC,
  MM_HIMETRIC,
  MM_LOENGLISH,
  MM_HIENGLISH,
  MM_TWIPS,
  MM_ISOTROPIC,
  MM_ANISOTROPIC
};

struct EmfDc {
  WmfPlayer::DcState dc; // pen, brush, font, colours, modes; its window is the EMF window
  int mapMode = MM_TEXT;
  QPointF vpOrg{0, 0};
  QSizeF vpExt{1, 1};
  QTransform world;
};

// The create records: the object's index is read by the caller.
WmfObject ReadPen(const Record& r);
WmfObject ReadExtPen(const Record& r);
WmfObject ReadBrush(const Record& r);
WmfObject ReadDibBrush(const Record& r);
WmfObject ReadFont(const Record& r);
// A stock object (the index without its high bit), or monostate for none.
WmfObject StockObject(uint32_t index);

// The bitmap a record carries at the given header and bits offsets; false
// when the offsets lie outside the record or the bitmap does not decode.
bool ReadDib(const Record& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits, QImage& out,
             bool& bottomUp);

} // namespace EmfPlayer
