#pragma once

#include "platform/Palette.h"
#include "platform/Types.h"

#include <QString>

#include <functional>
#include <memory>

class TCanvas;
class TStream;

enum TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(TObject* Sender, TProgressStage Stage, uint8_t PercentDone,
                                          bool RedrawNow, const TRect& R, const QString& Msg)>;

// Base of every picture class (bitmap, JPEG, PNG, icon, metafile, GIF).
class TGraphic : public TPersistent {
public:
  const char* ClassName() const override { return "TGraphic"; }

  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int value) = 0;
  virtual void SetHeight(int value) = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  // Open a file stream and call the stream versions.
  virtual void LoadFromFile(const QString& fileName);
  virtual void SaveToFile(const QString& fileName);

  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool value);
  // The palette handle stays owned by the graphic.
  virtual HPALETTE Palette() const { return nullptr; }
  // The graphic takes ownership of the handle.
  virtual void SetPalette(HPALETTE palette);
  bool PaletteModified = false;
  bool Modified = false;

  // A new empty object of the same class, so a picture can copy any graphic.
  virtual std::unique_ptr<TGraphic> NewInstance() const = 0;

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

protected:
  virtual void Changed();
  void Progress(TObject* sender, TProgressStage stage, uint8_t percent, bool redrawNow, const TRect& r,
                const QString& msg);

private:
  bool FTransparent = false;
};
