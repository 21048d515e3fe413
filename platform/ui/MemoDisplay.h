#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class TCanvas;
class TMemo;

// What a memo shows, beyond its lines as typed.

// The lines as the memo shows them: a line wrapped at the memo's width
// counts as the lines it is shown on (the text layout's lines, the break's
// spaces ending the first part); a memo that does not wrap shows its lines.
QStringList MemoDisplayedLines(TMemo& memo);

// Paints behind a memo's text, in place of the memo's colour: while it
// lives, every repaint of the memo's text area first runs the painter on a
// canvas over that area (origin at its top-left corner), and the text is
// drawn over what it painted. Gone, the memo shows its colour again.
class TMemoBackgroundPainter : public QObject {
public:
  using TPainter = std::function<void(TCanvas* Canvas)>;
  TMemoBackgroundPainter(TMemo& memo, TPainter painter);
  ~TMemoBackgroundPainter() override;
  TMemoBackgroundPainter(const TMemoBackgroundPainter&) = delete;
  TMemoBackgroundPainter& operator=(const TMemoBackgroundPainter&) = delete;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QObject* FArea;
  TPainter FPainter;
};
