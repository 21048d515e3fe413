#pragma once

// Puts the paint editor's visible tool windows (palette, fill, filters, pen
// width, in this order) into the topmost band or takes them out of it,
// without activating them. The shape popup keeps its own style.
void SetEditorToolWindowsTopmost(bool topmost);

class TForm;

// Makes the tool windows (the shape popup too) belong to the editor's
// window: the editor runs modal, and its tool windows must still take
// clicks and keys.
void AttachEditorToolWindows(TForm& editor);

class TFormEditor;

// The paint editor's tool windows out of the topmost band while it lives,
// so that a modal dialog is not covered; back on top however the handler
// that opened the dialog ends.
class TToolWindowsLowered {
public:
  explicit TToolWindowsLowered(TFormEditor& editor);
  ~TToolWindowsLowered();
  TToolWindowsLowered(const TToolWindowsLowered&) = delete;
  TToolWindowsLowered& operator=(const TToolWindowsLowered&) = delete;

private:
  TFormEditor& FEditor;
};
