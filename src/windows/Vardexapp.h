// The entry of VardexApp: the settings and environment files, translation, the first start's
// defaults, the main window and the message loop.
#pragma once

#include <memory>
#include <string>

class QTranslator;

// Runs the program; answers 0 in every case.
int VardexMain(int argc, char** argv);

// The program's wiring, as the entry installs it before the main window: the model and client
// factories, every window service and main-window command answered by its window, and the
// session's cursor, boxes and timers. Tests of the whole program install it the same way.
void InstallProgram();
// Takes all of it back (the entry, once the main window is gone).
void RemoveProgram();

// Qt's own texts (file dialogs, standard buttons) in Spanish, the program's language unless the
// dictionary translates it (`translated`). The translator installed, removed when it goes; null
// when there is nothing to install or Qt's catalogue is missing.
std::unique_ptr<QTranslator> InstallQtTranslation(bool translated);

// The start's environment file: when the working folder has none (or an empty one), writes one
// with the defaults (the local database "Vardex.db" of the working folder, the scripts file beside
// the program, the presence control off) and creates that database file empty; both readable by
// their owner only. A file that is there keeps all it holds: a section the program needs that it
// lacks (DataBase, CONTROL_PRESENCIA, as a file written by the database wizard alone) is added
// with its defaults, and a key such a section lacks is added empty (which reads as its absence),
// DataBase's ScriptsLocation with the scripts beside the program. A file that is not XML is not
// touched. `programDir` ends with "/".
void WriteFirstStartDefaults(const std::string& envFile, const std::string& programDir);

// General/LOCALIZATION turns translation on when it is a number above 0.
bool TranslationSwitch(const std::string& localization);

// The folder of the running program, ending with "/".
std::string ProgramDir();
