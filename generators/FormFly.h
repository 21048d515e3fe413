#pragma once

#include "frames/FrameModel.h"
#include "platform/Bitmap.h"
#include "platform/Types.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"

#include <QString>

#include <deque>
#include <memory>
#include <vector>

class TCheckBox;
class TComboBox;
class TCSpinEdit;
class TEdit;
class TGIFImage;
class TImage;
class TImageList;
class TPaintBox;
class TPanel;
class TScrollBox;
class TTimer;
class TToolBar;
class TToolButton;
class TXiButton;
class TXPGroupBox;
struct TFlyText;

// The message the dialog posts to itself to delete a waypoint marker after
// its click has ended (wParam: the marker's index). The editions number it
// differently.
UINT DeleteWaypointMessage();

// The text-along-a-path dialog: a short text travels over the current frame
// from a start point through the waypoints clicked on the canvas to a
// finish point, previewed on a timer, rendered and saved as an animated GIF
// in the images folder. It writes the main form's result fields only once
// Add has written the file; otherwise the dialog stays open (a folder
// choice cancelled, an error shown).
class TFormFly : public TForm {
  Q_OBJECT
public:
  // Works on the main form's current frame (the last frame when none is selected).
  explicit TFormFly(QWidget* owner);
  ~TFormFly() override;
  const char* ClassName() const override { return "TFormFly"; }

  void Dispatch(TMessage& Message) override;
  void WMDeleteWaypoint(TMessage& Message);

  void PaintBackground();
  void PaintWholeText(int step);
  void PaintLetterStep(int step, const QString& rest, const QString& landed, const QString& letter);
  // The path: start, every marker in order, finish.
  void BuildPath();
  void BuildFlyGif(TGIFImage* image);

  void PaintBox1Paint(TObject* Sender);
  void XPEdit1Change(TObject* Sender);
  void CSpinEditLeftChange(TObject* Sender);
  void XPCheckBox2Click(TObject* Sender);
  void XiButton6Click(TObject* Sender);
  void XiButton5Click(TObject* Sender);
  void XPCheckBox1Click(TObject* Sender);
  void CSpinEditBottomChange(TObject* Sender);
  void CSpinEditTimeKeyPress(TObject* Sender, char16_t& Key);
  void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PaintBox1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void WaypointClick(TObject* Sender);
  void WaypointMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void WaypointMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void WaypointMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ToolButClearPointsClick(TObject* Sender);
  void ToolButHideClick(TObject* Sender);
  void ToolButRunFlyClick(TObject* Sender);
  void ToolButStopFlyClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void XiButton1Click(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  // The mode chosen in ComboBox1 (TFlyMode).
  int Mode() const;
  // A control of ScrollBox1 at a point of the canvas, and the canvas point
  // it stands at: the scroll box counts its children's places from the
  // visible origin, the path from the canvas's corner.
  void PlaceOnCanvas(TControl* control, int x, int y);
  TPoint CanvasPoint(const TControl* control) const;

  // ---- designed components ----
  TPanel* Panel2 = nullptr; // text, font, colour, mode, positions, time
  TXPGroupBox* GroupText = nullptr;
  TEdit* XPEdit1 = nullptr;         // Edit1 in the English edition
  TXiButton* XiButton5 = nullptr;   // font
  TCheckBox* XPCheckBox2 = nullptr; // "прозрачность" (CheckBox2 in the English edition)
  TXiButton* XiButton6 = nullptr;   // colour of the text's box
  TCheckBox* XPCheckBox1 = nullptr; // "картинка" (CheckBox1 in the English edition)
  TComboBox* ComboBox1 = nullptr;
  TXPGroupBox* GroupStart = nullptr;
  TCSpinEdit* CSpinEditLeft = nullptr;
  TCSpinEdit* CSpinEditTop = nullptr;
  TXPGroupBox* GroupFinish = nullptr;
  TCSpinEdit* CSpinEditRight = nullptr;
  TCSpinEdit* CSpinEditBottom = nullptr;
  TXPGroupBox* GroupTime = nullptr;
  TCSpinEdit* CSpinEditTime = nullptr;
  TToolBar* ToolBarPath = nullptr;
  TToolButton* ToolButAddPoint = nullptr;
  TToolButton* ToolButDelPoint = nullptr;
  TToolButton* ToolButClearPoints = nullptr;
  TToolButton* ToolButHide = nullptr;
  TToolButton* ToolButRunFly = nullptr;
  TToolButton* ToolButStopFly = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TImage* Image1 = nullptr;       // the finish marker
  TXiButton* XiButton1 = nullptr; // Add
  TXiButton* XiButton2 = nullptr; // Cancel
  TTimer* Timer1 = nullptr;
  TImageList* ImageList1 = nullptr; // picture 0: the waypoint marker

  // ---- state ----
  std::unique_ptr<TBitmap> FPreview;
  std::deque<TImage*> FMarkers; // children of ScrollBox1, freed by the dialog
  std::deque<TPoint> FWaypoints;
  QString FRemainingText;
  QString FLandedText;
  std::deque<std::unique_ptr<TBitmap>> FFrames;
  TColor FTextBackColor = clWhite;
  TColor FSurroundColor = clBtnFace;
  MYRECT FSourceRect{};
  int FCurrentFrame = 0;
  int FMarkerCount = 0;
  int FStep = 0;
  bool FDragFinish = false;
  int FFinishGrabX = 0;
  int FFinishGrabY = 0;
  bool FDragMarker = false;
  int FMarkerGrabX = 0;
  int FMarkerGrabY = 0;
  TControl* FDraggedMarker = nullptr;

private:
  void CreateControls();
  void CreateSettings();
  void CreatePathBar();
  void CreateCanvas();
  void ConnectHandlers();
  void SetSpinQuietly(TCSpinEdit* box, int value);
  // Background and the text at the start point, shown.
  void RedrawStart();
  void DrawScene(const std::vector<TFlyText>& scene);
  void FreeMarkers();
  void EnablePathTools(bool enabled);
  // The frames of the mode, one canvas-sized bitmap each.
  void RenderFrames(const QString& text);
  std::unique_ptr<TBitmap> NewFrame(bool fill) const;
  bool FQuiet = false; // boxes set from code run no change handler
};
