// The database side of the users (global UserMgr): the table USERS_TB, read and written on a
// session of the manager's own (the users' session), and the log-in check.
//
// The model start-up builds the manager first, then Connect opens the users' session and checks
// the table (creating it from the table scripts when missing; the scripts add the initial user);
// a start-up that loads no active user fails. Until Connect, queries go to the shared default
// session; afterwards every query of the manager runs on the users' session, whatever session a
// caller names.
//
// Log-in: Login(name, packed password) gives 1 accepted, 0 wrong password, -1 unknown user, and
// never raises. A row that still holds the password in the older packed form (or empty: the
// packed empty password) is accepted when it matches and then gets the hash at once.
#pragma once

#include <string>

#include "Basicobjectmgrs.h"
#include "User.h"

class TSeance;

class TUserMgr : public TBasicObjectMgrS {
public:
    static constexpr const char* UsersTable = "USERS_TB";
    // The name of the users' session.
    static constexpr const char* SessionName = "SQLServerConnectionUsers";

    // Registers the class's properties and names the table; touches no database.
    TUserMgr();
    // Closes and deletes the users' session, then clears UserMgr when it names this manager.
    ~TUserMgr() override;

    TBasicObject* iGetNewObject() override;
    TBasicClass GetClass() const override { return bcUsuario; }
    // A query on the users' session (before Connect, on the shared default session).
    TGenericQuery* iGetQuery(TSeance* session) override;
    // Creates USERS_TB from the table scripts when it is missing, then the base check.
    void iVerifyTables() override;
    // Notes on a user read from its row whether the row holds an older form of the password.
    bool iCompleteLoad(TGenericQuery* source, TBasicObject* object) override;

    // Opens the users' session by the pool's connection type (2, 3 and 4 open it; 1 opens none,
    // silently; any other type pushes a message), then reinitialises and checks the manager on
    // it. True when the session is connected; false when it was opened already or none was
    // opened. Raises when the pool fails to open it.
    bool Connect(const std::string& user, const std::string& password);
    // 1 accepted, 0 wrong password (or a password given in no packed form), -1 unknown or
    // inactive user; a message is pushed for 0 and -1. `password` is in the packed form.
    short Login(const std::string& name, const std::string& password);

    // The users' session, null before Connect.
    TSeance* GetSession() const { return m_Session; }

private:
    // Writes the user's hash over the older form in its row; false (message pushed) on failure.
    bool iStoreHash(TUser* user);

    TSeance* m_Session = nullptr;
};

// The process's user manager, while the model layer stands.
extern TUserMgr* UserMgr;

// Joins the user manager to the model start-up (slot msUser, with its Connect).
void RegisterUserMgr();
