/*
 * Reads and applies the values of the client settings dialog, which live in three places: the
 * settings file, the logged-in user and the process-wide view state. The connection settings work
 * without a session, while the user's settings need Connected to hold. Apply writes the connection
 * first, then the user if there is one, and the process-wide values last in every case.
 */
#include "Clientconfig.h"

#include <algorithm>
#include <filesystem>

#include "Clasifymgrc.h"
#include "Connectionmgrc.h"
#include "Datetime.h"
#include "Globalmgr.h"
#include "Inifile.h"
#include "Rutinasfecha.h"
#include "User.h"
#include "Usermgrc.h"

namespace ClientConfig {

namespace {

// The tests run left to right, so each pointer is checked before use. Callers rely on a true
// answer to use UserMgrC and its user without further tests.
bool Connected() {
    return ConnectionMgrC && ConnectionMgrC->IsConnected() && UserMgrC && UserMgrC->GetUser();
}

std::string DefaultServerDir() {
    if (ConnectionMgrC) return ConnectionMgrC->GetServerAddress();
    // A temporary manager supplies the default address, so merely reading the settings does not
    // create the shared instance.
    TConnectionMgrC session;
    return session.GetServerAddress();
}

// The settings file the connect command reads its user from.
std::unique_ptr<TIniFile> SettingsFile() {
    return std::make_unique<TIniFile>(TGlobalMgr::GetWorkingDir() + LoginSetting::FileName);
}

} // namespace

std::string ConfigLabel(const std::string& envFile) {
    // For example, "conf/test.env" gives " test.env".
    return " " + std::filesystem::path(envFile).filename().string();
}

std::vector<int> YearList(int current) {
    std::vector<int> years;
    // Both ends are included: 2024 gives the nine years 2019 to 2027.
    for (int year = current - 5; year <= current + 3; ++year) years.push_back(year);
    return years;
}

int YearIndex(const std::vector<int>& years, int year) {
    auto it = std::find(years.begin(), years.end(), year);
    return it == years.end() ? -1 : static_cast<int>(it - years.begin());
}

void PickerDates(int year, TFecha& start, TFecha& end) {
    // Zero and negative years both fall through to the current view start. A view start of 15
    // March 2024 then gives 15 March to 31 December 2024.
    if (year > 0) {
        start = TFecha(EncodeDate(year, 1, 1));
        end = TFecha(EncodeDate(year, 12, 31));
        return;
    }
    start = TFecha(RutinasFecha::StartViewDate.Date());
    end = TFecha(EncodeDate(start.Year(), 12, 31));
}

TConnection ReadConnection() {
    TConnection connection;
    std::unique_ptr<TIniFile> ini = SettingsFile();
    connection.ServerDir = ini->ReadString(Section, "ServerDir", DefaultServerDir());
    connection.SaveUser = ini->ReadBool(Section, "SaveUser", false);
    // With SaveUser false the name stays empty even if the file still holds one.
    if (connection.SaveUser) connection.UserName = ini->ReadString(Section, LoginSetting::UserKey, "");
    return connection;
}

void WriteConnection(const TConnection& connection) {
    {
        std::unique_ptr<TIniFile> ini = SettingsFile();
        ini->WriteString(Section, "ServerDir", connection.ServerDir);
        ini->WriteBool(Section, "SaveUser", connection.SaveUser);
        // An empty name leaves the stored one as it is instead of erasing it.
        if (!connection.UserName.empty()) ini->WriteString(Section, LoginSetting::UserKey, connection.UserName);
    }
    // Instance makes the connection manager if none exists, so a password typed before connecting
    // is kept.
    if (!connection.PassWord.empty()) TConnectionMgrC::Instance()->SetServerPassWord(connection.PassWord);
}

bool ReadUser(TUserView& view) {
    if (!Connected()) return false;
    view.Group = UserMgrC->GetUserGroup();
    view.GroupName = ClasifyMgrC ? ClasifyMgrC->GetObjectName(view.Group, true) : std::string();
    view.MayPickStructure = UserMgrC->GetUserType() == 0;
    view.Colors = UserMgrC->GetUser()->GetColors();
    return true;
}

bool Apply(const TAccepted& accepted) {
    WriteConnection(accepted.Connection);
    bool saved = true;
    if (Connected()) {
        TUser* user = UserMgrC->GetUser();
        user->SetConfigValue("STARTVIEWDATE", DateToStr(accepted.Start.AsDate()));
        user->SetGroup(accepted.Group);
        std::vector<int32_t> colors = user->GetColors();
        for (const auto& [type, color] : accepted.Colors)
            if (type >= 0 && static_cast<size_t>(type) < colors.size()) colors[static_cast<size_t>(type)] = color;
        // Copied before SetColors, because FollowColors needs the colours in force until now.
        const TColorList before = GlobalMgr->GetColors();
        user->SetColors(colors);
        // What is shown already takes the new colours, not only what is drawn from now on.
        GlobalMgr->FollowColors(before);
        saved = UserMgrC->SaveObject(user);
        if (saved && ClasifyMgrC) ClasifyMgrC->ActualizeClasifiedList(accepted.Group);
    }
    // These process-wide values change even when the save failed or no session is open. A start of
    // 10 May 2024 gives a view interval ending on 31 December 2024.
    GlobalMgr->SetUserGroup(accepted.Group);
    RutinasFecha::StartViewDate = TFecha(accepted.Start.Date());
    RutinasFecha::EndViewDate = TFecha(accepted.Start.EndOfYear().Date());
    return saved;
}

} // namespace ClientConfig
