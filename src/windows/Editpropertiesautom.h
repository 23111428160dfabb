// The automatic property grid: a two-column string grid that edits one reflective object, one
// row per edit property (label, value), with a floating cell editor over the selected value:
// a text edit, a drop-down list, a date or time picker, or a "···" button that opens the row's
// selection dialog. Values are written through the object's SetProperty; each stored change is
// announced to the host and to the callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "Automaticobject.h"
#include "Grids.h"
#include "Propertygrid.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QToolButton>

class QKeyEvent;

class TEditPropertiesAutom : public QObject {
    Q_OBJECT
public:
    TEditPropertiesAutom(TStringGrid* grid, TAutomaticObject* object, TBasicClass cls);
    ~TEditPropertiesAutom() override;

    // Fills the grid from the object and binds the grid's events.
    virtual void Show(TStringGrid* grid, TAutomaticObject* object);
    void SetEditing(bool editing);
    bool Editing() const { return m_Editing; }
    void CaptureOnChange(std::function<void(void* sender)> onChange) { m_Writer.OnChange = std::move(onChange); }
    // Told when the user types into a cell editor (or steps its date), before anything is
    // written: what is typed is a change a save must take.
    void CaptureOnTyping(std::function<void()> onTyping) { m_OnTyping = std::move(onTyping); }
    TStringGrid* GetGrid() const { return m_Grid; }
    TAutomaticObject* Object() const { return m_Object; }

    // The descriptor of a grid row (null for none).
    AutomaticPropertyBase* RowProperty(int row) const;
    // The grid row of a descriptor, or -1.
    int RowOf(const AutomaticPropertyBase* property) const;

    virtual void evOnSelectCell(QObject* sender, int col, int row, bool& canSelect);
    virtual void evOnButtonClick(QObject* sender);
    // The "···" routine of a property, without messages or change callback: a reference hook
    // first, then (with objectHook) an object hook, otherwise by data type a picker or a dialog
    // at the anchor. True when a new value was stored; picked tells that a link was chosen.
    // hookArgument gives the identifier the selection hooks get for the current one.
    static bool RunButton(QWidget* anchor, TAutomaticObject* object, AutomaticPropertyBase* property,
                          const std::function<int32_t(int32_t)>& hookArgument, bool objectHook, bool& picked);
    virtual void evOnControlExit(QObject* sender);
    // Enter writes (and moves down when stored), Escape leaves the cell dropping what was typed,
    // Up and Down move to the row above or below, keeping it.
    bool evOnEditKeyDown(int key);
    // Enter in the picker writes the date it holds, typed or stepped to, as leaving the cell
    // does; a typed text refused is told and the picker stays open on the date it held.
    void evOnPickerEnter();
    // Delete clears a link or a date of the selected row.
    void evGridKeyDown(int key);
    // A press of the left button on the grid (client coordinates): a click on a row's label
    // chooses that row.
    virtual void evOnMouseDown(int x, int y);
    void evGridDrawCell(QObject* sender, int col, int row, TRect rect, unsigned state);
    void evResizeGrid();
    // The grid's width that shows every label whole and a value column that reads well.
    int FittingWidth() const;
    void iSetControlVisibility(bool visible);
    // Writes what the visible edit or picker holds (before a save, a check or closing).
    void FlushPending();
    // Leaves the cell being edited without writing what its editor holds (Escape).
    virtual void LeaveCell();

    QToolButton* Button() const { return m_Button; }
    QLineEdit* EditBox() const { return m_Edit; }
    QComboBox* Combo() const { return m_Combo; }
    QDateTimeEdit* Picker() const { return m_Picker; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Showing in three steps: take grid and object, lay out each edit property (the base gives
    // each a row), then size the columns and bind the grid.
    void iBeginShow(TStringGrid* grid, TAutomaticObject* object);
    virtual void iLayoutProperty(AutomaticPropertyBase* property);
    void iEndShow();
    // Places the editor widget over a cell rectangle (client coordinates of the grid).
    void iPlace(QWidget* widget, const TRect& rect);
    // The row's value is shown again and the change announced.
    void iAfterStore(AutomaticPropertyBase* property, void* sender);
    void iFillRow(int row, AutomaticPropertyBase* property);
    // Hides a cell editor; one holding the focus gives it to the grid, writing nothing.
    void iHide(QWidget* editor);
    // The value of a reference for the pickers: the reference's own ID (a multiple reference
    // without its sign).
    static int32_t iRefValue(TAutomaticObject* object, AutomaticPropertyBase* property);
    static bool iStoreRef(TAutomaticObject* object, AutomaticPropertyBase* property, int32_t value);
    // A duration typed in hours of a unit; true when stored.
    static bool iEditDuration(TAutomaticObject* object, AutomaticPropertyBase* property);
    // The identifier the selection hooks get (the base passes the current value).
    virtual int32_t iHookArgument(AutomaticPropertyBase* property, int32_t current);
    // The user typed into a cell editor (or stepped its date): the host hears of it.
    void iTyped();

    bool m_Editing = false;
    TBasicClass m_Class;
    TAutomaticObject* m_Object = nullptr;
    QPointer<TStringGrid> m_Grid;
    std::vector<AutomaticPropertyBase*> m_Rows; // by data row
    QPointer<QToolButton> m_Button;
    QPointer<QLineEdit> m_Edit;
    QPointer<QComboBox> m_Combo;
    QPointer<QDateTimeEdit> m_Picker;
    TPropertyWriter m_Writer;
    std::function<void()> m_OnTyping;
    bool m_Writing = false;
    int m_MinValues = 0;

private:
    // The property a cell editor was last opened for: leaving it writes into that property
    // only, whatever row has become the grid's current one meanwhile.
    AutomaticPropertyBase* iOpenedFor(QObject* editor) const;
    // Before a command: the open cell editor writes what it holds, as leaving it does; false
    // when the value was refused (told).
    bool iTakeOpenCell(QWidget* editor);
    // Whether the cell editor of a row's property shows (a row with none counts as open).
    bool iCellOpen(const AutomaticPropertyBase& property) const;
    // A click released at a point of the grid's cells (viewport coordinates).
    void iReopenAt(const QPoint& at);
    // A key typed on the grid: true when it went into the current row's cell (or was kept from
    // the grid while editing).
    bool iTypeOver(QKeyEvent* key);
    bool m_Refused = false; // the last write of a cell editor was refused
    AutomaticPropertyBase* m_EditFor = nullptr;
    AutomaticPropertyBase* m_ComboFor = nullptr;
    AutomaticPropertyBase* m_PickerFor = nullptr;
};
