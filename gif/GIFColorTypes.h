#pragma once

// How a true-colour picture is reduced to a palette of at most 256 colours.
enum TColorReduction {
  rmNone,            // no reduction: a 24-bit copy
  rmWindows20,       // the 20-colour default palette
  rmWindows256,      // the 256-colour halftone palette
  rmWindowsGray,     // four greys
  rmMonochrome,      // black and white
  rmGrayScale,       // 256 greys
  rmNetscape,        // the 216-colour web cube
  rmQuantize,        // an octree palette of the picture
  rmQuantizeWindows, // an octree palette framed by the 20 default colours
  rmPalette          // a palette given by the caller
};

// How the quantisation error is spread to neighbouring pixels.
enum TDitherMode { dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes };
