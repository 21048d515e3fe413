#pragma once

// Frames whose larger side is at most this many pixels are offered and
// written as JPEG; larger ones are kept as PNG (or offered without JPEG).
inline constexpr int kLargestJpegSide = 1651;
