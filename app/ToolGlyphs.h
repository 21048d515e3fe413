#pragma once

#include <QPixmap>
#include <QRgb>

#include <initializer_list>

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

// A picture of size x size: the first of the freedesktop theme's icons
// named that exists, or the symbol drawn in the ink where the theme has none.
QPixmap ThemedGlyph(std::initializer_list<const char*> names, const char16_t* symbol, QRgb ink, int size);
