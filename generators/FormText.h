#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

#include <deque>
#include <memory>

class TCSpinEdit;
class TEdit;
class TGIFImage;
class TLabel;
class TPaintBox;
class TPanel;
class TRadioButton;
class TRadioGroup;
class TScrollBox;
class TTimer;
class TToolBar;
class TToolButton;
class TXiButton;
class TXPGroupBox;

// The running-text dialog: one line of text moving over a rectangle laid on
// the current frame, previewed, rendered and saved as an animated GIF in the
// images folder. It writes the main form only when Add has written the file;
// otherwise the dialog stays open (a folder choice cancelled, an error shown).
class TFormText : public TForm {
  Q_OBJECT
public:
  // The main form's selection must not be empty.
  explicit TFormText(QWidget* owner);
  ~TFormText() override;
  const char* ClassName() const override { return "TFormText"; }

  void BuildScrollStrings();
  void BuildTextGif(int count, TGIFImage* image);

  void ToolButTextRunClick(TObject* Sender);
  void ToolButTextStopClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void PaintTextPaint(TObject* Sender);
  void PaintTextMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PaintTextMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void PaintTextMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void CSpinEditLeftChange(TObject* Sender);
  void CSpinEditTopChange(TObject* Sender);
  void CSpinEditNumberChange(TObject* Sender);
  void CSpinEditDurationChange(TObject* Sender);
  void CSpinEditFrameLeftChange(TObject* Sender);
  void CSpinEditFrameTopChange(TObject* Sender);
  void CSpinEditWidthChange(TObject* Sender);
  void CSpinEditHeightChange(TObject* Sender);
  void CSpinEditLeftKeyPress(TObject* Sender, char16_t& Key);
  void XPRButton1Click(TObject* Sender);
  void XPRButton2Click(TObject* Sender);
  void XPRButton3Click(TObject* Sender);
  void XPRButton4Click(TObject* Sender);
  void RadioGroup1Click(TObject* Sender);
  void XiButton5Click(TObject* Sender);
  void XiButton4Click(TObject* Sender);
  void XiButton2Click(TObject* Sender);
  void XiButton3Click(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  // The direction chosen: 0 left to right, 1 right to left, 2 top to bottom, 3 bottom to top.
  int Direction() const;

  // ---- designed components ----
  // The left panel with the settings.
  TPanel* Panel2 = nullptr;
  TXPGroupBox* GroupText = nullptr;
  // The text: a TXPEdit in the Russian edition, the TEdit Edit1 in the English one.
  TEdit* XPEdit1 = nullptr;
  TXPGroupBox* GroupDirection = nullptr;
  // The directions: four radio buttons (Russian edition) or one radio group (English).
  TRadioButton* XPRButton1 = nullptr;
  TRadioButton* XPRButton2 = nullptr;
  TRadioButton* XPRButton3 = nullptr;
  TRadioButton* XPRButton4 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;
  TXPGroupBox* GroupStart = nullptr;
  TCSpinEdit* CSpinEditLeft = nullptr;
  TCSpinEdit* CSpinEditTop = nullptr;
  TXPGroupBox* GroupFrame = nullptr;
  TCSpinEdit* CSpinEditFrameLeft = nullptr;
  TCSpinEdit* CSpinEditFrameTop = nullptr;
  TCSpinEdit* CSpinEditWidth = nullptr;
  TCSpinEdit* CSpinEditHeight = nullptr;
  TXPGroupBox* GroupMisc = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TCSpinEdit* CSpinEditNumber = nullptr;
  TCSpinEdit* CSpinEditDuration = nullptr;
  TXiButton* XiButton5 = nullptr; // font (named XiButton4 in the English edition)
  TScrollBox* ScrollBox1 = nullptr;
  TPanel* Panel8 = nullptr; // the canvas, with a lowered bevel
  TPanel* Panel9 = nullptr; // its client area: canvas coordinates
  TPaintBox* PaintText = nullptr;
  TToolBar* ToolBarPreview = nullptr;
  TToolButton* ToolButTextRun = nullptr;
  TToolButton* ToolButTextStop = nullptr;
  TXiButton* XiButton2 = nullptr; // Add (XiButton1 in the English edition)
  TXiButton* XiButton3 = nullptr; // Cancel (XiButton2 in the English edition)
  TXiButton* XiButton4 = nullptr; // defaults (XiButton5 in the English edition)
  TTimer* Timer1 = nullptr;

  // ---- state ----
  int FCurrentFrame = 0;
  QString FText;
  int FTextHeight = 0;
  int FFrameTime = 0;
  int FFrameCount = 0;
  int FStartX = 0;
  int FStartY = 0;
  int FFrameLeft = 0;
  int FFrameTop = 0;
  int FFrameWidth = 0;
  int FFrameHeight = 0;
  std::unique_ptr<TBitmap> FPreview;
  std::deque<QString> FScrollStrings;
  int FTick = 0;
  int FDownY = 0; // top-to-bottom run
  int FUpY = 0;   // bottom-to-top run
  bool FRunning = false;
  bool FDragging = false;
  int FDragX = 0;
  int FDragY = 0;
  int FMargin = 2;

private:
  void CreateControls();
  void CreateSettings();
  void CreatePreview();
  void ConnectHandlers();
  void SetDirectionQuietly(int direction);
  void StartValuesOf(int direction);
  // A fresh preview bitmap of the size with the text font, a clear brush and
  // the current frame; the text height measured again.
  void NewPreview(int width, int height);
  void MeasureText();
  void PlacePaintText();
  int FrameTimeOfProject() const;
  void EnableSettings(bool enabled);
  bool FQuiet = false; // boxes set from code run no change handler
};
