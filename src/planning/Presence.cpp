#include "Presence.h"

#include <string_view>

#include "Controlmgrs.h"
#include "Fecha.h"
#include "Genericquery.h"
#include "Smartobject.h"
#include "Translate.h"

TPresence::~TPresence() = default;

std::string TPresence::GetWorkerName() const {
    return SmartObject(bcEmpleado, m_IDEmployee).GetCode();
}

namespace {

// The characters 1 to 32: SQLite's TRIM stops its list at a NUL, so neither side takes it for a
// blank.
constexpr unsigned char FirstBlank = 1, LastBlank = ' ';

bool IsBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= FirstBlank && u <= LastBlank;
}

// The state of a mark as the lists show it.
std::string MarkStateText(short state) {
    switch (state) {
    case TPresence::msWaiting:
        return Transport::Translate("Pendiente");
    case TPresence::msConfronted:
        return Transport::Translate("Confrontada");
    case TPresence::msSetAside:
        return Transport::Translate("Apartada");
    default:
        return std::to_string(state);
    }
}

} // namespace

std::string_view TPresence::Trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::string_view(text).substr(begin, end - begin);
}

std::string TPresence::BlankTrimmed(const std::string& column) {
    static const std::string blanks = [] {
        std::string list;
        for (unsigned c = FirstBlank; c <= LastBlank; ++c)
            list += (list.empty() ? "" : ",") + std::to_string(c);
        return "char(" + list + ")";
    }();
    return "TRIM(" + column + "," + blanks + ")";
}

std::string TPresence::GetStateStr() const {
    return MarkStateText(m_Controled);
}

void TPresence::iReadUnwritten(TGenericQuery& query) {
    TField* state = query.FindField("CONTROLED");
    m_Controled = state && !state->IsNull() ? static_cast<short>(state->AsInteger()) : short{msWaiting};
}

bool TPresence::IsSameMark(const TPresence& other) const {
    // The times last: most marks differ in a text already.
    return Trimmed(m_CodeMarca) == Trimmed(other.m_CodeMarca) &&
           Trimmed(m_Employee) == Trimmed(other.m_Employee) &&
           Trimmed(m_Terminal) == Trimmed(other.m_Terminal) &&
           Trimmed(m_CodeCard) == Trimmed(other.m_CodeCard) && m_IDEmployee == other.m_IDEmployee &&
           TFecha(m_Time).Value() == TFecha(other.m_Time).Value();
}

bool TPresence::IsSameSource(const TPresence& other) const {
    return Trimmed(m_Employee) == Trimmed(other.m_Employee) &&
           Trimmed(m_Terminal) == Trimmed(other.m_Terminal);
}

void TPresence::iStartAutomatization() {
    if (IsAutomatizationInited(Class)) return;
    using Transport::Translate;
    using P = TPresence;
    auto add = [](AutomaticPropertyBase* p, const char* label, const char* description, bool listed) {
        p->m_Label = Translate(label);
        p->m_Description = Translate(description);
        if (listed) p->m_Flags << opBrowser;
        AddAutomaticProperty(Class, p);
        return p;
    };
    auto* klass = add(new AutomaticProperty<TBasicClass>(utEnumerado, "CLASS", &P::GetClass), "Clase",
                      "Identificador del tipo de objeto", false);
    klass->m_Flags >> opVisible;
    klass->SetEnumLimits(2, 29, GetClassAsString);
    add(new AutomaticProperty<std::string>(utString, "CODE_TERMINAL", &P::GetTerminal, &P::SetTerminal),
        "Terminal", "Terminal en el cual se realizó el fichaje", true);
    add(new AutomaticProperty<TDateTime>(utFechaHora, "TIME_CTRL", &P::GetTime, &P::SetTime), "Hora",
        "Fecha y hora del fichaje", true);
    add(new AutomaticProperty<std::string>(utString, "CODE_EMPLOYEE", &P::GetEmployee, &P::SetEmployee),
        "Empleado", "Código del empleado que realizó el fichaje", true);
    add(new AutomaticProperty<std::string>(utString, "CODE_CTRL", &P::GetCodeMarca, &P::SetCodeMarca),
        "Código marca", "Código del tipo de fichaje", true);
    add(new AutomaticProperty<std::string>(utString, "CODE_CARD", &P::GetCodeCard, &P::SetCodeCard),
        "Código tarjeta", "Código de la tarjeta con que se fichó", true);
    auto* employee =
        add(new AutomaticProperty<int32_t>(utReferencia, "ID_EMPLOYEE", &P::GetIDEmployee, &P::SetIDEmployee),
            "ID empleado", "Código identificador (ID interno) asignado al empleado", true);
    employee->m_Class = bcEmpleado;
    employee->SetGetDatoStr(&P::GetWorkerName);
    auto* controled = add(new AutomaticProperty<short>(utEnumerado, "CONTROLED", &P::WasControled),
                          "Controlada", "Indica si la fila ha sido controlada", true);
    controled->SetEnumLimits(msWaiting, msSetAside, MarkStateText);
    controled->SetGetDatoStr(&P::GetStateStr);
}

void RegisterPresencePrototype() {
    ControlMgrs::RegisterPrototype(TPresence::Class,
                                   [] { return static_cast<TAutomaticObject*>(new TPresence); });
}
