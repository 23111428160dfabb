// The browsers' GUI tests: client managers over in-memory model managers of the classes shown,
// scripted editors, and a shared status bar to read the row counter from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "../client/Clienttestsupport.h"
#include "Comctrls.h"
#include "Globalmgr.h"
#include "Guitest.h"
#include "Tobjectsbrowser.h"

namespace browsertest {

// A client manager whose use counts the tests may read.
class TUsesClientMgr : public clienttest::TTestClientMgr {
public:
    using clienttest::TTestClientMgr::TTestClientMgr;
    static int Uses(const TBasicObject* object) { return iUseCount(object); }
};

// An objects browser whose user rights the test decides.
class TRightsBrowser : public TObjectsBrowser {
public:
    TRightsBrowser(QWidget* owner, TBasicClass cls, bool mayChange)
        : TObjectsBrowser(owner, cls), m_MayChange(mayChange) {}

protected:
    bool iMayChange() const override { return m_MayChange; }

private:
    bool m_MayChange;
};

class BrowserTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The managers keep their defaults in an environment file of the test's own.
        m_OldEnv = GlobalMgr->GetFileEnv();
        GlobalMgr->SetFileEnv(workDir.File("Enviroment.xml"));
        // The classes shown take the plain objects' properties for the test's time.
        for (TBasicClass cls : kClasses) TAutomaticObject::ResetList(cls);
        windows = std::make_unique<clienttest::TScriptedWindows>();
        status = new TStatusBar(&host);
        status->SetPanels({200, 100, 100});
        TBasicForm::m_StatusBar = status;
    }
    void TearDown() override {
        for (TObjectsBrowser* browser : browsers)
            if (browser) browser->Free();
        browsers.clear();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clients.clear();
        models.clear();
        windows.reset();
        TBasicForm::m_StatusBar = nullptr;
        for (TBasicClass cls : kClasses) TAutomaticObject::ResetList(cls);
        GlobalMgr->SetFileEnv(m_OldEnv);
        MessagesMgr->PopMessages();
        GuiTest::TearDown();
    }

    // The model and client managers of a class.
    clienttest::TMemModelMgr& Model(TBasicClass cls) {
        if (!models.count(cls)) {
            models[cls] = std::make_unique<clienttest::TMemModelMgr>(cls);
            // New identifiers follow the stored ones.
            models[cls]->iRaiseLastID(1000);
            clients[cls] = std::make_unique<TUsesClientMgr>(cls);
        }
        return *models[cls];
    }
    TUsesClientMgr& Client(TBasicClass cls) {
        Model(cls);
        return *clients[cls];
    }
    // A stored object of the class in the model manager.
    TBasicObject* Add(TBasicClass cls, int32_t id, const std::string& code) {
        auto* object = new TTestObject(cls);
        object->SetRef(id);
        object->SetCode(code);
        object->SetActivity(1);
        Model(cls).RegisterObject(object);
        return object;
    }
    // A browser of the class, shown.
    TObjectsBrowser* Open(TBasicClass cls, bool mayChange = true) {
        Model(cls);
        auto* browser = TForm::Create<TRightsBrowser>(nullptr, cls, mayChange);
        browser->resize(900, 400);
        browsers.push_back(browser);
        browser->Show();
        return browser;
    }
    std::string Status() const { return Trim(status->PanelText(2)); }

    static constexpr TBasicClass kClasses[] = {bcUnidadFisica, bcPlaza, bcEmpleado, bcHorarios};
    QWidget host;
    TStatusBar* status = nullptr;
    std::unique_ptr<clienttest::TScriptedWindows> windows;
    std::map<TBasicClass, std::unique_ptr<clienttest::TMemModelMgr>> models;
    std::map<TBasicClass, std::unique_ptr<TUsesClientMgr>> clients;
    std::vector<QPointer<TObjectsBrowser>> browsers;
    std::string m_OldEnv;
};

} // namespace browsertest
