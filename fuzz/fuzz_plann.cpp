// Arbitrary text to the readers of plans: the planned-objects XML, the plan XML and the packed
// free tasks (given as they are, and packed first so that the XML inside is reached). A reader
// that fails keeps nothing it read; what it accepts writes a text that reads back alike, and the
// per-post view can be built over it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Itemplann.h"
#include "Planifiedobject.h"
#include "Plann.h"
#include "Tinflaterdeflater.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

size_t TaskCount(const TPlann& plan) {
    size_t count = 0;
    for (const auto& [post, mgr] : plan.GetFreeTasksMgr())
        count += static_cast<size_t>(mgr->Count());
    return count;
}

// Builds and reads the per-post view of a plan.
void Browse(TPlann& plan) {
    plan.FillActivitiesList(true);
    std::vector<int32_t> posts;
    plan.GetObjectsClass(bcPlaza, posts);
    for (int32_t post : posts) {
        plan.GetItemsAct(post, false, tpAny);
        plan.GetWorkersAct(post);
    }
    plan.GetWorksC();
    plan.GetFreeItems();
}

void PlannedObjects(const std::string& text) {
    auto held = std::make_unique<TPlanifiedObject>(1);
    TPlanifiedObjectList objects{held.get()};
    const bool ok = TPlanifiedObject::ReadObjects(text, objects);
    Check(!objects.empty() && objects[0] == held.get());
    TPlanifiedObjectList read(objects.begin() + 1, objects.end());
    for (TPlanifiedObject* object : read)
        for (TBasicPoint* p : object->GetPoints())
            Check(TItemPlann::Cast(p)->GetWorker() == object->GetRef());
    if (ok && !read.empty()) {
        std::string written;
        Check(TPlanifiedObject::WriteObjects(written, read));
        TPlanifiedObjectList again;
        Check(TPlanifiedObject::ReadObjects(written, again));
        Check(again.size() == read.size());
        for (size_t i = 0; i < read.size(); ++i)
            Check(again[i]->Compare(read[i]));
        for (TPlanifiedObject* object : again)
            delete object;
    }
    for (TPlanifiedObject* object : read)
        delete object;
}

void PlanXml(const std::string& text) {
    TPlann plan;
    if (!plan.LoadFromXML(text)) return;
    std::string written;
    Check(plan.SaveToXML(written));
    TPlann again;
    Check(again.LoadFromXML(written));
    Check(again.GetPlanifiedWorkers().size() == plan.GetPlanifiedWorkers().size());
    for (const auto& [id, object] : plan.GetPlanifiedWorkers())
        Check(again.GetWorker(id) && again.GetWorker(id)->Compare(object));
    try {
        Browse(plan);
    } catch (const std::exception&) {
        // FREETASKS that cannot be unpacked: the view stays without free tasks.
        Check(plan.GetFreeTasksMgr().empty());
    }
}

void FreeTasks(const std::string& packed) {
    TPlann plan;
    plan.SetFreeTasksStr(packed);
    try {
        plan.UnzipFreeTasks();
    } catch (const std::exception&) {
        Check(plan.GetFreeTasksMgr().empty());
        Check(plan.GetFreeTasksStr() == packed);
        return;
    }
    const size_t count = TaskCount(plan);
    plan.ZipFreeTasks();
    TPlann again;
    again.SetFreeTasksStr(plan.GetFreeTasksStr());
    again.UnzipFreeTasks();
    Check(TaskCount(again) == count);
    Check(again.GetFreeTasksMgr().size() == plan.GetFreeTasksMgr().size());
    Browse(plan);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the reader, the rest is the text.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        PlannedObjects(text);
        break;
    case 1:
        PlanXml(text);
        break;
    case 2:
        FreeTasks(text);
        break;
    default:
        FreeTasks(RutinasText::ZipAndCode64(text));
        break;
    }
    return 0;
}
