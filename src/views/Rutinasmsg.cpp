#include "Rutinasmsg.h"

namespace {
int Run(const std::string& title, const std::string& text, unsigned flags) {
    return GetDialogRunner().RunBox(TBoxRequest{title, text, flags | MB_TOPMOST});
}
} // namespace

void Mensaje(std::string text, std::string title) {
    Run(title, text, MB_ICONINFORMATION);
}

void ErrorMsg(std::string text) {
    Run("Error", text, MB_ICONSTOP);
}

void StopMsg(std::string text) {
    Run("Atención", text, MB_ICONSTOP);
}

void AtencionMsg(std::string text) {
    Run("Atención", text, MB_ICONEXCLAMATION);
}

bool AceptaMsg(std::string text) {
    return Run("Confirmación", text, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

int AceptaCancelaMsg(std::string text, int buttons) {
    return Run("Confirmación", text, MB_ICONQUESTION | unsigned(buttons));
}
