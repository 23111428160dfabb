/*
 * Registers the reflective properties of a delay and turns its three references into readable
 * codes. iStartAutomatization builds a descriptor for each property from its accessors and labels,
 * and the loads and inserts of the manager work from that registration. The three string getters
 * are handed to the reference descriptors, so a list shows a code while the column keeps the
 * number.
 */
#include "Retrasos.h"

#include "Smartobject.h"
#include "Translate.h"

TRetraso::~TRetraso() = default;

std::string TRetraso::GetPlannStr() const {
    return SmartObject(bcPlan, m_IDPlann).GetCode();
}

std::string TRetraso::GetWorkerStr() const {
    return SmartObject(bcEmpleado, m_IDWorker).GetCode();
}

std::string TRetraso::GetPostStr() const {
    return SmartObject(bcPlaza, m_IDPost).GetCode();
}

void TRetraso::iStartAutomatization() {
    // Registration is per class, not per object: without this test a second call would add the
    // same descriptors again.
    if (IsAutomatizationInited(Class)) return;
    using Transport::Translate;
    using R = TRetraso;
    // The lists of the class are filled from the flags a descriptor has when it is added: the
    // flags are set first.
    auto add = [](AutomaticPropertyBase* p, const char* label, const char* description, bool listed = false) {
        // Labels are translated once, at registration, so they keep the language in force at that
        // moment.
        p->m_Label = Translate(label);
        p->m_Description = Translate(description);
        if (listed) p->m_Flags << opBrowser;
        AddAutomaticProperty(Class, p);
        return p;
    };
    auto* klass = new AutomaticProperty<TBasicClass>(utEnumerado, "CLASS", &R::GetClass);
    klass->m_Flags >> opVisible;
    // The upper limit has to reach this class's own number, 29, for the value to lie within the
    // range.
    klass->SetEnumLimits(2, 29, GetClassAsString);
    add(klass, "Clase", "Identificador del tipo de objeto");
    // A reference shown as the code of the object it names.
    auto reference = [&](const char* name, int32_t (R::*get)() const, void (R::*set)(const int32_t&),
                         std::string (R::*show)() const, TBasicClass cls, const char* label,
                         const char* description) {
        auto* p = new AutomaticProperty<int32_t>(utReferencia, name, get, set);
        p->m_Class = cls;
        p->SetGetDatoStr(show);
        add(p, label, description, true);
    };
    reference("ID_PLANN", &R::GetIDPlann, &R::SetIDPlann, &R::GetPlannStr, bcPlan, "ID plann",
              "Código identificador (ID interno) de plan de asistencia");
    reference("ID_WORKER", &R::GetIDWorker, &R::SetIDWorker, &R::GetWorkerStr, bcEmpleado, "ID empleado",
              "Código identificador (ID interno) asignado al empleado");
    add(new AutomaticProperty<TDateTime>(utFecha, "INICIO", &R::GetInicio, &R::SetInicio), "Inicio retraso",
        "Fecha de inicio del retraso", true);
    // The length travels as a fraction of a day: 90 minutes are 90 / 1440 = 0.0625.
    add(new AutomaticProperty<TDateTime>(utHora, "DURATION", &R::GetDuration, &R::SetDuration), "Duración",
        "Duración del retraso", true);
    reference("ID_POST", &R::GetIDPost, &R::SetIDPost, &R::GetPostStr, bcPlaza, "ID plaza",
              "Código identificador (ID interno) asignado a la plaza");
    add(new AutomaticProperty<std::string>(utString, "DESCRIPTION", &R::GetDescription, &R::SetDescription),
        "Comentarios", "Comentarios explicativos del retraso", true);
}
