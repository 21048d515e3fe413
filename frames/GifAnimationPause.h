#pragma once

#include "gif/GIFSettings.h"

// Reading a file must not start the library's playback; the flag comes back
// on every path out, so the program's other GIF drawing keeps animating.
class TAnimationPause {
public:
  TAnimationPause() { GIFImageDefaultDrawOptions &= static_cast<TGIFDrawOptions>(~GIFOption(goAnimate)); }
  ~TAnimationPause() { GIFImageDefaultDrawOptions |= GIFOption(goAnimate); }
  TAnimationPause(const TAnimationPause&) = delete;
  TAnimationPause& operator=(const TAnimationPause&) = delete;
};
