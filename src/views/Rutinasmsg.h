// The system's message boxes. The texts are shown as given (plain text, never translated here:
// callers pass texts already translated) in a modal, topmost box, through the dialog runner.
#pragma once

#include <string>

#include "Dialogrunner.h"

// Information, with the caller's title.
void Mensaje(std::string text, std::string title);
// An error: title "Error", stop icon.
void ErrorMsg(std::string text);
// A stop: title "Atención", stop icon.
void StopMsg(std::string text);
// A warning: title "Atención", exclamation icon.
void AtencionMsg(std::string text);
// A yes/no question, title "Confirmación": true only for Yes.
bool AceptaMsg(std::string text);
// A question with the caller's buttons (MB_YESNOCANCEL...), title "Confirmación": the code of
// the button pressed (IDYES 6, IDNO 7, IDCANCEL 2, IDOK 1...).
int AceptaCancelaMsg(std::string text, int buttons);
