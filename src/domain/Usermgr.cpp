/*
 * Reads users on a session of their own, decides log-ins and moves rows with an older password
 * form on to the hash. Connect opens the session and then runs the table check on it; iGetQuery
 * hands that session to the manager's queries. When a row is read, iCompleteLoad marks a user
 * whose password did not come as a hash. Login relies on the mark: once the password is accepted,
 * iStoreHash writes the hash and clears it.
 */
#include "Usermgr.h"

#include <exception>
#include <memory>

#include "Controlmgrs.h"
#include "Datasetmgr.h"
#include "Dbconnectionmgr.h"
#include "Genericquery.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Translate.h"
#include "Tseance.h"

TUserMgr* UserMgr = nullptr;

namespace {

const std::string StoredPrefix = TUser::HashPrefix;

void PushCaught(const std::string& where, const char* what) {
    if (MessagesMgr) MessagesMgr->PushException("EXP - " + where + CRLF + what);
}

} // namespace

TUserMgr::TUserMgr() {
    m_MainTableName = UsersTable;
    TUser prototype; // registers the class's properties
}

TUserMgr::~TUserMgr() {
    // Another manager may have been published since; its pointer must survive this one.
    if (UserMgr == this) UserMgr = nullptr;
    if (m_Session) {
        // An exception leaving a destructor would end the program, so a failing close is swallowed
        // and the deletion below still runs.
        try {
            if (ConnectionMgr) ConnectionMgr->CloseConnection(m_Session);
            m_Session->Close();
        } catch (...) {
            // The session goes all the same.
        }
        delete m_Session;
        m_Session = nullptr;
    }
}

TBasicObject* TUserMgr::iGetNewObject() {
    return new TUser();
}

TGenericQuery* TUserMgr::iGetQuery(TSeance*) {
    return DatasetMgr ? DatasetMgr->GetQuery(m_Session) : nullptr;
}

void TUserMgr::iVerifyTables() {
    if (ConnectionMgr) ConnectionMgr->ControlTable(UsersTable, "PROPAUX");
    TBasicObjectMgrS::iVerifyTables();
}

bool TUserMgr::iCompleteLoad(TGenericQuery*, TBasicObject* object) {
    // The setter of a value read from a row leaves a hash as a hash and unpacks the older form.
    if (auto* user = dynamic_cast<TUser*>(object)) {
        user->SetStoredOlderForm(user->HasPassWord() && !user->HoldsHash());
    }
    return true;
}

bool TUserMgr::Connect(const std::string& user, const std::string& password) {
    // A second call would overwrite m_Session and lose the open session, hence the refusal.
    if (m_Session || !ConnectionMgr) return false;
    TGlobalMgr& global = TGlobalMgr::Instance();
    const std::string server = global.GetValueEnv("DataBase", "ServerName");
    const std::string database = global.GetValueEnv("DataBase", "dbName");
    switch (ConnectionMgr->GetConnectionType()) {
    case 2:
    case 3:
    case 4:
        m_Session = ConnectionMgr->CreateConnection(server, database, SessionName, user, password);
        break;
    case 1:
        break;
    default:
        PushMessage(Transport::Translate("No está definido el tipo de motor de BD utilizado para controlar los usuarios."));
        break;
    }
    if (!m_Session) return false;
    // m_Session is set by now, so the reset and the table check already work on the users'
    // session.
    iReinit(false);
    iVerifyTables();
    return m_Session->IsConnected();
}

short TUserMgr::Login(const std::string& name, const std::string& password) {
    try {
        auto* user = dynamic_cast<TUser*>(GetObjectS(name, false));
        // A deactivated or deleted account is no account to log in with.
        if (!user || !user->IsActive()) {
            PushMessage(Transport::Translate("No se encontró el usuario") + " '" + name + "' " +
                        Transport::Translate("en la BD"));
            return -1;
        }
        bool accepted = false;
        // The inner block keeps an unpacking failure away from the outer handlers: it ends as a
        // wrong password with the usual message, not as an exception message.
        try {
            std::string plain = TUser::DesencryptPassWord(password);
            accepted = user->CheckPassWord(plain);
            TUser::WipeText(plain);
        } catch (const std::exception&) {
            // A password that is not in the packed form matches no account.
            accepted = false;
        }
        if (!accepted) {
            PushMessage(Transport::Translate("El nombre de usuario o la constraseña son incorrectos"));
            return 0;
        }
        // A failed write does not undo the log-in: the mark stays set, so the next accepted log-in
        // tries again.
        if (user->GetStoredOlderForm()) iStoreHash(user);
        return 1;
    } catch (const std::exception& e) {
        PushCaught("Excepción en TUserMgr::Login()", e.what());
    } catch (...) {
        PushCaught("Excepción en TUserMgr::Login()", "");
    }
    return 0;
}

bool TUserMgr::iStoreHash(TUser* user) {
    try {
        const std::string hash = user->GetPassWord();
        std::unique_ptr<TGenericQuery> query(iGetQuery(nullptr));
        if (!query) return false;
        // Only a row that still holds an older form is written: a hash stored meanwhile stays.
        query->SQL.Add("UPDATE " + m_MainTableName + " SET USRPASS = :pUSRPASS");
        // The prefix test compares the first 15 characters of the column with "$pbkdf2-sha256$".
        // NULL needs a test of its own, because in SQL a comparison with NULL is not true and such
        // a row would be passed over.
        query->SQL.Add("WHERE ID = :pID AND (USRPASS IS NULL OR SUBSTR(USRPASS, 1, :pLENGTH) <> :pPREFIX)");
        query->ParamByName("pUSRPASS").SetString(hash);
        query->ParamByName("pID").SetInteger(user->GetRef());
        query->ParamByName("pLENGTH").SetInteger(static_cast<int32_t>(StoredPrefix.size()));
        query->ParamByName("pPREFIX").SetString(StoredPrefix);
        query->ExecSQL();
        // Reached also when the update matched no row, for instance because the row holds a hash
        // by now.
        user->SetStoredOlderForm(false);
        return true;
    } catch (const std::exception& e) {
        PushCaught(Transport::Translate("Excepción al guardar la contraseña del usuario") + " " + user->GetCode(),
                   e.what());
        return false;
    }
}

void RegisterUserMgr() {
    ControlMgrs::TMgrFactory factory;
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TUserMgr()); };
    factory.Publish = [](TBasicObjectMgr* mgr) { UserMgr = dynamic_cast<TUserMgr*>(mgr); };
    factory.Connect = [](TBasicObjectMgr* mgr, const std::string& user, const std::string& password) {
        auto* users = dynamic_cast<TUserMgr*>(mgr);
        // A manager of another class gives a null cast and counts as not connected.
        return users && users->Connect(user, password);
    };
    ControlMgrs::RegisterFactory(ControlMgrs::msUser, std::move(factory));
}
