// Picture of a coverage analysis: a post, the schedules and tasks of the two employees who cover
// it, and what stays uncovered.
#include <memory>
#include <vector>

#include "Basicbox.h"
#include "Datetime.h"
#include "Formshots.h"
#include "Frmganttviewer.h"
#include "Plannwindows.h"
#include "Windowservices.h"

namespace shots_plannwindows {

// Builds its own boxes, gathers them into the rows of an analysis, lets MakeGanttAnalysis turn
// that into a viewer and grabs the viewer in its week view. The clock is fixed first at 15 March
// 2006, a Wednesday within the Monday 13 to Sunday 19 that the rows fill. The order matters at the
// end too: the image is taken before the viewer is freed, and the clock is released last.
TFormShotRegistrar shotCoverage("plannwindows_cobertura", [] {
    SetClock([] { return EncodeDateTime(2006, 3, 15, 10, 0, 0, 0); });
    // Owns every box, while the lists in the rows carry raw pointers, so it stands outside the
    // lambda and outlives the viewer.
    std::vector<std::unique_ptr<TBasicBox>> boxes;
    const auto points = [&boxes](int hour, int hours, short type, const char* code,
                                 std::initializer_list<int> days) {
        TBasicPointMgr::TPointList list;
        for (int d : days) {
            auto box = std::make_unique<TBasicBox>();
            box->SetInicio(TFecha(EncodeDateTime(2006, 3, d, hour, 0, 0, 0)));
            // Durations count seconds: 8 hours give 28800, so a box starting at 8:00 ends at
            // 16:00.
            box->SetDuration(TDuration(int64_t(hours) * 3600));
            box->SetType(type);
            box->RestartColor();
            box->SetCode(code);
            box->RestartEnd();
            list.push_back(box.get());
            boxes.push_back(std::move(box));
        }
        return list;
    };
    TGanttAnalysis analysis;
    analysis.Section = "GanttActivityCovereds";
    analysis.Caption = "Análisis de cobertura";
    analysis.HiddenTypes = {tpFestivo, tpFestivoLaboral, tpIncidencia, tpBajaLaboral, tpVacaciones};
    // The post needs the 13th to the 19th; the first employee takes 13 to 16 and the second 17 and
    // 18, which leaves the 19th for the last row.
    analysis.Rows = {
        {1, "URG-01", " [Plazas]", points(8, 8, tpTarea, "URG", {13, 14, 15, 16, 17, 18, 19})},
        {2, "* García López, Ana", " [Horarios]", points(8, 8, tpHorario, "M", {13, 14, 15, 16, 17})},
        {3, "García López, Ana", "(horarios planificados)", points(8, 8, tpTarea, "URG", {13, 14, 15, 16})},
        {4, "* Martín Ruiz, Luis", " [Horarios]", points(8, 8, tpHorario, "M", {15, 16, 17, 18, 19})},
        {5, "Martín Ruiz, Luis", "(horarios planificados)", points(8, 8, tpTarea, "URG", {17, 18})},
        {6, "* URG-01", "(déficit en plaza)", points(8, 8, tpTarea, "URG", {19})},
    };
    TGanttViewer* viewer = MakeGanttAnalysis(analysis);
    viewer->resize(900, 300);
    viewer->show();
    QCoreApplication::processEvents();
    viewer->Act_ViewWeek->Execute();
    QCoreApplication::processEvents();
    QImage shot = GrabWindow(viewer);
    viewer->Free();
    SetClock(nullptr);
    return shot;
});

} // namespace
