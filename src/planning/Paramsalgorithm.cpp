/*
 * Registers, once per process, the fifteen reflective properties of the planning parameters and
 * copies one parameter object to another through them. Each constructor starts the registration
 * before anything else uses the properties. The copy constructor and the assignment then hand the
 * work to iCopy for this class, so the registered list decides what a copy carries. A new member
 * needs a property in iStartAutomatization too, or copies and the object XML leave it out.
 */
#include "Paramsalgorithm.h"

#include "Translate.h"

TParamsAlgorithm::TParamsAlgorithm() {
    // Started here and not left to the base constructor, because a virtual call made while the
    // base is being built would not reach this class's iStartAutomatization.
    StartAutomatization();
}

TParamsAlgorithm::TParamsAlgorithm(const TParamsAlgorithm& other) : TAutomaticObject(other) {
    StartAutomatization();
    // iCopy works through the properties, so they must be registered by now. It takes a pointer to
    // non-const, hence the cast.
    iCopy(Class, const_cast<TParamsAlgorithm*>(&other));
}

TParamsAlgorithm& TParamsAlgorithm::operator=(const TParamsAlgorithm& other) {
    if (&other != this) iCopy(Class, const_cast<TParamsAlgorithm*>(&other));
    return *this;
}

TParamsAlgorithm::~TParamsAlgorithm() = default;

void TParamsAlgorithm::iStartAutomatization() {
    // The list belongs to the class, not to the object: the second and later objects find it
    // filled and add nothing.
    if (IsAutomatizationInited(Class)) return;
    using Transport::Translate;
    using P = TParamsAlgorithm;
    // Labels and descriptions are translated at registration, so they keep the language in force
    // when the first object was made. Booleans also get the limits 0 to 1 and a function that
    // gives their text.
    auto add = [](AutomaticPropertyBase* p, const char* label, const char* description) {
        p->m_Label = Translate(label);
        p->m_Description = Translate(description);
        if (p->m_Type == utBoolean) p->SetEnumLimits(0, 1, GetBooleanAsStr);
        AddAutomaticProperty(Class, p);
    };
    add(new AutomaticProperty<int32_t>(utReferencia, "ID_PLANN", &P::GetPlann, &P::SetPlann), "Plann",
        "Identificador del plan a tratar");
    add(new AutomaticProperty<TFecha>(utTFecha, "START_DATE", &P::GetFromDate, &P::SetFromDate), "Inicio",
        "Fecha (día) de inicio de la planificación");
    // The end is exclusive: to plan days 1 to 7, END_DATE holds day 8.
    add(new AutomaticProperty<TFecha>(utTFecha, "END_DATE", &P::GetToDate, &P::SetToDate), "Fin",
        "Fecha (día) de fin de la planificación");
    add(new AutomaticProperty<bool>(utBoolean, "CANCHANGESCHEDULE", &P::GetCanChangeSchedule,
                                    &P::SetCanChangeSchedule),
        "Cambiar horarios", "Indica si al planificar se pueden cambiar los horarios");
    add(new AutomaticProperty<bool>(utBoolean, "REASSIGNPOSTS", &P::GetReassignPosts, &P::SetReassignPosts),
        "Reasignar plazas", "Indica si al quedar plazas libres, se pueden reasignar automáticamente");
    add(new AutomaticProperty<bool>(utBoolean, "INMEDIATESAVE", &P::GetInmediateSave, &P::SetInmediateSave),
        "Grabar runtime", "Indica si los cambios del plan se permite hacerlos sin bloqueo previo");
    add(new AutomaticProperty<bool>(utBoolean, "ISPLANIFY", &P::IsPlanify, &P::SetIsPlanify), "Planificar",
        "Indica la operación es replanificación ó reorganización");
    add(new AutomaticProperty<bool>(utBoolean, "OPERATION", &P::GetOperation, &P::SetOperation), "Operación",
        "Indica la operación del cambio manual (añadir, eliminar)");
    add(new AutomaticProperty<TBasicClass>(utReferencia, "OBJECTCLASS", &P::GetObjClass, &P::SetObjClass),
        "Clase objetos", "Clase de los objetos a tratar");
    add(new AutomaticProperty<int32_t>(utReferencia, "ID_OBJECT1", &P::GetObject1, &P::SetObject1), "Objeto I",
        "Identificador del primer objeto a tratar");
    add(new AutomaticProperty<int32_t>(utReferencia, "ID_OBJECT2", &P::GetObject2, &P::SetObject2), "Objeto II",
        "Identificador del segundo objeto a tratar");
    add(new AutomaticProperty<std::string>(utString, "DATO1", &P::GetDato1, &P::SetDato1), "Dato I",
        "Dato auxiliar I");
    add(new AutomaticProperty<std::string>(utString, "DATO2", &P::GetDato2, &P::SetDato2), "Dato II",
        "Dato auxiliar II");
    add(new AutomaticProperty<TObjectRefList>(utListaIDs, "ACTIVITIESLIST", &P::GetActivities, &P::SetActivities),
        "Actividades", "Lista de actividades a tomar en cuenta en la planificación");
    add(new AutomaticProperty<TObjectRefList>(utListaIDs, "WORKERSLIST", &P::GetWorkers, &P::SetWorkers),
        "Empleados", "Lista de empleados a tomar en cuenta en la planificación");
}
