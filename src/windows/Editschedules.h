// The schedule grid of a schedule sequence: days across, times of day down, working time painted
// in the sequence's colour; the selection is set or cleared with the popup menu, the precision
// chosen there, and a double click opens the day dialog. It lives in the page of the sequence
// editor that shows SCHEDULES; what it computes is TScheduleGrid's.
#pragma once

#include "Frmdockable.h"
#include "Grids.h"
#include "Menus.h"
#include "Automaticobject.h"
#include "Callbacksmgr.h"
#include "Schedulegrid.h"

class TSeqSchedule;

class TEditSchedules : public TDockable {
    Q_OBJECT
public:
    // Registers the change handler under the property groups of COUNTDAYS, PRECISIONS, INITDAY
    // and COLOR; the registrations go with the window, however it is destroyed (on its own or
    // with the editor that holds it).
    TEditSchedules(QWidget* owner, TSeqSchedule* sequence);
    ~TEditSchedules() override;

    // Shows another sequence; null shows none (the sequence's owner lets it go).
    void SetSchedule(TSeqSchedule* sequence);
    void SetEditing(bool editing) { m_Editing = editing; }
    bool Editing() const { return m_Editing; }
    void SetOnChange(TPropertyNotify onChange) { m_OnChange = std::move(onChange); }
    TSeqSchedule* Sequence() const { return m_Grid.Sequence(); }

    // Handlers.
    void MI_InsertClick();
    void MI_DeleteClick();
    void MI_HourClick(TMenuItem* item);
    void PopupMenuPopup();
    void GridDblClick();
    void GridMouseMove(int x, int y);
    // A property of a sequence changed in a property grid: the grid follows when its own
    // sequence is the one that changed.
    void evOnChangeProperty(void* sender, TCallbackType type, int16_t group, int64_t value);
    // Rebuilds the grid from the sequence, and fits its columns.
    void BuildGrid();
    void FormResize();

    TStringGrid* Grid = nullptr;
    TPopupMenu* PopupMenu = nullptr;
    TMenuItem* MI_Insert = nullptr;
    TMenuItem* MI_Delete = nullptr;
    TMenuItem* MI_Hour = nullptr;
    TMenuItem* MI_30Min = nullptr;
    TMenuItem* MI_15Min = nullptr;
    TMenuItem* MI_5Min = nullptr;

    // The change handler's groups (30 + each property's order), for the owner's checks.
    static std::vector<int16_t> PropertyGroups();

protected:
    void DestroyForm() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void iUnregister();
    void iSetSelection(int mode);
    void iChanged();
    void iCheckPrecision();
    void GridDrawCell(int col, int row, const TRect& rect, unsigned state);

    TScheduleGrid m_Grid;
    bool m_Editing = false;
    TPropertyNotify m_OnChange;
};
