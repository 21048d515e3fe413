/*
 * Draws one text run of a metafile: the bytes are decoded by the font's character set, a Qt font
 * is sized to the mapping, and the text is placed around the reference point by the alignment
 * flags. Painter changes are undone before returning, so the caller only gets the advance back.
 */
#include "platform/WmfState.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace WmfPlayer {

namespace {

// The code page of a font's character set.
const char* CodePage(unsigned charSet)
{
  switch (charSet) {
  case 1:   // the system's own: the program's users write Cyrillic
  case 204: return "windows-1251";
  case 238: return "windows-1250";
  case 161: return "windows-1253";
  case 162: return "windows-1254";
  case 177: return "windows-1255";
  case 178: return "windows-1256";
  case 186: return "windows-1257";
  default: return "windows-1252";
  }
}

QString Decode(const std::vector<uint8_t>& bytes, unsigned charSet)
{
  const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QStringDecoder decoder(CodePage(charSet));
  // Qt may lack a converter for the code page; Latin-1 then still gives one character per byte,
  // which keeps the record's advances in step.
  if (!decoder.isValid())
    return QString::fromLatin1(raw);
  return decoder.decode(raw);
}

// A font of the metafile's height in device pixels: a negative height is the
// character height, a positive one the cell height (ascent plus descent).
QFont MakeFont(const WmfFont& f, double scaleY)
{
  QFont font(f.face.isEmpty() ? QStringLiteral("Sans Serif") : f.face);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  if (f.weight > 0)
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight, 100, 900)));
  font.setStyleStrategy(QFont::NoAntialias);
  // A height of 0 means 12 pixels, unscaled. A height of -20 at scale 0.5 gives 10 pixels.
  double pixels = f.height == 0 ? 12.0 : std::fabs(f.height) * scaleY;
  if (f.height > 0) {
    // Qt sizes fonts by character height, so the cell height is converted through a probe at 100
    // pixels. If the probe's ascent plus descent is 120, a cell of 10 pixels needs 10 * 100 / 120,
    // rounded to 8.
    QFont probe = font;
    probe.setPixelSize(100);
    const QFontMetricsF m(probe);
    if (m.ascent() + m.descent() > 0)
      pixels = pixels * 100.0 / (m.ascent() + m.descent());
  }
  // Qt rejects a pixel size of 0, which a strong reduction would round to.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  return font;
}

} // namespace

double DrawTextRun(QPainter& painter, const DcState& state, const TextRun& run, double scaleX, double scaleY)
{
  const QString text = run.unicode ? run.text : Decode(run.bytes, state.font.charSet);
  const QFont font = MakeFont(state.font, scaleY);
  const QFontMetricsF metrics(font);

  // Where each character starts along the baseline, from the record's advances when it has them.
  std::vector<double> starts;
  double width = 0;
  // Advances 10, 12, 8 at scale 0.5 give starts 0, 5, 11 and a width of 15. With fewer advances
  // than characters the list is ignored and the font's own spacing applies.
  if (!run.dx.empty() && run.dx.size() >= static_cast<size_t>(text.size())) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      starts.push_back(width);
      width += run.dx[static_cast<size_t>(i)] * scaleX;
    }
  } else {
    width = metrics.horizontalAdvance(text);
  }

  double x = 0;
  // TA_CENTER contains the TA_RIGHT bit, so it must be tested first and in full; TA_BASELINE
  // contains TA_BOTTOM in the same way.
  if ((state.textAlign & TA_CENTER) == TA_CENTER)
    x = -width / 2;
  else if (state.textAlign & TA_RIGHT)
    x = -width;
  double baseline = metrics.ascent(); // TA_TOP
  if ((state.textAlign & TA_BASELINE) == TA_BASELINE)
    baseline = 0;
  else if (state.textAlign & TA_BOTTOM)
    baseline = -metrics.descent();

  painter.save();
  // The rectangle is in device pixels, so filling and clipping come before the translation and
  // rotation below.
  if (run.options & ETO_OPAQUE)
    painter.fillRect(run.rect, state.bkColor);
  if (run.options & ETO_CLIPPED)
    painter.setClipRect(run.rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  painter.translate(run.reference);
  // Qt turns clockwise for positive angles, hence the minus: an escapement of 900 makes the text
  // run upwards.
  if (state.font.escapement != 0)
    painter.rotate(-state.font.escapement / 10.0);
  if (state.bkMode == OPAQUE && !(run.options & ETO_OPAQUE))
    painter.fillRect(QRectF(x, baseline - metrics.ascent(), width, metrics.height()), state.bkColor);
  painter.setFont(font);
  painter.setPen(state.textColor);
  if (starts.empty()) {
    painter.drawText(QPointF(x, baseline), text);
  } else {
    for (qsizetype i = 0; i < text.size(); ++i)
      painter.drawText(QPointF(x + starts[static_cast<size_t>(i)], baseline), QString(text[i]));
  }
  painter.restore();
  return width;
}

} // namespace WmfPlayer
