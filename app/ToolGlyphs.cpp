/*
 * Supplies the tool button pictures, taking each from the desktop's icon theme or, failing that,
 * drawing a coloured symbol. MakeToolGlyphs walks the glyph numbers, finds each one's row in
 * kGlyphs and has ThemedGlyph make the picture, which falls back to DrawGlyph. Pixmaps and theme
 * icons need the Qt application object, so nothing here may run before it exists.
 */
#include "app/ToolGlyphs.h"

#include "platform/ui/ControlsImageList.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <initializer_list>
#include <iterator>

namespace {

struct GlyphSpec {
  TToolGlyph Glyph;
  // Icon names of the freedesktop theme, the first one found wins.
  std::initializer_list<const char*> Names;
  // Drawn only where the theme has none of them: a symbol, never a letter.
  const char16_t* Symbol;
  // Written as 0xRRGGBB without an alpha part: 0xc00000 is a dark red.
  QRgb Ink;
};

// The rows may stand in any order, since MakeToolGlyphs looks them up by Glyph.
const GlyphSpec kGlyphs[] = {
    {tgWizard, {"tools-wizard"}, u"\u2726", 0x7030a0},
    {tgNew, {"document-new"}, u"\u2750", 0x2f5597},
    {tgOpen, {"document-open", "folder-open"}, u"\u25b1", 0x2f5597},
    {tgProjectOptions, {"document-properties"}, u"\u2699", 0x2f5597},
    {tgSaveProject, {"document-save"}, u"\u2193", 0x2f5597},
    {tgSaveAs, {"document-save-as"}, u"\u21a7", 0x2f5597},
    {tgCreate, {"run-build", "system-run"}, u"\u2605", 0xd06000},
    {tgRun, {"media-playback-start"}, u"\u25b6", 0x208020},
    {tgPause, {"media-playback-pause"}, u"\u2016", 0x2f5597},
    {tgStop, {"media-playback-stop"}, u"\u25a0", 0xc00000},
    {tgSaveFrame, {"document-export", "document-save"}, u"\u21a5", 0x008080},
    {tgCopy, {"edit-copy"}, u"\u2750", 0x008080},
    {tgEditor, {"draw-brush", "accessories-text-editor"}, u"\u270e", 0x8b4513},
    {tgCapture, {"camera-photo"}, u"\u25ce", 0x2f5597},
    {tgAviConverter, {"video-x-generic"}, u"\u25a6", 0x505050},
    {tgMorphing1, {"transform-scale"}, u"\u25d0", 0x7030a0},
    {tgMorphing2, {"transform-move"}, u"\u25d1", 0x7030a0},
    {tgAdd, {"list-add"}, u"+", 0x208020},
    {tgInsert, {"insert-image"}, u"\u21b3", 0x208020},
    {tgDelete, {"edit-delete", "list-remove"}, u"\u2715", 0xc00000},
    {tgRefresh, {"view-refresh"}, u"\u21bb", 0x2f5597},
    {tgUp, {"go-up"}, u"\u25b2", 0x2f5597},
    {tgDown, {"go-down"}, u"\u25bc", 0x2f5597},
    {tgFrameSettings, {"configure", "preferences-system"}, u"\u2699", 0x505050},
    {tgFrameOptimize, {"run-build-clean", "edit-clear"}, u"\u25c8", 0xd06000},
    {tgSelectAll, {"edit-select-all"}, u"\u2630", 0x505050},
    {tgSound, {"audio-x-generic"}, u"\u266a", 0x2f5597},
    {tgInformation, {"dialog-information"}, u"\u2139", 0x2f5597},
    {tgView, {"view-list-details"}, u"\u2637", 0x505050},
    {tgClone, {"edit-duplicate", "edit-copy"}, u"\u2750", 0x505050},
    {tgEmpty, {"document-new-from-template", "image-x-generic"}, u"\u25a2", 0x505050},
    {tgAlpha, {"color-management"}, u"\u25e7", 0x505050},
    {tgText, {"draw-text", "insert-text"}, u"\u00b6", 0xd06000},
    {tgArtistic, {"draw-brush"}, u"\u273f", 0xc03080},
    {tgDistort, {"distortionfx", "transform-scale"}, u"\u2248", 0x2f5597},
    {tgStylize, {"draw-star"}, u"\u2727", 0xd06000},
    {tgMode, {"color-picker", "color-management"}, u"\u25d2", 0x208020},
    {tgFlip, {"object-flip-horizontal"}, u"\u21c4", 0x2f5597},
};
// This compares the number of rows only. Each glyph still needs exactly one row: a repeated one
// would add two pictures and shift the indexes after it.
static_assert(std::size(kGlyphs) == tgCount, "one picture per glyph");

QPixmap DrawGlyph(const char16_t* symbol, QRgb ink, int size)
{
  QPixmap pixmap(size, size);
  // A new pixmap has undefined contents, so it is cleared before drawing.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  // Multiplying first matters in integer arithmetic, as 13 / 16 alone is 0. A 16 pixel picture
  // gets a 13 pixel font, a 24 pixel one 19.
  font.setPixelSize(size * 13 / 16);
  painter.setFont(font);
  // QColor ignores the alpha bits of a QRgb, so the ink is opaque although its top byte is 0.
  painter.setPen(QColor(ink));
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUtf16(symbol));
  return pixmap;
}

} // namespace

QPixmap ThemedGlyph(std::initializer_list<const char*> names, const char16_t* symbol, QRgb ink, int size)
{
  for (const char* name : names) {
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (!icon.isNull()) {
      const QPixmap pixmap = icon.pixmap(size, size);
      // An icon can exist and still yield no picture; the next name is tried then.
      if (!pixmap.isNull())
        return pixmap;
    }
  }
  return DrawGlyph(symbol, ink, size);
}

void MakeToolGlyphs(TImageList& images)
{
  // The outer loop runs over the numbers, so a picture's index in the list equals its enum value,
  // provided the list was empty. The list's width sets both sides of the picture.
  for (int glyph = 0; glyph < tgCount; ++glyph)
    for (const GlyphSpec& spec : kGlyphs)
      if (spec.Glyph == glyph)
        images.Add(ThemedGlyph(spec.Names, spec.Symbol, spec.Ink, images.Width()));
}
