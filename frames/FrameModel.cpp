// The frame model's operations: every one changes all ten columns or none.
#include "frames/FrameModel.h"

#include <stdexcept>
#include <utility>

namespace {

// An index equal to the column's size appends. Forwarding lets the move-only bitmap pointers be
// moved in while plain values are copied.
template <class Column, class Value> void InsertInto(Column& column, int index, Value&& value)
{
  column.insert(column.begin() + index, std::forward<Value>(value));
}

template <class Column> void EraseFrom(Column& column, int index) { column.erase(column.begin() + index); }

template <class Column> void SwapIn(Column& column, int i, int j)
{
  using std::swap;
  // Swapping the bitmap columns exchanges pointers, not pixels. The flag columns work the same way
  // because std::deque<bool>, unlike std::vector<bool>, holds real bool elements.
  swap(column[i], column[j]);
}

} // namespace

void TFrameLists::CheckIndex(int index) const
{
  if (index < 0 || index >= FrameCount())
    throw std::out_of_range("frame index out of range");
}

bool TFrameLists::ColumnsInStep() const
{
  // The file name column is the yardstick because FrameCount() reads its size. A new column has to
  // be added to this comparison too, or its drift goes unnoticed.
  const size_t n = FileNameColumn.size();
  return FrameBitmapColumn.size() == n && SourceBitmapColumn.size() == n && OwnFileColumn.size() == n &&
         DelayColumn.size() == n && SubImageIndexColumn.size() == n && FlipModeColumn.size() == n &&
         GifOptionsColumn.size() == n && FrameRectColumn.size() == n && StretchColumn.size() == n;
}

void TFrameLists::CheckInStep() const
{
  if (!ColumnsInStep())
    throw std::logic_error("frame columns out of step");
}

void TFrameLists::AppendFrame(TFrameRecord frame) { InsertFrame(FrameCount(), std::move(frame)); }

// The record is taken by value and its bitmaps are owned by this call, so they are freed if it
// throws, whether in the checks or during the inserts.
void TFrameLists::InsertFrame(int index, TFrameRecord frame)
{
  // Unlike CheckIndex, this accepts an index equal to the count, which is how AppendFrame adds at
  // the end.
  if (index < 0 || index > FrameCount())
    throw std::out_of_range("frame insert position out of range");
  if (!frame.FrameBitmap || !frame.SourceBitmap)
    throw std::invalid_argument("a frame needs its working bitmap and its source");

  // Only a failed allocation can stop an insert halfway; the columns
  // already grown then shrink again, so the frame enters all or none.
  int done = 0;
  // The counter goes up only after an insert has succeeded, so done is the number of columns that
  // have grown. The order here and the case numbers below must be changed together.
  try {
    InsertInto(FileNameColumn, index, std::move(frame.FileName)), ++done;
    InsertInto(OwnFileColumn, index, frame.OwnFile), ++done;
    InsertInto(DelayColumn, index, frame.Delay), ++done;
    InsertInto(FlipModeColumn, index, frame.FlipMode), ++done;
    InsertInto(SubImageIndexColumn, index, frame.SubImageIndex), ++done;
    InsertInto(GifOptionsColumn, index, frame.GifOptions), ++done;
    InsertInto(FrameRectColumn, index, frame.FrameRect), ++done;
    InsertInto(StretchColumn, index, frame.Stretch), ++done;
    InsertInto(SourceBitmapColumn, index, std::move(frame.SourceBitmap)), ++done;
    InsertInto(FrameBitmapColumn, index, std::move(frame.FrameBitmap)), ++done;
  } catch (...) {
    // Undo in reverse order of the inserts above.
    switch (done) {
    // Entry is at the last column that grew and falls through to the first. If the source bitmap
    // insert throws, done is 8 and erasing starts with the stretch flag. There is no case 10,
    // since nothing can throw after the last insert.
    case 9: EraseFrom(SourceBitmapColumn, index); [[fallthrough]];
    case 8: EraseFrom(StretchColumn, index); [[fallthrough]];
    case 7: EraseFrom(FrameRectColumn, index); [[fallthrough]];
    case 6: EraseFrom(GifOptionsColumn, index); [[fallthrough]];
    case 5: EraseFrom(SubImageIndexColumn, index); [[fallthrough]];
    case 4: EraseFrom(FlipModeColumn, index); [[fallthrough]];
    case 3: EraseFrom(DelayColumn, index); [[fallthrough]];
    case 2: EraseFrom(OwnFileColumn, index); [[fallthrough]];
    case 1: EraseFrom(FileNameColumn, index); [[fallthrough]];
    default: break;
    }
    // The caller still gets the original exception, with the columns back at their old length.
    throw;
  }
  CheckInStep();
}

// Frames after index move down by one. FSelection is not adjusted here, so indexes held there keep
// their old numbers.
void TFrameLists::EraseFrame(int index)
{
  CheckIndex(index);
  EraseFrom(FileNameColumn, index);
  EraseFrom(OwnFileColumn, index);
  EraseFrom(DelayColumn, index);
  EraseFrom(FlipModeColumn, index);
  EraseFrom(SubImageIndexColumn, index);
  EraseFrom(GifOptionsColumn, index);
  EraseFrom(FrameRectColumn, index);
  EraseFrom(StretchColumn, index);
  EraseFrom(FrameBitmapColumn, index);
  EraseFrom(SourceBitmapColumn, index);
  CheckInStep();
}

// Both indexes are checked before the first swap, so a bad one changes nothing. Column lengths
// stay the same, which is why no step check follows.
void TFrameLists::SwapFrames(int i, int j, bool withDelays)
{
  CheckIndex(i);
  CheckIndex(j);
  SwapIn(FrameBitmapColumn, i, j);
  SwapIn(SourceBitmapColumn, i, j);
  SwapIn(OwnFileColumn, i, j);
  SwapIn(FileNameColumn, i, j);
  SwapIn(SubImageIndexColumn, i, j);
  SwapIn(FlipModeColumn, i, j);
  SwapIn(GifOptionsColumn, i, j);
  SwapIn(FrameRectColumn, i, j);
  SwapIn(StretchColumn, i, j);
  // Without the flag the times belong to the positions: with delays 100 and 200, the frame moved
  // from i to j is then shown for 200.
  if (withDelays)
    SwapIn(DelayColumn, i, j);
}

void TFrameLists::ClearFrameColumns()
{
  // Popping from the back fixes the order in which bitmaps are freed, which clear() does not
  // promise.
  while (!FrameBitmapColumn.empty()) {
    FrameBitmapColumn.pop_back();
    // Calling pop_back on an empty deque is undefined, so a shorter source column must be tested
    // for; the clear() after the loop drops any surplus in a longer one.
    if (!SourceBitmapColumn.empty())
      SourceBitmapColumn.pop_back();
  }
  SourceBitmapColumn.clear();
  GifOptionsColumn.clear();
  OwnFileColumn.clear();
  FileNameColumn.clear();
  DelayColumn.clear();
  FlipModeColumn.clear();
  SubImageIndexColumn.clear();
  FrameRectColumn.clear();
  StretchColumn.clear();
}

void TFrameLists::SetOwnFileFlag(int index, bool value)
{
  // The setters check first because operator[] on a deque does no range check of its own.
  CheckIndex(index);
  OwnFileColumn[index] = value;
}

void TFrameLists::SetFileName(int index, std::string value)
{
  CheckIndex(index);
  FileNameColumn[index] = std::move(value);
}

void TFrameLists::SetDelay(int index, uint16_t value)
{
  CheckIndex(index);
  DelayColumn[index] = value;
}

void TFrameLists::SetSubImageIndex(int index, int32_t value)
{
  CheckIndex(index);
  SubImageIndexColumn[index] = value;
}

void TFrameLists::SetFlipMode(int index, int32_t value)
{
  CheckIndex(index);
  FlipModeColumn[index] = value;
}

void TFrameLists::SetGifOptions(int index, const GIFOPTIONS& value)
{
  CheckIndex(index);
  // Stored as given: ReductionBit is not clamped here, so values from outside have to go through
  // ClampReductionBit beforehand.
  GifOptionsColumn[index] = value;
}

void TFrameLists::SetFrameRect(int index, const MYRECT& value)
{
  CheckIndex(index);
  // Only the numbers change; the working bitmap keeps its size until ReplaceFrameBitmap puts in
  // another.
  FrameRectColumn[index] = value;
}

void TFrameLists::SetStretchFlag(int index, bool value)
{
  CheckIndex(index);
  StretchColumn[index] = value;
}

void TFrameLists::ReplaceFrameBitmap(int index, std::unique_ptr<TBitmap> bitmap)
{
  CheckIndex(index);
  // Null is refused as in InsertFrame, which keeps the rule that a frame in the model has both its
  // bitmaps.
  if (!bitmap)
    throw std::invalid_argument("a frame needs a working bitmap");
  // The assignment destroys the previous bitmap, so raw pointers to it taken from FFrameBitmaps
  // are invalid from here on.
  FrameBitmapColumn[index] = std::move(bitmap);
}

void TFrameLists::ReplaceSourceBitmap(int index, std::unique_ptr<TFrameSource> source)
{
  CheckIndex(index);
  if (!source)
    throw std::invalid_argument("a frame needs a source");
  // The old source is freed here; the working bitmap made earlier is left untouched.
  SourceBitmapColumn[index] = std::move(source);
}
