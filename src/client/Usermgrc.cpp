/*
 * Runs the session's log-in and answers what the logged-in user may do. Login asks the model
 * manager and, on success, stores both the borrowed user object and a copy of its rights; the
 * permission questions read that copy, while the plain getters read the live object. ConnectLogin
 * tries the remembered pair first and then lets the dialog check typed pairs through
 * iCheckTypedLogin. SaveObject treats the user's own record apart, since saving it can change the
 * stored rights and the remembered password. The manager also owns the allowed-class lists, one
 * for each parent window.
 */
#include "Usermgrc.h"

#include "Clasifynode.h"
#include "Globalmgr.h"
#include "Inifile.h"
#include "Messagesmgr.h"
#include "Propertyhooks.h"
#include "Sessionui.h"
#include "Translate.h"
#include "User.h"
#include "Usermgr.h"

TUserMgrC* UserMgrC = nullptr;

namespace {

// Sets the pending messages aside while log-ins are tried; when it ends they come back, followed
// by the exceptions the tries pushed, and their refusals are dropped (the log-in dialog told them).
class TLoginTries {
public:
    TLoginTries() {
        if (MessagesMgr) m_Kept = MessagesMgr->TakeMessages("");
    }
    ~TLoginTries() {
        if (!MessagesMgr) return;
        // Taken before the kept messages go back, otherwise those would be filtered along with the
        // new ones.
        const std::vector<std::string> pushed = MessagesMgr->TakeMessages("");
        for (const std::string& text : m_Kept) MessagesMgr->PushMessage(text);
        // Only texts that begin with the prefix pass; one that holds it further on is dropped.
        for (const std::string& text : pushed)
            if (text.rfind("EXP - ", 0) == 0) MessagesMgr->PushMessage(text);
    }
    TLoginTries(const TLoginTries&) = delete;
    TLoginTries& operator=(const TLoginTries&) = delete;

private:
    std::vector<std::string> m_Kept;
};

} // namespace

TUserMgrC::TUserMgrC() {
    TUser().StartAutomatization();
    if (AutomaticPropertyBase* allowed = TAutomaticObject::GetProperty(bcUsuario, "ALLOWEDCLASS"))
        allowed->m_ShowControl = &TUserMgrC::usrShowAllowedClasses;
    if (AutomaticPropertyBase* group = TAutomaticObject::GetProperty(bcUsuario, "ID_GROUP"))
        group->m_ChangeRef = &usrChangeGroup;
    iReinit(false);
}

TUserMgrC::~TUserMgrC() {
    if (UserMgrC == this) UserMgrC = nullptr;
}

TBasicObject* TUserMgrC::iGetNewObject() {
    return new TUser();
}

TBasicObject* TUserMgrC::GetNewObject(TBasicSubclass subclass, bool realId) {
    TBasicObject* object = TBasicObjectMgrC::GetNewObject(subclass, realId);
    if (auto* user = dynamic_cast<TUser*>(object)) user->SetPassWord(TUser::NotAvailable);
    return object;
}

// No user gives the defaults: type -1, no classes, group 0.
TUserMgrC::TLoginRights TUserMgrC::iRightsOf(const TUser* user) {
    TLoginRights rights;
    if (user) rights = {user->GetUserType(), user->GetAllowedClass(), user->GetGroup()};
    return rights;
}

void TUserMgrC::iApply(TUser* user, const TLoginRights& rights) {
    user->SetUserType(rights.Type);
    user->SetAllowedClass(rights.Allowed);
    user->SetGroup(rights.Group);
}

short TUserMgrC::Login(const std::string& name, const std::string& password) {
    auto* model = dynamic_cast<TUserMgr*>(iModelMgr());
    if (!model) return 0;
    const short answer = model->Login(name, password);
    if (answer <= 0) return answer;
    // The answer alone is not enough: the object must also be readable. Until both hold, m_User
    // and m_AtLogin keep the previous log-in, so a refused try does not log anyone out.
    auto* user = dynamic_cast<TUser*>(model->GetObjectS(name, true));
    if (!user) return 0;
    m_User = user;
    m_AtLogin = iRightsOf(user);
    return answer;
}

TConnectLogin TUserMgrC::ConnectLogin() {
    const std::string name = LoginSetting::GetUserName();
    // With no dialog to tell of a refusal, no TLoginTries is made here, and the messages of the
    // try stay where they are.
    if (!SessionCanAskLogin())
        return Login(name, LoginSetting::GetPassWord()) > 0 ? TConnectLogin::Accepted : TConnectLogin::Refused;
    // Made before the first try, so that the refusal of the remembered password is set aside too;
    // it ends on each return below.
    TLoginTries tries;
    if (Login(name, LoginSetting::GetPassWord()) > 0) return TConnectLogin::Accepted;
    std::string user = name;
    const TLoginCheck check = [this](const std::string& typed, const std::string& password) {
        return iCheckTypedLogin(typed, password);
    };
    return SessionAskLogin(user, RememberedNote(), check) ? TConnectLogin::Accepted : TConnectLogin::Cancelled;
}

std::string TUserMgrC::iCheckTypedLogin(const std::string& name, const std::string& password) {
    // Login and the password setting both take the packed form, so the typed text is packed once
    // and that copy wiped after either answer.
    std::string packed = TUser::EncryptPassWord(password);
    const bool accepted = Login(name, packed) > 0 && m_User;
    if (accepted) {
        // Remembered under the account's own code, whatever case was typed: the user's later
        // change of his password then finds it.
        const std::string code = m_User->GetCode();
        // If the account is "Ana" and both the settings and the user say "ana", the code differs
        // and "Ana" is written; an equal code leaves the file alone.
        if (code != LoginSetting::GetUserName())
            TIniFile(TGlobalMgr::GetWorkingDir() + LoginSetting::FileName)
                .WriteString(LoginSetting::Section, LoginSetting::UserKey, code);
        LoginSetting::SetPassWord(packed);
    }
    TUser::WipeText(packed);
    return accepted ? std::string() : Transport::Translate(LoginRefusedText);
}

std::string TUserMgrC::RememberedNote() {
    return Transport::Translate(LoginSetting::GetSecretStore()
                                    ? "La contraseña aceptada se recuerda en el depósito de claves del escritorio."
                                    : "La contraseña aceptada se recuerda mientras el programa siga abierto: el "
                                      "escritorio no ofrece un depósito de claves.");
}

void TUserMgrC::Logout() {
    // The object belongs to the model manager, so it is only let go, and the rights copy is reset
    // with it.
    m_User = nullptr;
    m_AtLogin = TLoginRights();
}

std::string TUserMgrC::GetUserNameA() const {
    return m_User ? m_User->GetCode() : "<N/A>";
}

std::string TUserMgrC::GetUserPermit() const {
    return m_User ? m_User->GetUserTypeStr() : "<N/A>";
}

// Reads the user object as it is now, unsaved edits included; for decisions about rights use
// UserHavePermiss or IsAdministrator.
short TUserMgrC::GetUserType() const {
    return m_User ? m_User->GetUserType() : -1;
}

int32_t TUserMgrC::GetUserGroup() const {
    return m_User ? m_User->GetGroup() : 0;
}

bool TUserMgrC::UserHavePermiss(TBasicClass cls) const {
    if (!m_User) return true;
    // The rights as stored, not as an open editor may have changed the user in memory.
    const short type = m_AtLogin.Type;
    if (type == utAdministrador || type == utDesarrollador) return true;
    // A planner whose set holds class 2 but not 13 gets true for units and false for users.
    TClassSet allowed;
    LongToClassSet(allowed, m_AtLogin.Allowed);
    return allowed.Contains(cls);
}

bool TUserMgrC::IsAdministrator() const {
    return m_User && m_AtLogin.Type == utAdministrador;
}

bool TUserMgrC::SaveObject(TBasicObject* object) {
    auto* user = dynamic_cast<TUser*>(object);
    // Compared by reference number and not by address, since an editor may hold another object for
    // the same record.
    const bool own = user && m_User && user->GetRef() == m_User->GetRef();
    if (!own) return TBasicObjectMgrC::SaveObject(object);
    // Taken before the save, which may leave the object holding the stored hash alone.
    std::string given = user->GetGivenPassWord();
    bool saved = false;
    // Judged by the rights at log-in, so a planner who makes himself administrator in the editor
    // still comes this way and is saved as a planner.
    if (!UserHavePermiss(bcUsuario)) {
        iApply(user, m_AtLogin);
        // The logged-in object may be a different one from the object saved; both get the old
        // rights back so that they agree.
        if (m_User != user) iApply(m_User, m_AtLogin);
        saved = iSaveObject(user);
    } else if (iSaveObject(user)) {
        // Taken only after a successful save; a failed one leaves the previous rights in force.
        m_AtLogin = iRightsOf(user);
        saved = true;
    }
    // The remembered password belongs to the user the settings name. A change for another account
    // must not replace it, nor may one that was not stored.
    if (saved && !given.empty() && user->GetCode() == LoginSetting::GetUserName()) LoginSetting::SetPassWord(given);
    TUser::WipeText(given);
    return saved;
}

TAllowedClassList* TUserMgrC::GetAllowedClassList(TWindowRef parent) const {
    // Looked up with find, because the index operator would add an empty entry for a parent
    // without a list.
    auto it = m_Lists.find(parent);
    return it != m_Lists.end() ? it->second.get() : nullptr;
}

void TUserMgrC::usrShowAllowedClasses(void* parent, TAutomaticObject* object, AutomaticPropertyBase* property,
                                      bool editable, TPropertyNotify onChange) {
    if (!parent || !UserMgrC) return;
    auto& lists = UserMgrC->m_Lists;
    if (!object) {
        // The editor lets go of the page.
        if (lists.erase(parent) > 0) WindowServices.ShowAllowedClasses(parent, nullptr);
        return;
    }
    auto* user = dynamic_cast<TUser*>(object);
    if (!user) return;
    // Reached only with a real user, so a wrong object leaves no empty entry. A parent keeps its
    // one list, which is bound again when the page shows another user; the window only borrows the
    // pointer.
    std::unique_ptr<TAllowedClassList>& list = lists[parent];
    if (!list) list = std::make_unique<TAllowedClassList>();
    list->Bind(user, property, editable, std::move(onChange));
    WindowServices.ShowAllowedClasses(parent, list.get());
}
