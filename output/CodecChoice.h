#pragma once

#include <QString>

class TForm;
class TLabel;
struct TMainFormState;

// The three labels a codec dialog shows the choice in.
struct CodecLabels {
  TLabel* PixelFormat = nullptr;
  TLabel* Codec = nullptr;
  TLabel* Driver = nullptr;
};

// Shows the stored codec choice on the labels.
void ShowCodecLabels(const TMainFormState& settings, const CodecLabels& labels);

// The codec button of both codec dialogs: asks for the bits per pixel, then
// the codec from the list for a format of that depth and the stored frame
// size, and stores the choice in the settings at once (a later Cancel of
// the dialog keeps it). periodMs is the frame time the codec is tried with.
void ChooseAviCodec(TForm& dialog, TMainFormState& settings, const CodecLabels& labels, int periodMs);

// What every opener does first: when the frames to write differ in size
// from those the codec was chosen for, the choice goes back to 24 bits and
// no compression, for the new size.
void ResetCodecForSize(TMainFormState& settings, int width, int height);
