#pragma once

class TAVIForm;

// Clear the Checked state of every filter command of one category, so that
// a new or reopened project starts with no filter marked as the last used.
void UncheckArtisticEffects(TAVIForm* form);
void UncheckDistortEffects(TAVIForm* form);
void UncheckStylizeEffects(TAVIForm* form);
void UncheckModeEffects(TAVIForm* form);
