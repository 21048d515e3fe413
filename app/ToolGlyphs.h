#pragma once

class TImageList;

// The pictures of the main window's tool buttons and menus, by index into
// the list that MakeToolGlyphs fills: the freedesktop icon theme's, a drawn
// symbol only where the theme has none.
enum TToolGlyph {
  tgWizard, tgNew, tgOpen, tgProjectOptions, tgSaveProject, tgSaveAs, tgCreate,
  tgRun, tgPause, tgStop, tgSaveFrame, tgCopy,
  tgEditor, tgCapture, tgAviConverter, tgMorphing1, tgMorphing2,
  tgAdd, tgInsert, tgDelete, tgRefresh, tgUp, tgDown, tgFrameSettings, tgFrameOptimize,
  tgSelectAll, tgSound, tgInformation, tgView,
  tgClone, tgEmpty, tgAlpha, tgText, tgArtistic, tgDistort, tgStylize, tgMode, tgFlip,
  tgCount
};

// Adds the tgCount pictures (16 x 16), in the order above, to an empty list.
void MakeToolGlyphs(TImageList& images);
