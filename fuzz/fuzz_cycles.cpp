// Arbitrary XML to the reader of the cycle list (POINTSMGR of cycle points). What reads must
// write back to a document that reads to the same cycles.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Cyclepoint.h"
#include "Cyclepointmgr.h"
#include "Fuzzsupport.h"
#include "Sysutils.h"
#include "Xmldoc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        std::vector<std::string> seeds;
        TCyclePoint prototype;
        TCyclePointMgr mgr;
        std::string xml;
        mgr.SaveCyclesToXML(xml);
        seeds.push_back(xml);
        // Three cycles on 1, 2 and 3 January 2024 at 08:00, lasting 1, 2 and 3 hours, with type
        // and periodicity 1 to 3. The first and third include weekends, so both values of that
        // flag are in the seed.
        for (int i = 0; i < 3; ++i) {
            TCyclePoint c;
            c.SetInicio(TFecha(EncodeDateTime(2024, 1, 1 + i, 8, 0, 0, 0)));
            c.SetDuration(TDuration(3600 * (i + 1)));
            c.SetType(static_cast<short>(1 + i));
            c.SetPeriodicity(static_cast<short>(1 + i));
            c.SetWithWeekend(i % 2 == 0);
            c.SetEndDate(TFecha(EncodeDate(2024, 12, 31)));
            c.SetIncidence(i);
            mgr.AddCycle(&c, &prototype, false);
        }
        mgr.SaveCyclesToXML(xml);
        seeds.push_back(xml);
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TCyclePoint prototype;
    TCyclePointMgr mgr;
    try {
        // Only Exception counts as a refusal. Another exception type leaves the target and fails
        // the run.
        mgr.LoadCyclesFromXML(text, &prototype);
    } catch (const Exception&) {
        return 0;
    }
    std::string saved;
    mgr.SaveCyclesToXML(saved);
    TCyclePointMgr back;
    // Outside the try on purpose: a document the manager wrote itself must read, so an exception
    // here fails the run.
    back.LoadCyclesFromXML(saved, &prototype);
    std::string again;
    back.SaveCyclesToXML(again);
    // Two written texts are compared, not the input, which may spell the same cycles differently.
    if (again != saved) __builtin_trap();
    (void)mgr.AsString();
    return 0;
}
