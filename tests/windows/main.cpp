// VardexApp's GUI test program: offscreen, a fixed font and screen, the scripted dialog runner,
// and the client layer's session slots filled with the windows' own, as the program does.
#include "Guitestmain.h"
#include "Sessionuiqt.h"

int main(int argc, char** argv) {
    return RunGuiTests(argc, argv, InstallSessionUi, RemoveSessionUi);
}
