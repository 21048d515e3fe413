// The settings file "velto.dat": its built-in defaults, the reader at
// start-up and the writer behind the program settings dialog's OK.
#include "app/SettingsFile.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "app/ViewerPrograms.h"
#include "platform/Colors.h"
#include "platform/Edition.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ToolBars.h"

#include <QDir>

#include <algorithm>
#include <vector>

namespace {

bool InEdition(const SettingKey& key) { return !key.RussianOnly || !IsEnglishEdition(); }

template <class T> T& Member(TMainFormState& state, const SettingKey& key)
{
  return state.*std::get<T TMainFormState::*>(key.Member);
}

// The built-in default of one key.
void SetDefault(TMainFormState& state, const SettingKey& key)
{
  switch (key.Rule) {
  case SettingRule::Colour:
  case SettingRule::Integer:
  case SettingRule::FlagNumber: Member<int>(state, key) = key.DefaultNumber; break;
  case SettingRule::Word: Member<uint16_t>(state, key) = static_cast<uint16_t>(key.DefaultNumber); break;
  case SettingRule::Flag: Member<bool>(state, key) = key.DefaultNumber != 0; break;
  case SettingRule::Text:
  case SettingRule::BaseName:
  case SettingRule::FilmName: Member<QString>(state, key) = QString::fromUtf8(key.DefaultText); break;
  case SettingRule::Folder: Member<QString>(state, key) = state.FWorkFolder; break;
  case SettingRule::Program:
    // The default text names the kind of file whose program it is.
    Member<QString>(state, key).clear();
    GetAssociatedProgram(Member<QString>(state, key), QString::fromUtf8(key.DefaultText));
    break;
  }
}

// Reads one key; a missing key leaves the member as it is.
void ReadKey(TCustomIniFile& ini, TMainFormState& state, const SettingKey& key)
{
  const QString section = QString::fromLatin1(key.Section);
  const QString name = QString::fromLatin1(key.Key);
  if (ini.ValueExists(section, name))
    ApplySettingText(state, key, ini.ReadString(section, name, QString()));
}

} // namespace

void ApplySettingText(TMainFormState& state, const SettingKey& key, const QString& text)
{
  int number = 0;
  switch (key.Rule) {
  case SettingRule::Colour: try { Member<int>(state, key) = StringToColor(text);
    } catch (const EConvertError&) {
      // Neither a number nor a colour name: the colour stays.
    }
    break;
  case SettingRule::Integer:
  case SettingRule::FlagNumber:
    if (TryStrToInt(text, number))
      Member<int>(state, key) = number;
    break;
  case SettingRule::Word:
    if (TryStrToInt(text, number))
      Member<uint16_t>(state, key) = static_cast<uint16_t>(number);
    break;
  case SettingRule::Flag:
    if (TryStrToInt(text, number))
      Member<bool>(state, key) = number != 0;
    break;
  case SettingRule::Text: Member<QString>(state, key) = text; break;
  case SettingRule::BaseName:
    if (IsValidBaseName(text))
      Member<QString>(state, key) = text;
    break;
  case SettingRule::FilmName:
    if (IsValidFilmName(text))
      Member<QString>(state, key) = text;
    break;
  case SettingRule::Folder:
    if (!text.isEmpty() && QDir::isAbsolutePath(text) && IsValidPathName(text))
      Member<QString>(state, key) = IncludeTrailingPathDelimiter(text);
    break;
  case SettingRule::Program:
    if (IsValidPathName(text))
      Member<QString>(state, key) = text;
    break;
  }
}

QString SettingText(TMainFormState& state, const SettingKey& key)
{
  switch (key.Rule) {
  case SettingRule::Colour:
  case SettingRule::Integer: return IntToStr(Member<int>(state, key));
  case SettingRule::FlagNumber: return IntToStr(Member<int>(state, key) != 0 ? 1 : 0);
  case SettingRule::Word: return IntToStr(static_cast<int>(Member<uint16_t>(state, key)));
  case SettingRule::Flag: return Member<bool>(state, key) ? QStringLiteral("1") : QStringLiteral("0");
  case SettingRule::Text:
  case SettingRule::BaseName:
  case SettingRule::FilmName:
  case SettingRule::Folder:
  case SettingRule::Program: return Member<QString>(state, key);
  }
  return QString();
}

namespace {

// The images or settings folder when it exists (with its trailing '/'),
// else the default one, or DataFolderError.
QString CheckedFolder(const QString& folder, const QString& versionText, const QString& subFolder)
{
  if (IsExistingFolder(folder))
    return IncludeTrailingPathDelimiter(folder);
  return GetDataFolder(versionText, subFolder);
}

} // namespace

std::vector<const SettingKey*> WrittenSettingsKeys()
{
  std::vector<const SettingKey*> written;
  for (const SettingKey& key : SettingsKeys())
    if (key.WriteRank > 0 && InEdition(key))
      written.push_back(&key);
  std::sort(written.begin(), written.end(),
            [](const SettingKey* a, const SettingKey* b) { return a->WriteRank < b->WriteRank; });
  return written;
}

void TAVIForm::SetSettingsDefaults()
{
  for (const SettingKey& key : SettingsKeys())
    SetDefault(*this, key);
  // Project and generator values the file does not hold.
  FAviFrameTime = 1000;
  FGifDelay = 500;
  FTypeTextBaseName = QStringLiteral("TypeText");
}

void TAVIForm::LoadSettings()
{
  SetSettingsDefaults();
  FWorkFolder = CheckedFolder(FWorkFolder, FVersionText, FImagesFolderName);
  FCaptureFolder = FWorkFolder;
  FConverterFolder = FWorkFolder;
  FSettingsFolder = CheckedFolder(FSettingsFolder, FVersionText, FSettingsFolderName);
  if (FSettingsFolder != DataFolderError) {
    // Read only: the reader never writes, so a damaged file stays as it is.
    TMemIniFile ini(FSettingsFolder + SettingsFileName);
    for (const SettingKey& key : SettingsKeys())
      if (InEdition(key))
        ReadKey(ini, *this, key);
  }
  SetAddCommandMode();
}

void TAVIForm::SetAddCommandMode()
{
  ActionAddDir->SetChecked(FAddFromFolder);
  ActionAdd->SetChecked(!FAddFromFolder);
  TAction* command = FAddFromFolder ? ActionAddDir : ActionAdd;
  ToolButAdd->OnClick = [command](TObject* Sender) {
    if (command->OnExecute)
      command->OnExecute(Sender);
  };
}

void TAVIForm::SaveSettings()
{
  if (PanelImage->Color() != FPreviewColor)
    PanelImage->SetColor(FPreviewColor);
  if (ScrollBox1->Color() != FRightPanelColor)
    ScrollBox1->SetColor(FRightPanelColor);
  if (FProjectOpen && ScrollBox2->Color() != FLeftScrollBoxColor)
    ScrollBox2->SetColor(FLeftScrollBoxColor);

  if (!IsExistingFolder(FSettingsFolder))
    FSettingsFolder = GetDataFolder(FVersionText, FSettingsFolderName);
  if (FSettingsFolder == DataFolderError) {
    ShowMessage(Txt("SettingsFolderError"));
    return;
  }
  FSettingsFolder = IncludeTrailingPathDelimiter(FSettingsFolder);

  // All keys reach the file in one replacement, so a failed write leaves
  // the old file whole; keys the program does not write stay as they are.
  TMemIniFile ini(FSettingsFolder + SettingsFileName);
  for (const SettingKey* key : WrittenSettingsKeys())
    ini.WriteString(QString::fromLatin1(key->Section), QString::fromLatin1(key->Key), SettingText(*this, *key));
  ini.UpdateFile();

  // The English edition has no banner.
  if (!IsEnglishEdition()) {
    PanelBanner->SetVisible(FBanner);
    ItemHideBanner->SetCaption(FBanner ? Txt("MainItemHideBanner") : Txt("MainItemShowBanner"));
  }
}
