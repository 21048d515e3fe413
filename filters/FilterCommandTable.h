#pragma once

#include <span>

class QString;
class TAction;
class TAVIForm;
class TEffectDialog;
class TObject;

// The 59 filter commands of the main window, one row each, in the order of
// the category menus: what the command's action is called and shows, which
// dialog asks for its parameters, the key it hands to the filter driver and
// the hint its category button takes after it ran.

enum TFilterCategory { fcArtistic, fcDistort, fcStylize, fcMode };

// The parameter dialog of a command; fdNone: the command needs no values.
enum TFilterDialog {
  fdEffect,   // selector FEffectId
  fdTwoTrack, // selector FTwoTrackEffectId
  fdGroup,    // selector FGroupEffectId
  fdRgb,      // selector FRgbEffectMode
  fdPlasma,
  fdWater,
  fdFishEye,
  fdMarble,
  fdPattern,
  fdNone,
};

// What a command checks before it does anything else.
enum TFilterPrecheck {
  pcNothing,
  pcTwoFrames, // at least two selected frames
  pcSize,      // a current frame over 5 pixels each way
};

struct FilterCommand {
  TAction* TAVIForm::*Action;
  void (TAVIForm::*Execute)(TObject*);
  const char* Name;    // the action's name
  const char* Caption; // text key of the action's caption
  TFilterCategory Category;
  TFilterDialog Dialog;
  int Selector; // the dialog's selector value; -1 for a dialog of its own
  const char* Key;
  const char* EnglishKey; // null: the same as Key
  const char* Hint;
  const char* EnglishHint;
  TFilterPrecheck Precheck = pcNothing;
};

std::span<const FilterCommand> FilterCommands();

// The row of a command by its action; null for another action.
const FilterCommand* FindFilterCommand(const TAVIForm& form, const TAction* action);

// The key and the button hint in the current edition.
QString FilterKey(const FilterCommand& command);
QString FilterHint(const FilterCommand& command);
