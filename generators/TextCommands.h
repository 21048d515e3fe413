#pragma once

class TAVIForm;
class TObject;

// The main window's text-along-a-path and typewriter commands: each opens
// its dialog over the current frame and puts the frames it made behind that
// frame. They act on the main window's project, as the window's own
// commands do.

// generators/MainFlyCommand.cpp
void ActionFlyExecute(TAVIForm& form, TObject* Sender);
// generators/MainTypeTextCommand.cpp
void ActionTypeTextExecute(TAVIForm& form, TObject* Sender);
