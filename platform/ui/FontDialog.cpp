#include "platform/ui/FontDialog.h"

#include "platform/Texts.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

void ShowSwatch(QPushButton* button, const QColor& colour)
{
  QPixmap swatch(40, 14);
  swatch.fill(colour);
  button->setIcon(QIcon(swatch));
  button->setIconSize(swatch.size());
}

// Qt calls a plain font's style "Normal"; the font dialog looks that name
// up in the family's list of styles, and a family that names its upright
// style otherwise ("Book", "Regular") opened on the list's first style, an
// oblique one as often as not, which OK then handed back. The font comes
// with the family's own name for its weight and slant (the shortest of
// them, so "Book" before "Condensed").
QFont WithFamilyStyleName(QFont font)
{
  if (!font.styleName().isEmpty())
    return font;
  const QString family = QFontInfo(font).family();
  QString best;
  for (const QString& style : QFontDatabase::styles(family)) {
    if (QFontDatabase::italic(family, style) != font.italic() ||
        QFontDatabase::weight(family, style) != static_cast<int>(font.weight()))
      continue;
    if (best.isEmpty() || style.size() < best.size())
      best = style;
  }
  if (!best.isEmpty())
    font.setStyleName(best);
  return font;
}

} // namespace

bool RunFontDialog(QWidget* parent, QFont& font, TColor* colour, bool scalableOnly)
{
  QDialog dialog(parent);
  dialog.setWindowTitle(Txt("DlgFontTitle"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* fonts = new QFontDialog(&dialog);
  fonts->setWindowFlags(Qt::Widget);
  // Qt's dialog keeps its own size grip, which, the dialog being only a
  // part of this one, floated above the colour row; the grip is this
  // dialog's, in its own corner.
  fonts->setSizeGripEnabled(false);
  dialog.setSizeGripEnabled(true);
  QFontDialog::FontDialogOptions options = QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog;
  if (scalableOnly)
    options |= QFontDialog::ScalableFonts;
  fonts->setOptions(options);
  fonts->setCurrentFont(WithFamilyStyleName(font));
  layout->addWidget(fonts);

  QColor chosen = colour ? ToQColor(*colour) : QColor();
  if (colour) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(Txt("DlgFontColor"), &dialog);
    auto* button = new QPushButton(&dialog);
    label->setBuddy(button);
    ShowSwatch(button, chosen);
    QObject::connect(button, &QPushButton::clicked, &dialog, [&] {
      const QColor picked = QColorDialog::getColor(chosen, &dialog, Txt("DlgColorTitle"));
      if (picked.isValid()) {
        chosen = picked;
        ShowSwatch(button, chosen);
      }
    });
    row->addWidget(label);
    row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);

  if (dialog.exec() != QDialog::Accepted)
    return false;
  font = fonts->currentFont();
  if (colour)
    *colour = RGB(chosen.red(), chosen.green(), chosen.blue());
  return true;
}
