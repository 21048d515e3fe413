#pragma once

#include "app/AVIForm.h"
#include "app/PrivateMessages.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>

// A new main window posts itself the start of the new-project wizard, which
// would open modally in the first event loop a test runs; tests that want
// the wizard run it themselves.
inline void DropStartupWizard(TAVIForm& form)
{
  QCoreApplication::removePostedEvents(&form, MessageEventType(WM_STARTWIZARD));
}
