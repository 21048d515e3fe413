#pragma once

class TAVIForm;

// The create command's work: the output file dialog preset to the
// project's format, the options dialog of the chosen format, the AVI file
// or animated GIF written, the done dialog.
void CreateAndSave(TAVIForm* form);
