#pragma once

#include <cstdint>

// Conversions between 24-bit pixels and the hue-based colour models. Pixel
// bytes are passed as three bytes in memory order blue, green, red; the
// other values are doubles in 0..1 unless stated.

// One channel 0..255 of the HLS model, the hue in degrees.
int HlsHueToChannel(double hue, double m2, double m1);
// Hue (0..1), lightness and saturation of a pixel.
void RgbToHsl(const uint8_t* bgr, double& hue, double& lightness, double& saturation);
void HslToRgb(double hue, double lightness, double saturation, uint8_t* bgr);
// Each value becomes clamp(trunc(v * 255)).
void PackRgbBytes(double red, double green, double blue, uint8_t* bgr);
// Hue (0..1), saturation and value of a pixel.
void RgbToHsv(const uint8_t* bgr, double& hue, double& saturation, double& value);
void HsvToRgb(double hue, double saturation, double value, uint8_t* bgr);
