// The entry of VardexApp: the settings and environment files, translation, the first start's
// defaults, the main window and the message loop.
#pragma once

#include <string>

// Runs the program; answers 0 in every case.
int VardexMain(int argc, char** argv);

// The first start: when the working folder has no environment file, writes one with the
// defaults (the local database "Vardex.db" of the working folder, the scripts file beside the
// program, the presence control off) and creates that database file empty; both readable by
// their owner only. An existing environment file is never touched. `programDir` ends with "/".
void WriteFirstStartDefaults(const std::string& envFile, const std::string& programDir);

// General/LOCALIZATION turns translation on when it is a number above 0.
bool TranslationSwitch(const std::string& localization);

// The folder of the running program, ending with "/".
std::string ProgramDir();
