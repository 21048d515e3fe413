// The two pictures of a transition tool: loading, placing picture 1 by
// dragging, fitting, resizing, restoring and swapping.
#include "morph/TransitionForm.h"

#include "app/AVIForm.h"
#include "filters/pixels/ResampleBicubic.h"
#include "morph/MorphPicture.h"
#include "morph/render/TweenBlend.h"
#include "output/FormSetSize.h"
#include "platform/CodecLimits.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/XiControls.h"

#include <QFileInfo>

namespace {

// The result is a new bitmap that the caller owns. The 24-bit format is set on that copy, so the
// picture passed in keeps its own format.
std::unique_ptr<TBitmap> Copy24(const TBitmap& source)
{
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(source);
  copy->SetPixelFormat(pf24bit);
  return copy;
}

} // namespace

// ---- placement ---------------------------------------------------------------------

void TTransitionForm::SetPlacement(int left, int top)
{
  // Only records where picture 1's top left corner lies relative to Shape1, and so to picture 2;
  // negative values mean it sticks out on the left or above. The box on screen stays put until
  // MovePaintBox1 or SizePaintBox1 follows.
  FPicture1Left = left;
  FPicture1Top = top;
}

// Moves the box alone and leaves the recorded placement as it was. The drag relies on this: it
// moves the box many times while the recorded values stay at its starting point.
void TTransitionForm::MovePaintBox1(int left, int top)
{
  PaintBox1->SetBounds(Shape1->Left() + left, Shape1->Top() + top, PaintBox1->Width(), PaintBox1->Height());
}

// Reads the recorded placement and picture 1's present size, so both must be set before the call.
void TTransitionForm::SizePaintBox1()
{
  PaintBox1->SetBounds(Shape1->Left() + FPicture1Left, Shape1->Top() + FPicture1Top, FPicture1->Width(),
                       FPicture1->Height());
}

// Shape1 covers the area of picture 2 and takes the mouse for dragging. Its size must follow
// picture 2, because Shape1MouseMove tests the overlap against it.
void TTransitionForm::SizePicture2Boxes()
{
  Shape1->SetBounds(Shape1->Left(), Shape1->Top(), FPicture2->Width(), FPicture2->Height());
  PaintBox2->SetBounds(PaintBox2->Left(), PaintBox2->Top(), FPicture2->Width(), FPicture2->Height());
}

// Called after picture 2 changed its size, when picture 1 may have come to lie outside it. A
// placement that still overlaps is kept; otherwise picture 1 goes back to the corner. With either
// picture empty there is nothing to compare.
void TTransitionForm::KeepOverlap()
{
  if (FPicture1->Empty() || FPicture2->Empty())
    return;
  if (PlacementKeepsOverlap(FPicture1Left, FPicture1Top, FPicture1->Width(), FPicture1->Height(), FPicture2->Width(),
                            FPicture2->Height()))
    return;
  SetPlacement(0, 0);
  MovePaintBox1(0, 0);
}

void TTransitionForm::ScrollHome(TScrollBox* box)
{
  box->HorzScrollBar()->SetPosition(0);
  box->VertScrollBar()->SetPosition(0);
}

// ---- loading -----------------------------------------------------------------------

void TTransitionForm::OpenStart1Click(TObject*) { LoadPicture(1); }

void TTransitionForm::OpenFinish1Click(TObject*) { LoadPicture(2); }

void TTransitionForm::LoadPicture(int which)
{
  if (Busy() || !OpenPictureDialog1->Execute())
    return;
  ScrollHome(ScrollBox1);
  update();
  // Set before the file is read, because the placement may be reset just below even when the load
  // then fails; frames made for the old placement must not be reused.
  FFramesDirty = true;
  ScrollHome(ScrollBox2);
  if (ResetsPlacementOnLoad()) {
    SetPlacement(0, 0);
    MovePaintBox1(0, 0);
  }
  const QString path = OpenPictureDialog1->FileName();
  TBitmap loaded;
  // A failed load leaves both pictures, their captions and their sizes as they were.
  if (!LoadMorphPicture(this, loaded, path))
    return;
  loaded.SetPixelFormat(pf24bit);
  // Both copies are made before either picture changes, so running out of
  // memory leaves the window as it was.
  std::unique_ptr<TBitmap> picture = Copy24(loaded);
  // This second copy keeps the size of the file. Resizing and restoring start from it, while the
  // first copy is the one shown and blended.
  std::unique_ptr<TBitmap> source = Copy24(loaded);
  Picture(which) = std::move(picture);
  SourcePicture(which) = std::move(source);

  (which == 1 ? XiPanel1 : XiPanel2)->SetCaption(QFileInfo(path).fileName());
  LogTimeLine();
  LogLine(Txt(which == 1 ? FLogKeys.Loaded1 : FLogKeys.Loaded2) + path);
  LogLine(SizeText(*Picture(which)));
  EnableAfterLoad(which);

  // A new picture 1 starts in the corner, and the placement must be recorded before SizePaintBox1
  // uses it. A new picture 2 leaves picture 1 where it is as long as the two still overlap.
  if (which == 1) {
    if (!ResetsPlacementOnLoad())
      SetPlacement(0, 0);
    SizePaintBox1();
  } else {
    SizePicture2Boxes();
    KeepOverlap();
  }
  // The preview still shows the old pictures. It becomes an empty bitmap, not null, and its box
  // shrinks to nothing.
  if (FPreview && !FPreview->Empty()) {
    FPreview = std::make_unique<TBitmap>();
    PaintBox3->SetBounds(0, 0, 0, 0);
    PaintBox3->Repaint();
  }
  PaintBox1->Repaint();
  PaintBox2->Repaint();
}

// Called once the picture named by which is in place, so only the other one needs testing:
// commands that need two pictures open up when that one is loaded as well. Setting the size needs
// just the picture loaded now.
void TTransitionForm::EnableAfterLoad(int which)
{
  const bool other = !Picture(which == 1 ? 2 : 1)->Empty();
  Order1->SetEnabled(other);
  ItemFix1->SetEnabled(other);
  ItemFix2->SetEnabled(other);
  ActionTweenSave->SetEnabled(other);
  ActionInclude->SetEnabled(AVIForm && AVIForm->FProjectOpen && other);
  if (other) {
    ActionTweenStart->SetEnabled(true);
    SetParameterControlsEnabled(true);
  } else {
    ActionTweenStart->SetEnabled(false);
  }
  (which == 1 ? ItemSetSize1 : ItemSetSize2)->SetEnabled(true);
}

// ---- dragging picture 1 -------------------------------------------------------------

void TTransitionForm::Shape1MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  if (Busy() || FPicture1->Empty() || Button != mbLeft)
    return;
  FDragging = true;
  Screen->SetCursor(crDrag);
  FDownX = X;
  FDownY = Y;
  // Fixes the starting point of the drag. These values stay unchanged until the button is
  // released, and each move is worked out from them and the point pressed.
  SetPlacement(PaintBox1->Left() - Shape1->Left(), PaintBox1->Top() - Shape1->Top());
}

void TTransitionForm::Shape1MouseMove(TObject*, TShiftState, int X, int Y)
{
  if (Busy() || FPicture1->Empty() || !FDragging)
    return;
  // Start placement plus the distance from the point pressed: with picture 1 at left 40, pressed
  // at X 100 and now at X 130, the new left is 130 + 40 - 100 = 70.
  const int left = X + FPicture1Left - FDownX;
  const int top = Y + FPicture1Top - FDownY;
  // A move that would end the overlap is skipped, so the box waits at its last accepted position
  // until the mouse comes back.
  if (!PlacementKeepsOverlap(left, top, FPicture1->Width(), FPicture1->Height(), Shape1->Width(), Shape1->Height()))
    return;
  MovePaintBox1(left, top);
}

void TTransitionForm::Shape1MouseUp(TObject*, TMouseButton Button, TShiftState, int, int)
{
  if (Busy() || FPicture1->Empty() || Button != mbLeft)
    return;
  FDragging = false;
  FFramesDirty = true;
  // Read from the box, not from the mouse: the mouse may have gone on to a place that
  // Shape1MouseMove refused, and the box holds the last one accepted.
  const int left = PaintBox1->Left() - Shape1->Left();
  const int top = PaintBox1->Top() - Shape1->Top();
  LogTimeLine();
  LogLine(Txt(FLogKeys.Drag) + QString::number(left) + QStringLiteral(" , ") + QString::number(top) +
          QStringLiteral(")"));
  SetPlacement(left, top);
  Screen->SetCursor(crDefault);
}

// ---- fit, set size, restore --------------------------------------------------------

void TTransitionForm::ResamplePicture(int which, int width, int height)
{
  // A size no picture of ours can have fails as the system would, before
  // any memory is asked for; the old picture stays.
  if (!PictureFits(width, height))
    OutOfResources();
  // Built apart from the picture in use, which is replaced only after the resampling is done; an
  // exception before that leaves the old one.
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf24bit);
  picture->SetSize(width, height);
  // Starts from the source copy, so losses do not add up: a picture of 800 x 600 set to 80 x 60
  // and then to 400 x 300 is resampled from 800 x 600 both times.
  ResampleBicubic(*picture, *SourcePicture(which));
  Picture(which) = std::move(picture);
}

void TTransitionForm::ItemFix1Click(TObject*) { FitPicture(1); }

void TTransitionForm::ItemFix2Click(TObject*) { FitPicture(2); }

void TTransitionForm::FitPicture(int which)
{
  if (Busy() || FPicture1->Empty() || FPicture2->Empty())
    return;
  // The target is the other picture's present size, which may itself come from an earlier resize.
  const TBitmap& other = *Picture(which == 1 ? 2 : 1);
  ResamplePicture(which, other.Width(), other.Height());
  // Equal sizes at 0, 0 cover each other exactly. SizePaintBox1 applies this placement for picture
  // 1; for picture 2 the box of picture 1 has to be moved separately.
  SetPlacement(0, 0);
  if (which == 2) {
    SizePicture2Boxes();
    MovePaintBox1(0, 0);
  } else {
    SizePaintBox1();
  }
  PictureResized(which, which == 1 ? FLogKeys.Fit1 : FLogKeys.Fit2);
}

void TTransitionForm::ItemSetSize1Click(TObject*) { SetPictureSize(1); }

void TTransitionForm::ItemSetSize2Click(TObject*) { SetPictureSize(2); }

void TTransitionForm::SetPictureSize(int which)
{
  if (Busy() || Picture(which)->Empty())
    return;
  TAVIForm& main = *AVIForm;
  // The size travels through these two fields of the main window: they start with the present size
  // and are read again after OK.
  main.FSetSizeWidth = Picture(which)->Width();
  main.FSetSizeHeight = Picture(which)->Height();
  TFormSetSize dialog(this, main);
  if (dialog.ShowModal() != mrOk)
    return;
  // A side below 1 would leave no picture to show or blend.
  if (main.FSetSizeWidth < 1 || main.FSetSizeHeight < 1)
    return;
  ResamplePicture(which, main.FSetSizeWidth, main.FSetSizeHeight);
  PlaceChangedPicture(which);
  PictureResized(which, which == 1 ? FLogKeys.SetSize1 : FLogKeys.SetSize2);
}

// Must run after the picture was replaced, since the boxes take their sizes from it. Unlike a fit,
// a changed picture 2 leaves picture 1 in place while they overlap.
void TTransitionForm::PlaceChangedPicture(int which)
{
  if (which == 1) {
    SetPlacement(0, 0);
    SizePaintBox1();
  } else {
    SizePicture2Boxes();
    KeepOverlap();
  }
}

// The common end of fit and set size. It logs the size of the picture itself, so the new one must
// already be in place.
void TTransitionForm::PictureResized(int which, const char* logKey)
{
  LogTimeLine();
  LogLine(Txt(logKey));
  LogLine(Txt(which == 1 ? FLogKeys.Size1 : FLogKeys.Size2) + SizeText(*Picture(which)));
  (which == 1 ? Restore1 : Restore2)->SetEnabled(true);
  FFramesDirty = true;
  (which == 1 ? PaintBox1 : PaintBox2)->Repaint();
}

void TTransitionForm::Restore1Click(TObject*) { RestorePicture(1); }

void TTransitionForm::Restore2Click(TObject*) { RestorePicture(2); }

void TTransitionForm::RestorePicture(int which)
{
  if (Busy() || FPicture1->Empty() || FPicture2->Empty())
    return;
  // A copy is taken so that the source remains for later resizes and restores.
  Picture(which) = Copy24(*SourcePicture(which));
  ScrollHome(which == 1 ? ScrollBox1 : ScrollBox2);
  PlaceChangedPicture(which);
  LogTimeLine();
  LogLine(Txt(which == 1 ? FLogKeys.Restore1 : FLogKeys.Restore2));
  LogLine(SizeText(*Picture(which)));
  if (which == 1)
    Restore1->SetEnabled(false);
  FFramesDirty = true;
  PaintBox1->Repaint();
  PaintBox2->Repaint();
}

// ---- swap --------------------------------------------------------------------------

void TTransitionForm::Order1Click(TObject*)
{
  if (Busy() || FPicture1->Empty() || FPicture2->Empty())
    return;
  const QString caption = XiPanel1->Caption();
  XiPanel1->SetCaption(XiPanel2->Caption());
  XiPanel2->SetCaption(caption);
  std::swap(FPicture1, FPicture2);
  // The sources change places with their pictures; otherwise a later restore or resize would bring
  // back the wrong picture.
  std::swap(FSourcePicture1, FSourcePicture2);
  ScrollHome(ScrollBox1);
  ScrollHome(ScrollBox2);
  LogTimeLine();
  LogLine(Txt(FLogKeys.Order));
  // The old placement belonged to the other picture. It is reset before SizePaintBox1, which reads
  // it.
  SetPlacement(0, 0);
  SizePaintBox1();
  SizePicture2Boxes();
  FFramesDirty = true;
  PaintBox1->Repaint();
  PaintBox2->Repaint();
}
