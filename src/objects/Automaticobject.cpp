/*
 * Holds one process-wide registry of property descriptors, grouped by class number, and builds on
 * it the generic work of automatic objects: copy, compare, reset, convert to and from text, and
 * collect references. A class files its descriptors while it starts; the first request for its
 * lists then sorts and caches them, and the generic operations walk those cached lists. Each
 * operation turns a descriptor's data type into a value family, which fixes the C++ type that
 * carries the value, and two data types go through registered handlers. Copies and most text input
 * meet in one validating setter. Resetting a class deletes its descriptors, so no list or
 * descriptor pointer may be held across it.
 */
#include "Automaticobject.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <typeinfo>
#include <utility>

#include <cxxabi.h>

#include "Complexproperty.h"
#include "Encoding.h"
#include "Messagesmgr.h"
#include "Rutinastext.h"
#include "Translate.h"

namespace {

using TMapProperties = std::multimap<TBasicClass, AutomaticPropertyBase*>;

// The descriptor lists of all classes. Entries of one class keep their order of insertion.
struct TPropertyRegistry {
    std::shared_mutex Lock;         // guards the five lists and the filled lists below
    // Recursive because a running start may start another class on the same thread; a plain mutex
    // would block on itself there.
    std::recursive_mutex StartLock; // serialises class registration
    TMapProperties AllProperties;   // owns the descriptors
    // These four maps borrow the pointers that AllProperties owns, so a reset erases them without
    // deleting.
    TMapProperties ReadProperties;
    TMapProperties WriteProperties;
    TMapProperties EditProperties;
    TMapProperties BrowserProperties;
    // The sorted lists of each class, filled on first request and read without a lock.
    std::array<std::atomic<TClassProperties*>, 256> Filled{};
    // Whether the class has any descriptor, read without a lock.
    std::array<std::atomic<bool>, 256> Inited{};
    // Lists replaced by a later registration, kept readable until their class is reset.
    std::multimap<TBasicClass, std::unique_ptr<TClassProperties>> Replaced;
    // Raised under the exclusive lock for each set of lists built, whatever its class, so a
    // rebuilt set differs in number from the one it replaces even if both had the same address.
    uint64_t Serial = 0;
    // The class whose start filed the first descriptor of each class number, its own; null
    // when nothing is filed or it was filed otherwise.
    std::array<const std::type_info*, 256> Owner{};
    // The last class told that another owns the class number; cleared with the owner.
    std::array<std::atomic<const std::type_info*>, 256> Told{};
};

// Never destroyed, so that objects torn down at exit may still reset the lists.
TPropertyRegistry& Registry() {
    // Built on the first call, so static initialisers elsewhere can register descriptors before
    // main without depending on the order of initialisation.
    static TPropertyRegistry* registry = new TPropertyRegistry;
    return *registry;
}

#ifdef NDEBUG
// Switches only the message about a foreign owner. The owner itself is recorded in both kinds of
// build.
constexpr bool CheckStarts = false;
#else
constexpr bool CheckStarts = true;
#endif

// The start running on this thread: the object and the first class number its
// iStartAutomatization asked about, its own. Starts nest when one class starts another.
struct TStartFrame {
    // The dynamic type of this object is what gets stored as the owner of its class number.
    const TAutomaticObject* Object;
    // Set by the first question of the start; later questions in the same start then leave Own
    // alone.
    bool Asked = false;
    // Means something only once Asked is true.
    TBasicClass Own{};
};
// Points into the stack frame of StartAutomatization and is null outside a start. It is per thread
// because other threads may ask whether a class is registered without taking StartLock.
thread_local TStartFrame* CurrentStart = nullptr;

// The class or one of its bases, direct or not (the base lists of the C++ ABI's type records).
bool IsOrDerivesFrom(const std::type_info& type, const std::type_info& base) {
    // A class counts as derived from itself, which makes the common case, owner and user of the
    // same type, end here.
    if (type == base) return true;
    // The ABI describes a class with a single public, non-virtual base at offset zero by this
    // record, and other classes with bases by the one below. A class without bases matches neither
    // cast, which ends the recursion.
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type))
        return IsOrDerivesFrom(*single->__base_type, base);
    if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type))
        for (unsigned i = 0; i < multiple->__base_count; ++i)
            if (IsOrDerivesFrom(*multiple->__base_info[i].__base_type, base)) return true;
    return false;
}

// Gives the readable name of a type, or the mangled one when demangling fails, so a message has
// some name in either case.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its buffer with malloc, hence free and not delete. The text has been
    // copied into the string by now, and freeing null does nothing.
    std::free(demangled);
    return name;
}

// Under the registry's exclusive lock: the class number has a new owner, or none.
void SetOwner(TPropertyRegistry& reg, TBasicClass cls, const std::type_info* owner) {
    // Owner and Told change together: a value left in Told from the previous owner would silence
    // the first message about a conflict with the new one.
    reg.Owner[cls] = owner;
    reg.Told[cls].store(nullptr);
}

// The first class number that a start asks about is the starting object's own. Debug builds
// say on the error output when another class owns it (once, not for every object of a class
// that keeps starting there): that class's member functions are then called on the object.
void NoteStartQuestion(TBasicClass cls, bool inited) {
    // Outside a start, and after the first question within one, there is nothing to note, so the
    // frequent calls end here.
    TStartFrame* frame = CurrentStart;
    if (!frame || frame->Asked) return;
    // The frame is filled before the build is looked at, because AddAutomaticProperty takes the
    // owner from it in release builds too.
    frame->Asked = true;
    frame->Own = cls;
    if (!CheckStarts || !inited) return;
    // This takes the registry's lock in shared mode, so a start must not ask its question while
    // its thread holds that lock.
    const std::string conflict = TAutomaticObject::RegistrationConflict(cls, frame->Object);
    if (conflict.empty()) return;
    const std::type_info* user = &typeid(*frame->Object);
    // The exchange remembers the last class told and yields the one before. A class that repeats
    // is told once, while two classes taking turns on the same number are told at each change.
    if (Registry().Told[cls].exchange(user) == user) return;
    std::fprintf(stderr, "%s\n", conflict.c_str());
    std::fflush(stderr);
}

std::atomic<uint32_t> PropertyOrderCounter{0};
// Indexed by data type. SetTypeHandler writes only the slots of utPropiedadFisica and utSmartID;
// the others stay null.
std::array<std::atomic<const TPropertyTypeHandler*>, 25> TypeHandlers{};

[[noreturn]] void ThrowUnsupported(TEnumUserTypes type) {
    throw Exception("Tipo de datos no soportado [" + GetUserTypesAsStr(type) + "]");
}

// Puts the failing step on a line above the original message, so nested calls build a trail from
// the outermost step down to the cause. What leaves here is a plain Exception: the type caught is
// not carried on.
[[noreturn]] void Rethrow(const std::string& prefix, const Exception& e) {
    throw Exception(prefix + CRLF + e.Message());
}

// The family a supported data type uses; raises the unsupported-type error otherwise.
TValueFamily SupportedFamily(const AutomaticPropertyBase* prop) {
    // Lists of doubles have a family of their own but are refused here together with unknown
    // types, so the switches that use this function need no case for them.
    TValueFamily family = ValueFamilyOf(prop->m_Type);
    if (family == TValueFamily::None || family == TValueFamily::RealList) ThrowUnsupported(prop->m_Type);
    return family;
}

const TPropertyTypeHandler* HandlerFor(const AutomaticPropertyBase* prop) {
    // Turns a missing handler into the unsupported-type error, so callers can use the result
    // without testing it.
    const TPropertyTypeHandler* handler = TAutomaticObject::GetTypeHandler(prop->m_Type);
    if (!handler) ThrowUnsupported(prop->m_Type);
    return handler;
}

// Picks descriptors of one class by a test made at the time of the call. The map must be one of
// the registry's, since only the registry's lock guards the walk.
template <class Pred> TPropertyList Collect(const TMapProperties& map, TBasicClass cls, Pred keep) {
    TPropertyList list;
    {
        // The lock covers the walk of the map alone; the sort works on a private list of pointers
        // and would only hold up writers.
        TPropertyRegistry& reg = Registry();
        std::shared_lock lock(reg.Lock);
        auto range = map.equal_range(cls);
        for (auto it = range.first; it != range.second; ++it)
            if (keep(it->second)) list.push_back(it->second);
    }
    // Order numbers are given when a descriptor is constructed, so the result follows construction
    // even where filing went otherwise. A stable sort keeps the filing order among equal numbers.
    std::stable_sort(list.begin(), list.end(),
                     [](const AutomaticPropertyBase* a, const AutomaticPropertyBase* b) {
                         return a->m_Order < b->m_Order;
                     });
    return list;
}

// Under the registry's exclusive lock: the sorted lists of the class are stale.
void DropFilled(TPropertyRegistry& reg, TBasicClass cls, bool keepReadable) {
    // A late registration passes true: other threads may be walking the old lists without a lock,
    // so they are parked in Replaced. A reset passes false: the descriptors are about to be
    // deleted, so the lists pointing at them go too, along with the parked ones.
    TClassProperties* filled = reg.Filled[cls].exchange(nullptr);
    if (filled && keepReadable)
        reg.Replaced.emplace(cls, std::unique_ptr<TClassProperties>(filled));
    else
        delete filled;
    if (!keepReadable) reg.Replaced.erase(cls);
}

// Under the registry's exclusive lock: one list of the class, sorted by sequence number.
TPropertyList SortedList(const TMapProperties& map, TBasicClass cls) {
    // Takes no lock, unlike Collect, because the caller already holds the exclusive one and asking
    // for it again in shared mode would block the thread on itself.
    TPropertyList list;
    auto range = map.equal_range(cls);
    for (auto it = range.first; it != range.second; ++it)
        list.push_back(it->second);
    std::stable_sort(list.begin(), list.end(),
                     [](const AutomaticPropertyBase* a, const AutomaticPropertyBase* b) {
                         return a->m_Order < b->m_Order;
                     });
    return list;
}

// Negative values count as no date as well, not just zero.
bool IsZeroDate(TDateTime dt) {
    return dt.Val() <= 0.0;
}

// Whole seconds between two date-times, counted through milliseconds.
bool WithinOneSecond(TDateTime a, TDateTime b) {
    // Rounding to whole milliseconds absorbs the error of fractions of a day: a gap of one second
    // may compute as 999.9999 ms, rounds to 1000 and counts as different, while a gap of 0.4 s
    // gives 400 and counts as equal.
    double ms = std::fabs(a.Val() - b.Val()) * static_cast<double>(MSecsPerDay);
    return std::llround(ms) < 1000;
}

// The sign is kept: -1.25 gives -0.25, since trunc cuts towards zero.
double Frac(double x) {
    return x - std::trunc(x);
}

std::string Join(const TObjectRefList& items) {
    return RutinasText::ToString(";", items);
}
// Joins with the same separator that SplitList cuts at, so the two have to change together.
std::string Join(const std::vector<std::string>& items) {
    return RutinasText::ToString(";", items);
}

} // namespace

// -----------------------------------------------------------------------------------------
// Families and list splitting

TValueFamily ValueFamilyOf(TEnumUserTypes type) {
    // Decides the C++ type in which GetValue and SetValue carry the data: the types listed first,
    // for instance, travel as int64_t whatever their stored width. A data type without a case here
    // gets None, and SupportedFamily then refuses it.
    switch (type) {
    case utBoolean:
    case utShort:
    case utEnumerado:
    case utInteger:
    case utLong:
    case utReferencia:
    case utNodoClasificacion:
    case utColor:
        return TValueFamily::Integer;
    case utDouble:
    case utMoneda:
        return TValueFamily::Real;
    case utFechaHora:
    case utFecha:
    case utHora:
        return TValueFamily::DateTime;
    case utDuracion:
        return TValueFamily::Duration;
    case utReferenciaMultiple:
        return TValueFamily::SmartRef;
    case utString:
    case utStringMemo:
        return TValueFamily::Text;
    case utReferenciaObjeto:
        return TValueFamily::Object;
    case utPropiedadCompleja:
        return TValueFamily::Complex;
    case utPropiedadFisica:
        return TValueFamily::Physical;
    case utTFecha:
        return TValueFamily::Fecha;
    case utSmartID:
        return TValueFamily::SmartObj;
    case utListaIDs:
        return TValueFamily::IdList;
    case utListaDoubles:
        return TValueFamily::RealList;
    case utListaStrings:
        return TValueFamily::TextList;
    }
    return TValueFamily::None;
}

// Keeps empty pieces between separators but adds none after a final one: "a;;b" gives "a", "" and
// "b", "a;b;" gives two pieces, ";" gives one empty piece and an empty text gives none.
std::vector<std::string> AutomaticDetail::SplitList(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t pos = text.find(';'); pos != std::string::npos; pos = text.find(';', start)) {
        pieces.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

// -----------------------------------------------------------------------------------------
// AutomaticPropertyBase

AutomaticPropertyBase::AutomaticPropertyBase(TEnumUserTypes type, const std::string& name,
                                             TValueFamily family)
    : m_Type(type), m_Name(name), m_Class(static_cast<TBasicClass>(1)),
      m_Order(TAutomaticObject::NextPropertyOrder()), m_Family(family) {}

// Puts the descriptor back to what its accessors alone imply. Type, name, family and order number
// stay, so its place in the sorted lists does not change.
void AutomaticPropertyBase::iResetProperties() {
    m_GetDatoStr = nullptr;
    m_ChangeRef = nullptr;
    m_ChangeProp = nullptr;
    m_ShowControl = nullptr;
    m_EnumToStr = nullptr;
    m_Class = static_cast<TBasicClass>(1);
    m_Label = m_Name;
    m_Description.clear();
    m_PasswordChar = 0;
    m_EnumMin = 0;
    m_EnumMax = 0;
    // The full 64-bit range stands for no limit of its own, because NumberLimits only narrows by
    // these two.
    m_LeastNumber = INT64_MIN;
    m_MostNumber = INT64_MAX;
    m_Flags.Clear();
    // Without a getter the flags stay empty, and a descriptor filed in that state is found in
    // AllProperties alone.
    if (!m_HasGetter) return;
    // The browser flag is not among these defaults: it has to be added before filing for the
    // descriptor to enter the browser list.
    m_Flags << opVisible << opRead << opCompare;
    if (!m_HasSetter)
        m_Flags << opReadOnly;
    else
        m_Flags << opWrite << opEdit;
    if (m_HasValidator) m_Flags << opRequired;
}

// Gives the inclusive range a whole number must fall in, as the overlap of the data type, the
// stored C++ type, the enumeration and the descriptor's own limits. A utShort limited to 0 to
// 100000 thus takes at most 0 to 32767. Types without such a range return false and leave both
// arguments untouched. If the parts do not overlap, least exceeds most and no number fits.
bool AutomaticPropertyBase::NumberLimits(int64_t& least, int64_t& most) const {
    switch (m_Type) {
    case utShort:
    case utEnumerado:
        least = INT16_MIN;
        most = INT16_MAX;
        break;
    case utInteger:
    case utLong:
    case utReferencia:
    case utReferenciaMultiple:
    case utNodoClasificacion:
    case utDuracion:
        least = INT32_MIN;
        most = INT32_MAX;
        break;
    case utColor:
        // The 32 bits of a colour, written signed (as the writers do and older files hold) or
        // unsigned: both give the same colour.
        least = INT32_MIN;
        most = UINT32_MAX;
        break;
    case utTFecha:
        least = INT64_MIN;
        most = INT64_MAX;
        break;
    default:
        return false;
    }
    int64_t typeLeast = 0;
    int64_t typeMost = 0;
    // The stored type's range is not applied to colours, as it could cut off one of the two
    // accepted ways of writing them.
    if (m_Type != utColor && iValueTypeLimits(typeLeast, typeMost)) {
        least = std::max(least, typeLeast);
        most = std::min(most, typeMost);
    }
    // An enumeration holds its values, and only those.
    if (IsEnumeration()) {
        least = std::max<int64_t>(least, m_EnumMin);
        most = std::min<int64_t>(most, m_EnumMax);
    }
    least = std::max(least, m_LeastNumber);
    most = std::min(most, m_MostNumber);
    return true;
}

// Needs the naming function and a range that is not empty. A utEnumerado on which SetEnumLimits
// was not called since the last reset is therefore checked like any 16-bit number.
bool AutomaticPropertyBase::IsEnumeration() const {
    return m_Type == utEnumerado && m_EnumToStr && m_EnumMin <= m_EnumMax;
}

// These limits can tighten the range of the data type but not widen it, since NumberLimits takes
// the narrower bound on each side.
void AutomaticPropertyBase::SetNumberLimits(int64_t least, int64_t most) {
    m_LeastNumber = least;
    m_MostNumber = most;
}

// The quiet counterpart of WholeNumber: it answers false instead of raising, and writes value only
// on success, so a default placed there by the caller survives.
bool AutomaticPropertyBase::TryWholeNumber(const std::string& text, int64_t& value) const {
    int64_t read = 0;
    int64_t least = 0;
    int64_t most = 0;
    if (!TryStrToInt64(text, read)) return false;
    // Where NumberLimits has no range for the data type, any number that fits 64 bits passes.
    if (NumberLimits(least, most) && (read < least || read > most)) return false;
    value = read;
    return true;
}

// Parses and checks in one step, or raises EPropertyValue with the property's label. Setters can
// narrow the result afterwards without losing digits, because the range was checked first.
int64_t AutomaticPropertyBase::WholeNumber(const std::string& text) const {
    int64_t value = 0;
    try {
        value = StrToInt64(text);
    } catch (const EConvertError& e) {
        // This call does not return, so a text that fails to parse cannot reach the range check as
        // 0.
        RefuseWholeNumber(e.what(), text);
    }
    CheckWholeNumber(value, text);
    return value;
}

void AutomaticPropertyBase::CheckWholeNumber(int64_t value, const std::string& text) const {
    int64_t least = INT64_MIN;
    int64_t most = INT64_MAX;
    // Both bounds are included, and a data type without a whole-number range is not checked at
    // all.
    if (!NumberLimits(least, most) || (value >= least && value <= most)) return;
    // Never cut or wrapped to fit: the range tells what fits.
    RefuseWholeNumber("'" + text + "' no está entre " + IntToStr(least) + " y " + IntToStr(most), text);
}

// Ends in a throw on both paths. The exception carries the technical message and, beside it, a
// second text that names the values or the range accepted.
void AutomaticPropertyBase::RefuseWholeNumber(const std::string& message, const std::string& text) const {
    int64_t least = INT64_MIN;
    int64_t most = INT64_MAX;
    // The result is ignored on purpose: when the type has no range, the full 64-bit bounds set
    // above remain.
    NumberLimits(least, most);
    const std::string value = m_PasswordChar ? std::string("(oculto)") : text;
    // An enumeration names its values, and the value refused.
    if (IsEnumeration() && least <= most) {
        std::vector<std::string> values;
        // The range has already been narrowed by any limits of the descriptor, so values outside
        // those are not offered. For utEnumerado it also lies within 16 bits, so the cast to short
        // loses nothing.
        for (int64_t v = least; v <= most; ++v)
            values.push_back(std::to_string(v) + " (" + m_EnumToStr(static_cast<short>(v)) + ")");
        throw EPropertyValue(message, m_Label, value, m_Type,
                             EnumerationRefusal(Trim(m_Label), values, value));
    }
    throw EPropertyValue(message, m_Label, value, m_Type, WholeNumberRefusal(Trim(m_Label), least, most));
}

// Prefers the text given when the exception was made; otherwise it words the refusal from the data
// type, with a general phrase for the types not listed.
std::string EPropertyValue::Plain() const {
    if (!m_Plain.empty()) return m_Plain;
    const char* what = "no es un valor válido";
    switch (m_Type) {
    case utFecha:
    case utTFecha:
        what = "no es una fecha válida";
        break;
    case utFechaHora:
        what = "no es una fecha y hora válida";
        break;
    case utHora:
        what = "no es una hora válida";
        break;
    case utBoolean:
        what = "no es un valor lógico válido";
        break;
    case utShort:
    case utEnumerado:
    case utInteger:
    case utLong:
    case utColor:
    case utReferencia:
    case utNodoClasificacion:
    case utReferenciaMultiple:
        what = "no es un número entero válido";
        break;
    case utDouble:
    case utMoneda:
        what = "no es un número válido";
        break;
    case utDuracion:
        what = "no es una duración válida";
        break;
    default:
        break;
    }
    // Only the fixed phrase goes through the translator. Label and value are joined to it
    // afterwards, so they do not become part of the text looked up.
    return "«" + m_Label + "» " + Transport::Translate(what) + ": " + m_Value;
}

std::string AutomaticPropertyBase::GetDatoStr(TAutomaticObject* object) const {
    // iMissing throws, so the empty function below is not called. Callers that can do without a
    // display text test HasGetDatoStr first.
    if (!m_GetDatoStr) iMissing("texto");
    return m_GetDatoStr(object);
}

// The limits work as an enumeration only with a naming function and min not above max; otherwise
// IsEnumeration is false and the numbers are ignored by NumberLimits.
void AutomaticPropertyBase::SetEnumLimits(short min, short max, TEnumToStrFunction toStr) {
    m_EnumMin = min;
    m_EnumMax = max;
    m_EnumToStr = toStr;
}

std::string AutomaticPropertyBase::GetTypeList() const {
    std::string text;
    if (!m_EnumToStr) return text;
    // The counter is wider than the limits, so the loop also ends when the maximum is 32767.
    for (int v = m_EnumMin; v <= m_EnumMax; ++v) {
        if (v > m_EnumMin) text += CRLF;
        text += m_EnumToStr(static_cast<short>(v));
    }
    return text;
}

// True for values carried whole in a single simple type, false for nested objects, lists and the
// handler types. GetClassProperties collects the writable ones that fail this test in Compound.
bool AutomaticPropertyBase::IsPlain() const {
    // Relies on the order of the enumeration: data types placed after utStringMemo fail unless
    // named here, so inserting or moving a type changes the answer.
    if (m_Type > utStringMemo && m_Type != utTFecha && m_Type != utColor) return false;
    switch (m_Family) {
    case TValueFamily::Integer:
    case TValueFamily::Real:
    case TValueFamily::DateTime:
    case TValueFamily::Duration:
    case TValueFamily::SmartRef:
    case TValueFamily::Text:
    case TValueFamily::Fecha:
        return true;
    default:
        return false;
    }
}

// Dates with a time of day, utFechaHora and utTFecha, are left to NeedButtonEdit.
bool AutomaticPropertyBase::NeedDatePicker() const {
    return m_Type == utFecha || m_Type == utHora;
}

bool AutomaticPropertyBase::NeedEditText() const {
    switch (m_Type) {
    case utString:
    case utStringMemo:
    case utShort:
    case utLong:
    case utDouble:
    case utMoneda:
        return true;
    default:
        return false;
    }
}

bool AutomaticPropertyBase::NeedComboBox() const {
    return m_Type == utEnumerado || m_Type == utBoolean;
}

// A function for changing the reference or the property gives a button to a property of any data
// type.
bool AutomaticPropertyBase::NeedButtonEdit() const {
    if (m_ChangeRef || m_ChangeProp) return true;
    switch (m_Type) {
    case utReferencia:
    case utReferenciaMultiple:
    case utFechaHora:
    case utPropiedadFisica:
    case utDuracion:
    case utColor:
    case utTFecha:
    case utNodoClasificacion:
        return true;
    default:
        return false;
    }
}

// Narrower than NeedButtonEdit: whatever has a link here also has a button there, but dates,
// durations and colours get the button alone.
bool AutomaticPropertyBase::HayHyperLink() const {
    if (m_ChangeRef || m_ChangeProp) return true;
    return m_Type == utReferencia || m_Type == utReferenciaMultiple || m_Type == utNodoClasificacion;
}

void AutomaticPropertyBase::iWrongAccess() const {
    ThrowUnsupported(m_Type);
}

void AutomaticPropertyBase::iMissing(const char* what) const {
    throw Exception("La propiedad '" + m_Label + "' no tiene función de " + what);
}

// -----------------------------------------------------------------------------------------
// Registry

uint32_t TAutomaticObject::NextPropertyOrder() {
    // The first number is 1. Being atomic, the counter gives distinct numbers to descriptors built
    // on different threads without the registry's lock.
    return ++PropertyOrderCounter;
}

// Takes ownership of the descriptor until its class is reset. The flags are read now to choose the
// lists, so a flag changed after filing does not move the descriptor between them.
void TAutomaticObject::AddAutomaticProperty(TBasicClass cls, AutomaticPropertyBase* prop) {
    if (!prop) return;
    TPropertyRegistry& reg = Registry();
    std::unique_lock lock(reg.Lock);
    // The cached lists lack the new descriptor, so they are withdrawn and the next request
    // rebuilds them; readers of the old ones can go on.
    DropFilled(reg, cls, true);
    // Only the first descriptor filed for a class number settles its owner.
    if (!reg.Inited[cls].exchange(true)) {
        const TStartFrame* frame = CurrentStart;
        // The owner is known only if a start on this thread asked about this very number first.
        // Otherwise null is stored, and RegistrationConflict then has nothing to report for the
        // class.
        SetOwner(reg, cls, frame && frame->Asked && frame->Own == cls ? &typeid(*frame->Object) : nullptr);
    }
    reg.AllProperties.emplace(cls, prop);
    if (prop->m_Flags.Contains(opRead)) reg.ReadProperties.emplace(cls, prop);
    if (prop->m_Flags.Contains(opWrite)) reg.WriteProperties.emplace(cls, prop);
    // Invisible descriptors were filed for reading and writing above, but stay out of the lists
    // meant for people.
    if (!prop->m_Flags.Contains(opVisible)) return;
    if (prop->m_Flags.Contains(opEdit)) reg.EditProperties.emplace(cls, prop);
    // Long texts and lists of identifiers stay out of the browser list even when they carry its
    // flag.
    if (prop->m_Type == utStringMemo || prop->m_Type == utListaIDs) return;
    if (prop->m_Flags.Contains(opBrowser)) reg.BrowserProperties.emplace(cls, prop);
}

// More than a query: inside a start, the first class number asked about is taken as the object's
// own. A start must therefore ask about its own class before any other.
bool TAutomaticObject::IsAutomatizationInited(TBasicClass cls) {
    const bool inited = Registry().Inited[cls].load();
    NoteStartQuestion(cls, inited);
    return inited;
}

void TAutomaticObject::StartAutomatization() {
    // Held for the whole start, so a second thread starting the same class waits and then finds it
    // registered instead of filing its descriptors twice.
    std::lock_guard lock(Registry().StartLock);
    TStartFrame frame{this};
    TStartFrame* outer = std::exchange(CurrentStart, &frame);
    // Restores the outer frame in a destructor, so it also happens when the start throws;
    // otherwise CurrentStart would keep pointing at a frame that no longer exists.
    struct TRestore {
        TStartFrame* Outer;
        ~TRestore() { CurrentStart = Outer; }
    } restore{outer};
    iStartAutomatization();
}

// Returns the text of the conflict, or an empty one when there is none, when the object is null or
// when no owner is known.
std::string TAutomaticObject::RegistrationConflict(TBasicClass cls, const TAutomaticObject* object) {
    if (!object) return {};
    TPropertyRegistry& reg = Registry();
    const std::type_info* owner = nullptr;
    {
        // The lock is needed only to read the pointer; the type record it leads to lives outside
        // the registry.
        std::shared_lock lock(reg.Lock);
        owner = reg.Owner[cls];
    }
    const std::type_info& type = typeid(*object);
    // Related types are accepted in both directions, because a number may have been filed first by
    // an object of the base class or by one of a derived class.
    if (!owner || IsOrDerivesFrom(type, *owner) || IsOrDerivesFrom(*owner, type)) return {};
    return "Propiedades de la clase " + std::to_string(static_cast<int>(cls)) + ": las registró " +
           TypeName(*owner) + " y las usa " + TypeName(type) + ", que no es de esa clase";
}

// Searches the class's descriptors one by one, whatever their flags. With two of the same name the
// first one filed is found, and null means none. The registry keeps ownership of the result.
AutomaticPropertyBase* TAutomaticObject::GetProperty(TBasicClass cls, const std::string& name) {
    TPropertyRegistry& reg = Registry();
    std::shared_lock lock(reg.Lock);
    auto range = reg.AllProperties.equal_range(cls);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->m_Name == name) return it->second;
    return nullptr;
}

// Tests the flags as they are now, unlike the read, write, edit and browser lists, which were
// decided at filing.
TPropertyList TAutomaticObject::GetProperties(TBasicClass cls, TypeObjProperty flag) {
    return Collect(Registry().AllProperties, cls,
                   [flag](const AutomaticPropertyBase* p) { return p->m_Flags.Contains(flag); });
}

TPropertyList TAutomaticObject::GetProperties(TBasicClass cls, TEnumUserTypes type) {
    return Collect(Registry().AllProperties, cls,
                   [type](const AutomaticPropertyBase* p) { return p->m_Type == type; });
}

// The returned reference stays readable when more descriptors are registered later, though it then
// lacks them, and becomes invalid when the class is reset. A class with nothing filed gets empty
// lists, cached like any other.
const TClassProperties& TAutomaticObject::GetClassProperties(TBasicClass cls) {
    TPropertyRegistry& reg = Registry();
    // The acquire here pairs with the release store below: a thread that sees the pointer also
    // sees the lists completely filled, without taking the lock.
    if (const TClassProperties* filled = reg.Filled[cls].load(std::memory_order_acquire)) return *filled;
    std::unique_lock lock(reg.Lock);
    // Asked again under the lock, since another thread may have built the lists while this one
    // waited; building them twice would leak the first set.
    if (const TClassProperties* filled = reg.Filled[cls].load(std::memory_order_acquire)) return *filled;
    auto lists = std::make_unique<TClassProperties>();
    lists->Serial = ++reg.Serial;
    lists->Read = SortedList(reg.ReadProperties, cls);
    lists->Write = SortedList(reg.WriteProperties, cls);
    lists->Edit = SortedList(reg.EditProperties, cls);
    lists->Browser = SortedList(reg.BrowserProperties, cls);
    // Taken from the sorted write list, so Compound follows the same order without a sort of its
    // own.
    for (AutomaticPropertyBase* prop : lists->Write)
        if (!prop->IsPlain()) lists->Compound.push_back(prop);
    // Until this store the unique_ptr frees a half-built set if something throws. Afterwards the
    // slot owns it, which is why the pointer is released on the next line, and DropFilled takes it
    // from there.
    reg.Filled[cls].store(lists.get(), std::memory_order_release);
    return *lists.release();
}

// This and the three below return a copy of the list, which the caller may change, but the
// descriptors in it still belong to the registry. Code that runs often can avoid the copy through
// GetClassProperties.
TPropertyList TAutomaticObject::GetReadProperties(TBasicClass cls) {
    return GetClassProperties(cls).Read;
}
TPropertyList TAutomaticObject::GetWriteProperties(TBasicClass cls) {
    return GetClassProperties(cls).Write;
}
TPropertyList TAutomaticObject::GetEditProperties(TBasicClass cls) {
    return GetClassProperties(cls).Edit;
}
TPropertyList TAutomaticObject::GetBrowserProperties(TBasicClass cls) {
    return GetClassProperties(cls).Browser;
}

// Deletes the descriptors of a class and lets it be registered anew. Pointers to them and
// references from GetClassProperties are invalid afterwards, so nobody may be using the class
// meanwhile.
void TAutomaticObject::ResetList(TBasicClass cls) {
    TPropertyRegistry& reg = Registry();
    std::unique_lock lock(reg.Lock);
    DropFilled(reg, cls, false);
    // With this false, the class's next start finds it unregistered and can file its descriptors
    // again.
    reg.Inited[cls].store(false);
    SetOwner(reg, cls, nullptr);
    // The borrowing maps are emptied first, so none of them holds a pointer to a deleted
    // descriptor.
    for (TMapProperties* map :
         {&reg.BrowserProperties, &reg.EditProperties, &reg.WriteProperties, &reg.ReadProperties})
        map->erase(cls);
    auto range = reg.AllProperties.equal_range(cls);
    for (auto it = range.first; it != range.second; ++it)
        delete it->second;
    reg.AllProperties.erase(range.first, range.second);
}

void TAutomaticObject::ResetLists() {
    TPropertyRegistry& reg = Registry();
    std::unique_lock lock(reg.Lock);
    // Goes through every slot, not just the classes with descriptors, because a mere request may
    // have cached empty lists for a class without any.
    for (int cls = 0; cls < 256; ++cls) {
        DropFilled(reg, static_cast<TBasicClass>(cls), false);
        reg.Inited[cls].store(false);
        SetOwner(reg, static_cast<TBasicClass>(cls), nullptr);
    }
    for (auto& entry : reg.AllProperties)
        delete entry.second;
    for (TMapProperties* map : {&reg.AllProperties, &reg.ReadProperties, &reg.WriteProperties,
                                &reg.EditProperties, &reg.BrowserProperties})
        map->clear();
}

// Other data types are ignored silently. The handler is not owned, so it must outlive its use, and
// null takes the current one away.
void TAutomaticObject::SetTypeHandler(TEnumUserTypes type, const TPropertyTypeHandler* handler) {
    if (type == utPropiedadFisica || type == utSmartID) TypeHandlers[type].store(handler);
}

const TPropertyTypeHandler* TAutomaticObject::GetTypeHandler(TEnumUserTypes type) {
    if (type == utPropiedadFisica || type == utSmartID) return TypeHandlers[type].load();
    return nullptr;
}

// -----------------------------------------------------------------------------------------
// Virtual interface

bool TAutomaticObject::iCopy(TBasicClass cls, TAutomaticObject* source) {
    // Holds a reference to the shared lists, not a copy; a registration during the copy leaves
    // them readable.
    const TPropertyList& props = GetClassProperties(cls).Write;
    // A class without writable properties reports false, so a true result means that something was
    // copied.
    bool result = !props.empty();
    for (AutomaticPropertyBase* prop : props) {
        // Stops at the first property refused. Those before it keep their new values, as nothing
        // is rolled back.
        if (!result) break;
        try {
            result = iSetProperty(prop, source);
        } catch (const Exception& e) {
            Rethrow("Excepción en TAutomaticObject::iCopy() - " + prop->m_Label, e);
        }
    }
    return result;
}

TAutomaticObject* TAutomaticObject::InstanceOf() {
    return nullptr;
}
std::string TAutomaticObject::ClassName() const {
    return "TAutomaticObject";
}
std::string TAutomaticObject::ClassDescription() const {
    return "La clase base de los objetos automáticos";
}
std::string TAutomaticObject::ObjectLabel() const {
    return ClassName();
}

std::string TAutomaticObject::TypedRefusal(AutomaticPropertyBase*, const std::string&) {
    return std::string();
}

// -----------------------------------------------------------------------------------------
// References

namespace {

// Nested objects deeper than this are not followed (a nested object that holds itself).
constexpr int MaxNesting = 8;

// Zero and negative identifiers mean no reference, and those above 32 bits do not fit the entry,
// so both are dropped. Duplicates are kept.
void AddReference(TObjectReferences& refs, TBasicClass cls, int64_t id) {
    if (id > 0 && id <= INT32_MAX) refs.push_back({cls, static_cast<int32_t>(id)});
}

} // namespace

// Empty here; a class overrides it to add references that no descriptor reveals.
void TAutomaticObject::iAddReferences(TObjectReferences&) {}

void TAutomaticObject::GetReferences(TBasicClass cls, TAutomaticObject* object, TObjectReferences& refs) {
    iCollectReferences(cls, object, refs, 0);
}

void TAutomaticObject::iCollectReferences(TBasicClass cls, TAutomaticObject* object, TObjectReferences& refs,
                                          int depth) {
    // The top object is at depth 0, so nine levels are visited in a chain that goes on, and an
    // object holding itself ends there too. Its references are then added once per level.
    if (!object || depth > MaxNesting) return;
    // Every readable property: a class may keep a reference inside another column's text.
    for (AutomaticPropertyBase* prop : TAutomaticObject::GetClassProperties(cls).Read) {
        if (!prop) continue;
        switch (prop->m_Type) {
        case utReferencia:
            // Data type and family are given separately to a descriptor's constructor, so the
            // family is checked before a value is asked for as int64_t. Without a referenced class
            // the number could not be tied to anything.
            if (prop->m_Class != NoReferencedClass && prop->Family() == TValueFamily::Integer)
                AddReference(refs, prop->m_Class, prop->GetValue<int64_t>(object));
            break;
        case utReferenciaMultiple:
            if (prop->Family() == TValueFamily::SmartRef) {
                // The sign chooses the target: a negative reference leads to a classification
                // node, any other to the property's class, or to bcObjetoAuxiliar when it names
                // none.
                const TSmartRef ref = prop->GetValue<TSmartRef>(object);
                const TBasicClass entries = prop->m_Class != NoReferencedClass ? prop->m_Class : bcObjetoAuxiliar;
                AddReference(refs, ref.IsNegative() ? bcClasificacion : entries, ref.GetRef());
            }
            break;
        case utNodoClasificacion:
            if (prop->Family() == TValueFamily::Integer)
                AddReference(refs, bcClasificacion, prop->GetValue<int64_t>(object));
            break;
        case utListaIDs:
            if (prop->m_Class != NoReferencedClass && prop->Family() == TValueFamily::IdList)
                for (int32_t id : prop->GetValue<TObjectRefList>(object))
                    AddReference(refs, prop->m_Class, id);
            break;
        case utReferenciaObjeto:
            // A nested object is read with the class number in the descriptor, not one asked of
            // the object. A null one ends at the first test of the recursive call.
            if (prop->Family() == TValueFamily::Object)
                iCollectReferences(prop->m_Class, prop->GetValue<TAutomaticObject*>(object), refs, depth + 1);
            break;
        default:
            break;
        }
    }
    // Called once per object visited, nested ones included, after its descriptors.
    object->iAddReferences(refs);
}

// -----------------------------------------------------------------------------------------
// Reset and comparison

void TAutomaticObject::ResetProperty(AutomaticPropertyBase* prop) {
    // Writes the empty value without calling ValidateValue first, unlike the setters further down.
    switch (SupportedFamily(prop)) {
    case TValueFamily::Integer:
        // Colours are the one integer data type whose reset value is not 0.
        prop->SetValue<int64_t>(this, prop->m_Type == utColor ? 16777215 : 0);
        break;
    case TValueFamily::Real:
        prop->SetValue<double>(this, 0.0);
        break;
    case TValueFamily::DateTime:
        prop->SetValue<TDateTime>(this, TDateTime(0.0));
        break;
    case TValueFamily::Duration:
        prop->SetValue<TDuration>(this, TDuration(0));
        break;
    case TValueFamily::SmartRef:
        prop->SetValue<TSmartRef>(this, TSmartRef(0));
        break;
    case TValueFamily::Text:
        prop->SetValue<std::string>(this, std::string());
        break;
    case TValueFamily::Object:
        prop->SetValue<TAutomaticObject*>(this, nullptr);
        break;
    case TValueFamily::Complex:
        // The complex value is emptied in place and its object kept; a property without one is
        // left as it is.
        if (TComplexProperty* value = prop->GetValue<TComplexProperty*>(this)) {
            value->SetString("");
            // A number or date does not take the empty text: it is left without a value instead.
            if (!value->AsString().empty()) value->SetTag(TComplexProperty::NotSetTag);
        }
        break;
    case TValueFamily::Fecha:
        prop->SetValue<TFecha>(this, TFecha(int64_t(0)));
        break;
    case TValueFamily::IdList:
        prop->SetValue<TObjectRefList>(this, TObjectRefList());
        break;
    case TValueFamily::TextList:
        prop->SetValue<std::vector<std::string>>(this, std::vector<std::string>());
        break;
    case TValueFamily::Physical:
    case TValueFamily::SmartObj:
        HandlerFor(prop)->Reset(this, prop);
        break;
    default:
        ThrowUnsupported(prop->m_Type);
    }
}

void TAutomaticObject::iInitialize(TBasicClass cls) {
    iInitialize(GetClassProperties(cls).Write);
}

// Stops at the first property that raises, with its label in the message; the ones before it are
// already reset.
void TAutomaticObject::iInitialize(const TPropertyList& props) {
    for (AutomaticPropertyBase* prop : props) {
        try {
            ResetProperty(prop);
        } catch (const Exception& e) {
            Rethrow("Excepción en TAutomaticObject::iInitialize - " + prop->m_Label, e);
        }
    }
}

bool TAutomaticObject::iEqual(AutomaticPropertyBase* prop, TAutomaticObject* other) {
    switch (SupportedFamily(prop)) {
    case TValueFamily::Integer:
        return prop->GetValue<int64_t>(this) == prop->GetValue<int64_t>(other);
    case TValueFamily::Real:
        // The tolerance is absolute, the same for small and large numbers: 0.1 + 0.2 equals 0.3
        // here, and values 0.001 apart differ.
        return std::fabs(prop->GetValue<double>(this) - prop->GetValue<double>(other)) <= 1e-10;
    case TValueFamily::DateTime: {
        TDateTime a = prop->GetValue<TDateTime>(this);
        TDateTime b = prop->GetValue<TDateTime>(other);
        // Date-times closer than a second are equal, dates are compared by their day alone, and
        // times by their fraction of a day to within a millisecond, so 18:00 on two different days
        // is the same time.
        if (prop->m_Type == utFechaHora) return WithinOneSecond(a, b);
        if (prop->m_Type == utFecha) return std::trunc(a.Val()) == std::trunc(b.Val());
        return std::fabs(Frac(a.Val()) - Frac(b.Val())) < 1.0 / static_cast<double>(MSecsPerDay);
    }
    case TValueFamily::Duration:
        return prop->GetValue<TDuration>(this) == prop->GetValue<TDuration>(other);
    case TValueFamily::SmartRef:
        return prop->GetValue<TSmartRef>(this) == prop->GetValue<TSmartRef>(other);
    case TValueFamily::Text:
        return prop->GetValue<std::string>(this) == prop->GetValue<std::string>(other);
    case TValueFamily::Object: {
        TAutomaticObject* a = prop->GetValue<TAutomaticObject*>(this);
        TAutomaticObject* b = prop->GetValue<TAutomaticObject*>(other);
        // Two missing objects are equal, while a missing one differs from any present one. This
        // also keeps the nested comparison from being called on null.
        if (!a || !b) return a == b;
        return a->iCompare(prop->m_Class, b);
    }
    case TValueFamily::Complex: {
        TComplexProperty* a = prop->GetValue<TComplexProperty*>(this);
        TComplexProperty* b = prop->GetValue<TComplexProperty*>(other);
        if (!a || !b) return a == b;
        return a->Compare(*b);
    }
    case TValueFamily::Fecha:
        return prop->GetValue<TFecha>(this) == prop->GetValue<TFecha>(other);
    case TValueFamily::IdList:
        return prop->GetValue<TObjectRefList>(this) == prop->GetValue<TObjectRefList>(other);
    case TValueFamily::TextList:
        return prop->GetValue<std::vector<std::string>>(this) ==
               prop->GetValue<std::vector<std::string>>(other);
    case TValueFamily::Physical:
    case TValueFamily::SmartObj:
        return HandlerFor(prop)->Equal(this, other, prop);
    default:
        ThrowUnsupported(prop->m_Type);
    }
}

// Compares the writable properties marked for comparison and stops at the first difference. A
// class without any such property finds all objects equal.
bool TAutomaticObject::iCompare(TBasicClass cls, TAutomaticObject* other) {
    bool result = true;
    for (AutomaticPropertyBase* prop : GetClassProperties(cls).Write) {
        if (!result) break;
        if (!prop->m_Flags.Contains(opCompare)) continue;
        result = iEqual(prop, other);
    }
    return result;
}

bool TAutomaticObject::Compare(TBasicClass cls, TAutomaticObject* other) {
    return iCompare(cls, other);
}

// -----------------------------------------------------------------------------------------
// Setting from values

namespace {
// The untyped pointer must lead to exactly a V, the type of the property's family; nothing here
// can check that. A null pointer or a refusal by the validator returns false and leaves the
// property unchanged.
template <class V>
bool ValidateAndSet(TAutomaticObject* object, AutomaticPropertyBase* prop, const void* value) {
    if (!value) return false;
    const V& v = *static_cast<const V*>(value);
    if (!prop->ValidateValue<V>(object, v)) return false;
    prop->SetValue<V>(object, v);
    return true;
}
} // namespace

// What value points to depends on the family: for simple values and lists it is the address of the
// value, while for nested objects and complex values it is the source object itself.
bool TAutomaticObject::iSetValue(AutomaticPropertyBase* prop, const void* value) {
    switch (SupportedFamily(prop)) {
    case TValueFamily::Integer:
        return ValidateAndSet<int64_t>(this, prop, value);
    case TValueFamily::Real:
        return ValidateAndSet<double>(this, prop, value);
    case TValueFamily::DateTime:
        return ValidateAndSet<TDateTime>(this, prop, value);
    case TValueFamily::Duration:
        return ValidateAndSet<TDuration>(this, prop, value);
    case TValueFamily::SmartRef:
        return ValidateAndSet<TSmartRef>(this, prop, value);
    case TValueFamily::Text:
        return ValidateAndSet<std::string>(this, prop, value);
    case TValueFamily::Fecha:
        return ValidateAndSet<TFecha>(this, prop, value);
    case TValueFamily::IdList:
        return ValidateAndSet<TObjectRefList>(this, prop, value);
    case TValueFamily::TextList:
        return ValidateAndSet<std::vector<std::string>>(this, prop, value);
    case TValueFamily::Object: {
        auto* source = static_cast<TAutomaticObject*>(const_cast<void*>(value));
        // The validator sees the source object, but the property's pointer is not replaced: the
        // contents are copied into the object already there, and without one the result is false.
        if (!prop->ValidateValue<TAutomaticObject*>(this, source)) return false;
        TAutomaticObject* target = prop->GetValue<TAutomaticObject*>(this);
        if (!target || !source) return false;
        return target->iCopy(prop->m_Class, source);
    }
    case TValueFamily::Complex: {
        auto* source = static_cast<TComplexProperty*>(const_cast<void*>(value));
        if (!prop->ValidateValue<TComplexProperty*>(this, source)) return false;
        TComplexProperty* target = prop->GetValue<TComplexProperty*>(this);
        if (!target || !source) return false;
        // As with nested objects, the contents are copied and the existing value object stays in
        // place.
        target->CopyFrom(*source);
        return true;
    }
    case TValueFamily::Physical:
    case TValueFamily::SmartObj:
        return HandlerFor(prop)->SetFromValue(this, prop, value);
    default:
        ThrowUnsupported(prop->m_Type);
    }
}

bool TAutomaticObject::SetProperty(AutomaticPropertyBase* prop, const void* value) {
    try {
        return iSetValue(prop, value);
    } catch (const Exception& e) {
        Rethrow("Excepción en TAutomaticObject::SetDataProperty(void*)", e);
    }
}

// The handler receives both objects and moves the value itself, as no value is fetched here for
// this family. The message prefix matches that of SetProperty, so the trail reads the same either
// way.
bool TAutomaticObject::iCopyByHandler(AutomaticPropertyBase* prop, TAutomaticObject* source) {
    try {
        return HandlerFor(prop)->CopyFrom(this, prop, source);
    } catch (const Exception& e) {
        Rethrow("Excepción en TAutomaticObject::SetDataProperty(void*)", e);
    }
}

// Copies one property between objects by reading the source and writing this one through the same
// descriptor. The value rests in a local because the setter takes an untyped address, so each
// local must have precisely the type iSetValue expects for the family.
bool TAutomaticObject::iSetProperty(AutomaticPropertyBase* prop, TAutomaticObject* source) {
    try {
        TValueFamily family = ValueFamilyOf(prop->m_Type);
        switch (family) {
        case TValueFamily::Integer: {
            int64_t v = prop->GetValue<int64_t>(source);
            return SetProperty(prop, &v);
        }
        case TValueFamily::Real: {
            double v = prop->GetValue<double>(source);
            return SetProperty(prop, &v);
        }
        case TValueFamily::DateTime: {
            TDateTime v = prop->GetValue<TDateTime>(source);
            return SetProperty(prop, &v);
        }
        case TValueFamily::Duration: {
            TDuration v = prop->GetValue<TDuration>(source);
            return SetProperty(prop, &v);
        }
        case TValueFamily::SmartRef: {
            TSmartRef v = prop->GetValue<TSmartRef>(source);
            return SetProperty(prop, &v);
        }
        case TValueFamily::Text: {
            std::string v = prop->GetValue<std::string>(source);
            return SetProperty(prop, &v);
        }
        case TValueFamily::Fecha: {
            TFecha v = prop->GetValue<TFecha>(source);
            return SetProperty(prop, &v);
        }
        case TValueFamily::IdList: {
            TObjectRefList v = prop->GetValue<TObjectRefList>(source);
            return SetProperty(prop, &v);
        }
        case TValueFamily::TextList: {
            std::vector<std::string> v = prop->GetValue<std::vector<std::string>>(source);
            return SetProperty(prop, &v);
        }
        case TValueFamily::Object:
            // Passes the pointer itself and not its address, since iSetValue casts the argument
            // straight back to an object. The two cases below do the same.
            return SetProperty(prop, prop->GetValue<TAutomaticObject*>(source));
        case TValueFamily::Complex:
            return SetProperty(prop, prop->GetValue<TComplexProperty*>(source));
        case TValueFamily::Physical:
            return SetProperty(prop, prop->GetValue<TPhysicalProperty*>(source));
        case TValueFamily::SmartObj:
            return iCopyByHandler(prop, source);
        default:
            // Unsupported data types fail inside the value setter, as every other failure.
            return SetProperty(prop, static_cast<const void*>(nullptr));
        }
    } catch (const Exception& e) {
        Rethrow("Excepción en TAutomaticObject::iSetDataProperty()", e);
    }
}

// -----------------------------------------------------------------------------------------
// Text forms

std::string TAutomaticObject::iText(AutomaticPropertyBase* prop, TPropertyTypeHandler::TTextForm form) {
    using TH = TPropertyTypeHandler;
    // Writes a value in one of three forms: plain, which object texts use, display for a single
    // property and summary for a line about the whole object. Most families read the same in all
    // three.
    switch (SupportedFamily(prop)) {
    case TValueFamily::Integer: {
        int64_t v = prop->GetValue<int64_t>(this);
        switch (prop->m_Type) {
        case utBoolean:
            return v != 0 ? "1" : "0";
        case utShort:
        case utEnumerado:
            return IntToStr(static_cast<int16_t>(v));
        case utColor:
            // Going through 32 unsigned bits makes both ways of writing a colour come out alike:
            // 4294967295 is written as -1.
            return IntToStr(static_cast<int32_t>(static_cast<uint32_t>(v)));
        default:
            return IntToStr(static_cast<int32_t>(v));
        }
    }
    case TValueFamily::Real:
        // The summary has one significant digit less than the other two forms.
        return FloatToStrF(prop->GetValue<double>(this), TFloatFormat::ffGeneral,
                           form == TH::tfSummary ? 14 : 15, 0);
    case TValueFamily::DateTime: {
        TDateTime v = prop->GetValue<TDateTime>(this);
        bool plain = form == TH::tfPlain;
        switch (prop->m_Type) {
        case utFechaHora:
            // The plain form writes a zero date out in full, while the forms for people leave it
            // blank.
            if (plain) return FormatDateTime("dd/mm/yyyy hh:mm:ss", v);
            return IsZeroDate(v) ? std::string() : FormatDateTime("dd/mm/yy hh:mm", v);
        case utFecha:
            if (plain) return FormatDateTime("dd/mm/yyyy", v);
            return IsZeroDate(v) ? std::string() : FormatDateTime("dd/mm/yyyy", v);
        default:
            if (plain) return FormatDateTime("hh:mm:ss", v);
            // Only the summary hides a zero time; the display form shows it as 00:00, since
            // midnight is a time like any other.
            if (form == TH::tfSummary && IsZeroDate(v)) return std::string();
            return FormatDateTime("hh:mm", v);
        }
    }
    case TValueFamily::Duration: {
        TDuration v = prop->GetValue<TDuration>(this);
        return form == TH::tfPlain ? v.GetString() : v.GetSmartString();
    }
    case TValueFamily::SmartRef:
        // The signed number is written, as its sign tells what kind of thing it refers to.
        return IntToStr(prop->GetValue<TSmartRef>(this).Value());
    case TValueFamily::Text:
        return prop->GetValue<std::string>(this);
    case TValueFamily::Object: {
        TAutomaticObject* nested = prop->GetValue<TAutomaticObject*>(this);
        return nested ? GetAsString(prop->m_Class, nested) : std::string();
    }
    case TValueFamily::Complex: {
        TComplexProperty* value = prop->GetValue<TComplexProperty*>(this);
        return value ? value->AsString() : std::string();
    }
    case TValueFamily::Fecha: {
        TFecha v = prop->GetValue<TFecha>(this);
        if (form == TH::tfPlain) return v.GetString();
        if (form == TH::tfDisplay) return v.SmartString();
        return v.ToString("dd/mm/yyyy hh:mm");
    }
    case TValueFamily::IdList:
        return Join(prop->GetValue<TObjectRefList>(this));
    case TValueFamily::TextList:
        return Join(prop->GetValue<std::vector<std::string>>(this));
    case TValueFamily::Physical:
    case TValueFamily::SmartObj:
        return HandlerFor(prop)->AsText(this, prop, form);
    default:
        ThrowUnsupported(prop->m_Type);
    }
}

std::string TAutomaticObject::GetAsString(AutomaticPropertyBase* prop, bool useDatoStr) {
    try {
        // Checked before the display getter, so an unsupported data type fails even when the
        // property could supply a text.
        SupportedFamily(prop);
        if (useDatoStr && prop->HasGetDatoStr()) return prop->GetDatoStr(this);
        return iText(prop, TPropertyTypeHandler::tfPlain);
    } catch (const Exception& e) {
        Rethrow("Excepción en TAutomaticObject::GetAsString()", e);
    }
}

std::string TAutomaticObject::GetSmartString(AutomaticPropertyBase* prop) {
    try {
        SupportedFamily(prop);
        // The property's own display getter goes before the display form, with no flag to switch
        // it off as GetAsString has.
        if (prop->HasGetDatoStr()) return prop->GetDatoStr(this);
        return iText(prop, TPropertyTypeHandler::tfDisplay);
    } catch (const Exception& e) {
        Rethrow("Excepción en TAutomaticObject::GetAsString()", e);
    }
}

// Writes the writable properties in list order as "Name=value" items joined by "||". SetFromString
// takes the items back by position, so the order of the descriptors is part of the format.
std::string TAutomaticObject::GetAsString(TBasicClass cls, TAutomaticObject* object) {
    std::string text;
    if (!object) return text;
    try {
        for (AutomaticPropertyBase* prop : GetClassProperties(cls).Write) {
            // Lists take the property's own text (display getter included); every other data
            // type its plain text directly.
            bool lists = prop->m_Type == utListaIDs || prop->m_Type == utListaStrings;
            std::string value = lists ? object->GetAsString(prop, true)
                                      : object->iText(prop, TPropertyTypeHandler::tfPlain);
            if (!text.empty()) text += "||";
            text += prop->m_Name;
            text += '=';
            text += value;
        }
    } catch (const Exception& e) {
        Rethrow("Excepción en TAutomaticObject::GetAsString(Class)", e);
    }
    return text;
}

namespace {
bool IsAscii(const char* from, const char* to) {
    return std::all_of(from, to, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The value of the item text[begin, end) of an object text: what follows as many characters as
// the name has, and one more for the "=". Characters are counted as Utf8Mid counts them; where
// the name and the item's start are plain ASCII, a character is a byte.
std::string ItemValue(const std::string& text, size_t begin, size_t end, const std::string& name) {
    const size_t cut = name.size() + 1, size = end - begin;
    const char* item = text.data() + begin;
    // The minimum keeps the test inside an item shorter than the name and its "=". For the item
    // "Color=5" the cut is 6 of 7 bytes, which leaves "5"; an item of 6 bytes or less gives an
    // empty value.
    if (IsAscii(name.data(), name.data() + name.size()) && IsAscii(item, item + std::min(cut, size)))
        return cut < size ? std::string(item + cut, size - cut) : std::string();
    // With other characters, bytes and positions differ, so the cut is counted in characters. The
    // count passed exceeds what is left and so means up to the end.
    const std::string whole(item, size);
    return Utf8Mid(whole, Utf8Length(name) + 1, Utf8Length(whole));
}
} // namespace

bool TAutomaticObject::SetFromString(TBasicClass cls, TAutomaticObject* object, const std::string& text) {
    if (!object) return false;
    bool result = true;
    try {
        // The items are read in place, each from its first byte to the next "||".
        size_t begin = 0;
        for (AutomaticPropertyBase* prop : GetClassProperties(cls).Write) {
            // When the text runs out, the remaining properties keep their values.
            if (begin >= text.size()) break;
            size_t end = text.find("||", begin);
            if (end == std::string::npos) end = text.size();
            // Items are taken by position: the name in the item is not checked, only cut.
            std::string value = ItemValue(text, begin, end, prop->m_Name);
            // Steps over the two bytes of the separator: in "A=1||B=2" the first item ends at 3
            // and the next begins at 5. At the end of the text it stays there, which ends the
            // loop.
            begin = end == text.size() ? end : end + 2;
            // An empty value leaves the property as it was. SetProperty stands first in the
            // condition so that it runs even after an earlier refusal; the other way round, one
            // refusal would skip all later items.
            if (!value.empty()) result = object->SetProperty(prop, value) && result;
        }
    } catch (const Exception& e) {
        Rethrow("Excepción en TAutomaticObject::SetFromString", e);
    }
    return result;
}

// A line for people, with labels, display getters and two spaces between properties. SetFromString
// cannot read it back.
std::string TAutomaticObject::AsSmartString(TBasicClass cls, TAutomaticObject* object, bool withLabel) {
    std::string text;
    if (!object) return text;
    try {
        if (withLabel) text = object->ObjectLabel() + ": ";
        // A flag rather than a test for empty text, because the object's label may already stand
        // in front of the first property.
        bool first = true;
        for (AutomaticPropertyBase* prop : GetClassProperties(cls).Write) {
            SupportedFamily(prop);
            if (!first) text += "  ";
            first = false;
            text += prop->m_Label + "=";
            text += prop->HasGetDatoStr() ? prop->GetDatoStr(object)
                                          : object->iText(prop, TPropertyTypeHandler::tfSummary);
        }
    } catch (const Exception& e) {
        Rethrow("Excepción en TAutomaticObject::AsSmartString(Class)", e);
    }
    return text;
}

// -----------------------------------------------------------------------------------------
// Setting from text

bool TAutomaticObject::iSetText(AutomaticPropertyBase* prop, const std::string& text) {
    // Turns the text into the family's type and hands it to iSetValue, which validates it. A text
    // that cannot be converted raises before the property is touched.
    switch (SupportedFamily(prop)) {
    case TValueFamily::Integer: {
        int64_t v = 0;
        if (prop->m_Type == utBoolean)
            v = StrToInt(text) != 0 ? 1 : 0;
        else
            v = prop->WholeNumber(text);
        return iSetValue(prop, &v);
    }
    case TValueFamily::Real: {
        double v = StrToFloat(text);
        return iSetValue(prop, &v);
    }
    case TValueFamily::DateTime: {
        TDateTime v = StrToDateTime(text);
        return iSetValue(prop, &v);
    }
    case TValueFamily::Duration: {
        TDuration v(prop->WholeNumber(text));
        return iSetValue(prop, &v);
    }
    case TValueFamily::SmartRef: {
        // The cast loses nothing, because WholeNumber has already held a multiple reference to 32
        // bits.
        TSmartRef v(static_cast<int32_t>(prop->WholeNumber(text)));
        return iSetValue(prop, &v);
    }
    case TValueFamily::Text:
        return iSetValue(prop, &text);
    case TValueFamily::Fecha: {
        TFecha v(prop->WholeNumber(text));
        return iSetValue(prop, &v);
    }
    case TValueFamily::IdList: {
        // Read back as written: the IDs separated by ";".
        TObjectRefList v;
        // A blank piece is not a number, so "1;;2" raises as a whole and the old list stays.
        for (const std::string& piece : AutomaticDetail::SplitList(text))
            v.push_back(StrToInt(piece));
        return iSetValue(prop, &v);
    }
    case TValueFamily::TextList: {
        std::vector<std::string> v = AutomaticDetail::SplitList(text);
        return iSetValue(prop, &v);
    }
    case TValueFamily::Object: {
        // The nested object must already exist, since its properties are set in place and none is
        // created here.
        TAutomaticObject* nested = prop->GetValue<TAutomaticObject*>(this);
        if (!nested) return false;
        return SetFromString(prop->m_Class, nested, text);
    }
    case TValueFamily::Complex: {
        // The text travels in a temporary value that ends with this block, so a setter must take
        // over its content and not keep the pointer.
        TComplexProperty value(utString, text);
        TComplexProperty* pointer = &value;
        if (!prop->ValidateValue<TComplexProperty*>(this, pointer)) return false;
        prop->SetValue<TComplexProperty*>(this, pointer);
        return true;
    }
    case TValueFamily::Physical:
    case TValueFamily::SmartObj:
        return HandlerFor(prop)->SetFromText(this, prop, text);
    default:
        ThrowUnsupported(prop->m_Type);
    }
}

// The public way in from text, which adds its own step to the message of whatever fails below.
// SetFromString passes each item through it.
bool TAutomaticObject::SetProperty(AutomaticPropertyBase* prop, const std::string& text) {
    try {
        return iSetText(prop, text);
    } catch (const Exception& e) {
        Rethrow("Excepción en TAutomaticObject::SetDataProperty(STRING)", e);
    }
}
