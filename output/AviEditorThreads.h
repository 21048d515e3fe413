#pragma once

// The AVI converter's three exports. Each thread only sequences the work:
// every step that touches the reader, a bitmap, the window or a file runs on
// the GUI thread through Synchronize, which the export command's WaitFor
// serves; the stop command's terminate request is read between steps. The
// GIF export alone reduces the colours of its frames off the GUI thread, a
// few frames ahead of the one being added, so a long export keeps every
// core busy while the window stays usable.

#include "platform/Thread.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class TAviWriter;
class TBitmap;
class TFormAVIEditor;

// What the three exports share: the window, the step runner that turns a
// failing step into one message and the end of the export, the gauge and
// the frame fetch.
class TAviExportThread : public TThread {
public:
  TAviExportThread(bool CreateSuspended, const QString& selectedText);
  const char* ClassName() const override { return "TAviExportThread"; }
  // True once a step failed (its message shown); the export then ends.
  bool Failed() const { return FFailed; }

protected:
  // Runs step on the GUI thread. An exception it raises is shown there and
  // ends the export.
  void RunStep(const std::function<void()>& step);
  // Runs write; any failure of it becomes the one message that the file
  // could not be written, which names the folder when that is missing.
  static void WriteFile(const QString& path, const std::function<void()>& write);
  // The common clean-up: the stop command off, the status texts back (the
  // count at its end shownCount, the export's count unless given), a new
  // hidden gauge, not busy.
  void CommonCleanup();
  void CommonCleanup(int shownCount);
  // The status bar's count panel: the export's text and count.
  void ShowCount(int count);
  void SetUpGauge(int maximum);
  void GaugeProgress(int progress);
  // Frame n of the export list decoded (and resized when asked): null when
  // the reader could not decode it (it has said so).
  std::unique_ptr<TBitmap> FetchFrame(int position);

  TFormAVIEditor& FEditor;
  std::atomic<bool> FFailed{false};
  const int FCount;

private:
  QString FSelectedText;
};

// The animated GIF export.
class TAviEditorThread : public TAviExportThread {
public:
  explicit TAviEditorThread(bool CreateSuspended);
  const char* ClassName() const override { return "TAviEditorThread"; }

protected:
  void Execute() override;

private:
  struct TPending;
  void AddNextFrame(TPending& pending);
  void FinishGif();
  void Cleanup();
  int FNextFrame = 0;
};

// The AVI export, with an optional WAV sound track.
class TSaveToAVIThread : public TAviExportThread {
public:
  explicit TSaveToAVIThread(bool CreateSuspended);
  ~TSaveToAVIThread() override;
  const char* ClassName() const override { return "TSaveToAVIThread"; }

protected:
  void Execute() override;

private:
  void StartAvi();
  void AddNextFrame();
  void AbortAvi();
  void FinishAvi();
  void Cleanup();
  // The writer's answer shown unless it is "Success"; false then.
  bool Succeeded(int code);

  std::unique_ptr<TBitmap> FTarget;
  std::unique_ptr<TBitmap> FSource;
  int FNextFrame = 0;
  bool FOk = true;
  TAviWriter* FWriter = nullptr;
};

// One picture file per frame: BMP, JPEG, GIF or PNG.
class TSaveToBMPJPGGIFPNG : public TAviExportThread {
public:
  explicit TSaveToBMPJPGGIFPNG(bool CreateSuspended);
  ~TSaveToBMPJPGGIFPNG() override;
  const char* ClassName() const override { return "TSaveToBMPJPGGIFPNG"; }

protected:
  void Execute() override;

private:
  void InitProgress();
  void GetNextFrame();
  void MakeFileName();
  void SaveBMP();
  void SaveJPG();
  void SaveGIF();
  void SavePNG();
  void Finish();
  // The frame done with: written (counted), or passed over.
  void Written();
  void Saved();

  int FNextFrame = 0;
  // Files written so far: what the status bar claims, whatever was asked.
  int FSaved = 0;
  std::unique_ptr<TBitmap> FFrame;
  QString FFileName;
  const QString FFileExt;
};
