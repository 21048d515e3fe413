/*
 * Stores the edition, Russian by default, before reloading the texts.
 */
#include "platform/Edition.h"

#include "platform/Texts.h"

namespace {
Edition g_edition = Edition::Russian;
}

Edition CurrentEdition() { return g_edition; }

void SetEdition(Edition edition)
{
  g_edition = edition;
  ReloadTexts();
}
