// The client manager of users (class 13, global UserMgrC): the session's logged-in user and the
// rights questions the windows ask.
//
// The logged-in user is the model user manager's own object (borrowed, never deleted here); it
// stays until Logout, the next accepted Login or the manager's end (Reset keeps it).
//
// Rights: with nobody logged in everything is allowed (only the connect command runs then); an
// administrator or developer may do everything; a planner or consultant only what ALLOWEDCLASS
// holds (classes 1 to 30). The rights are those the user had at log-in (or at his last permitted
// save of his own record): changing the user object in an editor grants nothing. A user without
// the right on users may still save his own record (his settings), but his profile, classes and
// group are put back as they were at log-in.
//
// Property hooks: "ALLOWEDCLASS" of class 13 shows the allowed-class check list, "ID_GROUP" picks a
// structure node (usrChangeGroup).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Allowedclasslist.h"
#include "Basicobjectmgrc.h"

class TUser;

// How the connect command's log-in ended.
enum class TConnectLogin : uint8_t {
    Accepted,
    Refused,  // the pair the settings give, where no log-in can be asked for
    Cancelled // the user gave the log-in up
};

// What the connect command says of a refused log-in.
inline constexpr const char* LoginRefusedText = "El usuario de conexión es incorrecto";

class TUserMgrC : public TBasicObjectMgrC {
public:
    TUserMgrC();
    // Clears UserMgrC when it names this manager.
    ~TUserMgrC() override;

    TBasicObject* iGetNewObject() override;
    // A new user has no password, and so cannot log in, until one is given (the reset object's
    // empty text would be a password that an empty log-in opens).
    TBasicObject* GetNewObject(TBasicSubclass subclass, bool realId) override;
    TBasicClass GetClass() const override { return bcUsuario; }
    // The own record of a user without the right on users is saved with his profile, classes and
    // group as at log-in. A new password given to the logged-in user's own record, once stored,
    // is the one the log-in remembers (LoginSetting), so that the next connection logs in.
    bool SaveObject(TBasicObject* object) override;

    // The model user manager's answer: -1 unknown user, 0 wrong password (or the accepted user
    // cannot be read), 1 accepted. Only an accepted log-in changes the user. `password` is in the
    // packed form.
    short Login(const std::string& name, const std::string& password);
    // The connect command's log-in: the settings' user with the password remembered for him (the
    // initial one when none is). When that is refused and the windows can ask for a log-in, the
    // user name and password are asked for until a pair is accepted or the user gives up; the
    // refusals of the pairs tried are told there and do not stay among the messages (exceptions
    // do). A pair accepted there is remembered as the client settings remember one: the user's
    // code in the settings file, the password in the secret store (or, where none answers, while
    // the program runs).
    TConnectLogin ConnectLogin();
    // What the log-in dialog says below the password: where an accepted one is remembered.
    static std::string RememberedNote();
    void Logout();
    // The user's code, "<N/A>" with nobody logged in.
    std::string GetUserNameA() const;
    // The text of the user's profile, "<N/A>" with nobody logged in.
    std::string GetUserPermit() const;
    bool UserHavePermiss(TBasicClass cls) const;
    // Whether the logged-in user had the administrator's profile at log-in (or at his last save
    // of his own record): only he manages the users.
    bool IsAdministrator() const;
    // Null, -1 and 0 with nobody logged in.
    TUser* GetUser() const { return m_User; }
    short GetUserType() const;
    int32_t GetUserGroup() const;

    // The allowed-class view hook of "ALLOWEDCLASS".
    static void usrShowAllowedClasses(void* parent, TAutomaticObject* object, AutomaticPropertyBase* property,
                                      bool editable, TPropertyNotify onChange);
    // The list shown in the parent, or null.
    TAllowedClassList* GetAllowedClassList(TWindowRef parent) const;

private:
    // What log-in gave the user, put back into his own record when he may not change users.
    struct TLoginRights {
        short Type = -1;
        int32_t Allowed = 0;
        int32_t Group = 0;
    };
    static TLoginRights iRightsOf(const TUser* user);
    static void iApply(TUser* user, const TLoginRights& rights);
    // A pair typed at the connect command's log-in: "" when accepted, else the refusal's text.
    std::string iCheckTypedLogin(const std::string& name, const std::string& password);

    TUser* m_User = nullptr;
    TLoginRights m_AtLogin;
    std::map<TWindowRef, std::unique_ptr<TAllowedClassList>> m_Lists;
};

// The process's client user manager, while the client layer stands.
extern TUserMgrC* UserMgrC;
