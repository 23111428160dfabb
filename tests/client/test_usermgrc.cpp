// The logged-in user, his rights over what the client managers change, the allowed-class list of
// the user editor, and the catalogue manager's windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Clientdbsupport.h"
#include "Inifile.h"
#include "Propertyhooks.h"
#include "Sessionui.h"
#include "Testsecrets.h"
#include "Testsupport.h"

using namespace clienttest;

namespace {

class UserClientTest : public ClientDbTest {};

TEST_F(UserClientTest, NobodyLoggedInMayDoEverything) {
    // Class numbers run from 0 to 31, the same numbers Mask takes in the tests below. With nobody
    // logged in each one is granted, so work done before a log-in is not held back by rights.
    for (int cls = 0; cls <= 31; ++cls)
        EXPECT_TRUE(UsersC->UserHavePermiss(static_cast<TBasicClass>(cls))) << cls;
    EXPECT_EQ(UsersC->GetUserNameA(), "<N/A>");
    EXPECT_EQ(UsersC->GetUserPermit(), "<N/A>");
    EXPECT_EQ(UsersC->GetUser(), nullptr);
    // With no user the type is -1, not 0, while the two texts read "<N/A>" and the group is 0.
    // Callers can test GetUser for null before they rely on the rest.
    EXPECT_EQ(UsersC->GetUserType(), -1);
    EXPECT_EQ(UsersC->GetUserGroup(), 0);
}

TEST_F(UserClientTest, RightsFollowTheProfileAndTheAllowedClasses) {
    // Three kinds of rights: one profile with a single allowed class, one with an empty set, and
    // one with two classes. The empty set matters, because it shows whether the profile or the set
    // decides.
    NewUser("consultor", utConsultor, Mask({14}));
    NewUser("desarrollo", utDesarrollador, 0);
    NewUser("planificador", utPlanificador, Mask({1, 30}));
    struct TCase {
        const char* user;
        int cls;
        bool granted;
    };
    // The consultor has class 14 alone, so 12, 0 and 31 are refused. The developer has an empty
    // set and still gets 12 and 31, so his profile outranks the set. The planner gets 1 and 30
    // from his set but not 29, the direct neighbour of an allowed class.
    const std::vector<TCase> cases = {
        {"consultor", 14, true},    {"consultor", 12, false},    {"consultor", 0, false},
        {"consultor", 31, false},   {"desarrollo", 12, true},    {"desarrollo", 31, true},
        {"planificador", 1, true},  {"planificador", 30, true},  {"planificador", 29, false},
    };
    for (const TCase& c : cases) {
        // Asserted rather than expected: a refused log-in keeps the earlier user, so the rights
        // check after it would answer for the previous case.
        ASSERT_EQ(LogIn(c.user), 1) << c.user;
        EXPECT_EQ(UsersC->UserHavePermiss(static_cast<TBasicClass>(c.cls)), c.granted) << c.user << " " << c.cls;
    }
    // The loop ends with the planner logged in, so the consultor logs in again before his name and
    // profile text are read.
    ASSERT_EQ(LogIn("consultor"), 1);
    EXPECT_EQ(UsersC->GetUserNameA(), "consultor");
    EXPECT_EQ(UsersC->GetUserPermit(), "Consultor");
    // The user is the model manager's own object.
    EXPECT_EQ(UsersC->GetUser(), Users->GetObjectS("consultor", false));
}

TEST_F(UserClientTest, AFailedLogInKeepsTheEarlierUser) {
    NewUser("ana", utPlanificador, 0);
    ASSERT_EQ(LogIn("ana"), 1);
    // The result tells the two failures apart: -1 for a name that is not known, 0 for a known name
    // with the wrong password. An accepted log-in gives 1.
    EXPECT_EQ(UsersC->Login("nadie", TUser::EncryptPassWord("Clave.1")), -1);
    EXPECT_EQ(UsersC->Login("ana", TUser::EncryptPassWord("otra")), 0);
    EXPECT_EQ(UsersC->GetUserNameA(), "ana");
    // Reset does not end the session; the name stays until Logout, after which GetUser gives null.
    UsersC->Reset();
    EXPECT_EQ(UsersC->GetUserNameA(), "ana");
    UsersC->Logout();
    EXPECT_EQ(UsersC->GetUser(), nullptr);
}

// A model user manager that accepts the log-in but then cannot give the user's object (the log-in
// itself looks the user up without taking a use).
class TLostUserMgr : public TUserMgr {
public:
    TBasicObject* GetObjectS(const std::string& code, bool use) override {
        // Only a request that takes a use gets null. The look-up without a use goes on to the real
        // manager, so name and password still match and the failure comes after them.
        return use ? nullptr : TUserMgr::GetObjectS(code, use);
    }
};

TEST_F(UserClientTest, AnAcceptedLogInWithoutItsUserIsRefused) {
    NewUser("ana", utPlanificador, 0);
    // The fixture's manager is released before the replacement is made, so that the log-in below
    // is answered by `lost`. The user was saved first, and the new manager has to find him from
    // what is stored.
    Users.reset();
    TLostUserMgr lost;
    ASSERT_TRUE(lost.Connect("", ""));
    // The result is 0, as for a wrong password, although the pair was right. No half-made session
    // remains: GetUser is still null.
    EXPECT_EQ(LogIn("ana"), 0);
    EXPECT_EQ(UsersC->GetUser(), nullptr);
}

TEST_F(UserClientTest, ChangesOfAForbiddenClassAreRefusedWholly) {
    // The entry is made through the model manager, before anybody logs in. The refusals below
    // therefore concern an object that exists and is registered, not a missing one.
    auto* entry = static_cast<TSimpleObject*>(Simple->GetNewObject(bsProfesiones, true));
    entry->SetCode("Soldador");
    ASSERT_TRUE(Simple->SaveObject(entry));
    ASSERT_TRUE(Simple->RegisterObject(entry));
    ASSERT_EQ(SimpleC->GetObjectA(entry->GetRef(), true), entry);
    NewUser("consultor", utConsultor, Mask({14}));
    ASSERT_EQ(LogIn("consultor"), 1);
    // Whatever the preparation and the log-in reported is dropped here, because the exact number
    // of messages is compared further down.
    MessagesMgr->PopMessages();

    // The recorder is set up before the first refused call and must still be empty after the last
    // one.
    TCallRecorder recorder{bcObjetoAuxiliar};
    const std::string refusal = "ERR - El usuario no tiene permiso para modificar " +
                                GetClassAsStringToShowP(bcObjetoAuxiliar);
    // The object in memory now differs from its row. The save thus has something to write, and the
    // query at the end can tell a refused save from one that went through.
    entry->SetDescription("cambiada");
    EXPECT_FALSE(SimpleC->SaveObject(entry));
    EXPECT_EQ(SimpleC->DelObject(entry, false), 0);
    TObjectRefList ids{entry->GetRef()};
    EXPECT_FALSE(SimpleC->DelObjects(ids));
    TBasicObjectList copies;
    // Refused before any copy is made: the last query counts no row with the code "Copia".
    EXPECT_FALSE(SimpleC->ReplicateObject(entry, {"Copia"}, copies, true));
    EXPECT_EQ(TBasicObjectMgrC::ImportXML(nullptr, 1, "<x/>", bcObjetoAuxiliar, bsProfesiones), 0);
    // Five calls were refused: save, single delete, list delete, replicate and import. They leave
    // five equal messages, so the list delete reports once for the whole list.
    EXPECT_EQ(Messages(), std::vector<std::string>(5, refusal));
    EXPECT_TRUE(recorder.Calls.empty());
    const std::string id = std::to_string(entry->GetRef());
    // The row still has ACTIVITY 1 and a blank description. The "cambiada" set above stayed in
    // memory, and neither delete touched the row.
    EXPECT_EQ(Db->Text("SELECT ACTIVITY || DESCRIPTION FROM SIMPLEOBJECTS_TB WHERE ID = " + id), "1 ");
    EXPECT_EQ(Db->Text("SELECT COUNT(*) FROM SIMPLEOBJECTS_TB WHERE CODEX = 'Copia'"), "0");
}

TEST_F(UserClientTest, NodesPassWithTheRightOnTheirTree) {
    // The first node hangs from tree 2 and the second from the structure tree. The third hangs
    // from the second, so its parent is a node reference and not a class number; its tree is known
    // only by going up through `team`.
    TClasifyNode* family = NewNode(2, "Tiempo");
    TClasifyNode* team = NewNode(bcEstructura, "Equipo");
    TClasifyNode* shift = NewNode(team->GetRef(), "Turno");
    ClasifyC->LoadObjects();
    NewUser("unidades", utConsultor, Mask({2}));
    NewUser("nodos", utConsultor, Mask({5}));
    // The nodes are marked as changed so that each save below has work to do and its result can be
    // read as a number of nodes saved.
    for (TClasifyNode* node : {family, team, shift})
        node->m_NodeState.Include(nsChanged);

    ASSERT_EQ(LogIn("unidades"), 1);
    TBasicObjectList families{family};
    // The right over class 2 is enough for a node of tree 2, even though this user has no right
    // over the classification nodes themselves.
    EXPECT_EQ(ClasifyC->SaveObjects(families), 1);
    TBasicObjectList structure{team, shift};
    // Nothing of the list is saved: the result is 0 and the message names the classification
    // class, not class 2.
    EXPECT_EQ(ClasifyC->SaveObjects(structure), 0);
    EXPECT_EQ(Messages().back(), "ERR - El usuario no tiene permiso para modificar " +
                                     GetClassAsStringToShowP(bcClasificacion));
    // The single save follows the same rule, also for a node one level below the top of its tree.
    EXPECT_FALSE(ClasifyC->SaveObject(shift));

    ASSERT_EQ(LogIn("nodos"), 1);
    // The same list that gave 0 now gives 2. The nodes kept their changed mark through the
    // refusal, so they need not be marked again.
    EXPECT_EQ(ClasifyC->SaveObjects(structure), 2);
}

TEST_F(UserClientTest, AUserMaySaveHisOwnSettingsButNotHisRights) {
    TUser* user = NewUser("ana", utConsultor, Mask({14}));
    ASSERT_EQ(LogIn("ana"), 1);
    // The client manager must give the very object that NewUser returned, because the changes
    // below are made on it and read back from it.
    ASSERT_EQ(UsersC->GetObjectA(user->GetRef(), true), user);
    user->SetDescription("mis ajustes");
    // Type, allowed classes and group are what a user may not raise for himself. They are changed
    // together with the description, which he may change, so one save has to keep one part and
    // drop the other.
    user->SetUserType(utAdministrador);
    user->SetAllowedClass(Mask({13, 14}));
    user->SetGroup(40);
    // The save succeeds in spite of the forbidden changes. They are put back in the object as
    // well: the type, the set {14} and group 0 are read from it right after.
    EXPECT_TRUE(UsersC->SaveObject(user));
    EXPECT_EQ(user->GetUserType(), utConsultor);
    EXPECT_EQ(user->GetAllowedClass(), Mask({14}));
    EXPECT_EQ(user->GetGroup(), 0);
    const std::string id = std::to_string(user->GetRef());
    EXPECT_EQ(Db->Text("SELECT DESCRIPTION || '/' || USERTYPE || '/' || ALLOWEDCLASS FROM USERS_TB WHERE ID = " + id),
              "mis ajustes/2/" + std::to_string(Mask({14})));
    // The set {13, 14} tried above would have given him the users' class. The rights in force are
    // still those he logged in with.
    EXPECT_FALSE(UsersC->UserHavePermiss(bcUsuario));

    // Another user's record stays out of reach.
    TUser* other = NewUser("luis", utConsultor, 0);
    MessagesMgr->PopMessages();
    other->SetDescription("x");
    // The exception covers the user's own record only. For another record the class right decides,
    // and this user lacks it.
    EXPECT_FALSE(UsersC->SaveObject(other));
}

// Only the administrator's profile manages the users. A new user has no password (no log-in
// opens it) until one is given. A new password stored for the logged-in user's own record is the
// one the log-in remembers, so that the next connection logs in; another user's, or one whose save
// failed, is not.
TEST_F(UserClientTest, OnlyTheAdministratorManagesUsersAndHisOwnNewPasswordIsRemembered) {
    EXPECT_FALSE(UsersC->IsAdministrator());
    // Both ways of numbering a new object are tried, because the absence of a password must not
    // depend on how the reference was given.
    for (bool realId : {false, true}) {
        std::unique_ptr<TBasicObject> fresh(UsersC->GetNewObject(bsGenerico, realId));
        auto* user = dynamic_cast<TUser*>(fresh.get());
        ASSERT_NE(user, nullptr);
        EXPECT_FALSE(user->HasPassWord());
        // An empty text does not match a missing password. Otherwise a new user could log in by
        // leaving the field blank.
        EXPECT_FALSE(user->CheckPassWord(""));
    }
    TUser* jefe = NewUser("jefe", utAdministrador, 0);
    NewUser("desarrollo", utDesarrollador, 0);
    TUser* ana = NewUser("ana", utPlanificador, Mask({13}));
    // The order counts: the administrator comes last and stays logged in, and the saves below need
    // his rights. The developer, who passes the class checks, is still not an administrator.
    for (const auto& [code, administrator] :
         std::vector<std::pair<std::string, bool>>{{"ana", false}, {"desarrollo", false}, {"jefe", true}}) {
        ASSERT_EQ(LogIn(code), 1) << code;
        EXPECT_EQ(UsersC->IsAdministrator(), administrator) << code;
    }

    ScopedWorkDir dir;
    // The settings name the administrator as the connection's user. The file lies in the test's
    // own directory.
    TIniFile(dir.File(LoginSetting::FileName)).WriteString("Conexion", "UserName", "jefe");
    TKeptSecrets store;
    // `store` is a local, so the pointer to it is taken back near the end of the test, before the
    // object goes out of scope.
    LoginSetting::SetSecretStore(&store);
    ana->SetPassWord("Ana.2");
    EXPECT_TRUE(UsersC->SaveObject(ana));
    // Saving another user's new password succeeds but puts nothing in the store. The log-in would
    // otherwise remember a password that does not belong to its user.
    EXPECT_TRUE(store.Kept.empty());

    // His own record, edited on a copy as the editor does.
    ASSERT_EQ(UsersC->GetObjectA(jefe->GetRef(), true), jefe);
    TUser copy;
    copy.CopyFrom(*jefe, true);
    copy.SetPassWord("Nueva.2");
    ASSERT_TRUE(UsersC->SaveObject(&copy)) << MessagesMgr->PopMessages();
    // The remembered form can be turned back into the plain text, unlike the column, which holds a
    // hashed one.
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), "Nueva.2");
    EXPECT_EQ(store.Kept.size(), 1u);
    const std::string stored = Db->Text("SELECT USRPASS FROM USERS_TB WHERE CODEX = 'jefe'");
    // A search from the end limited to position 0 is a "starts with" test: it gives 0 only if the
    // prefix stands at the very start. The next line checks that the plain text is nowhere in the
    // column.
    EXPECT_EQ(stored.rfind(TUser::HashPrefix, 0), 0u);
    EXPECT_EQ(stored.find("Nueva.2"), std::string::npos);
    // The remembered text goes to Login as it is, without a further encryption. The earlier
    // password now gives 0.
    EXPECT_EQ(UsersC->Login("jefe", LoginSetting::GetPassWord()), 1);
    EXPECT_EQ(UsersC->Login("jefe", TUser::EncryptPassWord("Clave.1")), 0);

    copy.SetPassWord("Otra.3");
    // Without a code the record cannot be saved, so the new password set on the copy reaches
    // neither the table nor the settings.
    copy.SetCode("");
    EXPECT_FALSE(UsersC->SaveObject(&copy));
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), "Nueva.2");
    LoginSetting::SetSecretStore(nullptr);
    MessagesMgr->PopMessages();
}

// The connect command's log-in: the settings' pair alone where no log-in can be asked for; else,
// once it is refused, the pairs the windows ask for until one is accepted (remembered, its
// refusals dropped from the messages) or the user gives up.
TEST_F(UserClientTest, TheConnectLogInAsksOnlyOnceTheSettingsPairIsRefused) {
    ScopedWorkDir dir;
    NewUser("portero", utPlanificador, 0);
    TIniFile(dir.File(LoginSetting::FileName)).WriteString("Conexion", "UserName", "portero");
    // The hook is shared by the whole program and outlives the test, while a handler set below
    // holds references to locals. The destructor clears it also when a check ends the test early.
    struct TSlot {
        ~TSlot() { SessionUi().AskLogin = nullptr; }
    } slot;
    MessagesMgr->PopMessages();
    MessagesMgr->PushMessage("ERR - de antes");
    // With no hook set there is nobody to ask and no remembered password, so the settings pair is
    // refused at once. The older message is kept beside the refusal.
    EXPECT_EQ(UsersC->ConnectLogin(), TConnectLogin::Refused);
    EXPECT_NE(MessagesMgr->GetMessages().find("ERR - de antes"), std::string::npos);
    EXPECT_EQ(UsersC->GetUser(), nullptr);

    MessagesMgr->PopMessages();
    MessagesMgr->PushMessage("ERR - de antes");
    std::vector<std::string> answers;
    // The handler plays the log-in window. The user's name comes filled in from the settings, and
    // `check` gives an empty text for an accepted pair or the reason for a refusal. The first try
    // is wrong and the second right, so the handler returns true.
    SessionUi().AskLogin = [&](std::string& user, const std::string& note, const TLoginCheck& check) {
        EXPECT_EQ(user, "portero");
        EXPECT_EQ(note, TUserMgrC::RememberedNote());
        answers.push_back(check(user, "Cambiar.Vardex"));
        answers.push_back(check(user, "Clave.1"));
        return answers.back().empty();
    };
    EXPECT_EQ(UsersC->ConnectLogin(), TConnectLogin::Accepted);
    EXPECT_EQ(answers, (std::vector<std::string>{"El usuario de conexión es incorrecto", ""}));
    EXPECT_EQ(UsersC->GetUserNameA(), "portero");
    // Three refusals or fewer may have been reported on the way, but an accepted log-in leaves
    // only the message that was there before it.
    EXPECT_EQ(MessagesMgr->GetMessages(), "ERR - de antes");
    EXPECT_EQ(TUser::DesencryptPassWord(LoginSetting::GetPassWord()), "Clave.1");

    // Remembered: nothing is asked. Given up: cancelled, the earlier user kept.
    SessionUi().AskLogin = [](std::string&, const std::string&, const TLoginCheck&) {
        ADD_FAILURE() << "preguntado";
        return false;
    };
    EXPECT_EQ(UsersC->ConnectLogin(), TConnectLogin::Accepted);
    // The remembered password is replaced by a wrong one, so the settings pair is refused again
    // and the window is asked for once more.
    LoginSetting::SetPassWord(TUser::EncryptPassWord("olvidada"));
    SessionUi().AskLogin = [](std::string&, const std::string&, const TLoginCheck&) { return false; };
    EXPECT_EQ(UsersC->ConnectLogin(), TConnectLogin::Cancelled);
    // Giving up also drops the refusals of this attempt and keeps the older message.
    EXPECT_EQ(MessagesMgr->GetMessages(), "ERR - de antes");
    MessagesMgr->PopMessages();
}

TEST_F(UserClientTest, TheAllowedClassListShowsAndWritesTheClasses) {
    AutomaticPropertyBase* allowed = TAutomaticObject::GetProperty(bcUsuario, "ALLOWEDCLASS");
    AutomaticPropertyBase* group = TAutomaticObject::GetProperty(bcUsuario, "ID_GROUP");
    ASSERT_NE(allowed, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_ChangeRef, &usrChangeGroup);
    ASSERT_NE(allowed->m_ShowControl, nullptr);

    // Each call that shows a list is recorded with its pointer. A null entry stands for the call
    // that takes the list away.
    std::vector<TAllowedClassList*> shown;
    TScriptedWindows windows;
    WindowServices.OnShowAllowedClasses = [&](TWindowRef, TAllowedClassList* list) { shown.push_back(list); };
    TUser user;
    user.SetAllowedClass(Mask({12, 14}));
    // Only the address of this variable is used: it stands for the editor's page and is the key
    // under which the manager keeps the list.
    int page = 0;
    int changes = 0;
    // The arguments are the page, the edited object, its property, whether it can be changed, and
    // the call that tells the editor of a change.
    allowed->m_ShowControl(&page, &user, allowed, true, [&](void*) { ++changes; });
    TAllowedClassList* list = UsersC->GetAllowedClassList(&page);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(shown, std::vector<TAllowedClassList*>{list});
    ASSERT_EQ(list->Items().size(), 28u);
    EXPECT_EQ(list->Items().front().Text, "Unidades Físicas");
    EXPECT_EQ(list->Items().back().Text, "Retrasos");
    EXPECT_EQ(list->Name(), "ALLOWEDCLASS");
    std::vector<int> ticked;
    for (const TAllowedClassItem& item : list->Items())
        if (item.Checked) ticked.push_back(item.Class);
    // The ticks come from the user's own set, {12, 14}, and not from the user who is logged in.
    EXPECT_EQ(ticked, (std::vector<int>{12, 14}));

    // Ticking writes the set through the property before telling the editor.
    const size_t users = bcUsuario - 2;
    EXPECT_TRUE(list->SetChecked(users, true));
    EXPECT_EQ(user.GetAllowedClass(), Mask({12, 13, 14}));
    EXPECT_EQ(changes, 1);
    // An index past the 28 rows is refused with false.
    EXPECT_FALSE(list->SetChecked(99, true));

    // The same page again reuses the list, read-only now; the release call takes it away.
    allowed->m_ShowControl(&page, &user, allowed, false, [&](void*) { ++changes; });
    EXPECT_EQ(UsersC->GetAllowedClassList(&page), list);
    // Index 0 exists, so this refusal comes from the read-only state. The set and the number of
    // changes stay as they were.
    EXPECT_FALSE(list->SetChecked(0, true));
    EXPECT_EQ(user.GetAllowedClass(), Mask({12, 13, 14}));
    EXPECT_EQ(changes, 1);
    // A null object is the release call. The manager forgets the list for this page, and the
    // window side is told with a null list.
    allowed->m_ShowControl(&page, nullptr, allowed, false, nullptr);
    EXPECT_EQ(UsersC->GetAllowedClassList(&page), nullptr);
    EXPECT_EQ(shown.back(), nullptr);
    // Not a user, or no page: nothing.
    TClasifyNode node;
    // The object must be a user and the page must exist. A node fails the first and a null page
    // the second, and neither leaves a list behind.
    allowed->m_ShowControl(&page, &node, allowed, true, nullptr);
    allowed->m_ShowControl(nullptr, &user, allowed, true, nullptr);
    EXPECT_EQ(UsersC->GetAllowedClassList(&page), nullptr);
}

TEST_F(UserClientTest, CatalogueEntriesOpenASmallEditorOnTheirOwnList) {
    TScriptedWindows windows;
    auto* turn = static_cast<TSimpleObject*>(Simple->GetNewObject(bsTurnos, true));
    turn->SetSubclass(bsTurnos);
    turn->SetCode("Noche");
    ASSERT_TRUE(Simple->SaveObject(turn));
    ASSERT_TRUE(Simple->RegisterObject(turn));
    // The entry is opened by its reference alone; the request must carry the same object that was
    // registered, with its own subclass.
    SimpleC->EditObject(nullptr, turn->GetRef(), 0);
    ASSERT_EQ(windows.Editors.size(), 1u);
    const TEditorRequest& request = windows.Editors[0]->Request;
    EXPECT_EQ(request.Object, turn);
    EXPECT_EQ(request.Subclass, bsTurnos);
    EXPECT_EQ(request.Height, 300);
    EXPECT_EQ(request.Width, 300);
    EXPECT_EQ(request.MinHeight, 250);
    EXPECT_EQ(request.MinWidth, 250);

    std::vector<int> browsers;
    // The hook only notes the class it is given. It returns null, so GetBrowser must also cope
    // with no window being made.
    WindowServices.OnMakeSimpleObjectsBrowser = [&](TWindowRef, TBasicClass cls) {
        browsers.push_back(cls);
        return nullptr;
    };
    SimpleC->GetBrowser(nullptr);
    EXPECT_EQ(browsers, std::vector<int>{bcObjetoAuxiliar});
}

} // namespace
