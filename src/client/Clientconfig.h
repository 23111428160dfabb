// What the client settings dialog reads, offers and applies, without its window: the connection
// settings of the settings file, the years offered for viewing, the logged-in user's own settings
// (view start, visible structure, colours of the point types) and applying an accepted dialog.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Fecha.h"

namespace ClientConfig {

// The section of the settings file ("Vardex.ini" of the working folder, where the connect command
// reads its user) holding the connection settings.
inline constexpr const char* Section = "Conexion";

// The grey label at the top: a blank and the environment file's name, without its folder.
std::string ConfigLabel(const std::string& envFile);

// The years offered: from five years before `current` to three after it, ascending.
std::vector<int> YearList(int current);
// The position of `year` in the list; -1 when it is not listed.
int YearIndex(const std::vector<int>& years, int year);
// The interval the date pickers show: 1 January and 31 December of `year`; with no year
// (0), the view interval's start and 31 December of its year, so that accepting unchanged keeps
// the interval.
void PickerDates(int year, TFecha& start, TFecha& end);

struct TConnection {
    std::string ServerDir;
    bool SaveUser = false;
    std::string UserName;
    std::string PassWord; // the server connection's, as typed (never read back into the dialog)
};
// ServerDir (default: the session's server address) and SaveUser; the remembered user name only
// when SaveUser is true. No password: the log-in's remembered one is never shown.
TConnection ReadConnection();
// Writes ServerDir and SaveUser. A non-empty user name is remembered in the settings file, where
// the connect command reads it. A password typed serves the connection to the server alone, for
// this run (TConnectionMgrC::SetServerPassWord); the log-in's password stays as it was.
void WriteConnection(const TConnection& connection);

// The logged-in user's settings as the dialog shows them.
struct TUserView {
    int32_t Group = 0;
    std::string GroupName;
    bool MayPickStructure = false; // administrators only
    std::vector<int32_t> Colors;   // by point type
};
// False while no session is open (or no user is logged in).
bool ReadUser(TUserView& view);

struct TAccepted {
    TConnection Connection;
    TFecha Start;                    // the start picker's day
    int32_t Group = 0;               // the chosen structure node
    std::map<short, int32_t> Colors; // point type → colour
};
// Applies an accepted dialog: the connection settings; while a session is open the user's view
// start, group and colours, saved (the classification's visible list follows the new group only
// when the save succeeds; the boxes shown follow the new colours at once); then the process's
// user group and the view interval (the start's whole year). Answers whether the user was saved
// (true while disconnected).
bool Apply(const TAccepted& accepted);

} // namespace ClientConfig
