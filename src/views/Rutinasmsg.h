// The system's message boxes. The texts are shown as given (plain text, never translated here:
// callers pass texts already translated) in a modal, topmost box, through the dialog runner.
#pragma once

#include <string>
#include <vector>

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

// The messages a refused command collected, as a box tells them: one a line, each without the
// mark of its kind ("ERR - ", "ERR: ", "EXP - ").
std::string RefusalText(const std::vector<std::string>& messages);
// Tells a refused command (a save, a delete, a wizard's last step, an edit that cannot start) in
// a stop box over the window in use: the messages it collected (RefusalText), which leave the
// message list, or `fallback` when it collected none. Log lines collected meanwhile go to the log
// window after the box.
void ShowRefusal(const std::string& fallback);
// Tells the result of a command that went through (a check that found nothing wrong) in the same
// way, in an information box with the caller's title.
void ShowResult(const std::string& fallback, const std::string& title);
// Tells what a command that went through collected on its way (a check's notices that let it pass)
// in the same information box; nothing when it collected nothing.
void ShowFindings(const std::string& title);
