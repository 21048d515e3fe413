// The table of the registry values and the placement rules.
#include "app/RegistryValues.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "platform/Edition.h"
#include "platform/Paths.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

using Filter = TAction* TAVIForm::*;

// Bit n of the value Filters (and Filters2) is set while filter command n is visible.
const Filter kFilterBits[] = {
    &TAVIForm::ActionAntiAlias, &TAVIForm::ActionFisheye,    &TAVIForm::ActionGamma,   &TAVIForm::ActionGaussBlur,
    &TAVIForm::ActionGreyScale, &TAVIForm::ActionHLS,        &TAVIForm::ActionInverse, &TAVIForm::ActionMarble,
    &TAVIForm::ActionMoire,     &TAVIForm::ActionNoise,      &TAVIForm::ActionOil,     &TAVIForm::ActionPixelate,
    &TAVIForm::ActionPlasma,    &TAVIForm::ActionPosterized, &TAVIForm::ActionPuzzle,  &TAVIForm::ActionRain,
    &TAVIForm::ActionRipple,    &TAVIForm::ActionRGB,        &TAVIForm::ActionShadow,  &TAVIForm::ActionShake,
    &TAVIForm::ActionSoften,    &TAVIForm::ActionSolorized,  &TAVIForm::ActionSphere,  &TAVIForm::ActionSwirl,
    &TAVIForm::ActionTailor,    &TAVIForm::ActionTexture,    &TAVIForm::ActionTile,    &TAVIForm::ActionTrace,
    &TAVIForm::ActionTwist,     &TAVIForm::ActionWarp,       &TAVIForm::ActionWater,   &TAVIForm::ActionWind,
};
// The position in this array is the bit number in the stored value Filters2: ActionSplitLight is
// bit 0 and ActionIncrease bit 26. Moving or removing an entry would make values already stored
// show and hide other commands, so new commands belong at the end.
const Filter kFilter2Bits[] = {
    &TAVIForm::ActionSplitLight, &TAVIForm::ActionAutoContrast,   &TAVIForm::ActionCylinder,
    &TAVIForm::ActionIllusion,   &TAVIForm::ActionRibbon,         &TAVIForm::ActionThreshold,
    &TAVIForm::ActionColorTone,  &TAVIForm::Action3DGrid,         &TAVIForm::ActionVideo,
    &TAVIForm::ActionSepia,      &TAVIForm::ActionContrast,       &TAVIForm::ActionMonochrome,
    &TAVIForm::ActionFigure,     &TAVIForm::ActionLightness,      &TAVIForm::ActionSaturation,
    &TAVIForm::ActionHalftone,   &TAVIForm::ActionDetectEdge,     &TAVIForm::ActionFractal,
    &TAVIForm::ActionGlassTile,  &TAVIForm::ActionBlurRadial,     &TAVIForm::ActionAutoColor,
    &TAVIForm::ActionWatermark,  &TAVIForm::ActionTileReflection, &TAVIForm::ActionLensFire,
    &TAVIForm::ActionSharpness,  &TAVIForm::ActionEmboss,         &TAVIForm::ActionIncrease,
};
// The counts go with the default masks in the table: 32 visible commands give all 32 bits, which
// is -1 as an int, and 27 give 0x07FFFFFF. A command added to the second array needs one more bit
// in that default.
static_assert(std::size(kFilterBits) == 32 && std::size(kFilter2Bits) == 27, "every filter command once");

// N is deduced from the array, so both filter arrays share this code. The shift is defined only
// while N is at most 32, the width of the mask.
template <size_t N> QVariant FilterMask(TAVIForm& form, const Filter (&bits)[N])
{
  uint32_t mask = 0;
  for (size_t n = 0; n < N; ++n)
    if ((form.*bits[n])->Visible())
      mask |= 1u << n;
  // The number goes out as a signed int like the other Dword rows, so a full 32-bit mask becomes
  // -1. ShowFilters casts it back to unsigned and gets the same bits.
  return static_cast<int>(mask);
}

// The reverse of FilterMask. Each command in the array is set one way or the other, so a clear bit
// hides a command that was visible before. Bits at N and above are ignored.
template <size_t N> void ShowFilters(TAVIForm& form, const Filter (&bits)[N], const QVariant& value)
{
  const auto mask = static_cast<uint32_t>(value.toInt());
  for (size_t n = 0; n < N; ++n)
    (form.*bits[n])->SetVisible((mask >> n) & 1u);
}

// The normal rectangle: the one the window returns to from maximised.
WindowPlacementValues CurrentPlacement(TAVIForm& form)
{
  WindowPlacementValues placement;
  TRect bounds = form.BoundsRect();
  placement.WindowState = form.WindowState() == wsMaximized ? 1 : 0;
  if (placement.WindowState == 1) {
    // While the window is maximised its bounds are those of the maximised window, so the rectangle
    // to store comes from Qt's normal geometry. If Qt has no valid one, the present bounds are
    // kept.
    const QRect normal = form.FrameWindow()->normalGeometry();
    // Right and bottom are computed as start plus size because QRect::right() and bottom() give
    // the last pixel inside: left 100 and width 800 must give 900, not 899.
    if (normal.isValid())
      bounds = Rect(normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height());
  }
  placement.Left = bounds.Left;
  placement.Right = bounds.Right;
  placement.Top = bounds.Top;
  placement.Bottom = bounds.Bottom;
  return placement;
}

// Runs once all five placement values are in, since the repair judges the edges against each
// other. Without a Screen the size counts as 0 by 0: the rectangle first falls back to 100..900 by
// 100..700, then moves to the corner as 0..800 by 0..700.
void ApplyPlacement(RegistryReading& reading)
{
  WindowPlacementValues& p = reading.Placement;
  RepairPlacement(p, Screen ? Screen->Width() : 0, Screen ? Screen->Height() : 0);
  reading.Form.SetBounds(p.Left, p.Top, p.Right - p.Left, p.Bottom - p.Top);
  // The state follows the bounds, so the repaired rectangle is already set when the window is
  // maximised.
  reading.Form.SetWindowState(p.WindowState == 1 ? wsMaximized : wsNormal);
}

using Accept = std::function<bool(const TAVIForm&, const QVariant&)>;
using DefaultOf = std::function<QVariant(const TAVIForm&)>;

DefaultOf Fixed(QVariant value)
{
  return [value](const TAVIForm&) { return value; };
}
// No default: the form keeps what it has.
DefaultOf Kept()
{
  return [](const TAVIForm&) { return QVariant(); };
}

// For rows that refuse no value on their own. The placement numbers use it because only
// RepairPlacement can judge them, as a group.
bool Anything(const TAVIForm&, const QVariant&) { return true; }
// Sizes and positions must not be negative; the limit is exclusive.
Accept Below(std::function<int(const TAVIForm&)> limit)
{
  // The limit is asked for at each check, not when the table is built, so it follows what earlier
  // rows have already set on the form. With a limit of 150, 149 is taken and 150 is refused.
  return [limit](const TAVIForm& form, const QVariant& v) { return v.toInt() >= 0 && v.toInt() < limit(form); };
}
int FormWidth(const TAVIForm& form) { return form.Width(); }
// Reads the field that the ControlHeight row fills, not the height of the control itself. That row
// must therefore be read before the BandTop rows.
int ControlBarHeight(const TAVIForm& form) { return form.FControlBarHeight; }

// The setter only collects the number in the reading's placement; the form is untouched until the
// row marked last. That row must be the fifth one read, or ApplyPlacement would work with the
// initial values of the rows still to come.
RegistryValue PlacementValue(const char* name, int WindowPlacementValues::*field, int defaultValue, int rank,
                             bool last = false)
{
  return {QString::fromLatin1(name),
          RegistryType::Dword,
          Fixed(defaultValue),
          Anything,
          [field, last](RegistryReading& r, const QVariant& v) {
            r.Placement.*field = v.toInt();
            if (last)
              ApplyPlacement(r);
          },
          [field](TAVIForm& form) { return CurrentPlacement(form).*field; },
          rank};
}

using ControlOf = TControl* (*)(const TAVIForm&);

// The control is passed as a function because the table is built without a form; it is looked up
// on the form given at each read or write.
RegistryValue BandLeft(const char* name, ControlOf control, int defaultLeft, int rank)
{
  return {QString::fromLatin1(name),
          RegistryType::Dword,
          Fixed(defaultLeft),
          Below(FormWidth),
          [control](RegistryReading& r, const QVariant& v) { control(r.Form)->SetLeft(v.toInt()); },
          [control](TAVIForm& form) { return control(form)->Left(); },
          rank};
}

// Takes a default function where BandLeft takes a number, so that a row can pass Kept() and leave
// the band where the form has it, as TopTools does.
RegistryValue BandTop(const char* name, ControlOf control, DefaultOf defaultTop, int rank)
{
  return {QString::fromLatin1(name),
          RegistryType::Dword,
          std::move(defaultTop),
          Below(ControlBarHeight),
          [control](RegistryReading& r, const QVariant& v) { control(r.Form)->SetTop(v.toInt()); },
          [control](TAVIForm& form) { return control(form)->Top(); },
          rank};
}

// The column number serves both as the index into the list's columns and as the number in the
// value's name, so column 1 is stored as ColWidth1. Column 0 has no row in the table.
RegistryValue ColumnWidth(int column, int defaultWidth, int limit, int rank)
{
  return {QStringLiteral("ColWidth%1").arg(column),
          RegistryType::Dword,
          Fixed(defaultWidth),
          Below([limit](const TAVIForm&) { return limit; }),
          [column](RegistryReading& r, const QVariant& v) {
            r.Form.ListView1->Columns()->Items(column)->SetWidth(v.toInt());
          },
          [column](TAVIForm& form) { return form.ListView1->Columns()->Items(column)->Width(); },
          rank};
}

RegistryValue HotKeyModifiers(int n, int rank)
{
  // At least one of Alt, Ctrl and Shift, and nothing else: a hot key
  // without a modifier would take a plain letter from every program.
  return {QStringLiteral("Service keys%1").arg(n + 1),
          RegistryType::Dword,
          Fixed(1),
          [](const TAVIForm&, const QVariant& v) { return v.toInt() >= 1 && v.toInt() <= 7; },
          [n](RegistryReading& r, const QVariant& v) { r.Form.FHotKeyModifiers[n] = v.toInt(); },
          [n](TAVIForm& form) { return form.FHotKeyModifiers[n]; },
          rank};
}

// The index n counts from 0 and the name from 1, as in HotKeyModifiers. Taking the first character
// needs a text that is not empty, which the type Letter stands for; Accept adds no check here.
RegistryValue HotKeyKey(int n, char defaultKey, int rank)
{
  return {QStringLiteral("Virtual code%1").arg(n + 1),
          RegistryType::Letter,
          Fixed(QString(QLatin1Char(defaultKey))),
          Anything,
          [n](RegistryReading& r, const QVariant& v) { r.Form.FHotKeyKeys[n] = v.toString().at(0).toLatin1(); },
          [n](TAVIForm& form) { return QString(QLatin1Char(form.FHotKeyKeys[n])); },
          rank};
}

// The setter appends and does not use n, so the order of the list comes from the order of the File
// rows in the table. The getter gives an empty text past the end: with three projects, File4 and
// File5 are empty.
RegistryValue RecentFile(int n, int rank)
{
  return {
      QStringLiteral("File%1").arg(n + 1),
      RegistryType::Text,
      Fixed(QString()),
      Anything,
      [](RegistryReading& r, const QVariant& v) { r.Form.FRecentProjects->Add(v.toString()); },
      [n](TAVIForm& form) { return n < form.FRecentProjects->Count() ? form.FRecentProjects->Strings(n) : QString(); },
      rank};
}

// One member holds the full path, the other the folder name from which the default is made. The
// default is worked out when asked for, because it depends on the form's version text.
RegistryValue Folder(const char* name, QString TMainFormState::*member, QString TMainFormState::*subFolder, int rank)
{
  return {QString::fromLatin1(name),
          RegistryType::Text,
          [subFolder](const TAVIForm& form) { return GetDataFolder(form.FVersionText, form.*subFolder); },
          [](const TAVIForm&, const QVariant& v) {
            // Only the form of the path is checked here, not whether the folder exists;
            // LoadSettings does that later and falls back to the default folder.
            const QString folder = v.toString();
            return !folder.isEmpty() && QDir::isAbsolutePath(folder) && IsValidPathName(folder);
          },
          [member](RegistryReading& r, const QVariant& v) {
            const QString folder = v.toString();
            // DataFolderError is a marker, not a path. A delimiter added to it would make later
            // comparisons with it fail.
            r.Form.*member = folder == DataFolderError ? folder : IncludeTrailingPathDelimiter(folder);
          },
          [member](TAVIForm& form) { return form.*member; },
          rank};
}

// Row order matters to the reader: the placement rows come before PanelFrames and the BandLeft
// rows, whose limit is the form's width, and ControlHeight comes before the BandTop rows. The
// ranks run from 1 to 47 without repeats and are independent of it: WindowState is read after
// Bottom but has rank 2.
std::vector<RegistryValue> MakeRegistryValues()
{
  using W = WindowPlacementValues;
  // The explicit return type is needed: a lambda converts to ControlOf only if it returns exactly
  // TControl*, not the type of the member.
  const auto play = [](const TAVIForm& f) -> TControl* { return f.ToolBarPlay; };
  const auto edit = [](const TAVIForm& f) -> TControl* { return f.ToolBarEdit; };
  const auto wizard = [](const TAVIForm& f) -> TControl* { return f.ToolBarWizard; };
  const auto file = [](const TAVIForm& f) -> TControl* { return f.ToolBarFile; };
  const auto create = [](const TAVIForm& f) -> TControl* { return f.ToolBarCreate; };
  const auto frame = [](const TAVIForm& f) -> TControl* { return f.ToolBarFrame; };
  const auto tools = [](const TAVIForm& f) -> TControl* { return f.ToolBarTools; };
  const auto view = [](const TAVIForm& f) -> TControl* { return f.ToolBarView; };
  const auto effect = [](const TAVIForm& f) -> TControl* { return f.ToolBarEffect; };
  const auto banner = [](const TAVIForm& f) -> TControl* { return f.PanelBanner; };

  // Read in this order; written in the order of the ranks.
  return {
      {QStringLiteral("Start_Wizard"), RegistryType::Dword, Fixed(1), Anything,
       [](RegistryReading& r, const QVariant& v) { r.Form.FStartWizard = v.toInt() == 1; },
       [](TAVIForm& form) { return form.FStartWizard ? 1 : 0; }, 1},
      PlacementValue("Left", &W::Left, 0, 3),
      PlacementValue("Right", &W::Right, 750, 4),
      PlacementValue("Top", &W::Top, 100, 5),
      PlacementValue("Bottom", &W::Bottom, 700, 6),
      PlacementValue("WindowState", &W::WindowState, 1, 2, true),
      {QStringLiteral("PanelFrames"), RegistryType::Dword, Fixed(200), Below(FormWidth),
       [](RegistryReading& r, const QVariant& v) { r.Form.PanelLeft->SetWidth(v.toInt()); },
       [](TAVIForm& form) { return form.PanelLeft->Width(); }, 7},
      ColumnWidth(1, 30, 100, 8),
      ColumnWidth(2, 120, 400, 9),
      ColumnWidth(3, 45, 150, 10),
      ColumnWidth(4, 70, 150, 11),
      {QStringLiteral("ControlHeight"), RegistryType::Dword, Fixed(53),
       Below([](const TAVIForm& form) { return form.ClientHeight(); }),
       [](RegistryReading& r, const QVariant& v) { r.Form.FControlBarHeight = v.toInt(); },
       [](TAVIForm& form) { return form.ControlBar1->Height(); }, 32},
      BandLeft("Left1", play, 292, 18),
      BandTop("Top1", play, Fixed(2), 19),
      BandLeft("Left2", edit, 11, 20),
      BandTop("Top2", edit, Fixed(28), 21),
      BandLeft("Left_Wizard", wizard, 11, 12),
      BandTop("Top_Wizard", wizard, Fixed(2), 13),
      BandLeft("Left3", file, 78, 14),
      BandTop("Top3", file, Fixed(2), 15),
      BandLeft("Left4", create, 225, 16),
      BandTop("Top4", create, Fixed(2), 17),
      BandLeft("Left5", frame, 395, 22),
      BandLeft("LeftTools", tools, 462, 24),
      BandTop("Top5", frame, Fixed(2), 23),
      BandTop("TopTools", tools, Kept(), 25),
      BandLeft("Left_View", view, 346, 26),
      BandTop("Top_View", view, Fixed(28), 27),
      BandLeft("Left6", effect, 403, 28),
      BandTop("Top6", effect, Fixed(28), 29),
      BandLeft("Left7", banner, 522, 30),
      BandTop("Top7", banner, Fixed(2), 31),
      {QStringLiteral("Filters"), RegistryType::Dword, Fixed(-1), Anything,
       [](RegistryReading& r, const QVariant& v) { ShowFilters(r.Form, kFilterBits, v); },
       [](TAVIForm& form) { return FilterMask(form, kFilterBits); }, 44},
      {QStringLiteral("Filters2"), RegistryType::Dword, Fixed(0x07FFFFFF), Anything,
       [](RegistryReading& r, const QVariant& v) { ShowFilters(r.Form, kFilter2Bits, v); },
       [](TAVIForm& form) { return FilterMask(form, kFilter2Bits); }, 45},
      HotKeyModifiers(0, 38),
      HotKeyKey(0, 'R', 39),
      HotKeyModifiers(1, 40),
      HotKeyKey(1, 'P', 41),
      HotKeyModifiers(2, 42),
      HotKeyKey(2, 'F', 43),
      RecentFile(0, 33),
      RecentFile(1, 34),
      RecentFile(2, 35),
      RecentFile(3, 36),
      RecentFile(4, 37),
      Folder("Path for images", &TMainFormState::FWorkFolder, &TMainFormState::FImagesFolderName, 46),
      Folder("Path for settings", &TMainFormState::FSettingsFolder, &TMainFormState::FSettingsFolderName, 47),
  };
}

} // namespace

QString RegistryKeyPath()
{
  // Each edition has its own key, so neither reads the other's values. Changing a text here leaves
  // the values stored under the old key unread.
  return IsEnglishEdition() ? QStringLiteral("Software\\Velto v4.5") : QStringLiteral("Software\\Velto v4.5rus");
}

// The size checks come first, so the edge checks always get a rectangle with left below right and
// top below bottom. The fallback rectangle passes through the edge checks too, which matters on a
// small screen.
void RepairPlacement(WindowPlacementValues& p, int screenWidth, int screenHeight)
{
  // In 64 bits: a damaged store may hold any 32-bit numbers.
  long long left = p.Left, right = p.Right, top = p.Top, bottom = p.Bottom;
  // A width equal to the screen's is already too large: on a screen 1920 wide, 0..1920 becomes
  // 100..900.
  if (left >= right || right - left >= screenWidth) {
    left = 100;
    right = 900;
  }
  // The height must stay more than 40 below the screen's: on a screen 1080 high, 1039 is kept and
  // 1040 falls back.
  if (top >= bottom || bottom - top >= screenHeight - 40) {
    top = 100;
    bottom = 700;
  }
  if (p.WindowState != 0 && p.WindowState != 1)
    p.WindowState = 0;
  // Off the left or right edge.
  if (screenWidth - 80 < left || std::llabs(left - right) + left < 80) {
    // The width is taken before left is cleared, as it needs the old left. On a screen 1920 wide,
    // 1850..2450 starts beyond 1840, so its width of 600 is raised to 780 and it becomes 0..780. A
    // negative left alone is allowed: -500..300 still shows 300 and stays.
    right = std::max(std::llabs(left - right), 780LL);
    left = 0;
  }
  // Off the top or bottom edge.
  if (screenHeight - 80 < top || top < 0) {
    // Unlike left, any negative top is moved, so the window's upper edge is never above the
    // screen. For example, -10..590 becomes 0..700.
    bottom = std::max(std::llabs(top - bottom), 700LL);
    top = 0;
  }
  // The casts lose nothing: each edge is now either the int it came in as, a small constant, or a
  // size below the screen's.
  p.Left = static_cast<int>(left);
  p.Right = static_cast<int>(right);
  p.Top = static_cast<int>(top);
  p.Bottom = static_cast<int>(bottom);
}

const std::vector<RegistryValue>& RegistryValues()
{
  // Built at the first call and kept until the program ends, so references to rows stay valid. The
  // rows hold no form; each function gets it as an argument.
  static const std::vector<RegistryValue> values = MakeRegistryValues();
  return values;
}
