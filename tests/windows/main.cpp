// VardexApp's GUI test program: offscreen, a fixed font and screen, the scripted dialog runner,
// and the client layer's session slots and the editors' window services filled with the
// windows' own, as the program does.
#include "Editorservices.h"
#include "Guitestmain.h"
#include "Sessionuiqt.h"

namespace {
void Install() {
    InstallSessionUi();
    InstallEditorServices();
}
} // namespace

int main(int argc, char** argv) {
    return RunGuiTests(argc, argv, Install, RemoveSessionUi);
}
