#pragma once

#include "app/ProjectFile.h"
#include "frames/FrameModel.h"
#include "frames/FrameRendering.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Rebuilds the frames of a project being opened: each frame's picture is
// decoded and its working frame rendered on a pool of threads, while the
// caller takes the frames in file order and does the widget work itself.
// Every frame comes out byte for byte as when rebuilt one at a time.
class TProjectFrameLoader {
public:
  // Unreadable: the file is there but the GIF library refused it.
  enum class TResult { Ok, FileMissing, FrameMissing, Unreadable };
  // What became of one stored frame.
  struct TOutcome {
    TResult Result = TResult::FileMissing;
    // The picture's file did not decode (or was refused for its size): the
    // caller shows the picture error box before the log line.
    bool Undecodable = false;
    bool TooLarge = false;
    // The GIF library refused the frame's GIF file: what to tell the user
    // (the file and the reason, in the edition's language), given with the
    // first frame that names the file (its other frames come out as
    // Unreadable with this empty), so the caller says it once.
    QString GifError;
    // The frame's picture was read: in a GIF project its options are the
    // ones the GIF library's defaults take (SetGifDefaults), as rendering
    // on the GUI thread sets them.
    bool SourceRead = false;
    TFrameRecord Frame; // filled when Result is Ok
    // The frame's decoded picture, held until the caller has placed the
    // frame, so its thumbnail does not decode the kept picture again.
    std::shared_ptr<const TBitmap> Picture;
  };

  // frames[i] is the stored frame i, absent for an entry that is not rebuilt
  // (no outcome is asked for it). ThreadCount 0 uses every core; 1 rebuilds
  // each frame on the calling thread when it is asked for. The pool runs a
  // few frames per thread ahead of the one taken, never more.
  TProjectFrameLoader(const std::vector<std::optional<TProjectFrame>>& frames, const TFrameCanvas& canvas,
                      int ThreadCount);
  ~TProjectFrameLoader();
  TProjectFrameLoader(const TProjectFrameLoader&) = delete;
  TProjectFrameLoader& operator=(const TProjectFrameLoader&) = delete;

  // The outcome of the next present frame in file order, on the thread
  // that made the loader; waits for it when the pool has not finished it.
  TOutcome TakeNext();

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
