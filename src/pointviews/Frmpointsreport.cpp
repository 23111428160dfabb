/*
 * Holds what the report windows share: the toolbar and grid, stepping between periods, the
 * remembered date and the two ways of opening, docked or modal. A derived report supplies
 * ShowList, which lays out its table and can hand it to iShowTable for display. Opening, stepping
 * and Refresh all go through ShowList. DestroyForm stores m_Date under the key of the report's
 * type, where iRememberedDate looks for it next time.
 */
#include "Frmpointsreport.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "Frame.h"
#include "Globalmgr.h"
#include "Pointsgrid.h"

TPointsReport::TPointsReport(QWidget* owner) : TBasicForm(owner), m_Date(TFecha(Now())) {
    SetCaption("Contandor de presencia");
    resize(639, 366);
    SetConstraints(350, 0);
    ToolBar = MakeViewToolBar(this);
    AddStepButtons(ToolBar,
                   {"Salto a la primera semana de trabajo", "Salto a la anterior semana de trabajo",
                    "Salta a la semana actual", "Salto a la siguiente semana de trabajo",
                    "Salto a la última semana de trabajo"},
                   tbFirst, butPrevious, tbCenter, butNext, tbLast, [this](int step) { iStep(TReportStep(step)); });
    ToolBar->addSeparator();
    tbPrint = AddToolButton(ToolBar, "tbPrint", "Imprime los datos mostrados en el reporte", QStyle::SP_DialogSaveButton);
    Grid = new TStringGrid(this);
    StyleViewGrid(Grid, "Grid", clCream, 50, goFixedVertLine | goFixedHorzLine | goVertLine | goColSizing | goRowSelect,
                  "Lista de puntos existentes en el calendario");
    Grid->SetGridLineWidth(0);
    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setVisible(false);
    StackView(this, ToolBar, Grid, StatusBar);
    OnClick(tbPrint, [this] { tbPrintClick(); });
    // FrameResize is pure virtual in this class, so the callback may only run once the derived
    // report is constructed.
    FollowSize(Grid, [this] { FrameResize(this); });
}

// Creates lbDate and lbCountHours, which iShowTable writes to, so a report has to call this before
// its first fill.
void TPointsReport::iAddLabels() {
    ToolBar->addSeparator();
    lbDate = new QLabel("<N/A>", ToolBar);
    lbDate->setObjectName("lbDate");
    lbDate->setContentsMargins(6, 0, 6, 0);
    ToolBar->addWidget(lbDate);
    ToolBar->addSeparator();
    lbCountHours = AddHoursLabel(ToolBar, "", true);
}

void TPointsReport::InitForm() {
    TBasicForm::InitForm();
    iLoadFormConfig();
}

void TPointsReport::DestroyForm() {
    const std::string section = iGetConfigSection();
    // The date is written while the form is still whole; the base class tears it down last.
    GlobalMgr->SetConfigValue(section, LastShowKey(m_Type), RememberedText(m_Date));
    GlobalMgr->SetConfigValue(section, "RememberConfig", "1");
    iSaveFormConfig();
    TBasicForm::DestroyForm();
}

TFecha TPointsReport::iRememberedDate() {
    return ReadRememberedDate(GlobalMgr->GetConfigValue(iGetConfigSection(), LastShowKey(m_Type), DateToStr(::Date())),
                              TFecha(Now()));
}

void TPointsReport::iOpenDocked(QWidget* site) {
    bManualDock(site);
    ShowList(iRememberedDate());
}

void TPointsReport::iRunModal(const std::string& caption) {
    Guard([&] {
        SetCaption(caption);
        ShowList(iRememberedDate());
        ShowModal();
    });
    // Stands outside Guard so that the form is also freed when the fill or the modal run fails.
    // The caller must not touch the report afterwards.
    Free();
}

void TPointsReport::iShowTable(const TReportTable& table) {
    FillGrid(Grid, table.Cells);
    // An empty date label leaves the previous text standing.
    if (!table.DateLabel.empty()) lbDate->setText(ToQ(table.DateLabel));
    lbCountHours->setText(ToQ(table.Label));
    iShowStatus(table.Status);
}

void TPointsReport::Refresh(const TListPointsMgr& map) {
    // The map is replaced before the fill that reads it. The pending mark is cleared last, so it
    // stays set if ShowList throws.
    m_ListPoints = map;
    ShowList(m_Date);
    SetPendingRefresh(false);
}

void TPointsReport::iStep(TReportStep step) {
    // Steps start from m_Date, which nothing in this class changes after construction: ShowList
    // has to set it, or each step would start from the same period.
    if (const std::optional<TFecha> target = ReportStep(step, iGroup(), m_Date, TFecha(Now()))) ShowList(*target);
}
