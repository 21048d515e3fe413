#pragma once

class TImageList;

// The frame views' share of the main form: the pictures the list view shows
// beside its rows. The main form holds it as a base (AVIForm->ImageList2).
struct TFrameViewState {
  // Image 0 is the frame picture of the large-icon style (32 x 32).
  TImageList* ImageListLarge = nullptr;
  // Image 0 is the frame picture of the small-icon and list styles and the
  // report style's first column (16 x 16).
  TImageList* ImageList2 = nullptr;
  // Above 0 while a command adds, reads or changes the frames and lets
  // pending messages through meanwhile: frames handed over by another
  // window must wait until it is 0.
  int FFramesInBatch = 0;
};
