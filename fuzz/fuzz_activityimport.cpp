// Arbitrary import rows of posts. The input split at its NUL bytes gives Init (the first piece;
// an empty one means no Init), D1 .. D7 and NEEDLIST, each present when the input has that many
// pieces. The need list goes to SetNeedList, then the row to the import completion of the post
// manager, then the post is checked before saving and expanded into boxes over a year.
// The need list and the completion may refuse the row as the import takes a refusal
// (fuzzsupport::RefusedLine): a date or times that do not read raise EPropertyValue.
// Checked: a need list that does not read leaves the post's as it was, one that reads writes
// back to itself; the import leaves exactly one weekly task cycle (type 3, weekends included,
// shorter than a day) per weekday text of two parts and nothing of the need list; the boxes lie
// in the year, in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Activity.h"
#include "Activitymgr.h"
#include "Datetime.h"
#include "Fuzzsupport.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Rutinastext.h"
#include "Sysutils.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The manager, made once per process without a database; its environment file lies in the
// target's folder.
TActivityMgr& Manager() {
    static TActivityMgr* mgr = [] {
        TGlobalMgr::Instance().SetFileEnv(TempPath("Enviroment.xml"));
        return new TActivityMgr();
    }();
    return *mgr;
}

const char* const Days[] = {"D1", "D2", "D3", "D4", "D5", "D6", "D7"};

// The pieces joined by NUL bytes, as the target splits them.
std::string Row(const std::vector<std::string>& pieces) {
    std::string row;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) row += '\0';
        row += pieces[i];
    }
    return row;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        TActivity post;
        TCyclePoint task(TFecha(EncodeDateTime(2024, 3, 18, 8, 0, 0, 0)), tpTarea, TDuration(7 * 3600));
        task.SetPeriodicity(tgSemanal);
        task.SetWithWeekend(true);
        post.AddCycle(&task, nullptr, false);
        const std::string needs = post.GetNeedList();
        auto time = [](int h) { return FormatDateTime("hh:nn", EncodeTime(static_cast<unsigned short>(h), 0, 0, 0)); };
        const std::string day = time(8) + "-" + time(15);
        const std::string night = time(22) + "-" + time(6);
        const std::string wednesday = FormatDateTime("dd/mm/yyyy", EncodeDate(2024, 3, 13));
        const std::string monday = FormatDateTime("dd/mm/yyyy", EncodeDate(2024, 3, 18));
        return std::vector<std::string>{
            Row({wednesday, day, day, day, day, day, "", "", needs}),
            Row({"", "", "", night, "", "", night}),
            Row({monday, "", time(8), "", time(8) + "-" + time(12) + "-" + time(14)}),
            Row({"", "", "", "", "", "", "", "", needs}),
            // Refused: an Init that is no date, and a weekday's times that are none.
            Row({"31/02/2024", day}),
            Row({monday, day, time(8) + "-" + "mediodía"}),
        };
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TActivityMgr& mgr = Manager();
    const std::vector<std::string> pieces = fuzzsupport::SplitAtNul(data, size);

    TActivity post;
    post.SetCode("FUZZ");
    if (pieces.size() > 8) {
        const std::string before = post.GetNeedList();
        if (fuzzsupport::RefusedLine([&] { post.SetNeedList(pieces[8]); })) {
            Check(post.GetNeedList() == before);
        } else {
            const std::string written = post.GetNeedList();
            TActivity again;
            again.SetNeedList(written);
            Check(again.GetNeedList() == written);
        }
    }

    pugi::xml_document doc;
    pugi::xml_node row = doc.append_child("ROW");
    if (!pieces[0].empty()) row.append_attribute("Init").set_value(pieces[0].c_str());
    size_t tasks = 0;
    for (size_t i = 1; i < pieces.size() && i <= 7; ++i) {
        row.append_attribute(Days[i - 1]).set_value(pieces[i].c_str());
        std::vector<std::string> parts;
        if (RutinasText::GetStrings(pieces[i], "-", parts) == 2) ++tasks;
    }
    if (pieces.size() > 8) row.append_attribute("NEEDLIST").set_value(pieces[8].c_str());
    // A refused row: the import tells it by its line and drops the post.
    if (fuzzsupport::RefusedLine([&] { mgr.iCompleteImportObj(&post, row); })) return 0;
    const TBasicPointMgr::TPointList cycles = post.GetCyclePoints();
    Check(cycles.size() == tasks);
    for (const TBasicPoint* p : cycles) {
        const auto* cycle = dynamic_cast<const TCyclePoint*>(p);
        Check(cycle && cycle->GetType() == tpTarea && cycle->GetPeriodicity() == tgSemanal &&
              cycle->GetWithWeekend());
        Check(cycle->GetDurationValue() >= 0 && cycle->GetDurationValue() < 86400);
    }

    post.AutoControl();
    MessagesMgr->PopMessages();

    const TFecha from = TFecha(::Date()).StartOfYear();
    const TFecha to = TFecha(::Date()).EndOfYear();
    post.SetAlterInit(from);
    const int count = post.ExpandBoxes(from, to, true);
    Check(count == post.Count() && count <= 7 * 54);
    const TBasicPoint* previous = nullptr;
    for (const TBasicPoint* p : post.GetPoints()) {
        Check(p->GetInicio() >= from && p->GetInicio() <= to);
        Check(!previous || !MinorPoint(p, previous));
        previous = p;
    }
    return 0;
}
