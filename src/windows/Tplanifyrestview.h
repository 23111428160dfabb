// The restriction sets of an employee in his editor's bottom panel: a grid with one row per set,
// an editor over the current cell that suits its property, and a pop-up menu to add, duplicate
// and delete sets. Every change is written back at once to the bound property and announced
// through the change closure. What the grid holds and how a change is made is TPlanifyRestList.
#pragma once

#include <memory>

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
    // Delete resets the current cell's property.
    void GridKeyDown(int key);
    // The text box's keys: Enter commits, Escape drops the text, Up and Down move.
    void evOnEditKeyDown(int key);
    // Opens the editor of a cell.
    void evOnSelectCell(int col, int row);
    // Commits the editor that sends it. False when the value was refused: told, the editor stays
    // open with it and the focus.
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
    void iHideEditors();
    AutomaticPropertyBase* iCellProperty(int col, int row) const;
    void iChanged(void* sender);
    // Shows again every cell of the current row: a change of one value may change others (the
    // days follow the start and the end).
    void iRefreshRow();

    std::unique_ptr<TPlanifyRestList> m_List;
    TPropertyNotify m_OnChange;
    bool m_Placing = false; // editors being placed: their change signals commit nothing
    bool m_RowOnly = false; // a row chosen by its number: no editor opens
};
