#pragma once

#include "platform/Types.h"

#include <QString>

#include <memory>

class QWidget;
class TBitmap;
class TLabel;
class TPaintBox;
class TPanel;

// Where a picture's box lies in a preview panel's client area, per side: a
// picture that leaves less than two pixels spare starts at 2 and fills the
// client size minus 4 (it is shown cut, not scaled); a smaller one is
// centred, rounded down.
TRect PreviewBoxRect(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);

// The "before" and "after" previews of the option dialogs: a label over
// each of two square silver panels with a lowered bevel, each holding a
// paint box.
struct TPreviewPair {
  TLabel* LabelBefore = nullptr;
  TLabel* LabelAfter = nullptr;
  TPanel* PanelBefore = nullptr;
  TPanel* PanelAfter = nullptr;
  TPaintBox* BoxBefore = nullptr;
  TPaintBox* BoxAfter = nullptr;

  // Builds them at (left, top): the labels, then the panels of size x size
  // side by side, gap pixels apart; the after panel is double-buffered.
  static TPreviewPair Make(QWidget* parent, int left, int top, int size, int gap);

  // Sizes and places both boxes for the picture and answers the before
  // bitmap: the box's size, holding the picture's top-left part at 1:1.
  std::unique_ptr<TBitmap> Layout(const TBitmap& picture) const;

  // The paint handlers' work: a raster copy of the bitmap into a box at
  // (0, 0) with the box's size, or (DrawAfter) the bitmap drawn with its
  // transparency, so that transparent pixels leave the box's silver.
  static void CopyInto(TPaintBox* box, TBitmap* bitmap);
  void DrawAfter(TBitmap* bitmap) const;
};

// A 24-bit copy of the top-left width x height part of the picture.
std::unique_ptr<TBitmap> CopyTopLeft(const TBitmap& picture, int width, int height);

class TForm;
class TXiButton;
class TXPCheckBox;

// The bottom row the option dialogs share: the defaults button (a small
// button with its hint), the "show always" box, the confirming button
// (default button, closes with OK) and the cancel button. A null
// showCaption leaves the box out.
struct TOptionButtons {
  TXiButton* Defaults = nullptr;
  TXPCheckBox* ShowAlways = nullptr;
  TXiButton* Confirm = nullptr;
  TXiButton* Cancel = nullptr;

  static TOptionButtons Make(TForm* form, int top, const char* defaultsName, const char* confirmName,
                             const char* cancelName, const QString& confirmCaption, const QString& showCaption);
};
