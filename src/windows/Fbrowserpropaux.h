// The modal list of the records of one auxiliary class (presence marks, delays): every record of
// the class's table as a grid row, read only; the list of delays may offer a command that adds a
// record through a routine of its caller.
#pragma once

#include <functional>
#include <memory>

#include "Propauxmgrc.h"
#include "Tmasterbrowser.h"

class TBrowserPropaux : public TMasterBrowser {
    Q_OBJECT
public:
    // The caller's routine that adds a record: (employee or none, sender) -> whether it added one.
    using TAddHandler = TWindowServices::TAddDelayHandler;

    TBrowserPropaux(QWidget* owner, TPropaux& record);
    // Without a list: an empty grid.
    explicit TBrowserPropaux(QWidget* owner = nullptr);

    // The class name, "_" and the class's internal name.
    std::string iGetConfigSection() override;
    void iCreateMainTabla(TStringGrid* grid) override;
    void iLoadDataTable(TGridTable* table) override;
    bool vPuedeInsertar() override;
    bool vPuedeRefrescar() override;
    void vAddLine(QObject* sender) override;

    // The records are only listed, never edited in place: the edit menu is there but off, and
    // there is no side panel.
    void ListOnly();
    void SetAddHandler(TAddHandler handler) { m_AddHandler = std::move(handler); }
    TPropauxMgrC* List() const { return m_PropauxMgr.get(); }
    TBasicClass Class() const { return m_Class; }

protected:
    void DestroyForm() override;

private:
    TBasicClass m_Class = static_cast<TBasicClass>(1);
    std::unique_ptr<TPropauxMgrC> m_PropauxMgr;
    TAddHandler m_AddHandler;
};

// Builds the list of the record's class (edit commands off, no side panel), gives it the handler,
// shows it modally and destroys it.
void ExecuteBrowserPropaux(QWidget* owner, TPropaux& record, TBrowserPropaux::TAddHandler handler);
// Presence marks: no command to add one.
void ExecuteBrowserPresences(QWidget* owner);
// Delays: the new-record command calls the handler.
void ExecuteBrowserRetrasos(QWidget* owner, TBrowserPropaux::TAddHandler handler);
