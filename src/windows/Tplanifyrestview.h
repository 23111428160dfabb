// The restriction sets of an employee in his editor's bottom panel: a grid with one row per set,
// an editor over the current cell that suits its property, and a pop-up menu to add, duplicate
// and delete sets. Every change is written back at once to the bound property and announced
// through the change closure. What the grid holds and how a change is made is TPlanifyRestList.
//
// An editor belongs to the cell it was opened on. Left by Tab, Shift+Tab, a click on another cell
// or another field, or before a command ("Guardar", the menu's), it gives that cell what it holds
// as Return does, or refuses it aloud, staying open on its cell with what was typed and the
// keyboard; one opened and left as it was changes nothing. Escape closes it, the cell keeping its
// value. No editor ever writes into another cell than its own.
#pragma once

#include <functional>
#include <memory>

#include <QDate>
#include <QString>

#include "Frame.h"
#include "Automaticobject.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;
class TFecha;
class TMenuItem;
class TPlanifyRestList;
class TPopupMenu;
class TStringGrid;

class TPlanifyRestView : public TFrame {
    Q_OBJECT
public:
    TPlanifyRestView(QWidget* owner, TPropertyNotify onChange, TAutomaticObject* object,
                     AutomaticPropertyBase* property);
    ~TPlanifyRestView() override;

    // Makes the view in `owner`, filling it.
    static TPlanifyRestView* CreatePlanifyRestView(QWidget* owner, TPropertyNotify onChange, TAutomaticObject* object,
                                                   AutomaticPropertyBase* property);

    void SetInterval(const TFecha& first, const TFecha& last);
    void LoadRestrictions(bool editable, TAutomaticObject* object, AutomaticPropertyBase* property);
    void SetOnChange(TPropertyNotify onChange) { m_OnChange = std::move(onChange); }
    // Told when the user types into a cell's editor (or steps its date), before anything is
    // written: what is typed is a change a save must take.
    void SetOnTyping(std::function<void()> onTyping) { m_OnTyping = std::move(onTyping); }

    TStringGrid* Grid;
    QLineEdit* m_Edit;
    QDateEdit* m_SelDate;
    QComboBox* m_Combo;
    QToolButton* m_Button;
    TPopupMenu* PopupMenu;
    TMenuItem* mi_Add;
    TMenuItem* mi_Duplicar;
    TMenuItem* N1;
    TMenuItem* mi_Del;

    TPlanifyRestList& List() { return *m_List; }

    void mi_AddClick(QObject* sender);
    void mi_DuplicarClick(QObject* sender);
    void mi_DelClick(QObject* sender);
    // Delete resets the current cell's property (Supr alone; Ctrl+Supr is "Eliminar").
    void GridKeyDown(int key);
    // The text box's keys: Enter commits, Escape drops the text, Up and Down move.
    void evOnEditKeyDown(int key);
    // The date editor's Enter: what it holds is committed and it closes; refused, it stays.
    void evOnDateEnter();
    // The grid's current cell became (col, row): the open editor of another cell gives it what it
    // holds first (refused, the current cell goes back to it), then the new cell's editor opens.
    void evOnSelectCell(int col, int row);
    // Commits what the editor that sends it holds into the cell it was opened on, as Return does.
    // False when the value was refused: told, the editor stays open with it and the focus.
    bool evOnControlExit(QObject* sender);
    // Makes the row current, as a press on its number does: what the open editor holds is taken
    // first, and no editor opens (the menu's commands act on the row).
    void ChooseRow(int row);
    void evOnButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateColumns();
    void FillGrid();
    // Closes the editors without writing; one holding the keyboard gives it to the grid first.
    void iHideEditors();
    // Closes one editor so: hidden with the keyboard, Qt would pass it on through the grid, which
    // takes that for a Tab and moves its current cell on.
    void iHide(QWidget* editor);
    // The text box or the date editor while it is open on its cell; null otherwise.
    QWidget* iOpenEditor() const;
    // Whether the open editor holds something else than what it opened with (typed, stepped).
    bool iHolds() const;
    // Gives the open editor's cell what it holds, when it holds something; false when refused.
    bool iTakeOpen();
    // The focus left the open editor: once it settled, what the editor holds is taken unless the
    // editor has the keyboard again or was closed meanwhile.
    void iSettle();
    // After a refusal on leaving: the current cell goes back to the open editor's, which keeps the
    // keyboard.
    void iBackToOpen();
    AutomaticPropertyBase* iCellProperty(int col, int row) const;
    void iChanged(void* sender);
    // The user typed into an editor (or stepped its date): the host hears of it.
    void iTyped();
    // Shows again every cell of a row: a change of one value may change others (the days follow
    // the start and the end).
    void iRefreshRow(int row);

    std::unique_ptr<TPlanifyRestList> m_List;
    TPropertyNotify m_OnChange;
    std::function<void()> m_OnTyping;
    bool m_Placing = false; // editors being placed: their change signals commit nothing
    bool m_RowOnly = false; // a row chosen by its number: no editor opens
    bool m_Telling = false; // a value the open editor holds is being refused aloud
    // The cell the open editor belongs to (grid column and row, its property) and what it opened
    // with.
    int m_OpenCol = -1;
    int m_OpenRow = -1;
    AutomaticPropertyBase* m_OpenProperty = nullptr;
    QString m_OpenText;
    QDate m_OpenDate;
    bool m_DateGiven = false; // a day chosen in the date editor's calendar, to be committed
};
