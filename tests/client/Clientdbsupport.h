// The database fixture of the client managers' tests: the model's classification, users, simple
// catalogues and test posts and employees over a database made from the project's table scripts,
// then the client managers of classification, users, catalogues, posts and employees.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../domain/test_clasifysupport.h"
#include "Clasifymgrc.h"
#include "Clienttestsupport.h"
#include "Simpleobjectsmgr.h"
#include "Simpleobjectsmgrc.h"
#include "User.h"
#include "Usermgr.h"
#include "Usermgrc.h"

namespace clienttest {

// The client manager of the plain test entities of class C.
template <TBasicClass C> class TPlainClientMgr : public TBasicObjectMgrC {
public:
    TPlainClientMgr() { iReinit(false); }
    TBasicObject* iGetNewObject() override { return new dbmgrtest::TPlain<C>; }
    TBasicClass GetClass() const override { return C; }
};

class ClientDbTest : public clasifytest::ClasifyDbTest {
protected:
    void SetUp() override {
        ClasifyDbTest::SetUp();
        TUser::SetHashIterations(1000);
        Connect(true);
        Users = std::make_unique<TUserMgr>();
        ASSERT_TRUE(Users->Connect("", ""));
        Simple = std::make_unique<TSimpleObjectsMgr>();
        MessagesMgr->PopMessages();
        ClasifyC = std::make_unique<TClasifyMgrC>();
        ClasifyMgrC = ClasifyC.get();
        UsersC = std::make_unique<TUserMgrC>();
        UserMgrC = UsersC.get();
        SimpleC = std::make_unique<TSimpleObjectsMgrC>();
        SimpleObjectsMgrC = SimpleC.get();
        PostsC = std::make_unique<TPlainClientMgr<bcPlaza>>();
        EmployeesC = std::make_unique<TPlainClientMgr<bcEmpleado>>();
    }
    void TearDown() override {
        EmployeesC.reset();
        PostsC.reset();
        SimpleC.reset();
        UsersC.reset();
        ClasifyC.reset();
        Simple.reset();
        Users.reset();
        ClasifyDbTest::TearDown();
        TUser::SetHashIterations(TUser::DefaultHashIterations);
    }

    // A user saved through the model manager.
    TUser* NewUser(const std::string& code, short type, int32_t allowed) {
        auto* user = static_cast<TUser*>(Users->GetNewObject(bsGenerico, true));
        user->SetCode(code);
        user->SetPassWord("Clave.1");
        user->SetUserType(type);
        user->SetAllowedClass(allowed);
        EXPECT_TRUE(Users->SaveObject(user));
        EXPECT_TRUE(Users->RegisterObject(user));
        return user;
    }
    short LogIn(const std::string& code) { return UsersC->Login(code, TUser::EncryptPassWord("Clave.1")); }
    // An employee saved (and so classified under node 14) through the model manager.
    TBasicObject* NewEmployee(const std::string& code) {
        TBasicObject* employee = Employees->GetNewObject(bsGenerico, true);
        employee->SetCode(code);
        EXPECT_TRUE(Employees->SaveObject(employee));
        EXPECT_TRUE(Employees->RegisterObject(employee));
        return employee;
    }
    static int32_t Mask(std::initializer_list<int> classes) {
        TClassSet set;
        for (int cls : classes)
            set.Include(cls);
        return ClassSetToLong(set);
    }

    std::unique_ptr<TUserMgr> Users;
    std::unique_ptr<TSimpleObjectsMgr> Simple;
    std::unique_ptr<TClasifyMgrC> ClasifyC;
    std::unique_ptr<TUserMgrC> UsersC;
    std::unique_ptr<TSimpleObjectsMgrC> SimpleC;
    std::unique_ptr<TPlainClientMgr<bcPlaza>> PostsC;
    std::unique_ptr<TPlainClientMgr<bcEmpleado>> EmployeesC;
};

} // namespace clienttest
