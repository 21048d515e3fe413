// Seam filled by the canvas work in progress.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"

void TBitmap::Draw(TCanvas&, const TRect&) {}
