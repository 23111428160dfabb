// Any text to the Gantt's document reader: it never raises, and what it read is released with
// the Gantt (leaks included).
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/gantt/Fakeganttgrid.h"
#include "Basicbox.h"
#include "Datetime.h"
#include "Fuzzsupport.h"
#include "Ganttmgr.h"
#include "Messagesmgr.h"
#include "Tinflaterdeflater.h"

namespace {

// For day 3 this gives boxes T8 from 08:00 to 12:00 and T15 from 15:00 to 19:00 on 3 March 2025.
// The list's XML is then zipped and coded in Base64, as it goes into BOXES.
std::string Boxes(int day) {
    TBasicPointMgr list;
    for (int h : {8, 15}) {
        auto* box = new TBasicBox;
        box->SetInicio(TFecha(EncodeDateTime(2025, 3, day, h, 0, 0, 0)));
        box->SetDuration(TDuration(int64_t(4 * 3600)));
        box->SetType(2);
        box->SetCode("T" + std::to_string(h));
        box->RestartEnd();
        list.Add(box);
    }
    std::string xml;
    list.SaveToXML(xml);
    return RutinasText::ZipAndCode64(xml);
}

// The day must lie in March 2025 to fall within the seeds' header dates. Code "A" gets the
// external code "A2".
std::string Row(int id, const std::string& code, int day) {
    return "<RESOURCE><ID>" + std::to_string(id) + "</ID><CODE>" + code + "</CODE><CODEXT>" + code +
           "2</CODEXT><GROUP1>G</GROUP1><BOXES>" + Boxes(day) + "</BOXES></RESOURCE>";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        const std::string header = "<HEADER><FROMDATE>01/03/2025</FROMDATE><TODATE>31/03/2025 23:00:00</TODATE></HEADER>";
        // Beside full resources, the seeds hold one with only an ID and a code, and a root with no
        // content.
        return std::vector<std::string>{
            "<GANTT>" + header + Row(1, "A", 3) + Row(2, "B", 4) + "</GANTT>",
            "<GANTT>" + header + Row(7, "C", 5) + "<RESOURCE><ID>8</ID><CODE>D</CODE></RESOURCE></GANTT>",
            "<GANTT/>",
        };
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Declared outside the block so that the grid outlives the Gantt, which is built on its
    // address.
    TFakeGanttGrid grid;
    {
        TGanttMgr gantt(&grid);
        // There is no try here, so an exception from the reader fails the run.
        gantt.LoadFromXML(text);
        // Reading twice goes to the same rows.
        gantt.LoadFromXML(text);
        gantt.EndUpdate();
    }
    MessagesMgr->PopMessages();
    return 0;
}
