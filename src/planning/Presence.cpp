/*
 * Implements the parts of a time-clock mark that need other units: the texts lists show for it,
 * the comparisons used to recognise copies and order marks, and the registration of its
 * properties. The registration ties each column name to a getter and, for the columns an insert
 * writes, a setter. CONTROLED has no setter, so its value arrives by a separate step when a row is
 * read. The display texts are attached to the properties during registration, so it must have run
 * before marks are read or listed through them.
 */
#include "Presence.h"

#include "Controlmgrs.h"
#include "Fecha.h"
#include "Genericquery.h"
#include "Smartobject.h"
#include "Translate.h"

TPresence::~TPresence() = default;

std::string TPresence::GetWorkerName() const {
    // Taken from the employee's own object, not from m_Employee, so the two can differ.
    return SmartObject(bcEmpleado, m_IDEmployee).GetCode();
}

namespace {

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
        // A number outside TMarkState stays visible as digits: 7 shows as "7".
        return std::to_string(state);
    }
}

} // namespace

std::string TPresence::GetStateStr() const {
    return MarkStateText(m_Controled);
}

void TPresence::iReadUnwritten(TGenericQuery& query) {
    TField* state = query.FindField("CONTROLED");
    // A missing column and a NULL both give msWaiting, in step with the control's query, which
    // takes NULL or 0 as waiting.
    m_Controled = state && !state->IsNull() ? static_cast<short>(state->AsInteger()) : short{msWaiting};
}

// m_Controled is left out, so copies in different states still count as one mark.
bool TPresence::IsSameMark(const TPresence& other) const {
    // The times last: most marks differ in a text already.
    return m_CodeMarca == other.m_CodeMarca && m_Employee == other.m_Employee &&
           m_Terminal == other.m_Terminal && m_CodeCard == other.m_CodeCard &&
           m_IDEmployee == other.m_IDEmployee && TFecha(m_Time).Value() == TFecha(other.m_Time).Value();
}

// The identifier is not compared: two marks without a code at one terminal match even if their
// identifiers differ.
bool TPresence::IsSameSource(const TPresence& other) const {
    return m_Employee == other.m_Employee && m_Terminal == other.m_Terminal;
}

void TPresence::iStartAutomatization() {
    // Properties belong to the class, so a second prototype must not add them again.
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
    // A state added to TMarkState needs this upper limit moved and its own case in MarkStateText.
    controled->SetEnumLimits(msWaiting, msSetAside, MarkStateText);
    controled->SetGetDatoStr(&P::GetStateStr);
}

void RegisterPresencePrototype() {
    ControlMgrs::RegisterPrototype(TPresence::Class,
                                   [] { return static_cast<TAutomaticObject*>(new TPresence); });
}
