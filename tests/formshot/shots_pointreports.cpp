// Pictures of the reports of time points: the month organiser of an employee, the weekly report
// of a team and the weekly and monthly hour counters, with sample points.
#include <memory>

#include <QCoreApplication>

#include "Formshots.h"
#include "Frmpointsorganize.h"
#include "Frmreportcounter.h"
#include "Frmreportorganize.h"
#include "Globalmgr.h"
#include "Pointsfixture.h"
#include "Testsupport.h"

namespace shots_pointreports {

// A team with a week of shifts each: tasks with their lines, a coverage, a night shift, a holiday.
struct TSampleTeam {
    // Staff owns the managers and Map only points at them, so Map is usable just as long as the
    // team lives.
    std::vector<std::unique_ptr<TBasicPointMgr>> Staff;
    TListPointsMgr Map;

    // Fills Monday 7 to Friday 11 December 2026 for four employees; the index i decides rest days,
    // hours and extra points.
    TSampleTeam() {
        const char* names[] = {"García López, Ana", "Ruiz Sanz, Luis", "Pérez Vela, Marta", "Gil Martín, Jorge"};
        const char* posts[] = {"Urgencias", "Quirófano", "Planta 2", "Consultas"};
        for (int i = 0; i < 4; ++i) {
            auto mgr = std::make_unique<TBasicPointMgr>();
            mgr->m_Code = names[i];
            mgr->m_Code2 = "E100" + std::to_string(i + 1);
            for (int d = 7; d <= 11; ++d) {
                if (d == 8) {
                    // A holiday of the whole team: a day off, counted in days.
                    const TBasicPoint day(At(2026, 12, d), TDuration(24 * 3600));
                    // The two classes take different units for the same day: minutes here (24 *
                    // 60), seconds in the duration above (24 * 3600).
                    mgr->Add(new TLinedPoint(At(2026, 12, d), 24 * 60, {GetIncidenceTypeAsStr(tpFestivo), day.ToString(2)},
                                             tpFestivo));
                    continue;
                }
                // Staggers the days off: employee 1 rests on the 7th and 11th, employee 2 on the
                // 10th and employee 3 on the 9th. Employee 0 would rest on the 8th, already taken
                // by the holiday.
                if ((d + i) % 4 == 0) continue;
                // Gives 8:00 for employees 0 and 2, 14:00 for employee 1 and 22:00 for employee 3,
                // whose 480 minutes run past midnight to 6:00.
                const int hour = i == 3 ? 22 : 8 + 6 * (i % 2);
                const TFecha start = At(2026, 12, d, hour);
                Add(*mgr, start, i == 3 ? 480 : 420, i == 2 && d == 9 ? tpCobertura : tpTarea, posts[i]);
            }
            // The morning task of the 9th ends at 15:00, so this second one starts an hour later
            // without overlapping it.
            if (i == 0) Add(*mgr, At(2026, 12, 9, 16), 120, tpTarea, "Admisión");
            if (i == 1) Add(*mgr, At(2026, 12, 11, 0), 24 * 60, tpBajaLaboral, posts[i]); // the longest type names
            if (i == 3) Add(*mgr, At(2026, 12, 10, 8), 60, tpReduccionJornada, posts[i]);
            // Keys run from 1 to 4, one above the index. The pointer must be taken before the move
            // below, which leaves mgr null.
            Map[int32_t(i + 1)] = mgr.get();
            Staff.push_back(std::move(mgr));
        }
    }
    // Adds one point whose lines are its type name, two renderings of its time and the post. The
    // plain point exists only to produce those renderings. Sorting after each addition puts the
    // extra points, added out of order, in their place.
    static void Add(TBasicPointMgr& mgr, TFecha start, int64_t minutes, TTimePointType type, const std::string& post) {
        const TBasicPoint plain(start, TDuration(minutes * 60));
        auto* p = new TLinedPoint(start, minutes,
                                  {GetIncidenceTypeAsStr(type), plain.ToString(2), plain.ToString(1), post}, type);
        mgr.Add(p);
        mgr.Sort();
    }
};

// Builds the report in a bare host widget and grabs the host. The team is declared before the
// host, so the host and its report are destroyed first, while the points they show still exist;
// the clock and the view window are set before either and go last.
template <class Build>
QImage ShotWindow(int width, int height, Build build) {
    FixedClock clock(EncodeDateTime(2026, 12, 9, 10, 0, 0, 0));
    ScopedViewWindow window(At(2026, 1, 1), At(2026, 12, 31));
    TSampleTeam team;
    auto host = std::make_unique<QWidget>();
    host->resize(width, height);
    build(host.get(), team);
    return GrabWindow(host.get());
}

TFormShotRegistrar shotOrganize("frmpointsorganize", [] {
    return ShotWindow(860, 420, [](QWidget* host, TSampleTeam& team) {
        // Stored before Execute, as in the other reports here, so the starting date does not
        // depend on what an earlier picture left in the configuration.
        GlobalMgr->SetConfigValue("PointsOrganize", "LastShowMonth3", "01/12/2026 00:00");
        TPointsOrganize::Execute(host, tpTarea, team.Map[1]);
    });
});

TFormShotRegistrar shotReport("frmreportorganize", [] {
    return ShotWindow(900, 440, [](QWidget* host, TSampleTeam& team) {
        GlobalMgr->SetConfigValue("TReportOrganize", "LastShowMonth3", "07/12/2026 00:00");
        TReportOrganize::Execute(host, tpTarea, team.Map)->SetCaption("Presencia semanal");
    });
});

TFormShotRegistrar shotWeekCounter("frmreportcounter_semanal", [] {
    return ShotWindow(760, 220, [](QWidget* host, TSampleTeam& team) {
        GlobalMgr->SetConfigValue("TReportCounter", "LastShowMonth0", "07/12/2026 00:00");
        TReportCounter::Execute(host, tgSemanal, tpAny, team.Map);
    });
});

TFormShotRegistrar shotMonthCounter("frmreportcounter_mensual", [] {
    return ShotWindow(1000, 220, [](QWidget* host, TSampleTeam& team) {
        // Shares its section and key with the weekly counter, so each picture writes the value
        // itself rather than rely on the other having run.
        GlobalMgr->SetConfigValue("TReportCounter", "LastShowMonth0", "07/12/2026 00:00");
        TReportCounter::Execute(host, tgMensual, tpAny, team.Map);
    });
});

} // namespace
