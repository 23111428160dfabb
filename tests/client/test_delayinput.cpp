// What the delay dialog shows and fills: the employee's texts, the start and length texts, when
// it may be accepted and the record it fills.
#include <gtest/gtest.h>

#include "Clientstartupsupport.h"
#include "Delayinput.h"
#include "Presence.h"
#include "Retrasos.h"

using namespace clienttest;
using workertest::At;
using workertest::Day;

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class DelayInputTest : public ClientStartUpTest {};

TEST_F(DelayInputTest, AKnownEmployeeShowsHisTextsAndNoneShowsNothing) {
    TWorker* worker = NewWorker("E1");
    worker->SetFullName("Ana Pérez");
    const TDelayWorkerTexts texts = DelayWorkerTexts(worker->GetRef());
    EXPECT_TRUE(texts.Found);
    EXPECT_EQ(texts.Code, "E1");
    EXPECT_EQ(texts.Name, "Ana Pérez");
    // The contract text is both dates joined by a dash, while the dates themselves are also handed
    // over for the later check of the start.
    EXPECT_EQ(texts.Contract, DateToStr(worker->GetInitWork()) + " - " + DateToStr(worker->GetEndWork()));
    EXPECT_EQ(texts.Profession, worker->GetProfessionsName());
    EXPECT_EQ(texts.InitWork.Val(), worker->GetInitWork().Val());
    EXPECT_EQ(texts.EndWork.Val(), worker->GetEndWork().Val());
    // Zero, the constant for no employee and an id that nobody has are all answered with Found
    // false, so callers test that flag before using the texts.
    for (int32_t id : {0, kNoDelayWorker, 987654}) EXPECT_FALSE(DelayWorkerTexts(id).Found) << id;
}

TEST_F(DelayInputTest, StartAndLengthTexts) {
    // The seconds are cut, not rounded: 10:07:42 is shown as 10:07.
    EXPECT_EQ(DelayStartText(EncodeDateTime(2006, 3, 15, 10, 7, 42, 0)), "15/03/2006 10:07");
    TFecha start;
    ASSERT_TRUE(ReadDelayStart("15/03/2006 10:07", start));
    EXPECT_EQ(start, At(2006, 3, 15, 10, 7));
    // Text in the general date and time format must be read as well, not only what DelayStartText
    // writes.
    ASSERT_TRUE(ReadDelayStart(DateTimeToStr(At(2006, 3, 16, 8).AsDateTime()), start));
    EXPECT_EQ(start, At(2006, 3, 16, 8));
    EXPECT_FALSE(ReadDelayStart("mañana", start));
    // Lengths are held in seconds and shown in minutes with two decimals: 900 s gives 15.00 m.
    EXPECT_EQ(DelayLengthText(TDuration(15 * 60)), "15.00 m");

    // Every minute of the day converts to whole minutes (00:13 is 780 s, not 779).
    for (int minutes = 0; minutes < 24 * 60; ++minutes) {
        // A time of day is a fraction of a day held in floating point, and 13/1440 has no exact
        // binary form. Cutting the product with 86400 could lose a second, so the conversion has
        // to round.
        const TDuration length = DelayLengthFromTime(EncodeTime(minutes / 60, minutes % 60, 0, 0));
        ASSERT_EQ(length.Value(), minutes * 60) << minutes;
    }
    // An hour and a half is 5400 s and is shown as 90.00 m; the text does not change over to
    // hours.
    EXPECT_EQ(DelayLengthText(DelayLengthFromTime(EncodeTime(1, 30, 0, 0))), "90.00 m");
}

TEST_F(DelayInputTest, AcceptingNeedsAnEmployeeAStartThatReadsAndALength) {
    struct Case {
        bool found;
        const char* start;
        const char* length;
        bool ok;
    };
    // The first case meets every condition and each of the others breaks exactly one, so a failure
    // points to the condition concerned.
    for (const Case& c : {Case{true, "15/03/2006 10:07", "15.00 m", true}, Case{false, "15/03/2006 10:07", "15.00 m", false},
                          Case{true, "", "15.00 m", false}, Case{true, "15/03/2006 10:07", "", false},
                          Case{true, "ayer", "15.00 m", false}})
        EXPECT_EQ(DelayCanAccept(c.found, c.start, c.length), c.ok) << c.start << "|" << c.length;
}

// A delay starts within the employee's contract, its last day whole, and never on a day before the
// earliest any date field takes; a refusal names the field and the days it takes.
TEST_F(DelayInputTest, TheStartIsTakenWithinTheContractAlone) {
    TWorker* worker = NewWorker("E1");
    worker->SetInitWork(EncodeDate(2026, 1, 1));
    worker->SetEndWork(EncodeDate(2026, 12, 31));
    const TDelayWorkerTexts ana = DelayWorkerTexts(worker->GetRef());
    TDelayWorkerTexts open = ana;
    // A zero date means that side of the contract has no limit; with both open, only the general
    // earliest day remains.
    open.InitWork = open.EndWork = TDateTime();
    TDelayWorkerTexts noEnd = ana;
    noEnd.EndWork = TDateTime();
    const std::string contract = "debe estar entre el 01/01/2026 y el 31/12/2026 («Validez contrato»).";
    struct TCase {
        const TDelayWorkerTexts* Worker;
        TFecha Start;
        std::string Told; // empty: taken
    };
    // The limits are tried on both sides: 31/12/2026 23:59 is taken and 01/01/2027 00:00, one
    // minute later, is refused. For 1800, which breaks both rules, the refusal names the contract.
    const TCase cases[] = {
        {&ana, At(1800, 12, 1, 8), "La fecha 01/12/1800 no se admite en «Hora de inicio»: " + contract},
        {&ana, At(2025, 12, 31, 23, 59), "La fecha 31/12/2025 no se admite en «Hora de inicio»: " + contract},
        {&ana, At(2026, 1, 1, 0), ""},
        {&ana, At(2026, 12, 31, 23, 59), ""},
        {&ana, At(2027, 1, 1, 0), "La fecha 01/01/2027 no se admite en «Hora de inicio»: " + contract},
        {&noEnd, At(2040, 5, 1, 0), ""},
        {&noEnd, At(2025, 5, 1, 0),
         "La fecha 01/05/2025 no se admite en «Hora de inicio»: debe ser igual o posterior al 01/01/2026 "
         "(«Validez contrato»)."},
        {&open, At(1900, 1, 1, 0), ""},
        {&open, At(1899, 12, 31, 23),
         "La fecha 31/12/1899 no se admite en «Hora de inicio»: debe ser igual o posterior al 01/01/1900."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Start.ToString("dd/mm/yyyy hh:nn"));
        // The refusal text is the whole answer: an empty one means the start is taken, so there is
        // no separate flag to check.
        EXPECT_EQ(DelayStartRefusal(c.Start, *c.Worker), c.Told);
    }
}

TEST_F(DelayInputTest, OnlyADelayRecordIsFilled) {
    TRetraso delay;
    // The plan is set beforehand so that the check below can show that filling leaves it alone.
    delay.SetIDPlann(7);
    // An empty description is accepted and stored as it is.
    EXPECT_TRUE(FillDelayRecord(&delay, 42, At(2006, 3, 15, 8, 5), TDuration(5400), ""));
    EXPECT_EQ(delay.GetIDWorker(), 42);
    EXPECT_EQ(delay.GetStart(), At(2006, 3, 15, 8, 5));
    EXPECT_EQ(delay.GetLength().Value(), 5400);
    EXPECT_EQ(delay.GetDescription(), "");
    EXPECT_EQ(delay.GetIDPlann(), 7) << "the plan is the caller's";
    TPresence presence;
    // The whole object is compared as text before and after, so a change to any field that the
    // text covers would be noticed, not only to those a delay has.
    const std::string before = TAutomaticObject::GetAsString(presence.GetClass(), &presence);
    EXPECT_FALSE(FillDelayRecord(&presence, 42, At(2006, 3, 15, 8, 5), TDuration(5400), "x"));
    EXPECT_EQ(TAutomaticObject::GetAsString(presence.GetClass(), &presence), before);
    // A null record is refused with false, like one of another class.
    EXPECT_FALSE(FillDelayRecord(nullptr, 42, At(2006, 3, 15, 8, 5), TDuration(5400), "x"));
}

} // namespace
