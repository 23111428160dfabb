/*
 * Keeps the progress record of an operation behind its own mutex, so that one thread can report
 * while others read, copy or serialise it. Accessors lock for a single field, while copying,
 * writing to text and reading from text hold the lock across the record, so its fields belong
 * together. Times come from one replaceable 32-bit millisecond clock. The mutex is not recursive:
 * code that already holds it must use the fields directly, not the accessors.
 */
#include "Operationprogress.h"

#include "Messagepump.h"
#include "Rutinastext.h"
#include "Sysutils.h"

#include <atomic>
#include <chrono>
#include <vector>

namespace {

// Null stands for the steady clock. Atomic because the source may be replaced while other threads
// read the time.
std::atomic<TOperationProgress::TTickSource> g_TickSource{nullptr};

uint32_t SteadyTicks() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count returns to 0 about every 49.7 days.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Splits at every ";", keeping empty fields.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) {
            // The rest after the last ";" is a field too, even when empty: "a;" gives "a" and "".
            // The result therefore holds at least one field.
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

uint32_t TOperationProgress::TickCount() {
    TTickSource source = g_TickSource.load();
    return source ? source() : SteadyTicks();
}

void TOperationProgress::SetTickSource(TTickSource source) {
    g_TickSource.store(source);
}

// m_LastReport copies m_Start, which works because the class declares m_Start first; both begin at
// the same tick.
TOperationProgress::TOperationProgress() : m_Start(TickCount()), m_LastReport(m_Start) {}

TOperationProgress::TOperationProgress(const TOperationProgress* other) : TOperationProgress() {
    if (other) *this = *other;
}

TOperationProgress::TOperationProgress(const TOperationProgress& other) : TOperationProgress() {
    *this = other;
}

TOperationProgress& TOperationProgress::operator=(const TOperationProgress& other) {
    // Assigning a record to itself would lock the same mutex twice.
    if (this == &other) return *this;
    // Takes both mutexes without deadlock, even when two threads assign a pair of records to each
    // other at once.
    std::scoped_lock lock(m_Mutex, other.m_Mutex);
    m_Description = other.m_Description;
    m_ActualPhase = other.m_ActualPhase;
    m_Start = other.m_Start;
    m_LastReport = other.m_LastReport;
    m_Progress = other.m_Progress;
    m_TotalCount = other.m_TotalCount;
    m_ActualCount = other.m_ActualCount;
    m_FinalType = other.m_FinalType;
    m_XMLResult = other.m_XMLResult;
    return *this;
}

uint32_t TOperationProgress::GetElapsedTime() const {
    // Unsigned subtraction stays right across one wrap of the clock: start 4294967290 and now 10
    // give 16.
    return TickCount() - GetStart();
}

// Getters return by value: the copy is made under the lock, so a caller never holds a reference to
// text that another thread is changing.
#define VARDEX_GETTER(type, name, field)                                                                     \
    type TOperationProgress::name() const {                                                                  \
        std::lock_guard<std::mutex> lock(m_Mutex);                                                           \
        return field;                                                                                        \
    }
VARDEX_GETTER(std::string, GetDescription, m_Description)
VARDEX_GETTER(std::string, GetActualPhase, m_ActualPhase)
VARDEX_GETTER(std::string, GetXMLResult, m_XMLResult)
VARDEX_GETTER(uint32_t, GetStart, m_Start)
VARDEX_GETTER(uint32_t, GetLastReport, m_LastReport)
VARDEX_GETTER(int16_t, GetProgress, m_Progress)
VARDEX_GETTER(int32_t, GetTotalCount, m_TotalCount)
VARDEX_GETTER(int32_t, GetActualCount, m_ActualCount)
VARDEX_GETTER(int8_t, GetFinalType, m_FinalType)
#undef VARDEX_GETTER

#define VARDEX_SETTER(type, name, field)                                                                     \
    void TOperationProgress::name(const type& value) {                                                       \
        std::lock_guard<std::mutex> lock(m_Mutex);                                                           \
        field = value;                                                                                       \
    }
VARDEX_SETTER(std::string, SetDescription, m_Description)
VARDEX_SETTER(std::string, SetActualPhase, m_ActualPhase)
VARDEX_SETTER(std::string, SetXMLResult, m_XMLResult)
VARDEX_SETTER(uint32_t, SetLastReport, m_LastReport)
VARDEX_SETTER(int32_t, SetActualCount, m_ActualCount)
VARDEX_SETTER(int32_t, SetTotalCount, m_TotalCount)
VARDEX_SETTER(int16_t, SetProgress, m_Progress)
#undef VARDEX_SETTER

void TOperationProgress::SetFinalType(const int16_t& type) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The low byte is stored signed: 259 is kept as 3, and 255 reads back as -1.
    m_FinalType = static_cast<int8_t>(type & 0xFF);
}

std::string TOperationProgress::WriteToStr() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return RutinasText::ToString(
        ";", std::vector<std::string>{m_Description, m_ActualPhase, std::to_string(m_Start),
                                      std::to_string(m_LastReport), std::to_string(m_Progress),
                                      std::to_string(m_TotalCount), std::to_string(m_ActualCount),
                                      std::to_string(int(m_FinalType)), m_XMLResult});
}

void TOperationProgress::ReadFromStr(const std::string& text) {
    std::vector<std::string> f = SplitFields(text);
    if (f.size() < 9) return;
    // Everything is read before anything changes.
    const uint32_t start = static_cast<uint32_t>(StrToInt64(f[2]));
    // Ticks are unsigned and go up to 4294967295, beyond a signed 32-bit integer, hence the 64-bit
    // conversion.
    const uint32_t lastReport = static_cast<uint32_t>(StrToInt64(f[3]));
    const int16_t progress = static_cast<int16_t>(StrToInt(f[4]));
    const int32_t total = StrToInt(f[5]);
    const int32_t actual = StrToInt(f[6]);
    const int8_t finalType = static_cast<int8_t>(StrToInt(f[7]) & 0xFF);
    // Locked only once the conversions are done, so readers don't wait for the parsing and see
    // either the old record or the new one.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Description = f[0];
    m_ActualPhase = f[1];
    m_Start = start;
    m_LastReport = lastReport;
    m_Progress = progress;
    m_TotalCount = total;
    m_ActualCount = actual;
    m_FinalType = finalType;
    m_XMLResult = f[8];
}

void TOperationProgress::ReportActivity(TOperationProgress* progress, const int16_t& percent,
                                        const int32_t& count) {
    if (!progress) return;
    {
        std::lock_guard<std::mutex> lock(progress->m_Mutex);
        progress->m_LastReport = TickCount();
        progress->m_Progress = percent;
        progress->m_ActualCount = count;
    }
    // Called after the lock is released: a message handler run here may read this same record on
    // this thread, and would block forever if it were still held.
    ProcessMessages();
}
