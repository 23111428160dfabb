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
    if (IsAutomatizationInited(Class)) return;
    using Transport::Translate;
    using R = TRetraso;
    auto add = [](AutomaticPropertyBase* p, const char* label, const char* description) {
        p->m_Label = Translate(label);
        p->m_Description = Translate(description);
        AddAutomaticProperty(Class, p);
        return p;
    };
    auto* klass = add(new AutomaticProperty<TBasicClass>(utEnumerado, "CLASS", &R::GetClass), "Clase",
                      "Identificador del tipo de objeto");
    klass->m_Flags >> opVisible;
    klass->SetEnumLimits(2, 29, GetClassAsString);
    // A reference shown as the code of the object it names.
    auto reference = [&](const char* name, int32_t (R::*get)() const, void (R::*set)(const int32_t&),
                         std::string (R::*show)() const, TBasicClass cls, const char* label,
                         const char* description) {
        auto* p = add(new AutomaticProperty<int32_t>(utReferencia, name, get, set), label, description);
        p->m_Class = cls;
        p->SetGetDatoStr(show);
        p->m_Flags << opBrowser;
    };
    reference("ID_PLANN", &R::GetIDPlann, &R::SetIDPlann, &R::GetPlannStr, bcPlan, "ID plann",
              "Código identificador (ID interno) de plan de asistencia");
    reference("ID_WORKER", &R::GetIDWorker, &R::SetIDWorker, &R::GetWorkerStr, bcEmpleado, "ID empleado",
              "Código identificador (ID interno) asignado al empleado");
    add(new AutomaticProperty<TDateTime>(utFecha, "INICIO", &R::GetInicio, &R::SetInicio), "Inicio retraso",
        "Fecha de inicio del retraso")
            ->m_Flags
        << opBrowser;
    add(new AutomaticProperty<TDateTime>(utHora, "DURATION", &R::GetDuration, &R::SetDuration), "Duración",
        "Duración del retraso")
            ->m_Flags
        << opBrowser;
    reference("ID_POST", &R::GetIDPost, &R::SetIDPost, &R::GetPostStr, bcPlaza, "ID plaza",
              "Código identificador (ID interno) asignado a la plaza");
    add(new AutomaticProperty<std::string>(utString, "DESCRIPTION", &R::GetDescription, &R::SetDescription),
        "Comentarios", "Comentarios explicativos del retraso")
            ->m_Flags
        << opBrowser;
}
