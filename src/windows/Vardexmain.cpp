// VardexApp.
#include "Vardexapp.h"

// The process exit status is whatever VardexMain answers, so 0.
int main(int argc, char** argv) {
    return VardexMain(argc, argv);
}
