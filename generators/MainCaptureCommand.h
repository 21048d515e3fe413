#pragma once

class TAVIForm;
class TObject;

// The main window's screen-capture command (menu item and tool button).
void ItemCaptureClick(TAVIForm& form, TObject* Sender);
