// The table of the settings file's keys.
#include "app/SettingsFile.h"

namespace {

using S = TMainFormState;
using R = SettingRule;

// Builds the row of a number, colour or flag. The variant picks its alternative from the type of
// the member pointer passed, so int, uint16_t and bool members all go through here. The compiler
// does not compare that type with the rule, so a new row has to pair the two correctly itself, for
// example a bool member with Flag. The rule also decides how the default is meant: 500 is a plain
// number under Word, while 1 under Flag means true. Section and key are kept as bare pointers, so
// pass string literals.
constexpr SettingKey Number(const char* section, const char* key, SettingMember member, SettingRule rule, int value,
                            int writeRank, bool russianOnly = false)
{
  // The braces fill SettingKey by position, so moving a field in the struct means changing this
  // line and the one in Text. The Banner row, for example, gets number 1, rank 10 and RussianOnly
  // true.
  return {section, key, member, rule, value, "", writeRank, russianOnly};
}

// Builds the row of a text, base name, folder or program. The member's type is fixed to QString
// here, so a numeric member does not compile. What the default means depends on the rule:
// "FlyText" is the name itself, but under Program the "\.htm" is an extension key, the form
// GetAssociatedProgram looks up, and not a path.
constexpr SettingKey Text(const char* section, const char* key, QString S::*member, SettingRule rule, const char* value,
                          int writeRank)
{
  // The number is an unused 0, and RussianOnly is fixed to false: a text key limited to one
  // edition would need a further parameter.
  return {section, key, member, rule, 0, value, writeRank, false};
}

// Read in this order; written in the order of the ranks (0: never written).
const SettingKey kSettingsKeys[] = {
    Number("Colors", "Left_ScrollBox", &S::FLeftScrollBoxColor, R::Colour, 0xFFFFFF, 17),
    Number("Colors", "Back_Alpha", &S::FAlphaBackColor, R::Colour, 0xFFFFFF, 21),
    Number("Colors", "Preview_Panel", &S::FPreviewColor, R::Colour, 0xC0C0C0, 18),
    Number("Colors", "Right_Panel", &S::FRightPanelColor, R::Colour, clBtnFace, 19),
    Number("Colors", "Left_Frames", &S::FFrameListColor, R::Colour, 0xF0FAFA, 20),
    Number("Colors", "Back_AVI", &S::FAviBackColor, R::Colour, 0, 22),
    Number("Colors", "EmptyColor", &S::FEmptyFrameColor, R::Colour, 0xFFFFFF, 23),
    Number("Colors", "StartColor", &S::FEmptyFrameStartColor, R::Colour, 0xFFFFFF, 24),
    Number("Colors", "EndColor", &S::FEmptyFrameEndColor, R::Colour, 0, 25),
    Text("Alpha", "NameAB", &S::FAlphaBaseName, R::BaseName, "AlphaBlend", 40),
    Number("Alpha", "Number", &S::FAlphaFrameCount, R::Integer, 5, 41),
    Number("Alpha", "Show", &S::FAlphaDirection, R::Integer, 0, 0),
    Text("Text", "Flying", &S::FFlyTextBaseName, R::BaseName, "FlyText", 35),
    Text("Text", "TextFly", &S::FFlyText, R::Text, "Velto", 36),
    Text("Text", "Creeping", &S::FRunningTextBaseName, R::BaseName, "Velto", 37),
    Text("Text", "AddText", &S::FRunningText, R::Text, "Velto", 38),
    Number("Text", "AddFrames", &S::FTextFrameCount, R::Integer, 5, 39),
    Text("Capture", "Name", &S::FCaptureBaseName, R::BaseName, "Capture", 26),
    Number("Capture", "Time", &S::FCapturePeriod, R::Integer, 1000, 32),
    Number("Capture", "Duration", &S::FCaptureFrameDuration, R::Integer, 1000, 31),
    Number("Capture", "Width", &S::FCaptureWidth, R::Integer, 100, 29),
    Number("Capture", "Height", &S::FCaptureHeight, R::Integer, 100, 30),
    Number("Capture", "Left", &S::FCaptureLeft, R::Integer, 0, 27),
    Number("Capture", "Top", &S::FCaptureTop, R::Integer, 0, 28),
    Number("Capture", "Cursor", &S::FCaptureCursor, R::Flag, 1, 0),
    Number("Capture", "Manual", &S::FCaptureManual, R::Flag, 1, 0),
    Number("Capture", "Max_frames", &S::FCaptureMaxFrames, R::Integer, 10, 33),
    Number("Capture", "Ext", &S::FCaptureOutputKind, R::FlagNumber, 0, 34),
    Number("Main", "File_type", &S::FOutputType, R::Integer, 0, 9),
    Number("Main", "Rate_AVI", &S::FRateAvi, R::Integer, 1000, 7),
    Number("Main", "Rate_GIF", &S::FRateGif, R::Word, 500, 8),
    Number("Main", "Frame_width", &S::FDefaultFrameWidth, R::Integer, 96, 1),
    Number("Main", "Frame_height", &S::FDefaultFrameHeight, R::Integer, 96, 2),
    Text("Main", "File_name", &S::FCloneBaseName, R::BaseName, "Clone", 3),
    Text("Main", "Film_name", &S::FFilmBaseName, R::FilmName, "Film", 4),
    Number("Main", "Banner", &S::FBanner, R::Flag, 1, 10, true),
    Text("Main", "Empty_name", &S::FEmptyFrameBaseName, R::BaseName, "Empty_frame", 6),
    Text("Main", "Path_for_saving", &S::FConverterFolder, R::Folder, "", 5),
    Text("Main", "App_for_GIF", &S::FGifViewerApp, R::Program, "\\.htm", 11),
    Text("Main", "App_for_AVI", &S::FAviPlayerApp, R::Program, "\\.avi", 12),
    Number("Main", "Memory", &S::FMemoryLimit, R::Integer, 10, 15),
    Number("Main", "MemoryCheck", &S::FMemoryCheck, R::Flag, 0, 16),
    Text("Main", "Ext_Add_from_AVI", &S::FConverterFrameExt, R::Text, ".bmp", 13),
    Text("Main", "Ext_for_Group", &S::FGroupFrameExt, R::Text, ".jpg", 14),
    Number("Add", "MaxFrames", &S::FMaxPanelFrames, R::Integer, 150, 50),
    Number("Add", "Dir", &S::FAddFromFolder, R::Flag, 0, 0),
    Number("Add", "BMP", &S::FAddBmp, R::Flag, 1, 42),
    Number("Add", "GIF", &S::FAddGif, R::Flag, 1, 43),
    Number("Add", "PNG", &S::FAddPng, R::Flag, 1, 44),
    Number("Add", "JPG", &S::FAddJpg, R::Flag, 1, 45),
    Number("Add", "ICO", &S::FAddIco, R::Flag, 1, 47),
    Number("Add", "JPEG", &S::FAddJpeg, R::Flag, 1, 46),
    Number("Add", "WMF", &S::FAddWmf, R::Flag, 1, 48),
    Number("Add", "EMF", &S::FAddEmf, R::Flag, 1, 49),
    Number("Add", "Sort", &S::FAddSortOrder, R::Integer, 0, 51),
};

} // namespace

// The span follows the table's order, which is the reading order, and takes its length from the
// array, so a new row needs no count changed. The table is static, so pointers to its rows stay
// valid for the whole run. The ranks other than 0 run from 1 to 51 without a gap or a repeat; give
// a new written key a rank of its own.
std::span<const SettingKey> SettingsKeys() { return kSettingsKeys; }
