#pragma once

class TAVIForm;
class TObject;

// The main window's text-along-a-path command: it opens its dialog over the
// current frame and puts the frames it made behind that frame. It acts on
// the main window's project, as the window's own commands do.

// generators/MainFlyCommand.cpp
void ActionFlyExecute(TAVIForm& form, TObject* Sender);
