// The plan's XML and its packed free tasks: writing and reading a plan of 150,000 planned items
// (500 employees x 300), packing and unpacking 20,000 free tasks, beside pugixml alone building
// and parsing the same documents from plain structures (and packing the same text), in the same
// run. Both sides run once per iteration, in alternating order; the counters give the fastest
// processor time of each side (plan_ms, plain_ms) and their ratio plan / pugixml.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "Itemactivity.h"
#include "Itemplann.h"
#include "Plann.h"
#include "Rutinastext.h"
#include "Tinflaterdeflater.h"
#include "Xmldoc.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_plann {

namespace {

constexpr int Employees = 500;
constexpr int ItemsPerEmployee = 300;
constexpr int Posts = 100;
constexpr int TasksPerPost = 200;
constexpr int64_t Day = 86400;
// In seconds, with days counted from 30 December 1899 rather than from 1970: 44927 * 86400 =
// 3,881,692,800. That is past a signed 32-bit integer, so Day has to stay int64_t for the product
// to be right.
constexpr int64_t Start2023 = 44927 * Day; // 1 January 2023

// Times are the thread's processor time, so that other work on the machine weighs little on
// either side of a ratio.
struct TClock {
    using time_point = double;
    // Counts only the calling thread, so work handed to another thread would not show in a
    // measure. The value means something only as a difference between two calls on the same
    // thread.
    static double now() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
};

double Seconds(double from) {
    return TClock::now() - from;
}

// An item of the plan without any behaviour.
struct TPlainItem {
    // The order of declaration is also the order of the twelve fields in PlainText and of the
    // positional initialiser in PlainReadPlan. Moving a member here without changing both puts
    // values in the wrong fields, mostly without a compile error.
    int64_t start = 0, duration = 0;
    int type = 0;
    int64_t end = 0;
    int32_t worker = 0, activity = 0, group = 0, sequence = 0, schedule = 0, owner = 0;
    bool fixed = false, done = false;
};

// As with TPlainItem, the member order is the order of the five fields in the text and of the
// initialiser in PlainReadFreeTasks.
struct TPlainTask {
    int64_t start = 0, duration = 0;
    int type = 0;
    int32_t post = 0;
    int64_t end = 0;
};

void Append(std::string& out, int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room
    // and ec needs no check. No terminator is written, hence the append by range.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// Twelve fields parted by eleven semicolons. The first item of the first employee gives
// 3881721600;28800;T;3881750400;1000;0;0;1;1;1000;1;0, where T is the number of tpHorario.
std::string PlainText(const TPlainItem& i) {
    std::string out;
    out.reserve(96);
    for (int64_t v : {i.start, i.duration, int64_t(i.type), i.end, int64_t(i.worker), int64_t(i.activity),
                      int64_t(i.group), int64_t(i.sequence), int64_t(i.schedule), int64_t(i.owner)}) {
        Append(out, v);
        out.push_back(';');
    }
    // The first flag carries its own separator and the last one has none, so the text ends in a
    // digit.
    out += i.fixed ? "1;" : "0;";
    out.push_back(i.done ? '1' : '0');
    return out;
}

// Five fields, the end last and without a separator. The first task of post 1 gives
// 3881692800;14400;T;1;3881707200, with T the number of tpLibre.
std::string PlainText(const TPlainTask& t) {
    std::string out;
    out.reserve(64);
    for (int64_t v : {t.start, t.duration, int64_t(t.type), int64_t(t.post)}) {
        Append(out, v);
        out.push_back(';');
    }
    Append(out, t.end);
    return out;
}

// Splits at ";" into at most n numbers; the count read.
template <size_t N> size_t Numbers(std::string_view text, int64_t (&out)[N]) {
    // An empty field is skipped and not counted, so "5;;7" answers 2 with 5 and 7 in the first two
    // places. Entries from the count onwards are left untouched, which is why callers check the
    // count before using the array; fields beyond N are not read.
    size_t count = 0;
    while (!text.empty() && count < N) {
        const size_t cut = text.find(';');
        const std::string_view field = text.substr(0, cut);
        if (!field.empty()) std::from_chars(field.data(), field.data() + field.size(), out[count++]);
        // The last field has no separator after it. Without this exit npos + 1 would wrap to 0,
        // nothing would be removed, and the last number would be read again until the array was
        // full.
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return count;
}

std::string Print(const pugi::xml_document& doc) {
    // pugixml hands over the document in pieces, so each write has to append.
    struct TWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } writer;
    // Raw format adds no indentation or line breaks. The declaration comes from the tree, where
    // Declare put it, so pugixml does not add one of its own.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    // The text is a member of a local object, which a plain return would copy; the move spares
    // copying the whole document inside the measured time.
    return std::move(writer.text);
}

// The declaration every document of the system carries.
void Declare(pugi::xml_document& doc) {
    // Must run before the root is appended, since an XML declaration is valid only at the very
    // start of the document.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "no";
}

// The plan of one benchmark and its plain copy; the classes started meanwhile are taken back
// with it.
struct TPlanData {
    // Declared first so that it is built before the plan and destroyed after it; members go in
    // reverse order of declaration.
    benchsupport::TRegistrations registrations;
    std::unique_ptr<TPlann> plan;
    std::vector<std::vector<TPlainItem>> plain; // per employee
    std::vector<std::vector<TPlainTask>> tasks; // per post

    // Fills the plan and the plain structures in the same loops from the same values, 500 x 300
    // items and 100 x 200 tasks. The comparisons between both sides depend on this, so a value
    // changed for one must be changed for the other.
    TPlanData() : plan(std::make_unique<TPlann>()) {
        plan->SetRef(1);
        plan->SetCode("PLAN-2023");
        plan->SetDescription("Plan real de trabajo");
        for (int p = 1; p <= Posts; ++p)
            plan->AddObjectClass(bcPlaza, p);
        plain.resize(Employees);
        for (int e = 0; e < Employees; ++e) {
            const int32_t worker = 1000 + e;
            for (int i = 0; i < ItemsPerEmployee; ++i) {
                TPlainItem x;
                x.start = Start2023 + i * Day + 8 * 3600;
                x.duration = 8 * 3600;
                // Days 5 and 6 of each seven are free, whatever the second test would say. Of the
                // others, multiples of three are schedule and the rest tasks: i from 0 to 6 gives
                // tpHorario, tpTarea, tpTarea, tpHorario, tpTarea, tpLibre, tpLibre.
                x.type = i % 7 >= 5 ? tpLibre : (i % 3 == 0 ? tpHorario : tpTarea);
                x.end = x.start + x.duration;
                x.worker = worker;
                // Only tasks name a post, and the modulo keeps it within the ids 1 to 100 added
                // above: e = 99 with i = 1 wraps round to post 1.
                x.activity = x.type == tpTarea ? 1 + (e + i) % Posts : 0;
                x.sequence = 1 + e % 12;
                x.schedule = 1 + i % 40;
                x.owner = worker;
                x.fixed = i % 5 == 0;
                auto* item = new TItemPlann();
                item->SetState(static_cast<short>(x.type));
                item->SetInicio(TFecha(x.start));
                item->SetDuration(TDuration(x.duration));
                item->SetWorker(worker);
                item->SetActivity(x.activity);
                item->SetSeqSchedule(x.sequence);
                item->SetSchedule(x.schedule);
                item->SetOrigWorker(worker);
                item->SetFixed(x.fixed);
                plan->AddItemWorker(worker, item);
                plain[e].push_back(x);
            }
        }
        tasks.resize(Posts);
        for (int p = 0; p < Posts; ++p)
            for (int i = 0; i < TasksPerPost; ++i) {
                TPlainTask t;
                // Posts take turns at starting at 00:00, 08:00 and 16:00, one task a day for 200
                // days.
                t.start = Start2023 + i * Day + (p % 3) * 8 * 3600;
                t.duration = 4 * 3600;
                // The TItemActivity below is given no type, so the text comparison in
                // BM_FreeTasksZip holds only while such a task is written as tpLibre.
                t.type = tpLibre;
                t.post = p + 1;
                t.end = t.start + t.duration;
                auto* task = new TItemActivity();
                task->SetActivity(t.post);
                task->SetInicio(TFecha(t.start));
                task->SetDuration(TDuration(t.duration));
                task->RestartEnd();
                plan->AddFreeTask(t.post, task);
                tasks[p].push_back(t);
            }
        // Leaves the packed text ready for GetFreeTasksStr, which BM_PlanXmlWrite passes to the
        // plain side.
        plan->ZipFreeTasks();
    }
};

// The plan XML built by pugixml alone from the plain structures.
std::string PlainPlanXml(const TPlanData& d, const std::string& freeTasks) {
    // The free tasks arrive already packed and go in as one attribute, so packing them is no part
    // of this side's time.
    pugi::xml_document doc;
    Declare(doc);
    pugi::xml_node root = doc.append_child("DATAPACKET");
    pugi::xml_node values = root.append_child("PLANNVALUES");
    values.append_attribute("ID") = 1;
    values.append_attribute("CODEX") = "PLAN-2023";
    values.append_attribute("DESCRIPTION") = "Plan real de trabajo";
    values.append_attribute("FREETASKS") = freeTasks.c_str();
    pugi::xml_node ids = root.append_child("PLANN_OBJECTS_ID");
    std::string list;
    for (int p = 1; p <= Posts; ++p) {
        if (!list.empty()) list.push_back(',');
        Append(list, p);
    }
    pugi::xml_node posts = ids.append_child("Plaza");
    posts.append_attribute("CLASS") = 12;
    posts.append_attribute("COUNT") = Posts;
    posts.append_attribute("OBJECTS") = list.c_str();
    // pugixml has copied the list into the document by now, so the buffer can serve again for the
    // employees.
    list.clear();
    for (const auto& items : d.plain) {
        if (!list.empty()) list.push_back(',');
        // front() needs at least one item per employee, which TPlanData provides.
        Append(list, items.front().worker);
    }
    pugi::xml_node workers = ids.append_child("Empleado");
    workers.append_attribute("CLASS") = 14;
    workers.append_attribute("COUNT") = Employees;
    workers.append_attribute("OBJECTS") = list.c_str();
    pugi::xml_node objects = root.append_child("PLANN_OBJECTS");
    for (const auto& items : d.plain) {
        pugi::xml_node object = objects.append_child("OBJECT");
        object.append_attribute("ID_OBJECT") = items.front().worker;
        object.append_attribute("ID_CLASS") = 24;
        object.append_attribute("CLASS") = "Objeto/Plan";
        pugi::xml_node node = object.append_child("ITEMS");
        node.append_attribute("COUNT") = static_cast<unsigned>(items.size());
        for (const TPlainItem& i : items)
            node.append_child("ITEM").append_child(pugi::node_pcdata).set_value(PlainText(i).c_str());
    }
    return Print(doc);
}

// The plan XML parsed by pugixml alone into plain structures.
size_t PlainReadPlan(const std::string& xml, std::vector<TPlainItem>& items) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return 0;
    for (pugi::xml_node object : doc.document_element().child("PLANN_OBJECTS").children("OBJECT")) {
        // The employee comes from the object's attribute; the fifth field of each item repeats it
        // and is passed over below.
        const int32_t worker = object.attribute("ID_OBJECT").as_int();
        for (pugi::xml_node node : object.child("ITEMS").children()) {
            int64_t f[12];
            // One short item voids the whole read: the 0 returned cannot match the expected count,
            // and the benchmark reports an error.
            if (Numbers(node.child_value(), f) < 12) return 0;
            items.push_back({f[0], f[1], int(f[2]), f[3], worker, int32_t(f[5]), int32_t(f[6]), int32_t(f[7]),
                             int32_t(f[8]), int32_t(f[9]), f[10] != 0, f[11] != 0});
        }
    }
    return items.size();
}

std::string PlainFreeTasksXml(const TPlanData& d) {
    pugi::xml_document doc;
    Declare(doc);
    pugi::xml_node root = doc.append_child("DATAPACKET");
    for (const auto& tasks : d.tasks) {
        pugi::xml_node node = root.append_child("FREETASKS");
        // ACTIVITY has to be the first child, because PlainReadFreeTasks tells it from the DATA
        // nodes by position and not by name.
        node.append_child("ACTIVITY").append_child(pugi::node_pcdata).set_value(
            std::to_string(tasks.front().post).c_str());
        for (const TPlainTask& t : tasks)
            node.append_child("DATA").append_child(pugi::node_pcdata).set_value(PlainText(t).c_str());
    }
    return Print(doc);
}

size_t PlainReadFreeTasks(const std::string& xml, std::vector<TPlainTask>& tasks) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return 0;
    for (pugi::xml_node node : doc.document_element().children()) {
        pugi::xml_node first = node.first_child();
        int32_t post = 0;
        std::string_view text = first.child_value();
        std::from_chars(text.data(), text.data() + text.size(), post);
        for (pugi::xml_node data = first.next_sibling(); data; data = data.next_sibling()) {
            int64_t f[5];
            // A short entry is dropped here instead of ending the read; the caller notices it
            // because the total falls below 20,000.
            if (Numbers(data.child_value(), f) < 5) continue;
            tasks.push_back({f[0], f[1], int(f[2]), int32_t(f[3]), f[4]});
        }
    }
    return tasks.size();
}

// Runs both sides once per iteration, the first one alternating; each side answers the time of
// its measured part. Reports the fastest run of each: the manual time is the plan's, plain_ms
// pugixml's, ratio the quotient of the two.
template <class Plan, class Plain>
void Compare(benchmark::State& state, int64_t items, Plan plan, Plain plain) {
    // Larger than any real time, so the first iteration always replaces both.
    double planBest = 1e30, plainBest = 1e30;
    bool planFirst = true;
    for (auto _ : state) {
        double planTime = 0, plainTime = 0;
        // Whichever side runs second finds caches and heap as the other left them. Alternating
        // shares that out: with 12 iterations each side goes first six times.
        if (planFirst) {
            planTime = plan();
            plainTime = plain();
        } else {
            plainTime = plain();
            planTime = plan();
        }
        planFirst = !planFirst;
        // Takes effect only because the benchmarks are registered with UseManualTime. The library
        // averages these times, while plan_ms below keeps the fastest.
        state.SetIterationTime(planTime);
        planBest = std::min(planBest, planTime);
        plainBest = std::min(plainBest, plainTime);
    }
    state.counters["plan_ms"] = benchmark::Counter(planBest * 1000.0);
    state.counters["plain_ms"] = benchmark::Counter(plainBest * 1000.0);
    state.counters["ratio"] = benchmark::Counter(planBest / plainBest);
    state.SetItemsProcessed(state.iterations() * items);
}

// The processor time of one call.
template <class F> double Timed(F f) {
    // Only the call itself is measured, so callers prepare before it and check or destroy results
    // after it.
    const double start = TClock::now();
    f();
    return Seconds(start);
}

void BM_PlanXmlWrite(benchmark::State& state) {
    TPlanData d;
    std::string xml, plainXml;
    Compare(
        state, int64_t(Employees) * ItemsPerEmployee,
        [&] {
            xml.clear();
            return Timed([&] {
                if (!d.plan->SaveToXML(xml)) state.SkipWithError("no se escribió el plan");
            });
        },
        [&] {
            plainXml.clear();
            return Timed([&] { plainXml = PlainPlanXml(d, d.plan->GetFreeTasksStr()); });
        });
    // The size of the plan's own document from the last iteration, not of the one pugixml built.
    state.counters["bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_PlanXmlWrite)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlanXmlRead(benchmark::State& state) {
    TPlanData d;
    std::string xml;
    // Written once, outside any measure; both sides then parse this same text.
    d.plan->SaveToXML(xml);
    const size_t expected = size_t(Employees) * ItemsPerEmployee;
    // Each side builds its content anew; what it built goes outside the measured time.
    Compare(
        state, int64_t(expected),
        [&] {
            // Declared outside the timed call, so building the empty plan and destroying the full
            // one are not counted.
            auto read = std::make_unique<TPlann>();
            bool ok = false;
            const double spent = Timed([&] { ok = read->LoadFromXML(xml); });
            if (!ok || read->GetItems(tpAny).size() != expected) state.SkipWithError("lectura incompleta");
            return spent;
        },
        [&] {
            std::vector<TPlainItem> items;
            size_t count = 0;
            const double spent = Timed([&] {
                // The reservation is inside the measure, so the plain side pays for the memory of
                // its result.
                items.reserve(expected);
                count = PlainReadPlan(xml, items);
            });
            if (count != expected) state.SkipWithError("lectura incompleta");
            return spent;
        });
}
BENCHMARK(BM_PlanXmlRead)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FreeTasksZip(benchmark::State& state) {
    TPlanData d;
    std::string packed;
    Compare(
        state, int64_t(Posts) * TasksPerPost, [&] { return Timed([&] { d.plan->ZipFreeTasks(); }); },
        [&] { return Timed([&] { packed = RutinasText::ZipAndCode64(PlainFreeTasksXml(d)); }); });
    // Compared after unpacking, so what must agree is the XML text of both sides and not its
    // packed form. This also shows that the two measured the same work.
    if (RutinasText::Decode64AndUnzip(packed) != RutinasText::Decode64AndUnzip(d.plan->GetFreeTasksStr()))
        state.SkipWithError("textos distintos");
    state.counters["bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_FreeTasksZip)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FreeTasksUnzip(benchmark::State& state) {
    TPlanData d;
    d.plan->ZipFreeTasks();
    const std::string packed = d.plan->GetFreeTasksStr();
    const size_t expected = size_t(Posts) * TasksPerPost;
    Compare(
        state, int64_t(expected),
        [&] {
            TPlann read;
            // Only hands over the packed text; the decoding and parsing to be measured happen in
            // UnzipFreeTasks.
            read.SetFreeTasksStr(packed);
            const double spent = Timed([&] { read.UnzipFreeTasks(); });
            size_t count = 0;
            for (const auto& [post, mgr] : read.GetFreeTasksMgr())
                count += static_cast<size_t>(mgr->Count());
            if (count != expected) state.SkipWithError("lectura incompleta");
            return spent;
        },
        [&] {
            std::vector<TPlainTask> tasks;
            size_t count = 0;
            const double spent = Timed([&] {
                tasks.reserve(expected);
                // Decoding and inflating are part of the plain side too, so the ratio compares the
                // whole way from packed text to tasks in memory.
                count = PlainReadFreeTasks(RutinasText::Decode64AndUnzip(packed), tasks);
            });
            if (count != expected) state.SkipWithError("lectura incompleta");
            return spent;
        });
}
BENCHMARK(BM_FreeTasksUnzip)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_plann
