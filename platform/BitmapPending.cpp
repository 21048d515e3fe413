// Seams filled by the canvas and BMP codec work in progress.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

void TBitmap::Draw(TCanvas&, const TRect&) {}
void TBitmap::LoadFromStream(TStream&) { throw EInvalidGraphic(QStringLiteral("BMP reading is not available yet")); }
void TBitmap::SaveToStream(TStream&) { throw EInvalidGraphic(QStringLiteral("BMP writing is not available yet")); }
