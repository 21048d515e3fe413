#include "tests/layout/LayoutChecks.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString NameOf(const QWidget* w)
{
  QString name = w->objectName();
  if (name.isEmpty())
    if (auto* c = dynamic_cast<const TControl*>(w))
      name = QString::fromLatin1(c->ClassName());
  if (name.isEmpty())
    name = QString::fromLatin1(w->metaObject()->className());
  // The path of names from the window down, so that a fault can be found.
  QStringList path{name};
  for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (!p->objectName().isEmpty())
      path.prepend(p->objectName());
  return path.join(u'/');
}

// The caption as drawn: "&File" shows "File", "&&" one "&".
QString Shown(const QString& caption)
{
  QString text;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size())
      ++i;
    text += caption[i];
  }
  return text;
}

int TextWidth(const QWidget* w, const QString& text)
{
  const QFontMetrics fm(w->font());
  int width = 0;
  for (const QString& line : Shown(text).split(u'\n'))
    width = std::max(width, fm.horizontalAdvance(line));
  return width;
}

int TextHeight(const QWidget* w, const QString& text)
{
  const QFontMetrics fm(w->font());
  return fm.height() * static_cast<int>(Shown(text).split(u'\n').size());
}

bool Shows(const QWidget* w, const QWidget* window) { return w->isVisibleTo(window); }

void CheckCaption(QWidget* w, QStringList& faults)
{
  auto tooSmall = [&](const QString& text, int needW, int needH, int haveW, int haveH) {
    if (needW > haveW || needH > haveH)
      faults << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                    .arg(NameOf(w), text)
                    .arg(needW)
                    .arg(needH)
                    .arg(haveW)
                    .arg(haveH);
  };
  QStyle* style = w->style();
  if (auto* box = qobject_cast<QAbstractButton*>(w); box && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
    if (box->text().isEmpty())
      return;
    const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
    const int indicator = style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w);
    const int spacing =
        style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
    tooSmall(box->text(), indicator + spacing + TextWidth(w, box->text()), TextHeight(w, box->text()), w->width(),
             w->height());
  } else if (auto* button = qobject_cast<QPushButton*>(w)) {
    if (button->text().isEmpty())
      return;
    // The room the style leaves inside the button's frame.
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    int need = TextWidth(w, button->text());
    if (!button->icon().isNull())
      need += button->iconSize().width() + 4;
    tooSmall(button->text(), need, TextHeight(w, button->text()), room.width(), room.height());
  } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
    if (tool->text().isEmpty() || (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
      return;
    if (tool->toolButtonStyle() == Qt::ToolButtonTextOnly || tool->icon().isNull())
      tooSmall(tool->text(), TextWidth(w, tool->text()), TextHeight(w, tool->text()), w->width(), w->height());
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
      return;
    const QRect room = label->contentsRect();
    if (label->wordWrap()) {
      const QRect used = QFontMetrics(w->font()).boundingRect(room, Qt::TextWordWrap, label->text());
      tooSmall(label->text(), used.width(), used.height(), room.width(), room.height());
    } else {
      tooSmall(label->text(), TextWidth(w, label->text()), TextHeight(w, label->text()), room.width(), room.height());
    }
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    if (group->title().isEmpty())
      return;
    // The title sits on the frame, a few pixels in from each side.
    tooSmall(group->title(), TextWidth(w, group->title()) + 12, TextHeight(w, group->title()), w->width(), w->height());
  } else if (auto* panel = dynamic_cast<TPanel*>(w)) {
    if (panel->Caption().trimmed().isEmpty() || !panel->ShowCaption())
      return;
    const QRect room = panel->AlignArea();
    tooSmall(panel->Caption().trimmed(), TextWidth(w, panel->Caption().trimmed()), TextHeight(w, panel->Caption()),
             room.width(), room.height());
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // A field at least as tall as a line of its text.
    const int need = QFontMetrics(w->font()).height();
    if (edit->height() < need)
      faults << QStringLiteral("%1: a field %2 high for text %3 high").arg(NameOf(w)).arg(edit->height()).arg(need);
  }
}

void CheckButtonFace(QWidget* w, QStringList& faults)
{
  auto* button = qobject_cast<QAbstractButton*>(w);
  if (!button || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
    return;
  if (auto* tool = dynamic_cast<TToolButton*>(w))
    if (tool->Style() == tbsSeparator || tool->Style() == tbsDivider)
      return;
  if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->arrowType() != Qt::NoArrow)
    return;
  // A button that stands for a colour shows it on its face.
  if (button->property("velto_colorSwatch").toBool() || button->autoFillBackground())
    return;
  // A tool button that shows its text only shows no picture, whatever it holds.
  bool picture = !button->icon().isNull();
  if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly)
    picture = false;
  if (button->text().trimmed().isEmpty() && !picture)
    faults << QStringLiteral("%1: a button with neither text nor picture").arg(NameOf(w));
}

bool Scrolled(const QWidget* parent)
{
  // Children of a scrolled area may lie beyond what shows of it.
  for (const QWidget* p = parent; p; p = p->parentWidget()) {
    if (dynamic_cast<const TControlClientArea*>(p))
      return true;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
      return true;
    if (p->isWindow())
      break;
  }
  return false;
}

// The band a group box's title takes at its top, empty without a title.
QRect GroupTitle(QWidget* parent)
{
  auto* group = qobject_cast<QGroupBox*>(parent);
  if (!group || group->title().isEmpty())
    return {};
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.textAlignment = group->alignment();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  if (group->isCheckable())
    option.subControls |= QStyle::SC_GroupBoxCheckBox;
  const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
  // A line of its own: a control right against the title's text reads
  // as touching it, and the frame's top line runs there in some styles.
  return QRect(0, 0, group->width(), label.bottom() + 2);
}

void CheckChildren(QWidget* parent, QWidget* window, const QSet<QString>& allowed, QStringList& faults)
{
  const QRect title = GroupTitle(parent);
  std::vector<QWidget*> controls;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // A control of no size shows nothing (a picture box before its picture).
    if (!w || w->isWindow() || !Shows(w, window) || w->width() <= 0 || w->height() <= 0)
      continue;
    CheckCaption(w, faults);
    CheckButtonFace(w, faults);
    if (dynamic_cast<TControl*>(w)) {
      controls.push_back(w);
      // A control in a group starts below the group's title.
      if (title.intersects(w->geometry()))
        faults << QStringLiteral("%1: at (%2,%3) lies on its group's title, %4 high")
                      .arg(NameOf(w))
                      .arg(w->x())
                      .arg(w->y())
                      .arg(title.height());
      if (!Scrolled(parent) && !parent->rect().contains(w->geometry()))
        faults << QStringLiteral("%1: at (%2,%3 %4x%5) lies outside its parent of %6x%7")
                      .arg(NameOf(w))
                      .arg(w->x())
                      .arg(w->y())
                      .arg(w->width())
                      .arg(w->height())
                      .arg(parent->width())
                      .arg(parent->height());
    }
    CheckChildren(w, window, allowed, faults);
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      QWidget* a = controls[i];
      QWidget* b = controls[j];
      if (!a->geometry().intersects(b->geometry()))
        continue;
      const QString pair1 = a->objectName() + u'+' + b->objectName();
      const QString pair2 = b->objectName() + u'+' + a->objectName();
      if (allowed.contains(pair1) || allowed.contains(pair2) || allowed.contains(a->objectName() + QStringLiteral("+*")) ||
          allowed.contains(b->objectName() + QStringLiteral("+*")))
        continue;
      faults << QStringLiteral("%1 and %2 overlap").arg(NameOf(a), NameOf(b));
    }
}

// A band of a tab page taller than this, with no control across it above
// or between the page's controls, reads as something missing there.
constexpr int kEmptyBand = 24;

// Every page of the window's tab controls, the ones not shown as well: a
// page's controls leave no empty band from its top down to its lowest one.
void CheckTabPages(QWidget* window, QStringList& faults)
{
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (!Shows(tabs, window))
      continue;
    for (int i = 0; i < tabs->count(); ++i) {
      QWidget* page = tabs->widget(i);
      std::vector<std::pair<int, int>> spans;
      for (QObject* o : page->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // A page not shown yet has shown none of its controls: only those
        // hidden on purpose stay hidden when it shows.
        if (!w || w->isWindow() || w->width() <= 0 || w->height() <= 0 ||
            (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden)))
          continue;
        spans.emplace_back(w->y(), w->y() + w->height());
      }
      std::sort(spans.begin(), spans.end());
      int end = 0;
      for (const auto& [top, bottom] : spans) {
        if (top - end > kEmptyBand)
          faults << QStringLiteral("%1: the tab \"%2\" is empty from %3 to %4")
                        .arg(NameOf(tabs), Shown(tabs->tabText(i)))
                        .arg(end)
                        .arg(top);
        end = std::max(end, bottom);
      }
    }
  }
}

} // namespace

QStringList LayoutFaults(QWidget* window, const QSet<QString>& allowedOverlaps)
{
  QStringList faults;
  CheckChildren(window, window, allowedOverlaps, faults);
  CheckTabPages(window, faults);
  return faults;
}
