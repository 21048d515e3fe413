#pragma once

#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "platform/Canvas.h"
#include "platform/Timer.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ToolBars.h"
#include "tests/common/TestSupport.h"
#include "tests/editor/EditorTestSupport.h"

#include <QDir>

// The editor with a picture as its showing leaves it, without the modal
// loop, and the ways a user reaches the floating item: files to insert, the
// clipboard, keys and the mouse on the floating picture.
class FloatingTest : public EditorTest {
protected:
  static constexpr uint8_t kSeed = 9;

  void TearDown() override
  {
    Clipboard()->Clear();
    EditorTest::TearDown();
  }

  TFormEditor& Open(int width, int height, int zoom = 1)
  {
    TFormEditor& editor = *Editor;
    editor.FImage = PatternBitmap(width, height, kSeed);
    editor.FOriginal = PatternBitmap(width, height, kSeed);
    editor.FFloatBitmap = std::make_unique<TBitmap>();
    editor.FZoom = zoom;
    editor.PushUndo();
    editor.ApplyZoom(zoom);
    return editor;
  }

  void ChoosePen() { Editor->ButPenMouseUp(nullptr, mbLeft, {}, 5, 5); }

  size_t Snapshots() const { return Editor->FHistory.UndoStack().size(); }

  // A picture file in the test's folder.
  QString Path(const QString& name) const { return QDir(TestTempDir()).filePath(name); }

  QString WriteBmp(const QString& name, TBitmap& bitmap) const
  {
    const QString path = Path(name);
    bitmap.SaveToFile(path);
    return path;
  }

  QString WriteGif(const QString& name, TBitmap& bitmap) const
  {
    const QString path = Path(name);
    TGIFImage gif;
    gif.Assign(&bitmap);
    gif.SaveToFile(path);
    return path;
  }

  QString WriteBytes(const QString& name, const QByteArray& bytes) const
  {
    const QString path = Path(name);
    WriteFileBytes(path, bytes);
    return path;
  }

  // The insert button pressed and a file chosen in its dialog.
  void Insert(DialogScript& script, const QString& path)
  {
    Editor->ButInsert->SetDown(true);
    script.Queue(DialogAnswer::Files({path}));
    Editor->ButInsertClick(nullptr);
  }

  // The same with a file the editor refuses, its message box answered.
  void InsertRejected(DialogScript& script, const QString& path)
  {
    Editor->ButInsert->SetDown(true);
    script.Queue(DialogAnswer::Files({path}));
    script.Queue(DialogAnswer::Button(IDOK));
    Editor->ButInsertClick(nullptr);
  }

  // The picture on the clipboard pasted.
  void Paste(TBitmap& picture)
  {
    Clipboard()->Assign(picture);
    Editor->ButPasteClick(nullptr);
  }

  void KeyDown(WORD key) { Editor->FormKeyDown(nullptr, key, {}); }

  void Press(char16_t ch) { Editor->FormKeyPress(nullptr, ch); }

  // The floating picture dragged by (dx, dy) view pixels from a point on it.
  void Drag(int X, int Y, int dx, int dy)
  {
    Editor->Image1MouseDown(nullptr, mbLeft, {}, X, Y);
    Editor->Image1MouseMove(nullptr, {}, X + dx, Y + dy);
    Editor->Image1MouseUp(nullptr, mbLeft, {}, X + dx, Y + dy);
  }

  int ScrollX() const { return Editor->ScrollBox1->HorzScrollBar()->Position(); }
  int ScrollY() const { return Editor->ScrollBox1->VertScrollBar()->Position(); }
};

inline TColor PixelAt(const TBitmap& bitmap, int x, int y)
{
  const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  return static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
}

// A copy of a bitmap, to draw the expected result on.
inline std::unique_ptr<TBitmap> Copied(const TBitmap& bitmap)
{
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(bitmap);
  return copy;
}

// A plain picture of one colour.
inline std::unique_ptr<TBitmap> Plain(int width, int height, TColor color)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = bitmap->ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>((color >> 16) & 0xFF);
      p[1] = static_cast<uint8_t>((color >> 8) & 0xFF);
      p[2] = static_cast<uint8_t>(color & 0xFF);
    }
  return bitmap;
}

inline bool Animating() { return (GIFImageDefaultDrawOptions & GIFOption(goAnimate)) != 0; }
