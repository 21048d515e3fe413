#pragma once

#include "platform/Bitmap.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

class TAVIForm;
class TCheckBox;
class TListItem;
class TListView;
class TPaintBox;
class TScrollBox;
class TXiButton;
class TXiPanel;

// What the effect dialogs share. A dialog works in one of two contexts: on
// the current frame of the project (the preview shows a copy of it, shrunk
// to the preview box when larger, and OK also fills the main form's
// parameter lists, one entry per frame to make) or on the paint editor's
// picture (the preview shows the whole picture with the filtered selection
// in place, and OK only keeps the chosen values). The dialog never changes
// the project or the picture itself.
//
// A dialog builds its controls, then calls BuildSource, sets its controls
// with their handlers detached, and calls FinishBuild, which draws the first
// preview.
class TEffectDialog : public TForm {
  Q_OBJECT
public:
  ~TEffectDialog() override;

  void XiButAddClick(TObject* Sender);
  void XiButInsertClick(TObject* Sender);
  void XiButRemoveClick(TObject* Sender);
  void XiButClearClick(TObject* Sender);
  void ListView1SelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void XiButton1Click(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void PaintEffectPaint(TObject* Sender);

  // The image the preview box shows.
  const TBitmap* PreviewBitmap() const { return FPreviewBitmap.get(); }
  // How often the preview has been computed since the dialog was built.
  int PreviewCount() const { return FPreviewCount; }
  // True in the frames context, false on the paint editor's picture.
  bool OnFrames() const { return FOnFrames; }

  TScrollBox* ScrollBox1 = nullptr;
  TPaintBox* PaintEffect = nullptr; // the preview
  TXiPanel* ListPanel = nullptr;    // holds the list and its four buttons
  TXiButton* XiButAdd = nullptr;
  TXiButton* XiButInsert = nullptr;
  TXiButton* XiButRemove = nullptr;
  TXiButton* XiButClear = nullptr;
  TListView* ListView1 = nullptr;
  TCheckBox* CheckBox1 = nullptr; // replace the source frame
  TXiButton* XiButton1 = nullptr; // OK
  TXiButton* XiButton2 = nullptr; // Cancel

protected:
  // The caption's status texts, by dialog family; ssNone: the caption is
  // the name alone and the frame is previewed at its full size, in the
  // frames context whatever the main form's context.
  enum TStatusStyle { ssUnchanged, ssNormal, ssNone };
  // The gaps between the list buttons: the one-slider dialog keeps them
  // narrower than the others.
  enum TListSpacing { lsWide, lsNarrow };

  TEffectDialog(QWidget* owner, TAVIForm& form);

  // The preview box, the list panel with its buttons and list (columns
  // headed "1".."columns") and the replace box, OK and Cancel, placed by the
  // dialog; the list panel's buttons are placed by BuildSource. A dialog
  // without a list (one set of values, one frame) makes no list panel.
  void MakePreviewBox(QWidget* parent, int left, int top, int width, int height, const char* paintName = "PaintEffect");
  void MakeListPanel(QWidget* parent, const char* name, int left, int top, int width, int height, int columns);
  void MakeButtons(int top, const char* replaceName = "CheckBox1");

  // Builds the images the preview starts from and sets the caption and the
  // list, and places the list buttons.
  void BuildSource(const QString& name, TStatusStyle style, TListSpacing spacing = lsWide);
  // Sizes the paint box to the preview and draws the first preview.
  void FinishBuild();

  // The image the dialog's routine is measured on: the shrunk frame copy or
  // the editor's filter image.
  const TBitmap& FilteredImage() const;
  // The working bitmap of the current frame (null when there is none).
  const TBitmap* CurrentFrameBitmap() const;
  // What the frames-context preview starts from on every change.
  virtual const TBitmap* PreviewSource() const { return FFrameCopy.get(); }

  // Starts from a fresh unfiltered copy, runs the dialog's routine on it and
  // repaints the preview box.
  void UpdatePreview();

  // A row's first count cells as numbers; empty when one of them is not a
  // non-negative integer.
  static std::vector<int> RowValues(TListItem* item, int count);
  // Appends one parameter set: the k-th value to the k-th parameter list.
  void PushValues(std::initializer_list<int> values);

  // The dialog's own part.
  virtual void ChangeHandler(TObject* Sender) = 0;
  virtual void DetachHandlers() = 0;
  virtual void AttachHandlers() = 0;
  virtual void RunFilter(TBitmap& image) = 0;
  // The current values as a row's cells.
  virtual QStringList CurrentRow() const = 0;
  // Sets the controls from a row; false when the row holds no valid set.
  virtual bool ShowRow(TListItem* item) = 0;
  virtual void StoreSlots() = 0;
  virtual void PushCurrent() = 0;
  // Pushes a row's set, or nothing when one of its values is not valid.
  virtual void PushRow(TListItem* item) = 0;
  // A new row gets its cells (and any data of its own).
  virtual void FillRow(TListItem* item);
  // A row goes: frees what it owns.
  virtual void ReleaseRow(TListItem* item);

  TAVIForm& FForm;
  std::unique_ptr<TBitmap> FPreviewBitmap;
  std::unique_ptr<TBitmap> FFrameCopy;
  std::unique_ptr<TBitmap> FFilterCopy;
  // The fish-eye dialog's Remove leaves the Clear button as it was.
  bool FRemoveKeepsClear = false;

private:
  void PlaceListButtons(TListSpacing spacing);
  void ClearRows();

  bool FOnFrames = true;
  int FPreviewCount = 0;
};

// Reads a list cell as the class library reads an integer, -1 when it is none.
int CellValue(TListItem* item, int column);
