/*
 * Holds one value whose data type is chosen at run time and converts it to and from text, numbers,
 * dates and lists. KindOf reduces the data type to a storage kind, and that kind decides which
 * variant alternative m_Data holds; setters and readers switch on it and rely on the two agreeing.
 * Type changes therefore go through iInitData, which rebuilds the storage. The tag doubles as the
 * "is set" mark: setters raise it after storing, and readers return an empty result while it is
 * unset. The data text from AsString also serves copying, comparison and the reflective DATA
 * property.
 */
#include "Complexproperty.h"

#include <cmath>
#include <limits>

#include "Rutinastext.h"

namespace {

const char* const DefaultLabel = "TComplexProperty";

// Where a data type keeps its value.
enum class TKind { Bool, Short, Long, Real, DateTime, Duration, SmartRef, Fecha, IdList, TextList, Text };

// This mapping must agree with the alternatives in iEmptyStorage, since readers call std::get by
// kind and a mismatch would throw std::bad_variant_access.
TKind KindOf(TEnumUserTypes type) {
    switch (type) {
    case utBoolean:
        return TKind::Bool;
    case utShort:
    case utEnumerado:
        return TKind::Short;
    case utInteger:
    case utLong:
    case utReferencia:
    case utNodoClasificacion:
        return TKind::Long;
    case utDouble:
    case utMoneda:
        return TKind::Real;
    // The three date types share one storage and differ only in the format AsString picks for
    // them.
    case utFechaHora:
    case utFecha:
    case utHora:
        return TKind::DateTime;
    case utDuracion:
        return TKind::Duration;
    case utReferenciaMultiple:
        return TKind::SmartRef;
    case utTFecha:
        return TKind::Fecha;
    case utListaIDs:
        return TKind::IdList;
    case utListaStrings:
        return TKind::TextList;
    // Types without a case of their own are kept as plain text; this includes utStringMemo and
    // utColor, so a colour number is held as its digits.
    default:
        return TKind::Text;
    }
}

// Truncation toward zero into 64 bits; out-of-range values saturate and NaN gives 0.
int64_t Trunc64(double value) {
    // NaN must go first: it would fail both range tests below and reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<int64_t>::min()))
        return std::numeric_limits<int64_t>::min();
    // The largest int64_t is not representable as a double and rounds up to 2^63, so "greater or
    // equal" is needed to keep 2^63 itself away from the cast.
    if (t >= static_cast<double>(std::numeric_limits<int64_t>::max()))
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(t);
}

// The text between square brackets.
std::string Bracketed(const std::string& text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '[';
    result += text;
    result += ']';
    return result;
}

// The low 32 bits, as a 32-bit register would keep them.
int32_t Low32(int64_t value) {
    // Wraps instead of saturating: 4294967297 (2^32 + 1) gives 1. AsLong, by contrast, clamps to
    // the 32-bit limits.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

TComplexProperty::TComplexProperty(TEnumUserTypes type) : m_Type(type) {
    iInitData();
}

TComplexProperty::TComplexProperty(TEnumUserTypes type, const std::string& text) : m_Type(type) {
    // The storage has to exist before iSet runs, because the id list branch clears the list
    // already held in m_Data. If the text cannot be converted, the constructor does not throw and
    // the value simply stays unset.
    iInitData();
    iSet(text);
}

TComplexProperty::TComplexProperty(TEnumUserTypes type, int32_t value) : m_Type(type) {
    iInitData();
    iSet(value);
}

TComplexProperty::TComplexProperty(TEnumUserTypes type, double value) : m_Type(type) {
    iInitData();
    iSet(value);
}

TComplexProperty::TComplexProperty(TEnumUserTypes type, const TDateTime& value) : m_Type(type) {
    iInitData();
    iSet(value);
}

TComplexProperty::~TComplexProperty() = default;

TComplexProperty::TStorage TComplexProperty::iEmptyStorage(TEnumUserTypes type) {
    switch (KindOf(type)) {
    case TKind::Bool:
        return false;
    case TKind::Short:
        // The explicit width selects the variant alternative; a plain 0 is an int and would select
        // the 32-bit one, breaking std::get<int16_t> later.
        return int16_t(0);
    case TKind::Long:
        return int32_t(0);
    case TKind::Real:
        return 0.0;
    case TKind::DateTime:
        return TDateTime(0.0);
    case TKind::Duration:
        return TDuration();
    case TKind::SmartRef:
        return TSmartRef();
    case TKind::Fecha:
        return TFecha();
    case TKind::IdList:
        return TObjectRefList();
    case TKind::TextList:
        return std::vector<std::string>();
    case TKind::Text:
        break;
    }
    return std::string();
}

// Every number starts at zero, so a value marked as set without a number reads as 0.
void TComplexProperty::iInitData() {
    // Restores the rule that the rest of the class depends on: m_Data holds the alternative
    // belonging to KindOf(m_Type). It must run after m_Type has its new value.
    m_Data = iEmptyStorage(m_Type);
    m_Label = DefaultLabel;
    m_Tag = NotSetTag;
}

void TComplexProperty::SetType(const short& type) {
    // Only the low byte of the number counts, so 256 is taken as 0 and -1 as 255.
    auto newType = static_cast<TEnumUserTypes>(static_cast<uint8_t>(type));
    // Setting the same type again is harmless: data, label and tag are kept, while a real change
    // resets them.
    if (newType == m_Type) return;
    m_Type = newType;
    iInitData();
}

TBasicClass TComplexProperty::GetClass() const {
    return bcPropiedad;
}

std::string TComplexProperty::ObjectLabel() const {
    return m_Label;
}

// -----------------------------------------------------------------------------------------
// Setters

void TComplexProperty::SetString(const std::string& text) {
    iSet(text);
}

void TComplexProperty::iSet(const std::string& text) {
    try {
        switch (KindOf(m_Type)) {
        case TKind::Bool:
            // Any number other than zero counts as true, and the "1" and "0" that AsString gives
            // read back unchanged.
            m_Data = StrToInt(text) != 0;
            break;
        case TKind::Short:
            // Reduced to 16 bits after parsing: "70000" is stored as 4464.
            m_Data = static_cast<int16_t>(StrToInt(text));
            break;
        case TKind::Long:
            m_Data = StrToInt(text);
            break;
        case TKind::Real:
            m_Data = StrToFloat(text);
            break;
        case TKind::DateTime:
            m_Data = StrToDateTime(text);
            break;
        case TKind::Duration:
            m_Data = TDuration(StrToInt64(text));
            break;
        case TKind::SmartRef:
            m_Data = TSmartRef(StrToInt(text));
            break;
        case TKind::Fecha:
            m_Data = TFecha(StrToInt64(text));
            break;
        case TKind::IdList: {
            // Pieces read before a failing one stay in the list.
            auto& list = std::get<TObjectRefList>(m_Data);
            list.clear();
            for (const std::string& piece : AutomaticDetail::SplitList(text))
                list.push_back(StrToInt(piece));
            break;
        }
        case TKind::TextList:
            // The split is complete before the assignment, so a failure while splitting keeps the
            // previous list.
            m_Data = AutomaticDetail::SplitList(text);
            break;
        case TKind::Text:
            m_Data = text;
            break;
        }
        // Set last, so a conversion that throws leaves the tag alone. Since -1 is above NotSetTag,
        // the value now counts as set; a tag given earlier through SetTag is replaced, so it has
        // to be set again after the data.
        m_Tag = -1;
    } catch (...) {
    }
}

void TComplexProperty::iSet(int32_t value) {
    try {
        switch (KindOf(m_Type)) {
        case TKind::Bool:
            m_Data = value != 0;
            break;
        case TKind::Short:
            m_Data = static_cast<int16_t>(value);
            break;
        case TKind::Long:
            m_Data = value;
            break;
        case TKind::Real:
            m_Data = static_cast<double>(value);
            break;
        case TKind::DateTime:
            // The number is taken as whole days, the unit of TDateTime, so the time part is
            // midnight.
            m_Data = TDateTime(static_cast<double>(value));
            break;
        case TKind::Duration:
            m_Data = TDuration(static_cast<int64_t>(value));
            break;
        case TKind::SmartRef:
            m_Data = TSmartRef(value);
            break;
        case TKind::Fecha:
            m_Data = TFecha(static_cast<int64_t>(value));
            break;
        case TKind::IdList:
            // One number becomes a list with that single id, replacing whatever the list held.
            m_Data = TObjectRefList{value};
            break;
        case TKind::TextList:
            m_Data = std::vector<std::string>{IntToStr(value)};
            break;
        case TKind::Text:
            m_Data = IntToStr(value);
            break;
        }
        m_Tag = -1;
    } catch (...) {
    }
}

void TComplexProperty::iSet(double value) {
    try {
        switch (KindOf(m_Type)) {
        case TKind::Bool:
            // Compares the untruncated number, so 0.4 gives true although the integer kinds would
            // store it as 0.
            m_Data = value != 0.0;
            break;
        case TKind::Short:
            // Two steps: the fraction goes first, then the upper bits. For 70000.9 that is 70000
            // and then 4464.
            m_Data = static_cast<int16_t>(Trunc64(value));
            break;
        case TKind::Long:
            // Numbers beyond 32 bits wrap: 3000000000.0 is stored as -1294967296.
            m_Data = Low32(Trunc64(value));
            break;
        case TKind::Real:
            m_Data = value;
            break;
        case TKind::DateTime:
            m_Data = TDateTime(value);
            break;
        case TKind::Duration:
            m_Data = TDuration(Trunc64(value));
            break;
        case TKind::SmartRef:
            m_Data = TSmartRef(Low32(Trunc64(value)));
            break;
        case TKind::Fecha:
            m_Data = TFecha(Trunc64(value));
            break;
        case TKind::IdList:
            m_Data = TObjectRefList{Low32(Trunc64(value))};
            break;
        case TKind::TextList:
            m_Data = std::vector<std::string>{FloatToStr(value)};
            break;
        case TKind::Text:
            m_Data = FloatToStr(value);
            break;
        }
        m_Tag = -1;
    } catch (...) {
    }
}

void TComplexProperty::iSet(const TDateTime& value) {
    try {
        // Whole days only, with the time of day cut off: 1.75, which is 18:00 of day 1, gives 1.
        // The integer kinds below use this count, while the real and date kinds keep the full
        // value.
        int64_t days = Trunc64(value.Val());
        switch (KindOf(m_Type)) {
        case TKind::Bool:
            // Tests the full value and not the day count, so a time alone, such as 0.25 for 06:00,
            // is still true.
            m_Data = value.Val() != 0.0;
            break;
        case TKind::Short:
            m_Data = static_cast<int16_t>(days);
            break;
        case TKind::Long:
            m_Data = Low32(days);
            break;
        case TKind::Real:
            m_Data = value.Val();
            break;
        case TKind::DateTime:
            m_Data = value;
            break;
        case TKind::Duration:
            m_Data = TDuration(days);
            break;
        case TKind::SmartRef:
            m_Data = TSmartRef(Low32(days));
            break;
        case TKind::Fecha:
            m_Data = TFecha(days);
            break;
        case TKind::IdList:
            m_Data = TObjectRefList{Low32(days)};
            break;
        case TKind::TextList:
            m_Data = std::vector<std::string>{DateTimeToStr(value)};
            break;
        case TKind::Text:
            m_Data = DateTimeToStr(value);
            break;
        }
        m_Tag = -1;
    } catch (...) {
    }
}

void TComplexProperty::iSet(const TObjectRefList& values) {
    try {
        TKind kind = KindOf(m_Type);
        if (kind == TKind::IdList) {
            m_Data = values;
        } else if (kind == TKind::TextList) {
            // Built aside and moved in when complete, so an exception midway leaves the stored
            // texts intact.
            std::vector<std::string> texts;
            for (int32_t v : values)
                texts.push_back(IntToStr(v));
            m_Data = std::move(texts);
        }
        m_Tag = -1;
    } catch (...) {
    }
}

// -----------------------------------------------------------------------------------------
// Readers

std::string TComplexProperty::AsString() const {
    // An unset value gives an empty text whatever its type, even though the storage already holds
    // a zero or an empty list.
    if (!IsSet()) return std::string();
    switch (KindOf(m_Type)) {
    case TKind::Bool:
        return std::get<bool>(m_Data) ? "1" : "0";
    case TKind::Short:
        return IntToStr(std::get<int16_t>(m_Data));
    case TKind::Long:
        return IntToStr(std::get<int32_t>(m_Data));
    case TKind::Real:
        // Only two decimals survive in the data text: 3.14159 gives 3.14. Whatever goes through
        // this text, CopyFrom and Compare included, works at that precision.
        return FloatToStrF(std::get<double>(m_Data), TFloatFormat::ffFixed, 14, 2);
    case TKind::DateTime: {
        TDateTime v = std::get<TDateTime>(m_Data);
        // The data type, not the storage kind, separates the three formats; the last return serves
        // utHora, the one type left.
        if (m_Type == utFechaHora) return FormatDateTime("dd/mm/yy hh:mm", v);
        if (m_Type == utFecha) return FormatDateTime("dd/mm/yy", v);
        return FormatDateTime("hh:mm:ss", v);
    }
    case TKind::Duration:
        return std::get<TDuration>(m_Data).GetString();
    case TKind::SmartRef:
        return IntToStr(std::get<TSmartRef>(m_Data).Value());
    case TKind::Fecha:
        return std::get<TFecha>(m_Data).GetString();
    case TKind::IdList:
        return RutinasText::ToString(";", std::get<TObjectRefList>(m_Data));
    case TKind::TextList:
        return RutinasText::ToString(";", std::get<std::vector<std::string>>(m_Data));
    case TKind::Text:
        break;
    }
    return std::get<std::string>(m_Data);
}

std::string TComplexProperty::AsSmartString(short) const {
    if (!IsSet()) return std::string();
    switch (KindOf(m_Type)) {
    case TKind::Bool:
        return std::get<bool>(m_Data) ? "Sí" : "No";
    case TKind::Long:
        // Among the 32-bit types only references and classification nodes are shown in brackets:
        // 12 appears as "[12]" for them and as "12" for a plain integer.
        if (m_Type == utReferencia || m_Type == utNodoClasificacion)
            return Bracketed(IntToStr(std::get<int32_t>(m_Data)));
        return AsString();
    case TKind::Duration:
        return std::get<TDuration>(m_Data).GetSmartString();
    case TKind::SmartRef:
        return Bracketed(IntToStr(std::get<TSmartRef>(m_Data).Value()));
    case TKind::Fecha:
        return std::get<TFecha>(m_Data).ToString("dd/mm/yyyy hh:mm");
    case TKind::IdList:
    case TKind::TextList:
        return Bracketed(AsString());
    default:
        return AsString();
    }
}

double TComplexProperty::AsDouble() const {
    if (!IsSet()) return 0.0;
    switch (KindOf(m_Type)) {
    case TKind::Bool:
        return std::get<bool>(m_Data) ? 1.0 : 0.0;
    case TKind::Short:
        return std::get<int16_t>(m_Data);
    case TKind::Long:
        return std::get<int32_t>(m_Data);
    case TKind::Real:
        return std::get<double>(m_Data);
    case TKind::DateTime:
        return std::get<TDateTime>(m_Data).Val();
    case TKind::Duration:
        // A double is exact only up to 2^53, so a larger count of this kind may be rounded.
        return static_cast<double>(std::get<TDuration>(m_Data).Value());
    case TKind::SmartRef:
        return std::get<TSmartRef>(m_Data).Value();
    case TKind::Fecha:
        return static_cast<double>(std::get<TFecha>(m_Data).Value());
    case TKind::IdList:
    case TKind::TextList:
        // A list has no single number, so it reads as 0 even when it holds exactly one element.
        return 0.0;
    case TKind::Text:
        break;
    }
    // Only a text that is set gets here; an unset one has already returned 0.0 without being
    // parsed.
    return StrToFloat(std::get<std::string>(m_Data));
}

// Truncated toward zero; values beyond 32 bits saturate.
int32_t TComplexProperty::AsLong() const {
    // Goes through AsDouble, so a text that is no number raises here as well. A set text holding
    // 3000000000 passes Trunc64 unchanged and is then clamped to 2147483647.
    int64_t v = Trunc64(AsDouble());
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

TObjectRefList TComplexProperty::AsRefList() const {
    // Tests the type before std::get, so another type or an unset value gives an empty list and no
    // exception.
    if (IsSet() && m_Type == utListaIDs) return std::get<TObjectRefList>(m_Data);
    return TObjectRefList();
}

bool TComplexProperty::IsNumber() const {
    // Judges by type alone: an unset integer is a number, while short, money and digits kept as
    // text are not.
    return m_Type == utInteger || m_Type == utLong || m_Type == utDouble;
}

// -----------------------------------------------------------------------------------------
// Copy and comparison

bool TComplexProperty::CopyFrom(const TComplexProperty& other) {
    // Copying onto itself stops here; going on would pass the data through its text and cut a real
    // to two decimals.
    if (&other == this) return true;
    if (other.m_Type != m_Type) {
        m_Type = other.m_Type;
        // Needed before iSet below, which expects storage of the new type. It also resets the
        // label, so the label must be copied after it.
        iInitData();
    }
    m_Label = other.m_Label;
    m_Tag = other.m_Tag;
    // The data travels as text, so a real of 3.14159 arrives as 3.14. The copy constructor and
    // operator= take the stored value itself and lose nothing.
    iSet(other.AsString());
    return true;
}

bool TComplexProperty::Compare(const TComplexProperty& other) const {
    // Data is compared as text, so reals that differ only beyond the second decimal are equal:
    // 1.001 and 1.002 both read "1.00". The tag takes part too, which keeps an unset value apart
    // from one set to an empty text.
    return m_Type == other.m_Type && m_Label == other.m_Label && m_Tag == other.m_Tag &&
           AsString() == other.AsString();
}

// -----------------------------------------------------------------------------------------
// Reflective properties of class 4

void TComplexProperty::iStartAutomatization() {
    // The property list belongs to the class and not to the object, so later instances must leave
    // here or the four properties would be registered again.
    if (IsAutomatizationInited(bcPropiedad)) return;

    // Whoever applies these properties has to set TYPE before the others, because SetType drops
    // data, label and tag when the type changes. TAG in turn must follow DATA, since a successful
    // SetString writes -1 into it.
    auto* type = new AutomaticProperty<short>(utEnumerado, "TYPE", &TComplexProperty::GetType,
                                              &TComplexProperty::SetType);
    type->m_Label = "Tipo";
    type->m_Description = "Identificador del tipo de propiedad";
    // Every data type a value may carry, the colour (24) included: a reader takes only these.
    type->SetEnumLimits(utBoolean, utColor, GetUserTypesAsStr);
    type->SetNumberLimits(0, UINT8_MAX); // held in a byte
    AddAutomaticProperty(bcPropiedad, type);

    // Reads and writes the data text, so the precision of AsString applies. A text that does not
    // fit the type raises nothing: SetString swallows the error.
    auto* data = new AutomaticProperty<std::string>(utString, "DATA", &TComplexProperty::AsString,
                                                    &TComplexProperty::SetString);
    data->m_Label = "Dato";
    data->m_Description = "Dato de la propiedad";
    AddAutomaticProperty(bcPropiedad, data);

    auto* label = new AutomaticProperty<std::string>(utString, "OBJECTLABEL", &TComplexProperty::ObjectLabel,
                                                     &TComplexProperty::SetLabel);
    label->m_Label = "Label";
    label->m_Description = "Nombre externo de la propiedad";
    AddAutomaticProperty(bcPropiedad, label);

    // Writing this property also decides whether the value counts as set: with -99999 AsString
    // returns an empty text although m_Data keeps its content, and a higher tag makes that content
    // readable again.
    auto* tag =
        new AutomaticProperty<int32_t>(utLong, "TAG", &TComplexProperty::GetTag, &TComplexProperty::SetTag);
    tag->m_Label = "Tag";
    tag->m_Description = "Dato interno auxiliar";
    AddAutomaticProperty(bcPropiedad, tag);
}
