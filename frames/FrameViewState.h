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
};
