// The weekly report of time points: for one week, a block of rows per manager and point type,
// the points of each weekday drawn as their text lines, the block's total and the week's hours.
#pragma once

#include <vector>

#include "Frmpointsreport.h"
#include "Menus.h"

class TReportOrganize : public TPointsReport {
    Q_OBJECT
public:
    explicit TReportOrganize(QWidget* owner);

    // A report embedded in `site`, on the week remembered for the type.
    static TReportOrganize* Execute(QWidget* site, TTimePointType type, const TListPointsMgr& map);
    // A report run modally with the caption; deleted when closed.
    static void ExecuteModal(QWidget* owner, const std::string& caption, TTimePointType type, const TListPointsMgr& map);

    void ShowList(TFecha date) override;
    void FrameResize(QObject* sender) override;
    void tbPrintClick() override;
    void GridDrawCell(QObject* sender, int col, int row, TRect rect, unsigned state);
    void mi_ShowHoursClick(TMenuItem* item);
    // What the printout writes, line by line, below the header.
    std::vector<std::vector<std::string>> PrintLines() const;
    int LineHeight() const { return m_LineHeight; }

    QToolButton* butFiltro;
    TPopupMenu* PopupMenu;
    TMenuItem* miShowPointType;
    TMenuItem* miShowDurInterval;
    TMenuItem* miShowInterval;
    TMenuItem* miShowActivity;

protected:
    TTimesGroup iGroup() const override { return tgSemanal; }

private:
    void iSetLinesHeight();

    int m_LineHeight = 0;
    int m_nCols = 9;
    bool m_bFilling = false;
    std::vector<TMenuItem*> m_Items;
    TCellTable m_Cells;
};
