#pragma once

class TAVIForm;

// What a frame command does when no frame is selected: the move commands
// and the selection's commands are disabled. True then, and the command
// does nothing else.
bool NothingSelected(TAVIForm& form);
