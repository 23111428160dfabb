// Object lists in XML: writing and reading 10,000 objects of 20 properties.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/Registrations.h"
#include "Xmlstream.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_xmlstream {

namespace {

// Times TXMLStream in both directions on a row class with twenty described properties.
// Constructing a TBenchRow starts the automatization, in which descriptors are filed under
// RowClass, each tying a property name and kind to a getter and a setter. TRows builds the sample
// rows with values computed from their index. The write benchmark turns one list into text in
// every iteration, while the read benchmark makes the text once and parses it in every iteration.
// Both create their TRegistrations for RowClass before the first row.
constexpr TBasicClass RowClass = static_cast<TBasicClass>(244);
constexpr int ObjectCount = 10000;

// Twenty properties of the kinds a planning row carries.
class TBenchRow : public TAutomaticObject {
public:
    // In this constructor's body the object already has the dynamic type TBenchRow, so virtual
    // calls made from here reach the overrides of this class.
    TBenchRow() { StartAutomatization(); }
    // Returns a raw pointer to a new row with default values; whoever receives it has to delete
    // it.
    TAutomaticObject* InstanceOf() override { return new TBenchRow; }

    int32_t m_Longs[6] = {};
    double m_Reals[4] = {};
    std::string m_Texts[5];
    TDateTime m_Date;
    TDuration m_Duration;
    TFecha m_Fecha;
    bool m_Flag = false;
    TObjectRefList m_Ids;

// Pastes the index into the names, so BENCH_LONG(1) gives GetLong1 and SetLong1 on m_Longs[1]. The
// descriptors take member function pointers, which carry no index, so each slot needs a pair of
// its own. Getters return by value and setters take a const reference, the same shape as the
// handwritten pairs below, even for bool.
#define BENCH_LONG(i)                                                                                        \
    int32_t GetLong##i() const {                                                                             \
        return m_Longs[i];                                                                                   \
    }                                                                                                        \
    void SetLong##i(const int32_t& v) {                                                                      \
        m_Longs[i] = v;                                                                                      \
    }
    BENCH_LONG(0)
    BENCH_LONG(1)
    BENCH_LONG(2)
    BENCH_LONG(3)
    BENCH_LONG(4)
    BENCH_LONG(5)
#undef BENCH_LONG
#define BENCH_REAL(i)                                                                                        \
    double GetReal##i() const {                                                                              \
        return m_Reals[i];                                                                                   \
    }                                                                                                        \
    void SetReal##i(const double& v) {                                                                       \
        m_Reals[i] = v;                                                                                      \
    }
    BENCH_REAL(0)
    BENCH_REAL(1)
    BENCH_REAL(2)
    BENCH_REAL(3)
#undef BENCH_REAL
#define BENCH_TEXT(i)                                                                                        \
    std::string GetText##i() const {                                                                         \
        return m_Texts[i];                                                                                   \
    }                                                                                                        \
    void SetText##i(const std::string& v) {                                                                  \
        m_Texts[i] = v;                                                                                      \
    }
    BENCH_TEXT(0)
    BENCH_TEXT(1)
    BENCH_TEXT(2)
    BENCH_TEXT(3)
    BENCH_TEXT(4)
#undef BENCH_TEXT
    TDateTime GetDate() const {
        return m_Date;
    }
    void SetDate(const TDateTime& v) {
        m_Date = v;
    }
    TDuration GetDuration() const {
        return m_Duration;
    }
    void SetDuration(const TDuration& v) {
        m_Duration = v;
    }
    TFecha GetFecha() const {
        return m_Fecha;
    }
    void SetFecha(const TFecha& v) {
        m_Fecha = v;
    }
    bool GetFlag() const {
        return m_Flag;
    }
    void SetFlag(const bool& v) {
        m_Flag = v;
    }
    // Returning by value copies the whole list on each call, as the text getters do with their
    // strings.
    TObjectRefList GetIds() const {
        return m_Ids;
    }
    void SetIds(const TObjectRefList& v) {
        m_Ids = v;
    }

protected:
    void iStartAutomatization() override {
        // The descriptors belong to the class number and not to one object. Without this test,
        // each further row constructed would add the same twenty again.
        if (IsAutomatizationInited(RowClass)) return;
        using R = TBenchRow;
        auto add = [](AutomaticPropertyBase* p) { AddAutomaticProperty(RowClass, p); };
        // The first argument gives the property's kind apart from its C++ type: int32_t serves
        // here for utReferencia, utLong, utInteger and utNodoClasificacion. The template type must
        // match what the getter returns and the setter takes. The XML names need not follow the
        // member names: slot 0 of the longs goes out as ID and slot 0 of the texts as CODEX.
        add(new AutomaticProperty<int32_t>(utReferencia, "ID", &R::GetLong0, &R::SetLong0));
        add(new AutomaticProperty<int32_t>(utLong, "L1", &R::GetLong1, &R::SetLong1));
        add(new AutomaticProperty<int32_t>(utLong, "L2", &R::GetLong2, &R::SetLong2));
        add(new AutomaticProperty<int32_t>(utInteger, "L3", &R::GetLong3, &R::SetLong3));
        add(new AutomaticProperty<int32_t>(utNodoClasificacion, "L4", &R::GetLong4, &R::SetLong4));
        add(new AutomaticProperty<int32_t>(utLong, "L5", &R::GetLong5, &R::SetLong5));
        add(new AutomaticProperty<double>(utDouble, "R0", &R::GetReal0, &R::SetReal0));
        add(new AutomaticProperty<double>(utDouble, "R1", &R::GetReal1, &R::SetReal1));
        add(new AutomaticProperty<double>(utMoneda, "R2", &R::GetReal2, &R::SetReal2));
        add(new AutomaticProperty<double>(utDouble, "R3", &R::GetReal3, &R::SetReal3));
        add(new AutomaticProperty<std::string>(utString, "CODEX", &R::GetText0, &R::SetText0));
        add(new AutomaticProperty<std::string>(utString, "EXTNAME", &R::GetText1, &R::SetText1));
        add(new AutomaticProperty<std::string>(utString, "DESCRIPTION", &R::GetText2, &R::SetText2));
        add(new AutomaticProperty<std::string>(utString, "T3", &R::GetText3, &R::SetText3));
        add(new AutomaticProperty<std::string>(utStringMemo, "T4", &R::GetText4, &R::SetText4));
        add(new AutomaticProperty<TDateTime>(utFechaHora, "CREATED", &R::GetDate, &R::SetDate));
        add(new AutomaticProperty<TDuration>(utDuracion, "DURATION", &R::GetDuration, &R::SetDuration));
        add(new AutomaticProperty<TFecha>(utTFecha, "START", &R::GetFecha, &R::SetFecha));
        add(new AutomaticProperty<bool>(utBoolean, "ACTIVE", &R::GetFlag, &R::SetFlag));
        add(new AutomaticProperty<TObjectRefList>(utListaIDs, "IDS", &R::GetIds, &R::SetIds));
    }
};

// The rows belong to owned, while list holds plain pointers to them in the form WriteObjects
// takes. The list is therefore valid only as long as its TRows lives.
struct TRows {
    std::vector<std::unique_ptr<TBenchRow>> owned;
    TAutomaticObjectList list;
    TRows() {
        for (int i = 0; i < ObjectCount; ++i) {
            auto row = std::make_unique<TBenchRow>();
            // Steps of seven with six slots keep the numbers of different rows apart: row 2 holds
            // 14 to 19 and row 3 starts at 21.
            for (int j = 0; j < 6; ++j)
                row->m_Longs[j] = i * 7 + j;
            for (int j = 0; j < 4; ++j)
                row->m_Reals[j] = i * 0.25 + j;
            row->m_Texts[0] = "COD" + std::to_string(i);
            row->m_Texts[1] = "Nombre externo " + std::to_string(i);
            row->m_Texts[2] = "Descripción del objeto número " + std::to_string(i);
            // Holds characters that XML reserves, so the text cannot go into the document
            // unescaped.
            row->m_Texts[3] = "<texto & marcas>";
            row->m_Texts[4] = "Una nota algo más larga que las demás, con acentos: áéíóú ñ";
            // Each row adds 1/24 to the value, so row 12 gets 46000.5.
            row->m_Date = TDateTime(46000.0 + i / 24.0);
            row->m_Duration = TDuration(3600 + i);
            // The product is 3,974,400,000, beyond the range of a 32-bit int, so the first factor
            // is widened before multiplying.
            row->m_Fecha = TFecha(int64_t(46000) * 86400 + i * 60);
            row->m_Flag = i % 2 == 0;
            row->m_Ids = {i, i + 1, i + 2};
            // The plain pointer has to be taken before the move below, which leaves row null.
            list.push_back(row.get());
            owned.push_back(std::move(row));
        }
    }
};

void BM_WriteObjects(benchmark::State& state) {
    // Declared before the rows, so it is constructed first and destroyed after them.
    benchsupport::TRegistrations registrations{RowClass};
    const TRows rows;
    // Lives outside the loop because its size after the last iteration is reported as the bytes
    // counter.
    std::string text;
    for (auto _ : state) {
        bool ok = TXMLStream::WriteObjects(rows.list, RowClass, text);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_WriteObjects)->Unit(benchmark::kMillisecond);

void BM_ReadObjects(benchmark::State& state) {
    benchsupport::TRegistrations registrations{RowClass};
    std::string text;
    // The temporary TRows lasts until the end of this statement, so the pointers in its list stay
    // valid throughout the call. Its rows are gone before the timed loop begins.
    TXMLStream::WriteObjects(TRows().list, RowClass, text);
    TBenchRow prototype;
    for (auto _ : state) {
        TAutomaticObjectList read;
        // Reserving room for all the objects up front spares the timed read the repeated growth of
        // the list.
        read.reserve(ObjectCount);
        bool ok = TXMLStream::ReadObjects(prototype, read, RowClass, text);
        benchmark::DoNotOptimize(ok);
        // The list holds plain pointers and does not free the objects, so they are deleted by hand
        // in each iteration. The clock is stopped meanwhile, which keeps the count check and
        // 10,000 deletions out of the reading time.
        state.PauseTiming();
        if (read.size() != ObjectCount) state.SkipWithError("se leyeron menos objetos");
        for (TAutomaticObject* o : read)
            delete o;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(BM_ReadObjects)->Unit(benchmark::kMillisecond);

} // namespace

}  // namespace bench_xmlstream
