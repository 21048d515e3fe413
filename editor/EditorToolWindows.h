#pragma once

// Puts the paint editor's visible tool windows (palette, fill, filters, pen
// width, in this order) into the topmost band or takes them out of it,
// without activating them. The shape popup keeps its own style.
void SetEditorToolWindowsTopmost(bool topmost);
