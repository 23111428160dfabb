// The windows' side of the client session and the server wait loop: the session slots filled
// with the forms' screen cursor, the dialog runner's boxes, the log-in dialog and a Qt timer, and
// a progress bar guarded for the wait loop.
#pragma once

#include "Sessionui.h"

class QProgressBar;

// Fills the session slots; the program calls it before the first window opens.
void InstallSessionUi();
// Empties them again.
void RemoveSessionUi();

// The bar, held through a guarded pointer: once the widget is destroyed it reads 0 and ignores
// writes. Null for a null bar.
TClientProgressBarPtr GuardProgressBar(QProgressBar* bar);
