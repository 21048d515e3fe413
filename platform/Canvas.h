#pragma once

#include "platform/Types.h"

class TBitmap;

// Drawing surface of a bitmap (the full canvas is being written).
class TCanvas : public TPersistent {
public:
  explicit TCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}
  const char* ClassName() const override { return "TCanvas"; }
  TBitmap* Bitmap() const { return FBitmap; }

private:
  TBitmap* FBitmap;
};
