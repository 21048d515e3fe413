#pragma once

#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"

#include <QObject>
#include <QString>

// Building menus from code: named items added to their parent menu.

// An item with its own caption.
inline TMenuItem* AddItem(TMenuItem* parent, QObject* owner, const char* name, const QString& caption)
{
  auto* item = new TMenuItem(owner);
  item->SetName(QString::fromLatin1(name));
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

// An item that shows and runs an action.
inline TMenuItem* AddItem(TMenuItem* parent, QObject* owner, const char* name, TAction* action)
{
  auto* item = new TMenuItem(owner);
  item->SetName(QString::fromLatin1(name));
  parent->Add(item);
  item->SetAction(action);
  return item;
}

inline TMenuItem* AddLine(TMenuItem* parent, QObject* owner)
{
  TMenuItem* line = NewLine(owner);
  parent->Add(line);
  return line;
}
