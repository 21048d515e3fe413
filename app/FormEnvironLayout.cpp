// The program settings dialog's tabs and controls.
#include "app/FormEnviron.h"

#include "app/DialogLayout.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <QFontMetrics>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace {

// The label starts 3 px below the row's top so that its text sits level with the 22 px high field
// beside it. Callers pass the same top to both: for a row at 22 the label goes to 25 and the field
// to 22.
void AddCaption(QWidget* parent, const char* textKey, int left, int top)
{
  auto* label = new TLabel(parent);
  label->SetCaption(Txt(textKey));
  label->SetLeft(left);
  label->SetTop(top + 3);
}

// The arrows move the value by step, which is 1 unless a call says otherwise. The range is set
// here, before any value is loaded into the box. Passing 0 for both bounds is the way to ask for a
// box without limits, as the capture area does.
TCSpinEdit* Spin(QWidget* parent, const char* name, int left, int top, int minValue, int maxValue, int step = 1)
{
  auto* spin = MakeControl<TCSpinEdit>(parent, name, left, top, 80, 22);
  spin->SetMinValue(minValue);
  spin->SetMaxValue(maxValue);
  spin->SetIncrement(step);
  return spin;
}

TXPEdit* Edit(QWidget* parent, const char* name, int left, int top, int width)
{
  return MakeControl<TXPEdit>(parent, name, left, top, width, 22);
}

// A colour swatch and the button that changes it, after a caption.
// Where a column of swatches starts: at 200, or further right when a
// caption of the column would run into its swatch.
int SwatchColumn(QWidget* parent, std::initializer_list<const char*> textKeys)
{
  // Captions are measured in the parent's font, so the result follows the translated texts. The 10
  // is the left edge at which ColourRow puts its caption and the 8 is the gap before the swatch. A
  // caption 210 px wide gives 10 + 210 + 8 = 228 and moves the column there; one of 150 px gives
  // 168, and the column stays at 200.
  const QFontMetrics metrics(parent->font());
  int left = 200;
  for (const char* key : textKeys)
    left = std::max(left, 10 + metrics.horizontalAdvance(Txt(key)) + 8);
  return left;
}

// The panel and button arguments are references to the form's own pointers, so one call both
// builds a row and fills the two fields. The button starts 46 px after the swatch's left edge: 40
// px of swatch and a 6 px gap. Rows of one group need the same left value, or their swatches do
// not line up.
void ColourRow(QWidget* parent, const char* textKey, int top, TPanel*& panel, TXiButton*& button,
               const char* buttonName, int left = 200)
{
  AddCaption(parent, textKey, 10, top);
  panel = MakeControl<TPanel>(parent, textKey, left, top, 40, 20);
  panel->SetBevelOuter(bvLowered);
  panel->SetHint(QStringLiteral("Current color"));
  panel->SetShowHint(true);
  button = MakeControl<TXiButton>(parent, buttonName, left + 46, top, 24, 20);
  button->SetCaption(QStringLiteral("..."));
  button->SetHint(Txt("EnvChooseColorHint"));
  button->SetShowHint(true);
}

// The height equals that of Edit, so both can share one top. Next to a path field at 10 with a
// width of 390, which ends at 400, callers put the button at 406. Only its look is set here; no
// click handler is connected.
TSpeedButton* Browse(QWidget* parent, const char* name, int left, int top)
{
  auto* button = MakeControl<TSpeedButton>(parent, name, left, top, 24, 22);
  button->SetCaption(QStringLiteral("..."));
  return button;
}

// Tabs down the left side, their captions written across them: the ten
// captions in one row would make the dialog twice as wide as what any tab
// holds, and a column of them no wider than the longest caption.
class SideTabBar : public QTabBar {
public:
  using QTabBar::QTabBar;

protected:
  // Qt measures a side tab with its caption running down it.
  QSize tabSizeHint(int index) const override { return QTabBar::tabSizeHint(index).transposed(); }
  // Without this the bar could use Qt's own minimum, which is not transposed, and squeeze a tab
  // below the width its caption needs when written across. Both hints therefore give the same
  // size: a tab Qt measures as 24 by 90 becomes 90 by 24.
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

  // This replaces QTabBar's painting completely, because for a tab on the left side Qt would turn
  // the caption to run along the bar. Each tab is drawn in two passes from one style option, first
  // the shape and then the label.
  void paintEvent(QPaintEvent*) override
  {
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab tab;
      initStyleOption(&tab, i);
      painter.drawControl(QStyle::CE_TabBarTabShape, tab);
      // The shape has to change between the two passes. The tab's outline is already drawn for the
      // left side, joined to the page; the label is then drawn as for a tab on top, which leaves
      // its text horizontal in the same rectangle.
      tab.shape = QTabBar::RoundedNorth;
      painter.drawControl(QStyle::CE_TabBarTabLabel, tab);
    }
  }
};

// A class of its own is needed because QTabWidget::setTabBar is protected and can be called only
// from a derived class.
class SidePageControl : public TPageControl {
public:
  explicit SidePageControl(QWidget* parent) : TPageControl(parent)
  {
    // Qt requires the tab bar to be replaced before the first tab is added, so this belongs in the
    // constructor. The tab widget takes ownership of the bar.
    setTabBar(new SideTabBar(this));
    setTabPosition(QTabWidget::West);
  }
};

} // namespace

// The steps depend on each other: the sheets and their captions must exist before the tab column
// can be measured, the measured width gives the dialog's width, and OK and Cancel are placed from
// its right edge. The height is fixed: the pages end at 354, and the buttons run from 362 to 390
// of the 400 px.
void TFormEnviron::CreateControls()
{
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientHeight(400);

  // The width of 462 is provisional; it is replaced below once the tab column has been measured.
  PageControl1 = MakeControl<SidePageControl>(this, "PageControl1", 4, 4, 462, 350);
  // The position in this array decides the sheet: key i becomes the caption of TabSheets[i], and
  // the Create...Tab calls below use the same index. To move a tab, change both places together.
  const char* tabKeys[10] = {"EnvTabMain",  "EnvTabAlpha", "EnvTabText",  "EnvTabAdd",       "EnvTabCapture",
                             "EnvTabPaths", "EnvTabEmpty", "EnvTabClone", "EnvTabConverter", "EnvTabEditor"};
  for (int i = 0; i < 10; ++i) {
    TabSheets[i] = new TTabSheet(PageControl1);
    // Object names count from 1 while the array counts from 0, so TabSheets[0] is "TabSheet1" and
    // TabSheets[9] is "TabSheet10".
    TabSheets[i]->SetName(QStringLiteral("TabSheet%1").arg(i + 1));
    TabSheets[i]->SetCaption(Txt(tabKeys[i]));
  }
  // Every tab shows its caption whole: the bar neither cuts the captions
  // nor scrolls, and the dialog is as wide as the tab column and the
  // contents beside it (458 px, the widest tab's).
  PageControl1->tabBar()->setElideMode(Qt::ElideNone);
  PageControl1->setUsesScrollButtons(false);
  // The hint is right only after the captions are set and eliding is off. With a tab column 120 px
  // wide, pagesWidth is 582 and clientWidth 590, which leaves 4 px on each side of the page
  // control. OK then starts at 390 and Cancel at 490, ending 10 px before the dialog's edge.
  const int pagesWidth = PageControl1->tabBar()->sizeHint().width() + 462;
  PageControl1->SetWidth(pagesWidth);
  const int clientWidth = pagesWidth + 8;
  SetClientWidth(clientWidth);
  CreateMainTab(TabSheets[0]);
  CreateAlphaTab(TabSheets[1]);
  CreateTextTab(TabSheets[2]);
  CreateAddTab(TabSheets[3]);
  CreateCaptureTab(TabSheets[4]);
  CreatePathsTab(TabSheets[5]);
  CreateEmptyTab(TabSheets[6]);
  CreateCloneTab(TabSheets[7]);
  CreateConverterTab(TabSheets[8]);
  CreateEditorTab(TabSheets[9]);

  // Unlike OK and Cancel, this button gets no modal result here, so a click does not close the
  // dialog by that means.
  XiButton12 = MakeControl<TXiButton>(this, "XiButton12", 8, 362, 130, 28);
  XiButton12->SetCaption(Txt("EnvReset"));
  XiButton12->SetHint(Txt("EnvResetHint"));
  XiButton12->SetShowHint(true);
  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", clientWidth - 200, 362, 90, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", clientWidth - 100, 362, 90, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);
}

// Controls inside a group are placed relative to that group, not to the tab. The two upper groups
// span 8 to 218 and 226 to 450, so their right edge meets that of the 442 px wide groups below
// them.
void TFormEnviron::CreateMainTab(QWidget* tab)
{
  QWidget* size = MakeGroup(tab, "EnvGroupFrameSize", 8, 8, 210, 80);
  AddCaption(size, "EnvWidth", 10, 22);
  SpinFrameWidth = Spin(size, "SpinFrameWidth", 110, 22, 1, 10000);
  AddCaption(size, "EnvHeight", 10, 50);
  SpinFrameHeight = Spin(size, "SpinFrameHeight", 110, 50, 1, 10000);

  QWidget* type = MakeGroup(tab, "EnvGroupFileType", 226, 8, 224, 80);
  RadioTypeAvi = MakeChoice<TXPRadioButton>(type, "RadioTypeAvi", QStringLiteral("avi"), 12, 24);
  RadioTypeGif = MakeChoice<TXPRadioButton>(type, "RadioTypeGif", QStringLiteral("gif"), 12, 50);

  QWidget* rate = MakeGroup(tab, "EnvGroupRate", 8, 94, 442, 56);
  AddCaption(rate, "EnvRateAvi", 10, 22);
  SpinRateAvi = Spin(rate, "SpinRateAvi", 50, 22, 10, 100000, 10);
  AddCaption(rate, "EnvRateGif", 226, 22);
  // The GIF time is kept in a 16-bit value.
  SpinRateGif = Spin(rate, "SpinRateGif", 266, 22, 10, 65535, 10);

  QWidget* colours = MakeGroup(tab, "EnvGroupColors", 8, 156, 442, 160);
  // All five rows share one column. The list must name every caption used in the rows below, since
  // a key left out is not measured and its text could run into the swatch.
  const int left =
      SwatchColumn(colours, {"EnvColorLeft", "EnvColorRight", "EnvColorPreview", "EnvColorFrame", "EnvColorAvi"});
  // The button numbers do not follow the order of the rows. What ties a button to its colour is
  // the panel passed in the same call, so keep the pairs together when rows move.
  ColourRow(colours, "EnvColorLeft", 20, PanelLeftColor, XiButton11, "XiButton11", left);
  ColourRow(colours, "EnvColorRight", 46, PanelRightColor, XiButton4, "XiButton4", left);
  ColourRow(colours, "EnvColorPreview", 72, PanelPreviewColor, XiButton5, "XiButton5", left);
  ColourRow(colours, "EnvColorFrame", 98, PanelFrameColor, XiButton3, "XiButton3", left);
  ColourRow(colours, "EnvColorAvi", 124, PanelAviColor, XiButton7, "XiButton7", left);
}

// The controls stand on the tab itself without a group. ColourRow is left at its default column of
// 200, the same left edge as the name and the frame count, so the three rows line up.
void TFormEnviron::CreateAlphaTab(QWidget* tab)
{
  AddCaption(tab, "EnvFileName", 10, 16);
  EditAlphaName = Edit(tab, "EditAlphaName", 200, 16, 200);
  ColourRow(tab, "EnvAlphaBack", 48, PanelAlphaColor, XiButton6, "XiButton6");
  AddCaption(tab, "EnvFrameCount", 10, 80);
  SpinAlphaFrames = Spin(tab, "SpinAlphaFrames", 200, 80, 2, 100);
}

// The same two caption keys return in several groups, and only the group's title tells the file
// name from the text. The frame count exists for the running text alone.
void TFormEnviron::CreateTextTab(QWidget* tab)
{
  QWidget* names = MakeGroup(tab, "EnvGroupFileName", 8, 8, 442, 80);
  AddCaption(names, "EnvForFlyText", 10, 22);
  EditFlyName = Edit(names, "EditFlyName", 200, 22, 220);
  AddCaption(names, "EnvForRunningText", 10, 50);
  EditRunningName = Edit(names, "EditRunningName", 200, 50, 220);

  QWidget* texts = MakeGroup(tab, "EnvGroupText", 8, 94, 442, 80);
  AddCaption(texts, "EnvForFlyText", 10, 22);
  EditFlyText = Edit(texts, "EditFlyText", 200, 22, 220);
  AddCaption(texts, "EnvForRunningText", 10, 50);
  EditRunningText = Edit(texts, "EditRunningText", 200, 50, 220);

  QWidget* frames = MakeGroup(tab, "EnvGroupFrameCount", 8, 180, 442, 52);
  AddCaption(frames, "EnvForRunningText", 10, 22);
  SpinTextFrames = Spin(frames, "SpinTextFrames", 200, 22, 1, 1000);
}

void TFormEnviron::CreateAddTab(QWidget* tab)
{
  AddCaption(tab, "EnvMaxPanelFrames", 10, 12);
  SpinMaxPanelFrames = Spin(tab, "SpinMaxPanelFrames", 330, 12, 1, 500);

  QWidget* kinds = MakeGroup(tab, "EnvGroupAddKinds", 8, 44, 442, 80);
  // The two arrays run in parallel: names[i] labels the check box whose pointer is stored through
  // boxes[i], so an entry must be added or moved in both. Addresses are kept because the fields
  // have no controls yet. The boxes fill two rows of four: for i = 5, "jpeg", the column is 1 and
  // the row 1, which gives 12 + 105 = 117 and 22 + 26 = 48.
  TXPCheckBox** boxes[8] = {&CheckBmp, &CheckIco, &CheckJpg, &CheckGif, &CheckPng, &CheckJpeg, &CheckEmf, &CheckWmf};
  const char* names[8] = {"bmp", "ico", "jpg", "gif", "png", "jpeg", "emf", "wmf"};
  for (int i = 0; i < 8; ++i)
    *boxes[i] =
        MakeChoice<TXPCheckBox>(kinds, names[i], QString::fromLatin1(names[i]), 12 + (i % 4) * 105, 22 + (i / 4) * 26);

  QWidget* sort = MakeGroup(tab, "EnvGroupSort", 8, 130, 442, 100);
  RadioSortAsIs = MakeChoice<TXPRadioButton>(sort, "RadioSortAsIs", Txt("EnvSortAsIs"), 12, 22, 300);
  RadioSortAscending = MakeChoice<TXPRadioButton>(sort, "RadioSortAscending", Txt("EnvSortAscending"), 12, 46, 300);
  RadioSortDescending = MakeChoice<TXPRadioButton>(sort, "RadioSortDescending", Txt("EnvSortDescending"), 12, 70, 300);
}

void TFormEnviron::CreateCaptureTab(QWidget* tab)
{
  AddCaption(tab, "EnvFileName", 10, 12);
  EditCaptureName = Edit(tab, "EditCaptureName", 200, 12, 200);
  AddCaption(tab, "EnvFrameCount", 10, 40);
  SpinCaptureFrames = Spin(tab, "SpinCaptureFrames", 200, 40, 1, 10000);

  QWidget* times = MakeGroup(tab, "EnvGroupTime", 8, 72, 442, 80);
  AddCaption(times, "EnvCaptureDuration", 10, 22);
  SpinCaptureDuration = Spin(times, "SpinCaptureDuration", 200, 22, 10, 100000, 10);
  AddCaption(times, "EnvCapturePeriod", 10, 50);
  SpinCapturePeriod = Spin(times, "SpinCapturePeriod", 200, 50, 10, 100000, 10);

  QWidget* area = MakeGroup(tab, "EnvGroupArea", 8, 158, 300, 80);
  // No limits: the area may lie anywhere on the desktop.
  AddCaption(area, "EnvX", 10, 22);
  // With both bounds at 0 the box has no range at all, rather than one that holds only 0.
  // Coordinates left of or above the primary screen, such as -1280, can therefore be entered.
  SpinCaptureLeft = Spin(area, "SpinCaptureLeft", 60, 22, 0, 0);
  AddCaption(area, "EnvY", 10, 50);
  SpinCaptureTop = Spin(area, "SpinCaptureTop", 60, 50, 0, 0);
  AddCaption(area, "EnvWidth", 150, 22);
  SpinCaptureWidth = Spin(area, "SpinCaptureWidth", 210, 22, 0, 0);
  AddCaption(area, "EnvHeight", 150, 50);
  SpinCaptureHeight = Spin(area, "SpinCaptureHeight", 210, 50, 0, 0);

  QWidget* kind = MakeGroup(tab, "EnvGroupFile", 316, 158, 134, 80);
  RadioCaptureAvi = MakeChoice<TXPRadioButton>(kind, "RadioCaptureAvi", QStringLiteral("avi"), 12, 24);
  RadioCaptureGif = MakeChoice<TXPRadioButton>(kind, "RadioCaptureGif", QStringLiteral("gif"), 12, 50);
}

void TFormEnviron::CreatePathsTab(QWidget* tab)
{
  // The group and its check box are made in every edition and only hidden in the English one, so
  // code that uses CheckBanner still finds a control there.
  GroupBanner = MakeGroup(tab, "EnvGroupBanner", 8, 8, 442, 48);
  CheckBanner = MakeChoice<TXPCheckBox>(GroupBanner, "CheckBanner", Txt("EnvBannerShow"), 12, 20, 200);
  // The English edition has no banner: the groups below it move up into
  // its place.
  int top = 62;
  if (IsEnglishEdition()) {
    GroupBanner->Hide();
    top = 8;
  }

  // The value of top moves both groups together. With the banner they start at 62 and 188, without
  // it at 8 and 134; the 126 between them is this group's height of 120 and a gap of 6.
  QWidget* programs = MakeGroup(tab, "EnvGroupPrograms", 8, top, 442, 120);
  AddCaption(programs, "EnvProgramAvi", 10, 20);
  XPEdit11 = Edit(programs, "XPEdit11", 10, 38, 390);
  SpeedButton1 = Browse(programs, "SpeedButton1", 406, 38);
  AddCaption(programs, "EnvProgramGif", 10, 66);
  XPEdit12 = Edit(programs, "XPEdit12", 10, 84, 390);
  SpeedButton2 = Browse(programs, "SpeedButton2", 406, 84);

  QWidget* folders = MakeGroup(tab, "EnvGroupFolders", 8, top + 126, 442, 120);
  AddCaption(folders, "EnvFolderImages", 10, 20);
  XPEdit8 = Edit(folders, "XPEdit8", 10, 38, 390);
  ButSetPathImages = Browse(folders, "ButSetPathImages", 406, 38);
  AddCaption(folders, "EnvFolderSettings", 10, 66);
  XPEdit9 = Edit(folders, "XPEdit9", 10, 84, 390);
  ButSetPathSettings = Browse(folders, "ButSetPathSettings", 406, 84);
}

void TFormEnviron::CreateEmptyTab(QWidget* tab)
{
  QWidget* colours = MakeGroup(tab, "EnvGroupColors", 8, 8, 442, 108);
  ColourRow(colours, "EnvEmptyBack", 20, PanelEmptyColor, XiButton8, "XiButton8");
  ColourRow(colours, "EnvEmptyFrom", 46, PanelStartColor, XiButton9, "XiButton9");
  ColourRow(colours, "EnvEmptyTo", 72, PanelEndColor, XiButton10, "XiButton10");
  // The name field has no caption of its own; the group's title serves as one. The clone and
  // converter tabs do the same.
  QWidget* name = MakeGroup(tab, "EnvGroupFileName", 8, 122, 442, 56);
  EditEmptyName = Edit(name, "EditEmptyName", 12, 22, 250);
}

void TFormEnviron::CreateCloneTab(QWidget* tab)
{
  QWidget* name = MakeGroup(tab, "EnvGroupFileName", 8, 8, 442, 56);
  EditCloneName = Edit(name, "EditCloneName", 12, 22, 250);
}

void TFormEnviron::CreateConverterTab(QWidget* tab)
{
  QWidget* folder = MakeGroup(tab, "EnvGroupConverterFolder", 8, 8, 442, 56);
  XPEdit14 = Edit(folder, "XPEdit14", 10, 22, 390);
  SpeedButton3 = Browse(folder, "SpeedButton3", 406, 22);
  QWidget* name = MakeGroup(tab, "EnvGroupFileName", 8, 70, 442, 56);
  EditFilmName = Edit(name, "EditFilmName", 12, 22, 250);

  const char* exts[4] = {"bmp", "jpg", "gif", "png"};
  QWidget* converter = MakeGroup(tab, "EnvGroupConverterExt", 8, 132, 442, 52);
  QWidget* group = MakeGroup(tab, "EnvGroupSelectedExt", 8, 190, 442, 52);
  // One index serves both sets, so RadioConverterExt[i] and RadioGroupExt[i] stand for the same
  // extension, and the order in exts gives the index its meaning: 2 is "gif" in both. Each set has
  // its own group box as parent, which keeps the two choices apart. The buttons start at 12, 117,
  // 222 and 327.
  for (int i = 0; i < 4; ++i) {
    RadioConverterExt[i] =
        MakeChoice<TXPRadioButton>(converter, exts[i], QString::fromLatin1(exts[i]), 12 + i * 105, 22);
    RadioGroupExt[i] = MakeChoice<TXPRadioButton>(group, exts[i], QString::fromLatin1(exts[i]), 12 + i * 105, 22);
  }
}

void TFormEnviron::CreateEditorTab(QWidget* tab)
{
  QWidget* memory = MakeGroup(tab, "EnvGroupMemory", 8, 8, 442, 84);
  CheckMemory = MakeChoice<TXPCheckBox>(memory, "CheckMemory", Txt("EnvMemoryCheck"), 12, 22, 200);
  AddCaption(memory, "EnvMemoryLimit", 12, 50);
  // The limit accepts 1 to 100. Nothing here links it to the check box above, so ticking or
  // clearing that box does not enable or disable this field by itself.
  SpinMemoryLimit = Spin(memory, "SpinMemoryLimit", 200, 50, 1, 100);
}
