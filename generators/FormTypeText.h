#pragma once

#include "frames/FrameModel.h"
#include "generators/TypeText.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <deque>
#include <memory>

class TCanvas;
class TCheckBox;
class TCSpinEdit;
class TGIFImage;
class TLabel;
class TMemo;
class TMemoBackgroundPainter;
class TPaintBox;
class TPanel;
class TScrollBox;
class TTimer;
class TToolBar;
class TToolButton;
class TXiButton;

// The typewriter dialog: a memo lying over the current frame's rectangle
// takes the text; the preview types it a character at a time, and Add
// writes an animated GIF into the images folder, one frame per typed
// character or, optimised, one small transparent picture per character.
// It writes the main form's result fields only once the file is written: a
// text with nothing to type or a cancelled folder choice ends the dialog
// with Cancel, an error keeps it open.
class TFormTypeText : public TForm {
  Q_OBJECT
public:
  // The main form's selection must not be empty.
  explicit TFormTypeText(QWidget* owner);
  ~TFormTypeText() override;
  const char* ClassName() const override { return "TFormTypeText"; }

  // Rebuilds FPreview and FGlyphs from the memo; false when it has no lines.
  bool LayoutGlyphs();
  // Fill the image; true when at least one picture went in.
  bool BuildTypeGifOptimized(TGIFImage* image);
  bool BuildTypeGifFull(TGIFImage* image);
  // The current frame's picture behind the memo's text ("показать фон").
  void PaintMemoBackground(TCanvas* canvas);

  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void Memo1Change(TObject* Sender);
  void ToolButFontClick(TObject* Sender);
  void XPCheckBox2Click(TObject* Sender);
  void ToolButTextRunClick(TObject* Sender);
  void ToolButTextStopClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void ToolButClearTypeTextClick(TObject* Sender);
  void ToolButStoreClick(TObject* Sender);
  void ToolButRestoreClick(TObject* Sender);
  void XiButton2Click(TObject* Sender);
  void PaintBox1Paint(TObject* Sender);
  // Enter in the frame-time box moves the focus to "add", Escape to "cancel".
  void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key);

  // ---- designed components ----
  TPanel* Panel2 = nullptr; // memo, font, time, clear, store, restore, optimise
  TScrollBox* ScrollBox1 = nullptr;
  TMemo* Memo1 = nullptr;
  TToolBar* ToolBarText = nullptr;
  TToolButton* ToolButFont = nullptr;
  TToolButton* ToolButClearTypeText = nullptr;
  TToolButton* ToolButStore = nullptr;
  TToolButton* ToolButRestore = nullptr;
  TCSpinEdit* CSpinEdit1 = nullptr;
  TLabel* Label1 = nullptr;         // " мсек"
  TCheckBox* XPCheckBox1 = nullptr; // "оптим. для GIF" (CheckBox1 in the English edition)
  TScrollBox* ScrollBox2 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TToolBar* ToolBarPreview = nullptr;
  TToolButton* ToolButTextRun = nullptr;
  TToolButton* ToolButTextStop = nullptr;
  TCheckBox* XPCheckBox2 = nullptr; // "показать фон" (CheckBox2 in the English edition)
  TXiButton* XiButton2 = nullptr;   // Add
  TXiButton* XiButton3 = nullptr;   // Cancel
  TTimer* Timer1 = nullptr;

  // ---- state ----
  std::unique_ptr<TBitmap> FPreview;
  std::deque<LETTERXY> FGlyphs;
  int FGlyphIndex = 0;
  int FLastGlyph = -1;
  int FCurrentFrame = 0;
  MYRECT FSourceRect{};
  // Set while "показать фон" is checked: it paints the frame behind the memo's text.
  std::unique_ptr<TMemoBackgroundPainter> FBackgroundPainter;

private:
  void CreateControls();
  void CreateEditor();
  void CreatePreview();
  void ConnectHandlers();
  void NewPreview();
  void EnableTextCommands(bool enabled);
  void EndPreview();
  // The memo font's colour decides the optimised pictures' ground: black
  // under white letters, white under any other.
  TColor GroundColor() const;
};
