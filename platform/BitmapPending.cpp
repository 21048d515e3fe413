// Seams filled by the BMP codec work in progress.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

void TBitmap::LoadFromStream(TStream&) { throw EInvalidGraphic(QStringLiteral("BMP reading is not available yet")); }
void TBitmap::SaveToStream(TStream&) { throw EInvalidGraphic(QStringLiteral("BMP writing is not available yet")); }
