// Arbitrary text to the readers of points, boxes and cycle points, and arbitrary XML to the
// reader of point lists. A text that reads must write back to a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Basicbox.h"
#include "Basicpointmgr.h"
#include "Cyclepoint.h"
#include "Fuzzsupport.h"
#include "Sysutils.h"
#include "Xmldoc.h"

namespace {

// Reads the text into p; when it reads, its written form must read back to the same form.
void CheckReader(TBasicPoint& p, const std::string& text) {
    try {
        p.ReadFromStr(text);
    } catch (const EConvertError&) {
        return;
    }
    const std::string written = p.WriteToStr();
    std::unique_ptr<TBasicPoint> again(p.Instance());
    again->ReadFromStr(written);
    if (again->WriteToStr() != written) __builtin_trap();
}

void CheckList(const std::string& xml, TBasicPoint& prototype) {
    TBasicPointMgr mgr;
    try {
        mgr.LoadFromXML(xml, &prototype);
    } catch (const EXMLDocError&) {
        return;
    } catch (const EConvertError&) {
    }
    std::string saved;
    mgr.SaveToXML(saved);
    TBasicPointMgr back;
    back.LoadFromXML(saved, &prototype);
    if (back.Count() != mgr.Count()) __builtin_trap();
    for (int i = 0; i < mgr.Count(); ++i)
        if (back.GetPoint(i)->WriteToStr() != mgr.GetPoint(i)->WriteToStr()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        // Each reader's text as the writers make it.
        TBasicPoint p;
        p.SetInicio(TFecha(EncodeDateTime(2024, 3, 4, 8, 0, 0, 0)));
        p.SetDuration(TDuration(7200));
        p.SetType(2);
        TBasicBox b;
        b.SetInicio(p.GetInicio());
        b.SetDuration(TDuration(3600));
        TCyclePoint c;
        c.SetInicio(p.GetInicio());
        c.SetDuration(TDuration(1800));
        c.SetPeriodicity(2);
        c.SetEndDate(TFecha(EncodeDate(2024, 12, 31)));
        std::vector<std::string> seeds{Chosen(0, p.WriteToStr()), Chosen(1, b.WriteToStr()), Chosen(2, c.WriteToStr())};
        int reader = 3;
        for (TBasicPoint* point : {static_cast<TBasicPoint*>(&p), static_cast<TBasicPoint*>(&b),
                                   static_cast<TBasicPoint*>(&c)}) {
            TBasicPointMgr mgr;
            mgr.Add(point->Instance());
            mgr.GetPoint(0)->ReadFromStr(point->WriteToStr());
            std::string xml;
            mgr.SaveToXML(xml);
            seeds.push_back(Chosen(reader++, xml));
        }
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the reader, the rest is the text.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
    case 0: {
        TBasicPoint p;
        CheckReader(p, text);
        break;
    }
    case 1: {
        TBasicBox b;
        CheckReader(b, text);
        break;
    }
    case 2: {
        TCyclePoint c;
        CheckReader(c, text);
        break;
    }
    case 3: {
        TBasicPoint prototype;
        CheckList(text, prototype);
        break;
    }
    case 4: {
        TBasicBox prototype;
        CheckList(text, prototype);
        break;
    }
    default: {
        TCyclePoint prototype;
        CheckList(text, prototype);
        break;
    }
    }
    return 0;
}
