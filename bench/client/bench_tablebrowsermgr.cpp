// The browsers' table filling and change notifications beside writing the same cells directly,
// in the same run: 20,000 objects of 15 browsable properties (identifier, code, two texts, two
// integers, a short, an enumeration with a display getter, two doubles, a date-time, a time, a
// duration, a reference with a display getter and a colour).
//   - ObjectsToTable: the rows of all objects through the properties;
//   - ApplyChanges: 1,000 save notifications of objects spread over the table (each found by
//     its key, then rewritten).
// Each benchmark reports its own time; the counters give the direct writing's time (direct_ms)
// and the ratio (ratio, below 1: faster than writing directly).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Automaticobject.h"
#include "Tablebrowsermgr.h"
#include "../support/Registrations.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_tablebrowsermgr {

namespace {

// Times the filling and updating of a memory table through registered property getters against
// writing the same cells by hand. TBenchObject registers its properties under BenchClass, Columns
// builds the table's columns from that class, and WriteRow is the hand-written counterpart that
// addresses cells by number. Both benchmarks build their objects first, then add up the two sides'
// times separately inside one loop. Objects must therefore exist before Columns is called, because
// constructing them is what starts the registration.
constexpr TBasicClass BenchClass = static_cast<TBasicClass>(62);
constexpr int Objetos = 20000;
constexpr int Avisos = 1000;
using TClock = std::chrono::steady_clock;

// The fields are public so that WriteRow can read them directly, while the registered properties
// go through the getters.
class TBenchObject : public TAutomaticObject {
public:
    int32_t Id = 0;
    std::string Code, Name, Note;
    int32_t A = 0, B = 0;
    short S = 0, Kind = 0;
    double D = 0, E = 0;
    TDateTime When{0}, Time{0};
    TDuration Length;
    int32_t Ref = 0, Colour = 0;

    // Virtual dispatch reaches the override below because this constructor body already runs with
    // TBenchObject as the dynamic type; from a base constructor it would not.
    TBenchObject() { StartAutomatization(); }
    int32_t GetId() { return Id; }
    std::string GetCode() { return Code; }
    std::string GetName() { return Name; }
    std::string GetNote() { return Note; }
    int32_t GetA() { return A; }
    int32_t GetB() { return B; }
    short GetS() { return S; }
    short GetKind() { return Kind; }
    std::string KindText() { return Kind ? "Activo" : "Baja"; }
    double GetD() { return D; }
    double GetE() { return E; }
    TDateTime GetWhen() { return When; }
    TDateTime GetTime() { return Time; }
    TDuration GetLength() { return Length; }
    int32_t GetRef() { return Ref; }
    std::string RefText() { return "REF" + std::to_string(Ref); }
    int32_t GetColour() { return Colour; }

protected:
    void iStartAutomatization() override {
        // Properties belong to the class, not to the object. MakeObjects runs the constructor
        // 20,000 times, and without this test each run would add the same 15 properties again.
        if (IsAutomatizationInited(BenchClass)) return;
        using O = TBenchObject;
        // Flags the property for browsers before registering it, then hands back the same pointer
        // so that a caller can still attach a display getter or a referenced class.
        auto add = [](AutomaticPropertyBase* p) {
            p->m_Flags << opBrowser;
            AddAutomaticProperty(BenchClass, p);
            return p;
        };
        // The order of these calls matters: WriteRow uses cell numbers 0 to 14 in this same
        // sequence, so a property added, removed or moved here needs the matching change there.
        add(new AutomaticProperty<int32_t>(utReferencia, "ID", &O::GetId));
        add(new AutomaticProperty<std::string>(utString, "CODEX", &O::GetCode));
        add(new AutomaticProperty<std::string>(utString, "NAME", &O::GetName));
        add(new AutomaticProperty<std::string>(utString, "NOTE", &O::GetNote));
        add(new AutomaticProperty<int32_t>(utInteger, "A", &O::GetA));
        add(new AutomaticProperty<int32_t>(utInteger, "B", &O::GetB));
        add(new AutomaticProperty<short>(utShort, "S", &O::GetS));
        add(new AutomaticProperty<short>(utEnumerado, "KIND", &O::GetKind))->SetGetDatoStr(&O::KindText);
        add(new AutomaticProperty<double>(utDouble, "D", &O::GetD));
        add(new AutomaticProperty<double>(utMoneda, "E", &O::GetE));
        add(new AutomaticProperty<TDateTime>(utFechaHora, "WHEN", &O::GetWhen));
        add(new AutomaticProperty<TDateTime>(utHora, "TIME", &O::GetTime));
        add(new AutomaticProperty<TDuration>(utDuracion, "LENGTH", &O::GetLength));
        auto* ref = add(new AutomaticProperty<int32_t>(utReferencia, "REF", &O::GetRef));
        ref->m_Class = bcPlaza;
        ref->SetGetDatoStr(&O::RefText);
        add(new AutomaticProperty<int32_t>(utColor, "COLOUR", &O::GetColour));
    }
};

// Values derive from the index alone, so every run gets the same data. For i = 51, Id is 52, Note
// is "Con nota" (51 divides by 3), S is 51, Kind is 1 and Ref is 2.
std::vector<TBenchObject> MakeObjects() {
    std::vector<TBenchObject> objects(Objetos);
    for (int i = 0; i < Objetos; ++i) {
        TBenchObject& o = objects[static_cast<size_t>(i)];
        o.Id = i + 1;
        o.Code = "EMP" + std::to_string(i);
        o.Name = "Nombre largo del empleado " + std::to_string(i);
        o.Note = i % 3 ? "" : "Con nota";
        o.A = i * 7;
        o.B = -i;
        o.S = static_cast<short>(i % 100);
        o.Kind = static_cast<short>(i % 2);
        o.D = i / 3.0;
        o.E = i * 1.25;
        // Date-times count in days, so each object is one hour after the previous one; i = 24
        // gives 40001. The time below steps by a quarter of an hour and repeats after 96 objects;
        // i = 48 gives 0.5, noon.
        o.When = TDateTime(40000.0 + i / 24.0);
        o.Time = TDateTime((i % 96) / 96.0);
        o.Length = TDuration(int64_t(i) * 60);
        o.Ref = i % 50 + 1;
        o.Colour = i * 13;
    }
    return objects;
}

void Columns(TMemoryTable& table) {
    TTableBrowserMgr::CreateTableCols(BenchClass, &table, nullptr);
}

// The same cells written straight from the fields.
void WriteRow(TMemoryTable& table, unsigned row, TBenchObject& o) {
    // The row must already exist: DirectFill sizes the table first, and BM_ApplyChanges fills it
    // beforehand.
    TFila* f = table.GetFila(row);
    f->GetCelda(0)->Set(int64_t(o.Id));
    f->GetCelda(1)->Set(o.Code);
    f->GetCelda(2)->Set(o.Name);
    f->GetCelda(3)->Set(o.Note);
    f->GetCelda(4)->Set(o.A);
    f->GetCelda(5)->Set(o.B);
    f->GetCelda(6)->Set(int(o.S));
    f->GetCelda(7)->Set(o.KindText());
    // Cells with a display text keep the raw value in the tag, here 0 or 1 beside "Baja" or
    // "Activo".
    f->GetCelda(7)->SetTag(o.Kind);
    f->GetCelda(8)->Set(o.D);
    f->GetCelda(9)->Set(o.E);
    f->GetCelda(10)->Set(o.When.Val());
    f->GetCelda(11)->Set(o.Time.Val());
    f->GetCelda(12)->Set(o.Length.Value());
    f->GetCelda(13)->Set(o.RefText());
    f->GetCelda(13)->SetTag(o.Ref);
    f->GetCelda(14)->Set(int64_t(o.Colour));
    f->GetCelda(14)->SetTag(o.Colour);
}

// Creating the columns stays outside the timing, but making the rows counts. The elapsed time is
// computed before the local table is destroyed, so its release is not measured either.
double DirectFill(std::vector<TBenchObject>& data) {
    TMemoryTable table;
    Columns(table);
    auto start = TClock::now();
    table.AutoControlLinesCount(Objetos);
    for (int i = 0; i < Objetos; ++i) WriteRow(table, static_cast<unsigned>(i), data[static_cast<size_t>(i)]);
    return std::chrono::duration<double>(TClock::now() - start).count();
}

void BM_ObjectsToTable(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the objects and tables that use the
    // class.
    benchsupport::TRegistrations registrations{BenchClass};
    std::vector<TBenchObject> data = MakeObjects();
    TAutomaticObjectList objects;
    // The list holds addresses of the vector's elements, so data must not grow or be reassigned
    // while objects is in use.
    for (TBenchObject& o : data) objects.push_back(&o);
    double own = 0, direct = 0;
    for (auto _ : state) {
        TMemoryTable table;
        Columns(table);
        auto start = TClock::now();
        TTableBrowserMgr::ObjectsToTable(BenchClass, &table, objects);
        own += std::chrono::duration<double>(TClock::now() - start).count();
        benchmark::DoNotOptimize(table.GetNumFilas());
        direct += DirectFill(data);
    }
    state.counters["direct_ms"] = direct * 1000.0 / static_cast<double>(state.iterations());
    // Both sums cover the same iterations, so their quotient equals the ratio of the means. With
    // 0.3 s against 0.6 s over 10 iterations, direct_ms is 60 and ratio is 0.5.
    state.counters["ratio"] = own / direct;
}
BENCHMARK(BM_ObjectsToTable)->Unit(benchmark::kMillisecond);

void BM_ApplyChanges(benchmark::State& state) {
    benchsupport::TRegistrations registrations{BenchClass};
    std::vector<TBenchObject> data = MakeObjects();
    TAutomaticObjectList objects;
    for (TBenchObject& o : data) objects.push_back(&o);
    TMemoryTable table;
    Columns(table);
    // Filled once, outside the timing; the loop then rewrites existing rows from unchanged
    // objects, so every iteration starts from the same contents.
    TTableBrowserMgr::ObjectsToTable(BenchClass, &table, objects);
    double own = 0, direct = 0;
    for (auto _ : state) {
        auto start = TClock::now();
        for (int n = 0; n < Avisos; ++n) {
            // 7919 shares no factor with 20,000, so the 1,000 indices are all different and jump
            // about the table: n = 1 gives 7919, n = 3 gives 23757 % 20000 = 3757. The largest
            // product, 999 * 7919, fits an int.
            const int i = (n * 7919) % Objetos;
            // The key is i + 1 because MakeObjects numbers Ids from 1, and "ID" names the column
            // that holds it.
            TTableBrowserMgr::ApplyChanges(0, BenchClass, i + 1, objects[static_cast<size_t>(i)], &table, "ID");
        }
        own += std::chrono::duration<double>(TClock::now() - start).count();
        start = TClock::now();
        for (int n = 0; n < Avisos; ++n) {
            const int i = (n * 7919) % Objetos;
            // Same sequence of indices as above, but the row is reached by position, without a
            // search by key.
            WriteRow(table, static_cast<unsigned>(i), data[static_cast<size_t>(i)]);
        }
        direct += std::chrono::duration<double>(TClock::now() - start).count();
    }
    state.counters["direct_ms"] = direct * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = own / direct;
}
BENCHMARK(BM_ApplyChanges)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_tablebrowsermgr
