// The per-user registry values: read at start-up, written at close.
#include "app/AVIForm.h"

#include "app/RegistryValues.h"
#include "platform/Registry.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageService.h"

#include <algorithm>
#include <vector>

namespace {

// The stored value when it is there with the right type; an invalid
// QVariant otherwise (missing, another type, or not readable at all).
QVariant StoredValue(TRegistry& registry, const RegistryValue& value)
{
  try {
    if (!registry.ValueExists(value.Name))
      return QVariant();
    const TRegDataType type = registry.GetDataType(value.Name);
    switch (value.Type) {
    case RegistryType::Dword: return type == rdInteger ? QVariant(registry.ReadInteger(value.Name)) : QVariant();
    case RegistryType::Text:
      return type == rdString || type == rdExpandString ? QVariant(registry.ReadString(value.Name)) : QVariant();
    case RegistryType::Letter: {
      // One key letter, stored as a text of one character or as one byte.
      QString letter;
      if (type == rdString)
        letter = registry.ReadString(value.Name);
      else if (type == rdBinary && registry.GetDataSize(value.Name) == 1) {
        char byte = 0;
        registry.ReadBinaryData(value.Name, &byte, 1);
        letter = QString(QLatin1Char(byte));
      }
      const bool key =
          letter.size() == 1 && ((letter[0] >= u'A' && letter[0] <= u'Z') || (letter[0] >= u'0' && letter[0] <= u'9'));
      return key ? QVariant(letter) : QVariant();
    }
    }
  } catch (const Exception&) {
    // A damaged value counts as missing.
  }
  return QVariant();
}

} // namespace

void TAVIForm::LoadRegistrySettings()
{
  FRecentProjects->Clear();
  TRegistry registry(KEY_READ);
  if (!registry.OpenKeyReadOnly(RegistryKeyPath())) {
    for (int i = 0; i < ActionListProperties->ActionCount(); ++i)
      ActionListProperties->Actions(i)->SetVisible(true);
    for (int i = 0; i < 5; ++i)
      FRecentProjects->Add(QString());
    return;
  }
  RegistryReading reading{*this, {}};
  for (const RegistryValue& value : RegistryValues()) {
    QVariant stored = StoredValue(registry, value);
    if (!stored.isValid() || !value.Accept(*this, stored))
      stored = value.Default(*this);
    if (stored.isValid())
      value.Set(reading, stored);
  }
  registry.CloseKey();
}

void TAVIForm::SaveRegistrySettings()
{
  std::vector<const RegistryValue*> ordered;
  for (const RegistryValue& value : RegistryValues())
    ordered.push_back(&value);
  std::sort(ordered.begin(), ordered.end(),
            [](const RegistryValue* a, const RegistryValue* b) { return a->WriteRank < b->WriteRank; });
  for (;;) {
    try {
      TRegistry registry(KEY_WRITE);
      // A key that is not there is not made: nothing is written, as at first start.
      if (!registry.OpenKey(RegistryKeyPath(), false))
        return;
      for (const RegistryValue* value : ordered) {
        const QVariant data = value->Get(*this);
        if (value->Type == RegistryType::Dword)
          registry.WriteInteger(value->Name, data.toInt());
        else
          registry.WriteString(value->Name, data.toString());
      }
      registry.CloseKey();
      return;
    } catch (const Exception& e) {
      // The store could not take them (a full disk, a folder that cannot be
      // written): the settings and the window's placement would be lost
      // without a word. The message names the store and the cause; Retry
      // writes them again once the user has made room, Cancel closes
      // without them.
      const int answer = Application->MessageBox(e.Message() + u'\n' + Txt("RegistryNotSaved"), Txt("DlgError"),
                                                 MB_RETRYCANCEL | MB_ICONERROR);
      if (answer != IDRETRY)
        return;
    }
  }
}
