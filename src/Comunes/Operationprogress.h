// The progress record of a background operation and its one-line text form:
// description;phase;start;last report;progress;total count;actual count;final type;XML result
// Every operation may be called from any thread: the work writes the record on its thread
// while the manager reads it on others.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class TOperationProgress {
public:
    // How an operation ended.
    enum : int8_t { ftNormal = 0, ftStopped = 2, ftException = 3 };

    // Milliseconds since an arbitrary start (wrapping at 32 bits), the clock of the records and
    // of the operations' time-out. Tests replace it; null restores the steady clock.
    using TTickSource = uint32_t (*)();
    static uint32_t TickCount();
    static void SetTickSource(TTickSource source);

    TOperationProgress();
    // A copy of `other`, or a fresh record when it is null.
    explicit TOperationProgress(const TOperationProgress* other);
    TOperationProgress(const TOperationProgress& other);
    TOperationProgress& operator=(const TOperationProgress& other);

    // Tick count now minus start (unsigned 32-bit arithmetic).
    uint32_t GetElapsedTime() const;

    std::string GetDescription() const;
    std::string GetActualPhase() const;
    std::string GetXMLResult() const;
    void SetDescription(const std::string& text);
    void SetActualPhase(const std::string& text);
    void SetXMLResult(const std::string& text);

    uint32_t GetStart() const;
    uint32_t GetLastReport() const;
    int16_t GetProgress() const;
    int32_t GetTotalCount() const;
    int32_t GetActualCount() const;
    int8_t GetFinalType() const;
    void SetLastReport(const uint32_t& ticks);
    void SetActualCount(const int32_t& count);
    void SetTotalCount(const int32_t& count);
    void SetProgress(const int16_t& percent);
    void SetFinalType(const int16_t& type); // keeps the low byte

    std::string WriteToStr() const;
    // Reads the nine fields of a text form; fields may be empty (an empty XML result reads as
    // empty). A text of fewer than nine fields changes nothing; text after the ninth ";" is
    // ignored. A number field that is not a number throws EConvertError and changes nothing.
    void ReadFromStr(const std::string& text);

    // A sign of life from the work: last report := now, progress and actual count set, then the
    // pending window messages are processed once. Nothing for a null progress.
    static void ReportActivity(TOperationProgress* progress, const int16_t& percent, const int32_t& count);

private:
    mutable std::mutex m_Mutex;
    std::string m_Description = "<N/A>";
    std::string m_ActualPhase = "<N/A>";
    uint32_t m_Start = 0;
    uint32_t m_LastReport = 0;
    int16_t m_Progress = 0;
    int32_t m_TotalCount = 0;
    int32_t m_ActualCount = 0;
    int8_t m_FinalType = 0;
    std::string m_XMLResult;
};
