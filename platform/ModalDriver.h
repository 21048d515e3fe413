#pragma once

#include <functional>

class QWidget;
class TForm;

// For tests: runs an action once a new modal window is up (the program's own
// forms shown with ShowModal, or a Qt dialog), from inside its modal loop,
// so the test can fill it in and close it. Modal windows already open when
// this is called do not count. The action runs once.
void WhenModalShown(std::function<void(QWidget* window)> action);
// The same for a TForm shown with ShowModal.
void WhenFormShownModal(std::function<void(TForm* form)> action);
