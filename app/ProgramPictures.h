#pragma once

#include <memory>

class TBitmap;

// The pictures of the About box and the banner, drawn by the program
// itself in 24 bits.
std::unique_ptr<TBitmap> AboutLogoPicture();       // 149 x 172, at the box's left
std::unique_ptr<TBitmap> AboutTitlePicture();      // 119 x 40, white shows the panel through
std::unique_ptr<TBitmap> AboutBackgroundPicture(); // stretched over the top panel
std::unique_ptr<TBitmap> BannerPicture();          // 146 x 18, inside the banner's bevel
