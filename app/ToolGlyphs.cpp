#include "app/ToolGlyphs.h"

#include "platform/ui/ControlsImageList.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <iterator>

namespace {

struct GlyphSpec {
  TToolGlyph Glyph;
  const char16_t* Symbol;
  QRgb Ink;
  QRgb Plate;  // 0: no plate, the symbol stands alone
};

// A symbol alone, or a short text on a coloured plate.
const GlyphSpec kGlyphs[] = {
    {tgWizard, u"\u2726", 0x7030a0, 0},
    {tgNew, u"N", 0xffffff, 0x2f5597},
    {tgOpen, u"O", 0xffffff, 0x2f5597},
    {tgProjectOptions, u"P", 0xffffff, 0x2f5597},
    {tgSaveProject, u"S", 0xffffff, 0x2f5597},
    {tgSaveAs, u"S\u2026", 0xffffff, 0x2f5597},
    {tgCreate, u"\u2605", 0xd06000, 0},
    {tgRun, u"\u25b6", 0x208020, 0},
    {tgPause, u"\u2016", 0x2f5597, 0},
    {tgStop, u"\u25a0", 0xc00000, 0},
    {tgSaveFrame, u"S", 0xffffff, 0x008080},
    {tgCopy, u"C", 0xffffff, 0x008080},
    {tgEditor, u"\u270e", 0x8b4513, 0},
    {tgCapture, u"\u25ce", 0x2f5597, 0},
    {tgAviConverter, u"\u25a6", 0x505050, 0},
    {tgMorphing1, u"\u25d0", 0x7030a0, 0},
    {tgMorphing2, u"\u25d1", 0x7030a0, 0},
    {tgAdd, u"+", 0x208020, 0},
    {tgInsert, u"\u21b3", 0x208020, 0},
    {tgDelete, u"\u2715", 0xc00000, 0},
    {tgRefresh, u"\u21bb", 0x2f5597, 0},
    {tgUp, u"\u25b2", 0x2f5597, 0},
    {tgDown, u"\u25bc", 0x2f5597, 0},
    {tgFrameSettings, u"\u2699", 0x505050, 0},
    {tgFrameOptimize, u"\u25c8", 0xd06000, 0},
    {tgSelectAll, u"\u2630", 0x505050, 0},
    {tgSound, u"\u266a", 0x2f5597, 0},
    {tgInformation, u"i", 0xffffff, 0x2f5597},
    {tgView, u"\u2637", 0x505050, 0},
    {tgClone, u"\u2750", 0x505050, 0},
    {tgEmpty, u"\u25a2", 0x505050, 0},
    {tgAlpha, u"\u25e7", 0x505050, 0},
    {tgText, u"T", 0xffffff, 0xd06000},
    {tgArtistic, u"\u273f", 0xc03080, 0},
    {tgDistort, u"\u2248", 0x2f5597, 0},
    {tgStylize, u"\u2727", 0xd06000, 0},
    {tgMode, u"\u25d2", 0x208020, 0},
    {tgFlip, u"\u21c4", 0x2f5597, 0},
};
static_assert(std::size(kGlyphs) == tgCount, "one picture per glyph");

QPixmap DrawGlyph(const GlyphSpec& spec, int size)
{
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QString text = QString::fromUtf16(spec.Symbol);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(spec.Plate != 0);
  font.setPixelSize(text.size() > 1 ? size * 9 / 16 : size * 13 / 16);
  painter.setFont(font);
  const QRect box(0, 0, size, size);
  if (spec.Plate != 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(spec.Plate));
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  }
  painter.setPen(QColor(spec.Ink));
  painter.drawText(box, Qt::AlignCenter, text);
  return pixmap;
}

} // namespace

void MakeToolGlyphs(TImageList& images)
{
  for (int glyph = 0; glyph < tgCount; ++glyph)
    for (const GlyphSpec& spec : kGlyphs)
      if (spec.Glyph == glyph)
        images.Add(DrawGlyph(spec, images.Width()));
}
