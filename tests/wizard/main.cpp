// Dunmere's GUI test program: offscreen, a fixed font and screen, and the scripted dialog runner.
#include "Guitestmain.h"

int main(int argc, char** argv) {
    return RunGuiTests(argc, argv);
}
