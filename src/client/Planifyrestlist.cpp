/*
 * Edits the restriction sets that an object's property holds as XML. Bind and Reload read the text
 * into m_Sets; the grid reads rows and columns from there, and the changes to a value run through
 * iCommit, which saves only when something changed. Save writes all sets back into the property.
 * When a change is turned down with a reason, the reason waits in m_Refused until TakeRefused
 * fetches it.
 */
#include "Planifyrestlist.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Planifyrest.h"
#include "Propertygrid.h"
#include "Propertyhooks.h"
#include "Rutinasfecha.h"
#include "Rutinastext.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Worker.h"

namespace {

bool ReadOnly(const AutomaticPropertyBase* property) {
    return property->m_Flags.Contains(opReadOnly);
}

int64_t IntValue(TPlanifyRest& set, AutomaticPropertyBase* property) {
    return property->GetValue<int64_t>(&set);
}

// The two dates that NarrowDate limits and after whose reset the duration and days are worked out
// again.
bool IsPeriod(const AutomaticPropertyBase* property) {
    return property->m_Name == "INITWORKREST" || property->m_Name == "ENDWORK";
}

// After a change of its start or end, a set's duration and days follow its dates; a reduction
// keeps in its days the percentage of the working day, which no date changes.
void FollowDates(TPlanifyRest& set, short daysBefore) {
    set.ActualizeDuration();
    if (set.GetRestType() == rtReduccion)
        set.SetDaysWork(daysBefore);
    else
        set.ActualizeDaysWork();
}

// The days of a set, as its grid shows them: from its start's day to its end's day.
TDateTime FirstDay(const TPlanifyRest& set) {
    return set.GetInicio().AsDate();
}
TDateTime LastDay(const TPlanifyRest& set) {
    return set.GetEndDate().AsDate();
}

// Contract sets keep apart from each other, and movements from each other.
bool SameSide(const TPlanifyRest& a, const TPlanifyRest& b) {
    // True when both are contract sets or neither is, so movements of different types also count
    // as one side.
    return (a.GetRestType() == rtContrato) == (b.GetRestType() == rtContrato);
}

std::string Day(TDateTime day) {
    return FormatDateTime("dd/mm/yyyy", day);
}

// The label of a property of the employees, as his editor shows it.
std::string EmployeeLabel(const char* name) {
    const AutomaticPropertyBase* property = TAutomaticObject::GetProperty(bcEmpleado, name);
    return property ? property->m_Label : std::string();
}

} // namespace

// The interval starts at 1 January 2000 and ends at the global maximum date. NarrowDate and
// Duplicate heed it only when m_IntervalSet is true, but DateToOpen uses m_First in any case.
TPlanifyRestList::TPlanifyRestList()
    : m_First(EncodeDate(2000, 1, 1)), m_Last(GlobalMgr ? GlobalMgr->MaxDate : TGlobalMgr::DefaultMaxDate()) {
    TPlanifyRest prototype; // registers the class's properties
    m_Columns = TAutomaticObject::GetBrowserProperties(bcRestriccion);
}

TPlanifyRestList::~TPlanifyRestList() = default;

void TPlanifyRestList::Bind(TAutomaticObject* object, AutomaticPropertyBase* property) {
    m_Object = object;
    m_Property = property;
    Reload();
}

void TPlanifyRestList::Reload() {
    // Emptied first, so that an unbound list shows no sets of the object before it.
    m_Sets.ResetCycles();
    if (!m_Object || !m_Property) return;
    try {
        TPlanifyRest prototype;
        m_Sets.LoadCyclesFromXML(m_Property->GetValue<std::string>(m_Object), &prototype);
    } catch (const std::exception& e) {
        MessagesMgr->PushException("EXP - " + Transport::Translate("Excepción en TPlanifyRestView::LoadRestrictions()") +
                                   "\r\n" + e.what());
    }
}

void TPlanifyRestList::SetInterval(const TFecha& first, const TFecha& last) {
    m_First = first;
    m_Last = last;
    m_IntervalSet = true;
}

// An object that is not an employee leaves the interval as it was.
void TPlanifyRestList::FollowEmployee() {
    if (const auto* worker = dynamic_cast<const TWorker*>(m_Object))
        SetInterval(TFecha(worker->GetInitWork()), TFecha(worker->GetEndWork()));
}

std::string TPlanifyRestList::NumberHeader() {
    return Transport::Translate("Nº");
}

std::string TPlanifyRestList::Header(const AutomaticPropertyBase* property) {
    return " " + property->m_Label;
}

int TPlanifyRestList::Count() const {
    return static_cast<int>(m_Sets.GetCyclePointsMgr()->Count());
}

// Null for an index outside the list; the methods that take a row rely on this instead of checking
// the index themselves. The pointer refers to the set in m_Sets, so changing it changes the list.
TPlanifyRest* TPlanifyRestList::Set(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return TPlanifyRest::Cast(m_Sets.GetCyclePointsMgr()->GetPoints()[static_cast<size_t>(index)]);
}

std::string TPlanifyRestList::Text(int index, AutomaticPropertyBase* property) const {
    TPlanifyRest* set = Set(index);
    return set && property ? set->GetSmartString(property) : std::string();
}

// The first test that fits decides, so their order matters: a reference that also needs a button
// edit gets the link editor, because that test comes first.
TRestEditor TPlanifyRestList::EditorOf(const AutomaticPropertyBase* property) {
    if (!property || ReadOnly(property)) return TRestEditor::None;
    if (property->NeedEditText()) return TRestEditor::Text;
    if (property->NeedDatePicker() || property->m_Type == utTFecha) return TRestEditor::Date;
    if (property->m_Type == utReferencia) return TRestEditor::Link;
    if (property->NeedButtonEdit()) return TRestEditor::Button;
    if (property->NeedComboBox()) return TRestEditor::Combo;
    return TRestEditor::None;
}

std::vector<std::string> TPlanifyRestList::ComboItems(const AutomaticPropertyBase* property) {
    if (property->m_Type == utBoolean && !property->m_EnumToStr)
        return {Transport::Translate("No"), Transport::Translate("Sí")};
    std::vector<std::string> items;
    // Items follow the enumeration's values without gaps, so item i stands for i + m_EnumMin;
    // ComboIndex and CommitIndex count on this. Without a text function the list is empty.
    for (int v = property->m_EnumMin; property->m_EnumToStr && v <= property->m_EnumMax; ++v)
        items.push_back(property->m_EnumToStr(static_cast<short>(v)));
    return items;
}

int TPlanifyRestList::ComboIndex(int index, AutomaticPropertyBase* property) const {
    TPlanifyRest* set = Set(index);
    // With a minimum of 1, the value 3 is item 2.
    return set ? static_cast<int>(IntValue(*set, property) - property->m_EnumMin) : -1;
}

std::string TPlanifyRestList::EditText(int index, AutomaticPropertyBase* property) const {
    TPlanifyRest* set = Set(index);
    // The same form CommitText compares with, so text left as it was is not taken for a change.
    return set ? set->GetAsString(property, false) : std::string();
}

std::string TPlanifyRestList::LinkCode(int index, AutomaticPropertyBase* property) const {
    TPlanifyRest* set = Set(index);
    // Identifier 0 means no object and shows an empty text, which CommitCode compares with the
    // typed code.
    return set && property && IntValue(*set, property) != 0 ? set->GetSmartString(property) : std::string();
}

TDateTime TPlanifyRestList::DateToOpen(int index, AutomaticPropertyBase* property) const {
    TPlanifyRest* set = Set(index);
    if (!set) return m_First.AsDateTime();
    TFecha value = property->Family() == TValueFamily::Fecha ? property->GetValue<TFecha>(set)
                                                            : TFecha(property->GetValue<TDateTime>(set));
    // A date before the interval's start opens the calendar at that start.
    return std::max(value, m_First).AsDateTime();
}

// Narrows the range of a start or end date by the interval and by the set's other date; other
// properties leave it untouched. Each limit carries the label of the field it comes from, which a
// refusal can name. CommitDate applies the same limits when the date arrives.
void TPlanifyRestList::NarrowDate(int index, AutomaticPropertyBase* property,
                                  RutinasFecha::TDateRange& range) const {
    TPlanifyRest* set = Set(index);
    if (!set || !property || !IsPeriod(property)) return;
    if (m_IntervalSet) {
        // A zero date sets no limit on its side.
        if (!m_First.IsZero()) range.NarrowFirst({m_First.AsDate(), EmployeeLabel("INITWORK")});
        if (!m_Last.IsZero()) range.NarrowLast({m_Last.AsDate(), EmployeeLabel("ENDWORK")});
    }
    // The set's other date: the name of its column.
    const bool start = property->m_Name == "INITWORKREST";
    // For a set from 10 to 20 March, the start may go no later than the 20th and the end no
    // earlier than the 10th.
    const TFecha other = start ? set->GetEndWork() : set->GetInitWorkRest();
    if (other.IsZero()) return;
    std::string name;
    // The name stays empty when the other date is not among the columns.
    for (const AutomaticPropertyBase* column : m_Columns)
        if (IsPeriod(column) && column != property) name = column->m_Label;
    if (start)
        range.NarrowLast({other.AsDate(), name});
    else
        range.NarrowFirst({other.AsDate(), name});
}

// The common path of value edits: it checks that the list is editable, the row exists and the
// property can be written, then runs `change` on the set. `change` returns true only when there is
// something to save. It may put its own reason in m_Refused and return false.
bool TPlanifyRestList::iCommit(int index, AutomaticPropertyBase* property,
                               const std::function<bool(TPlanifyRest&)>& change) {
    TPlanifyRest* set = Set(index);
    if (!Editable || !set || !property || ReadOnly(property)) return false;
    bool changed = false;
    try {
        changed = change(*set);
    } catch (const std::exception& e) {
        // An exception from setting the value becomes a message for the user instead of leaving
        // the grid's event.
        m_Refused = RefusedValueText(*property, e.what());
        changed = false;
    }
    if (changed) Save();
    return changed;
}

std::string TPlanifyRestList::TakeRefused() {
    std::string refused;
    // Swapping empties m_Refused, so a refusal is handed out once.
    refused.swap(m_Refused);
    return refused;
}

bool TPlanifyRestList::CommitText(int index, AutomaticPropertyBase* property, const std::string& text) {
    return iCommit(index, property, [&](TPlanifyRest& set) {
        return text != set.GetAsString(property, false) && set.SetProperty(property, text);
    });
}

bool TPlanifyRestList::CommitIndex(int index, AutomaticPropertyBase* property, int item) {
    return iCommit(index, property, [&](TPlanifyRest& set) {
        // Item 2 with a minimum of 1 gives the value 3. A combo without a choice gives a negative
        // item, which is refused below.
        const int64_t value = item + property->m_EnumMin;
        return item >= 0 && value != IntValue(set, property) && set.SetProperty(property, &value);
    });
}

bool TPlanifyRestList::CommitDate(int index, AutomaticPropertyBase* property, TDateTime value) {
    return iCommit(index, property, [&](TPlanifyRest& set) {
        // Read before the dates change, because FollowDates puts this number back for a reduction.
        const short days = set.GetDaysWork();
        bool changed = false;
        if (property->Family() == TValueFamily::Fecha) {
            // The cast drops the time of day: 45000.75 becomes 45000, so the same day at another
            // hour is no change.
            const TFecha date(TDateTime(static_cast<double>(static_cast<int64_t>(value.Val()))));
            if (date == property->GetValue<TFecha>(&set)) return false;
            // Starts without limits and takes those of this row, so a date typed by hand meets the
            // same bounds as one chosen in the calendar.
            RutinasFecha::TDateRange range = RutinasFecha::TDateRange::Open();
            NarrowDate(index, property, range);
            if (!range.Holds(date.AsDate())) {
                m_Refused = RutinasFecha::DateRangeRefusal(date.AsDate(), range, property->m_Label);
                return false;
            }
            changed = set.SetProperty(property, &date);
        } else {
            // Values of other families are set as text, in the format of an hour or of a day.
            const std::string text = property->m_Type == utHora ? FormatDateTime("hh:nn:ss", value)
                                                                : FormatDateTime("dd/mm/yyyy", value);
            changed = text != set.GetAsString(property, false) && set.SetProperty(property, text);
        }
        FollowDates(set, days);
        return changed;
    });
}

bool TPlanifyRestList::CommitCode(int index, AutomaticPropertyBase* property, const std::string& code) {
    return iCommit(index, property, [&](TPlanifyRest& set) {
        // The code already shown means that the user left the box unchanged.
        if (code == LinkCode(index, property)) return false;
        if (Trim(code).empty()) {
            // A blank code removes the link; if there was none, nothing is saved.
            if (IntValue(set, property) == 0) return false;
            set.ResetProperty(property);
            return true;
        }
        const std::string id = LinkText(*property, code);
        // Compared by identifier, so another spelling that leads to the same object is no change.
        return id != set.GetAsString(property, false) && set.SetProperty(property, id);
    });
}

// Lets the user choose a value. The property's own reference picker goes first, then its own
// property editor, and last the general pickers for classification nodes and references. Only the
// answer 1 counts as a choice; any other leaves the list unsaved.
bool TPlanifyRestList::Pick(int index, AutomaticPropertyBase* property, void* control) {
    MessagesMgr->PopMessages();
    return iCommit(index, property, [&](TPlanifyRest& set) {
        if (property->m_ChangeRef) {
            int32_t id = static_cast<int32_t>(IntValue(set, property));
            if (property->m_ChangeRef(control, property->m_Class, 0, id) != 1) return false;
            // Widened because SetProperty gets an address and the value behind it is handled as
            // int64_t, as IntValue reads it.
            const int64_t value = id;
            return set.SetProperty(property, &value);
        }
        // This editor receives the set itself, so no SetProperty follows.
        if (property->m_ChangeProp) return property->m_ChangeProp(control, &set, property, nullptr) == 1;
        if (property->m_Type != utNodoClasificacion && property->m_Type != utReferencia) return false;
        int32_t id = static_cast<int32_t>(IntValue(set, property));
        const short chosen = property->m_Type == utNodoClasificacion ? usrChangeNode(control, property->m_Class, 0, id)
                                                                     : usrChangeRef(control, property->m_Class, 0, id);
        if (chosen != 1) return false;
        const int64_t value = id;
        return set.SetProperty(property, &value);
    });
}

bool TPlanifyRestList::ResetValue(int index, AutomaticPropertyBase* property) {
    return iCommit(index, property, [&](TPlanifyRest& set) {
        const short days = set.GetDaysWork();
        set.ResetProperty(property);
        // Resetting a start or end moves the period; other properties leave duration and days
        // alone.
        if (IsPeriod(property)) FollowDates(set, days);
        return true;
    });
}

bool TPlanifyRestList::Add() {
    if (Count() == 0) {
        // The year worked on: from this week's Monday when it falls in it, else from 1 January.
        const int year = RutinasFecha::WorkYear();
        TPlanifyRest set;
        if (set.GetInitWorkRest().Year() != year) set.SetInitWorkRest(TFecha(EncodeDate(year, 1, 1)));
        set.SetEndWork(TFecha(EncodeDate(year, 12, 31)));
        m_Sets.AddCycle(&set, nullptr, false);
    } else {
        TPlanifyRest copy(Set(Count() - 1));
        copy.SetInitWorkRest(TFecha(copy.GetEndWork().IncDay(1).AsDate()));
        FollowDates(copy, copy.GetDaysWork());
        m_Sets.AddCycle(&copy, nullptr, false);
    }
    Save();
    return true;
}

void TPlanifyRestList::NextPeriod(TDateTime first, TDateTime last, TDateTime& nextFirst,
                                  TDateTime& nextLast) {
    first = DateOf(first);
    // A last day before the first counts as a period of one day.
    last = std::max(DateOf(last), first);
    // The copy starts the day after the last, so the periods touch without sharing a day.
    nextFirst = TDateTime(last.Val() + 1);
    if (DayOf(first) == 1 && DayOf(nextFirst) == 1) {
        // Whole months: as many again, whatever their days.
        const int months = (YearOf(nextFirst) - YearOf(first)) * 12 + MonthOf(nextFirst) - MonthOf(first);
        // From 1 November to 31 January there are 12 + 2 - 11 = 3 months, so the next period runs
        // from 1 February to 30 April. Going to the first of the month after and one day back
        // gives the right month end.
        nextLast = TDateTime(IncMonth(nextFirst, months).Val() - 1);
    } else {
        // The difference is one less than the days counted: 10 to 14 March gives 4, and the next
        // period is 15 to 19 March.
        nextLast = TDateTime(nextFirst.Val() + (last.Val() - first.Val()));
    }
}

// All the checks work on dates alone and the copy is made after them, so a refusal leaves the sets
// as they were.
bool TPlanifyRestList::Duplicate(int index) {
    TPlanifyRest* set = Set(index);
    if (!set) return false;
    // The next period of the same length, right after the set, within the employment as it
    // stands now; a copy that would start after it, or meet another set of its side, is refused.
    FollowEmployee();
    TDateTime first, last;
    NextPeriod(FirstDay(*set), LastDay(*set), first, last);
    const std::string refused =
        Transport::Translate("No se puede duplicar la restricción") + " " + IntToStr(index + 1) + ": ";
    if (m_IntervalSet && !m_Last.IsZero()) {
        const TDateTime end = m_Last.AsDate();
        if (first.Val() > end.Val()) {
            m_Refused = refused + Transport::Translate("su copia empezaría el") + " " + Day(first) + ", " +
                        Transport::Translate("después del") + " " + Day(end) + " («" +
                        EmployeeLabel("ENDWORK") + "»).";
            return false;
        }
        // The copy is cut short at the end of the employment: for 1 April to 30 June with an end
        // on 15 May, it ends on 15 May.
        last = TDateTime(std::min(last.Val(), end.Val()));
    }
    for (int i = 0; i < Count(); ++i) {
        const TPlanifyRest* other = Set(i);
        // The set itself is skipped, and sets of the other side may share its days.
        if (i == index || !SameSide(*set, *other)) continue;
        // Two periods meet when each starts no later than the other ends. Both end days count, so
        // sharing a single day is enough.
        if (FirstDay(*other).Val() <= last.Val() && first.Val() <= LastDay(*other).Val()) {
            m_Refused = refused + Transport::Translate("su copia, del") + " " + Day(first) + " " +
                        Transport::Translate("al") + " " + Day(last) + ", " +
                        Transport::Translate("se solaparía con la restricción") + " " + IntToStr(i + 1) + ".";
            return false;
        }
    }
    TPlanifyRest copy(set);
    // Read from the copy before its dates are set, so that a reduction keeps its percentage.
    const short days = copy.GetDaysWork();
    copy.SetInitWorkRest(TFecha(first));
    copy.SetEndWork(TFecha(last));
    FollowDates(copy, days);
    m_Sets.AddCycle(&copy, nullptr, false);
    Save();
    return true;
}

bool TPlanifyRestList::Delete(int index) {
    TPlanifyRest* set = Set(index);
    // False, with nothing saved, when the row does not exist or the set could not be removed.
    if (!set || !m_Sets.DelCycle(set, false)) return false;
    Save();
    return true;
}

// Replaces the property's whole text with the XML of all sets, the same text Reload reads. Without
// an object or property, or when the XML cannot be made, it returns false and the property keeps
// its value.
bool TPlanifyRestList::Save() {
    std::string xml;
    if (!m_Object || !m_Property || !m_Sets.SaveCyclesToXML(xml)) return false;
    m_Property->SetValue<std::string>(m_Object, xml);
    return true;
}
