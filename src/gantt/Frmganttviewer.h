// The Gantt window: a dockable window holding a Gantt grid with its toolbar and menus (merged
// into the main window's menu while docked): the views, the pages, the orders and filters, the
// point types shown, printing, and the day-data window at its right. Its creators fill its
// Gantt and listen to three events: a click on a name, a box dragged to another place and a
// control-click on a box. TShowBoxes is the day-data window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QPointer>

#include "Fecha.h"
#include "Frmdockable.h"
#include "Ganttgrid.h"
#include "Ganttmgr.h"

class QLabel;
class QPlainTextEdit;
class QToolBar;
class QTimer;
class QToolButton;

// The day-data window: the texts of the points of a day.
class TShowBoxes : public TForm {
    Q_OBJECT
public:
    explicit TShowBoxes(QWidget* owner = nullptr);
    QPlainTextEdit* Memo1;
    // The memo's text (line breaks as CR LF).
    std::string Text() const { return m_Text; }
    void SetText(const std::string& text);

private:
    std::string m_Text;
};

class TGanttViewer : public TDockable {
    Q_OBJECT
public:
    using TResourceEvent = std::function<void(TBasicPointMgr* resource)>;
    using TMoveEvent = std::function<void(TMoveBoxes* move)>;
    using TBoxEvent = std::function<void(TBasicBox* box)>;

    explicit TGanttViewer(QWidget* owner = nullptr);

    // Components.
    TGanttGrid* Grid;
    TPanel* GanttPanel;
    QToolBar* ToolBarGantt;
    QToolBar* ToolBarGantt2;
    QToolButton* tbOrder;
    QToolButton* tbHelp;
    QToolButton* tbCloseGantt;
    QLabel* lbInterval;
    QLabel* lbInfo;
    TPanel* RightPanel;
    TStatusBar* StatusBar;
    TMainMenu* GanttMenu;
    TMenuItem* miOpciones;
    TMenuItem* miAgrupaciones;
    TMenuItem* miOrdenacion;
    TMenuItem* N1da1;
    TMenuItem* bSeparatorGantt4;
    std::vector<TMenuItem*> m_PointItems; // the twelve point types, tags 1 to 12
    TPopupMenu* GroupPopup;
    TPopupMenu* PopupOrder;
    TPopupMenu* GanttPopup1;
    TMenuItem* MI_Borrar;
    TMenuItem* MI_ShowData;

    TAction* Act_ZoomIn;
    TAction* Act_ZoomOut;
    TAction* Act_ShowGridHours;
    TAction* Act_ShowGridLinesV;
    TAction* Act_ShowGridLinesH;
    TAction* Act_ShowAuxWindow;
    TAction* Act_ShowAllTexts;
    TAction* Act_ViewTexts;
    TAction* Act_ProportionalBoxes;
    TAction* Act_ViewAll;
    TAction* Act_ViewDay;
    TAction* Act_ViewWeek;
    TAction* Act_View2Weeks;
    TAction* Act_ViewMonth;
    TAction* Act_QuarterYear;
    TAction* Act_FirstP;
    TAction* Act_PreviusP;
    TAction* Act_ActualP;
    TAction* Act_NextP;
    TAction* Act_LastP;
    TAction* Act_SelDate;
    TAction* Act_NoOrder;
    TAction* Act_OrderCode;
    TAction* Act_OrderCodext;
    TAction* Act_OrderGroup1;
    TAction* Act_OrderGroup2;
    TAction* Act_NoFiltr;
    TAction* Act_FiltrCode;
    TAction* Act_FiltrStruct;
    TAction* Act_Print;

    // The window's use --------------------------------------------------------------------
    // Reads the Gantt's settings and shows its rows as they say.
    void LoadConfig();
    // After the rows were emptied and filled again: the view, order, point types and filter the
    // user has now, shown over the new rows; the settings are not read again.
    void ReapplyView();
    void RefresGantt();
    TGanttMgr* GetGanttMgr() const { return m_GanttMgr; }
    TPoint GetSelectedCell() const { return m_SelectedCell; }
    TFecha GetSelectedDate() const { return m_SelectedDate; }
    TBasicBox* GetSelectedBox() const { return m_SelectedBox; }
    TBasicPointMgr* GetResource() const { return m_Resource; }
    TBasicPoint* GetFirstBoxDate() const;
    bool IsZooming() const;
    void CaptureClickResource(TResourceEvent event) { m_OnClickResource = std::move(event); }
    void CaptureMoveBoxes(TMoveEvent event) { m_OnMoveBoxes = std::move(event); }
    void CaptureDoubleClick(TBoxEvent event) { m_OnDoubleClick = std::move(event); }
    TShowBoxes* GetShowBoxes() const { return m_ShowBoxes; }
    uint8_t GetDragState() const { return m_DragState; }
    const TMoveBoxes& GetMoveBoxes() const { return m_MoveBoxes; }
    // True while a drag outline is painted over the grid.
    bool IsOutlineShown() const { return m_OutlineShown; }

    // Handlers ----------------------------------------------------------------------------
    void FormClose(QObject* sender, TCloseAction& action);
    void FormDestroy(QObject* sender);
    void FormResize(QObject* sender);
    void tbHelpClick(QObject* sender);
    void tbCloseGanttClick(QObject* sender);
    void GridDrawCell(QObject* sender, int col, int row, TRect rect, unsigned state);
    void GridSelectCell(QObject* sender, int col, int row, bool& canSelect);
    void GridMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void GridMouseMove(QObject* sender, TShiftState shift, int x, int y);
    void GridMouseUp(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void Act_ZoomInExecute(QObject* sender);
    void Act_ZoomOutExecute(QObject* sender);
    void Act_ShowGridHoursExecute(QObject* sender);
    void Act_ShowGridLinesHExecute(QObject* sender);
    void Act_ShowGridLinesVExecute(QObject* sender);
    void Act_ShowAllTextsExecute(QObject* sender);
    void Act_ViewTextsExecute(QObject* sender);
    void Act_ProportionalBoxesExecute(QObject* sender);
    void Act_ShowAuxWindowExecute(QObject* sender);
    void Act_ViewAllExecute(QObject* sender);
    void Act_PreviusPExecute(QObject* sender);
    void Act_NoOrderExecute(QObject* sender);
    void Act_OrderCodeExecute(QObject* sender);
    void Act_OrderCodextExecute(QObject* sender);
    void Act_OrderGroup1Execute(QObject* sender);
    void Act_OrderGroup2Execute(QObject* sender);
    void Act_NoFiltrExecute(QObject* sender);
    void Act_FiltrCodeExecute(QObject* sender);
    void Act_FiltrStructExecute(QObject* sender);
    void Act_PrintExecute(QObject* sender);
    void miShowFestivesClick(QObject* sender);
    void GanttPopup1Popup(QObject* sender);
    void MI_ShowDataClick(QObject* sender);

    // Steps -------------------------------------------------------------------------------
    void iUpdateViewMode(short page, short pageCount);
    // The status bar's count: "Filas: ", the rows shown, " / ", the rows held.
    void iShowRowCount();
    void iExecuteOrder(short order);
    void iExecuteFiltr(const std::vector<std::string>& values, short kind);
    void evSetIndexFechas(QObject* menuItem);
    // Brings the menus and toolbar buttons in line with the actions.
    void iSyncControls();
    // The same for the window's own menu items and buttons; the main menu it is merged into is
    // left as it is.
    void iSyncOwnControls();
    // The main menu the window's menu is merged into shows its commands again once no command
    // runs (no modal window, no open menu, no event loop inside a command).
    void iRebuildMenuWhenIdle();
    // After rows changed under the window (RowsChanged): the pages, the commands, the view's
    // texts and the status bar follow the rows.
    void iRowsChanged();

protected:
    void InitForm() override;
    void DestroyForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAction* iAction(const std::string& name, const std::string& caption, int tag, void (TGanttViewer::*handler)(QObject*));
    TMenuItem* iItem(TMenuItem* parent, const std::string& caption, TAction* action = nullptr);
    QToolButton* iButton(QToolBar* bar, TAction* action, const std::string& text);
    void iCheckOne(const std::vector<TAction*>& group, TAction* checked);
    // The order, the view `view`, the point types and the filter the Gantt holds, applied.
    void iApplyView(TAction* view);
    void iSelect(int x, int y);
    void iMouseUpPlain(int x, int y);
    void iEraseOutline();
    void iShowOutline(const TRect& rect);
    void iFillShowBoxes(int col, int row);
    // Offers the values of the code filter (0) or the structure filter (1) and applies the choice.
    void iChooseFiltr(short kind);
    // The list of pages of `Intervalo` ("A&grupaciones" views of a week or more), `page` shown.
    void iFillGroupPopup(short page);
    void iForgetRows();

    TGanttMgr* m_GanttMgr = nullptr;
    TPoint m_SelectedCell;
    TFecha m_SelectedDate;
    TBasicBox* m_SelectedBox = nullptr;
    TBasicPointMgr* m_Resource = nullptr;
    uint8_t m_DragState = 0;
    TMoveBoxes m_MoveBoxes;
    TPoint m_PressedAt; // where the box being moved was pressed
    bool m_OutlineShown = false;
    QPointer<TShowBoxes> m_ShowBoxes;
    TResourceEvent m_OnClickResource;
    TMoveEvent m_OnMoveBoxes;
    TBoxEvent m_OnDoubleClick;
    bool m_Resizing = true;
    QTimer* m_MenuTimer = nullptr;
    std::vector<TAction*> m_ViewActions;
    std::vector<TAction*> m_OrderActions;
    std::vector<TAction*> m_FilterActions;
    std::vector<std::pair<QToolButton*, QPointer<TAction>>> m_Buttons;
    std::vector<std::pair<TMenuItem*, std::string>> m_ActionItems; // item, own caption
};
