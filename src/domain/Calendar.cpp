/*
 * Lays out the holidays of a calendar together with those it inherits through its chain of
 * templates. Expand and ExpandBoxes both lead to iExpandChain, which gathers the chain, expands
 * all its cycles under this calendar's validity and replaces the occurrences held. It then records
 * a key with the range, the validity and a fingerprint of each calendar's cycles, and iCacheServes
 * compares that key with the present state to spare the work on an unforced call. Clearing the
 * points drops the key. Prepare forces boxes over the visible dates, and the last Fix or Cancel
 * removes them.
 */
#include "Calendar.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <utility>

#include "Basicbox.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Translate.h"

// Next group number for a national holiday, shared by all calendars in the process. Being atomic,
// it gives calendars built on different threads different numbers, until the byte wraps from 255
// to 0.
std::atomic<uint8_t> TCalendar::m_HolidayGroup{1};

namespace {

// Expands cycles it does not own (a calendar's own cycles and copies of its templates') and
// hands its occurrences over; whatever it still holds when it goes is only its occurrences.
class TChainExpander : public TCyclePointMgr {
public:
    // Takes the validity of the calendar that asks, so a template's cycles are cut to that range
    // and not to the template's own.
    TChainExpander(const TFecha& init, const TFecha& end) {
        m_AlterInit = init;
        m_AlterEnd = end;
    }
    // The cycles are borrowed, so the list forgets them before the base destructor runs; otherwise
    // they would be deleted under the calendar that owns them.
    ~TChainExpander() override { m_Cycles.ClearPoints(); }

    // The list is copied before it is emptied, and emptying it does not delete the points: from
    // here on the caller owns them.
    TPointList TakePoints() {
        TPointList made = GetPoints();
        TBasicPointMgr::ClearPoints();
        return made;
    }
};

// One step of the cycle fingerprint: a bijection of the running value for each word, so that
// changing any single field always changes the result.
uint64_t Mix(uint64_t h, uint64_t v) {
    // XOR with a fixed word can be undone, and so can multiplying by an odd number modulo 2^64. An
    // even multiplier would lose the top bit and let two different values meet.
    return (h ^ v) * 0x100000001B3ULL;
}

// The cycle point behind p, or null; the common case (a plain cycle point) without a cast search.
const TCyclePoint* AsCycle(const TBasicPoint* p) {
    // p must not be null, as typeid would throw. The exact match settles plain cycle points; types
    // derived from TCyclePoint fail it and are found by the cast below.
    if (typeid(*p) == typeid(TCyclePoint)) return static_cast<const TCyclePoint*>(p);
    return dynamic_cast<const TCyclePoint*>(p);
}

} // namespace

std::string GetCalendarTypeAsStr(short type) {
    switch (type) {
    case ctNormal:
        return "Normal";
    case ctFestivos:
        return "Festivos";
    default:
        return "<N/A>";
    }
}

TCalendar::TCalendar(TCalendarType type) : m_Template(bcCalendario) {
    // Has to run first: it sets the type back to ctNormal, which the next line replaces, and sets
    // m_AlterInit, whose year dates the national holidays.
    Reset();
    m_Type = type;
    m_IsModel = 0;
    if (type == ctFestivos) iAddNationalHolidays();
}

TCalendar::~TCalendar() {
    ResetPoints();
    m_Template.Null();
}

void TCalendar::iAddNationalHolidays() {
    static constexpr std::pair<int, int> kDays[] = {{1, 1}, {1, 6}, {5, 1}, {12, 25}, {12, 26}};
    const int year = m_AlterInit.Year();
    // A prototype for the five cycles: one whole day, repeated yearly. Each copy changes only its
    // start and its group.
    TCyclePoint holiday(m_AlterInit, tpFestivo, TDuration(SecondsPerDay));
    holiday.SetPeriodicity(tgAnual);
    holiday.SetWithWeekend(false);
    // No end date: a horizon taken from the day they were made would end them some years on.
    holiday.SetEndDate(TFecha());
    for (const auto& [month, day] : kDays) {
        // The pointer owns the copy until release hands it to m_Cycles, so an exception while the
        // date is set leaks nothing.
        auto cycle = std::make_unique<TCyclePoint>(&holiday);
        cycle->SetInicio(TFecha(EncodeDate(year, month, day)));
        cycle->SetGroup(m_HolidayGroup.fetch_add(1));
        m_Cycles.Add(cycle.release());
    }
}

TAutomaticObject* TCalendar::InstanceOf() {
    // Built as ctNormal, so the new object has no cycles; the constructor adds the national
    // holidays only for ctFestivos.
    return new TCalendar(ctNormal);
}

std::string TCalendar::ClassName() const {
    return "TCalendar";
}

std::string TCalendar::ObjectLabel() const {
    return "Calendario";
}

TBasicClass TCalendar::GetClass() const {
    return bcCalendario;
}

void TCalendar::Reset() {
    TBasicObject::Reset();
    m_Type = ctNormal;
    m_IsModel = 0;
    m_Template = 0;
    ResetCycles();
    m_Group = 0;
    // Validity begins at midnight on 1 January of the current year, so holidays already past this
    // year are still laid out.
    m_AlterInit = TFecha(::Date()).StartOfYear();
    m_AlterEnd = TGlobalMgr::Instance().MaxDate;
}

void TCalendar::iReset() {
    // The key describes points that are about to go. The comparison of counts in iCacheServes
    // would not notice a list that was emptied and refilled with the same number of other points.
    m_Cache.Valid = false;
    TCyclePointMgr::iReset();
}

void TCalendar::ClearPoints() {
    m_Cache.Valid = false;
    TCyclePointMgr::ClearPoints();
}

bool TCalendar::AutoControl() {
    using Transport::Translate;
    bool result = TBasicObject::AutoControl();
    // A template that cannot be loaded is only reported: result is left alone, so this finding
    // does not stop a save.
    if (GetTemplate() > 0 && !GetTemplateCalendar()) PushMessage(Translate("El calendario MAESTRO no existe"));
    // A zero end date means no end and skips the check. Start and end on the same moment are
    // accepted.
    if (!m_AlterEnd.IsZero() && m_AlterInit > m_AlterEnd) {
        PushMessage("ERR - " + Translate("La fecha de inicio debe ser menor que la fecha de fin"));
        result = false;
    }
    // The expansion covers the whole chain, so a holiday of this calendar that overlaps an
    // inherited one is found too. Only the visible dates are looked at, and the occurrences stay
    // held afterwards.
    Expand(GetStartViewDate(), GetEndViewDate(), false);
    std::string overlaps;
    if (PointsSolap(overlaps)) {
        PushMessage("ERR - " + overlaps);
        PushMessage("ERR - " + Translate("No se puede grabar cuando hay FESTIVOS solapados"));
        result = false;
    }
    return result;
}

void TCalendar::Prepare() {
    // Forced, so the first Prepare lays out fresh boxes even when the cache could serve; nested
    // calls only raise the count.
    if (m_PrepareCount == 0) ExpandBoxes(GetStartViewDate(), GetEndViewDate(), true);
    ++m_PrepareCount;
}

void TCalendar::Fix() {
    // Only the Fix that matches the first Prepare deletes the occurrences. Without a Prepare
    // nothing happens.
    if (m_PrepareCount == 1) {
        ResetPoints();
        m_PrepareCount = 0;
    } else if (m_PrepareCount > 1) {
        --m_PrepareCount;
    }
}

void TCalendar::Cancel() {
    Fix();
}

// Expansion ------------------------------------------------------------------------------------

int TCalendar::Expand(const TFecha& start, const TFecha& end, bool force) {
    return iExpandChain(start, end, force, false);
}

int TCalendar::ExpandBoxes(const TFecha& start, const TFecha& end, bool force) {
    return iExpandChain(start, end, force, true);
}

int TCalendar::iExpandChain(const TFecha& start, const TFecha& end, bool force, bool boxes) {
    // The held list may cover more than was asked: with a whole year in the cache, a request for
    // one day returns the count for the year. Callers that need exact bounds must select by range.
    if (!force && iCacheServes(start, end, boxes)) return Count();
    if (boxes) {
        Code = GetCode();
        Description = GetDescription();
    }
    const std::vector<TCalendar*> chain = iGatherChain();

    // The own cycles take part themselves and are numbered; the templates' take part as copies,
    // so that the numbers of their own calendars stay as they are.
    TPointList cycles = GetCyclePoints();
    // Owns the templates' copies, while cycles only borrows them and the own cycles. It is
    // declared outside the block below so that the copies outlive the expander.
    std::vector<std::unique_ptr<TBasicPoint>> copies;
    for (size_t i = 1; i < chain.size(); ++i) {
        for (TBasicPoint* cycle : chain[i]->GetCyclePoints()) {
            copies.emplace_back(cycle->Instance());
            cycles.push_back(copies.back().get());
        }
    }
    TPointList made;
    {
        TChainExpander expander(m_AlterInit, m_AlterEnd);
        expander.AddCycles(cycles, false);
        TBasicBox box;
        TBasicPoint point;
        // The prototype decides whether boxes or plain points are made. The cast gives both
        // branches of the conditional the same pointer type.
        expander.Expand(start, end, boxes ? static_cast<TBasicPoint*>(&box) : &point, true);
        // Must happen before the block ends, because the expander deletes the occurrences it still
        // holds when it goes.
        made = expander.TakePoints();
    }
    // The old occurrences go only once the new ones exist, so an exception during the expansion
    // leaves the former list in place.
    ResetPoints();
    Add(made);
    // Counts own and inherited cycles together: 3 own and 5 from templates give 8.
    m_Group = static_cast<uint8_t>(cycles.size());

    m_Cache.Boxes = boxes;
    m_Cache.From = start;
    m_Cache.To = end;
    m_Cache.Init = m_AlterInit;
    m_Cache.End = m_AlterEnd;
    // Lets iCacheServes notice points added to or removed from the list since this expansion.
    m_Cache.Count = Count();
    m_Cache.Chain.clear();
    // The stamps are taken after the expansion because it renumbers the own cycles, and their
    // groups are part of the first stamp. Groups of templates are left out: they change when a
    // template expands itself, which does not alter the holidays here.
    for (size_t i = 0; i < chain.size(); ++i)
        m_Cache.Chain.push_back({chain[i], chain[i]->iCyclesStamp(i == 0)});
    // Raised after the list has been emptied and refilled, since iReset and ClearPoints set it to
    // false.
    m_Cache.Valid = true;
    return Count();
}

bool TCalendar::iCacheServes(const TFecha& start, const TFecha& end, bool boxes) {
    const TCacheKey& key = m_Cache;
    // Boxes can serve a request for plain points, but plain points cannot serve one for boxes.
    if (!key.Valid || (boxes && !key.Boxes) || key.Count != Count()) return false;
    if (key.Init != m_AlterInit || key.End != m_AlterEnd) return false;
    // Nothing asked (start after end) is served by any cache.
    if (start <= end && (start < key.From || key.To < end)) return false;
    // The same chain, every calendar with the cycles it had.
    TCalendar* calendar = this;
    // Walks the present chain in step with the recorded one. The recorded pointers are only
    // compared and not followed, so an entry may name a calendar that no longer exists.
    for (size_t i = 0;; ++i) {
        if (i >= key.Chain.size() || key.Chain[i].Calendar != calendar ||
            key.Chain[i].Stamp != calendar->iCyclesStamp(i == 0))
            return false;
        TCalendar* next = calendar->GetTemplateCalendar();
        bool last = next == nullptr;
        // Ends where iGatherChain ends, at a calendar already passed. If A has template B and B
        // has template A, the walk stops after B with i at 1, and a recorded chain of two matches.
        for (size_t j = 0; !last && j <= i; ++j)
            last = key.Chain[j].Calendar == next;
        // If A and B were recorded but A has since lost its template, the walk ends at i 0 and 1
        // is not 2, so the cache is refused.
        if (last) return i + 1 == key.Chain.size();
        calendar = next;
    }
}

std::vector<TCalendar*> TCalendar::iGatherChain() {
    std::vector<TCalendar*> chain{this};
    // Stops at the first calendar already in the list, so templates that refer to each other
    // cannot loop for ever. The calendar itself is at index 0, followed by its nearest template.
    for (TCalendar* next = GetTemplateCalendar();
         next && std::find(chain.begin(), chain.end(), next) == chain.end();
         next = next->GetTemplateCalendar())
        chain.push_back(next);
    return chain;
}

// The pointers still belong to the calendars of the chain, so the caller must not delete them, and
// they hold only while those cycles exist.
TCalendar::TPointList TCalendar::GetAllCycles() {
    TPointList all;
    for (TCalendar* calendar : iGatherChain()) {
        const TPointList own = calendar->GetCyclePoints();
        all.insert(all.end(), own.begin(), own.end());
    }
    // The stable sort keeps cycles that rank equal in chain order, this calendar's before its
    // templates'.
    std::stable_sort(all.begin(), all.end(), MinorPoint);
    return all;
}

TCalendar* TCalendar::HolidayTemplate(const TBasicPoint* occurrence) {
    // A group that leads to one of the own cycles marks a holiday of this calendar, which has no
    // template to name.
    if (!occurrence || GetCycleGroup(static_cast<short>(occurrence->GetGroup()))) return nullptr;
    const TFecha start = occurrence->GetInicio();
    const TFecha day(start.Date());
    const std::vector<TCalendar*> chain = iGatherChain();
    // Goes from the nearest template outwards, and the first with an occurrence at the same start
    // wins: if both B and C in the chain A, B, C hold 1 May, the answer is B. Index 0 is skipped
    // because it is this calendar.
    for (size_t i = 1; i < chain.size(); ++i) {
        // The template's cycles alone, as copies, over that day and under this calendar's
        // validity, as the chain's expansion lays them out.
        std::vector<std::unique_ptr<TBasicPoint>> copies;
        TPointList cycles;
        for (TBasicPoint* cycle : chain[i]->GetCyclePoints()) {
            copies.emplace_back(cycle->Instance());
            cycles.push_back(copies.back().get());
        }
        // Declared after copies, so it is destroyed first and lets go of the cycles before they
        // are deleted. The occurrences compared below go with it.
        TChainExpander expander(m_AlterInit, m_AlterEnd);
        expander.AddCycles(cycles, false);
        TBasicPoint prototype;
        expander.Expand(day, day, &prototype, true);
        for (const TBasicPoint* made : expander.GetPoints())
            if (made->GetInicio() == start) return chain[i];
    }
    return nullptr;
}

uint64_t TCalendar::iCyclesStamp(bool withGroups) const {
    const TBasicPointMgr& cycles = m_Cycles;
    const int count = cycles.Count();
    // Each cycle hashed on its own and the hashes summed: a change of any one field changes
    // the sum, and the cycles' hashes are independent work for the processor.
    uint64_t sum = static_cast<uint64_t>(count);
    for (int i = 0; i < count; ++i) {
        const TBasicPoint* p = cycles.GetPoint(i);
        // Packs the small fields into one word without overlap: type from bit 0, level in bits 8
        // to 23, periodicity from 32, weekend at 40, the cycle mark at 41 and the group from 42.
        // The cast to 16 bits keeps a negative level from spreading ones over the higher fields.
        uint64_t kind = static_cast<uint64_t>(p->GetType()) |
                        static_cast<uint64_t>(static_cast<uint16_t>(p->GetLevel())) << 8;
        if (withGroups) kind |= static_cast<uint64_t>(p->GetGroup()) << 42;
        // A plain point keeps end at 0 and bit 41 clear, so it differs from a cycle point that has
        // no end date.
        int64_t end = 0;
        if (const TCyclePoint* cycle = AsCycle(p)) {
            kind |= static_cast<uint64_t>(cycle->GetPeriodicity()) << 32 |
                    static_cast<uint64_t>(cycle->GetWithWeekend()) << 40 | uint64_t(1) << 41;
            end = cycle->GetEndDate().Value();
        }
        uint64_t h = Mix(0xCBF29CE484222325ULL, static_cast<uint64_t>(p->StartValue()));
        h = Mix(h, static_cast<uint64_t>(p->GetDurationValue()));
        h = Mix(h, static_cast<uint64_t>(end));
        // Adding makes the stamp independent of the order of the cycles, so sorting them again
        // does not refuse the cache. Unsigned overflow simply wraps.
        sum += Mix(h, kind);
    }
    return sum;
}

// Properties -----------------------------------------------------------------------------------

std::string TCalendar::GetIsTemplateStr() const {
    return GetBooleanAsStr(m_IsModel);
}

void TCalendar::SetTemplate(const int32_t& id) {
    m_Template = id;
}

std::string TCalendar::GetTemplateName() {
    return m_Template.GetCode();
}

// Null covers three cases: no template, one that does not load, and an object of another class.
// Asking may load the template, so the method is not const.
TCalendar* TCalendar::GetTemplateCalendar() {
    return m_Template.Load() ? dynamic_cast<TCalendar*>(m_Template.GetPointer()) : nullptr;
}

std::string TCalendar::GetCycles() const {
    std::string xml;
    SaveCyclesToXML(xml);
    return xml;
}

void TCalendar::SetCycles(const std::string& xml) {
    TCyclePoint prototype;
    ReplaceCycles(xml, &prototype);
}

void TCalendar::iStartAutomatization() {
    const TBasicClass cls = GetClass();
    // The registration is kept per class, so only the first calendar gets past this line and the
    // properties are not added twice.
    if (IsAutomatizationInited(cls)) return;
    TBasicObject::iStartAutomatization();
    using Transport::Translate;

    auto* type = new AutomaticProperty<short>(utEnumerado, "TYPEX", &TCalendar::GetCalendarType,
                                              &TCalendar::SetCalendarType);
    type->m_Label = Translate("Tipo calendario");
    type->m_Description = Translate("El tipo del calendario");
    type->m_Flags << opRequired;
    type->SetGetDatoStr(&TCalendar::GetCalendarTypeStr);
    type->SetEnumLimits(ctNormal, ctFestivos, GetCalendarTypeAsStr);
    // Wider than the two enumerated types: a number such as 9 is accepted and shown as "<N/A>",
    // while 200 would not fit the signed byte.
    type->SetNumberLimits(INT8_MIN, INT8_MAX); // held in a signed byte
    AddAutomaticProperty(cls, type);

    auto* model = new AutomaticProperty<bool>(utBoolean, "ISMODEL", &TCalendar::GetIsTemplate,
                                              &TCalendar::SetIsTemplate);
    model->m_Label = Translate("Es modelo");
    model->m_Description = Translate("Indica si el calendario sirve de modelo a otros de su misma clase.");
    model->SetGetDatoStr(&TCalendar::GetIsTemplateStr);
    model->SetEnumLimits(0, 1, GetBooleanAsStr);
    AddAutomaticProperty(cls, model);

    auto* tmpl = new AutomaticProperty<int32_t>(utReferencia, "TEMPLATE", &TCalendar::GetTemplate,
                                                &TCalendar::SetTemplate);
    tmpl->m_Label = Translate("Calendario Modelo");
    tmpl->m_Description = Translate("Modelo del cual se copiaron las propiedades del calendario");
    tmpl->m_Class = bcCalendario;
    tmpl->SetGetDatoStr(&TCalendar::GetTemplateName);
    AddAutomaticProperty(cls, tmpl);

    auto* init =
        new AutomaticProperty<TDateTime>(utFecha, "CALINIT", &TCalendar::GetInit, &TCalendar::SetInit);
    init->m_Label = Translate("Inicio calendario");
    init->m_Description = Translate("Fecha de inicio de validez del calendario");
    init->m_Flags << opRequired;
    AddAutomaticProperty(cls, init);

    auto* cycles = new AutomaticProperty<std::string>(utStringMemo, "PERIODSLIST", &TCalendar::GetCycles,
                                                      &TCalendar::SetCycles);
    cycles->m_Label = Translate("Incidencias");
    cycles->m_Description = Translate("Lista de Incidencias aplicadas al calendario");
    // Taking out opVisible hides the XML text of the cycles, but the property stays registered
    // with its getter and setter.
    cycles->m_Flags >> opVisible;
    AddAutomaticProperty(cls, cycles);
}
