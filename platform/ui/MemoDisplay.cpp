// What a memo shows: its lines as wrapped, and a background of the caller's.
#include "platform/ui/MemoDisplay.h"

#include "platform/Canvas.h"
#include "platform/ui/StdCtrls.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

QStringList MemoDisplayedLines(TMemo& memo)
{
  QStringList lines;
  const QTextDocument* doc = memo.document();
  const bool wraps = memo.lineWrapMode() != QPlainTextEdit::NoWrap;
  // The text is laid out in the viewport's width inside the document margin;
  // the memo's own size is what counts, shown or not.
  int viewportWidth = memo.contentsRect().width();
  if (memo.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
    viewportWidth -= memo.verticalScrollBar()->sizeHint().width();
  const qreal width = std::max<qreal>(1, viewportWidth - 2 * doc->documentMargin());
  const int count = memo.Lines()->Count();
  for (int i = 0; i < count; ++i) {
    const QString text = doc->findBlockByNumber(i).text();
    if (!wraps || text.isEmpty()) {
      lines << text;
      continue;
    }
    QTextLayout layout(text, memo.font());
    layout.setTextOption(doc->defaultTextOption());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
      line.setLineWidth(width);
    layout.endLayout();
    for (int l = 0; l < layout.lineCount(); ++l) {
      const QTextLine line = layout.lineAt(l);
      lines << text.mid(line.textStart(), line.textLength());
    }
  }
  return lines;
}

TMemoBackgroundPainter::TMemoBackgroundPainter(TMemo& memo, TPainter painter)
    : FArea(memo.viewport()), FPainter(std::move(painter))
{
  FArea->installEventFilter(this);
  memo.viewport()->update();
}

TMemoBackgroundPainter::~TMemoBackgroundPainter() = default;

bool TMemoBackgroundPainter::eventFilter(QObject* watched, QEvent* event)
{
  // The area's own background is filled by now; the text comes after this.
  if (watched == FArea && event->type() == QEvent::Paint && FPainter) {
    QPainter painter(static_cast<QWidget*>(FArea));
    TCanvas canvas(&painter);
    FPainter(&canvas);
  }
  return false;
}
