/*
 * Turns numeric codes of classes, types, groups and states into Spanish display texts, and builds
 * the sentences that tell a user why a value was refused. Most code lookups index a constant table
 * by the number itself, so the order of the rows carries the meaning, and a number outside the
 * table gets a fallback text instead of an error. Text() decides whether a table entry goes
 * through Transport::Translate. The refusal builders share RefusalOf() for the start of the
 * sentence and add limits, choices and the final full stop themselves.
 */
#include "Basicdefines.h"

#include "Sysutils.h"
#include "Translate.h"

namespace {

const char* const NA = "<N/A>";

// One row per class 2..29: internal name, singular, plural, bracketed, and which of the
// three display forms pass through the dictionary.
struct ClassTexts {
    // This name has no translation flag because GetClassAsString() returns it as it stands, the
    // same in every language.
    const char* internal;
    const char* singular;
    const char* plural;
    const char* bracketed;
    bool trSingular, trPlural, trBracketed;
};

// The position is the class number minus 2: class 12 reads row 10, "Plaza". Inserting or removing
// a row in the middle renames all the classes after it, and a row added at the end also needs the
// upper limit in ClassRow() raised.
const ClassTexts kClasses[] = {
    {"UnidadFisica", "Unidad Física", "Unidades Físicas", " [Unidades Físicas]", true, false, false},
    {"FamiliaUnidades", "Familia Unidades", "Familias de Unidades", " [Familias de Unidades]", false, false,
     false},
    {"Propiedad", "Propiedad", "Propiedades", " [Propiedades]", false, false, false},
    {"Clasificacion", "Nodo Clasificación", "Clasificaciones", " [Clasificaciones]", true, false, false},
    {"Clasificado", "Clasificado", "Clasificados", " [Clasificados]", false, false, false},
    {"Calendario", "Calendario", "Calendarios", " [Calendarios]", true, true, false},
    {"PuntoTiempo", "Punto-tiempo", "Puntos-tiempo", " [Puntos-tiempo]", false, false, false},
    {"PuntoTiempoCiclo", "Punto-tiempo-ciclo", "Puntos-tiempo-ciclos", " [Puntos-tiempo-ciclos]", false,
     false, false},
    {"Incidencia", "Incidencia", "Incidencias", " [Incidencias]", true, true, false},
    {"ObjetoAuxiliar", "Objeto auxiliar", "Objectos auxiliares", " [Objetos auxiliares]", false, false,
     false},
    {"Plaza", "Plaza", "Plazas", " [Plazas]", true, true, true},
    {"Usuario", "Usuario", "Usuarios", " [Usuarios]", true, true, false},
    {"Empleado", "Empleado", "Empleados", " [Empleados]", true, true, false},
    {"Periodo", "Período", "Períodos", " [Períodos]", false, false, false},
    {"PeriodoCiclo", "Período cíclico", "Períodos cíclicos", " [Períodos cíclicos]", false, false, false},
    {"Disponibilidad", "Disponibilidad", "Disponibilidad", " [Disponibilidades]", false, false, false},
    {"Horarios", "Horario", "Horarios", " [Horarios]", false, false, false},
    {"Restriccion", "Restricció", "Restricciones", " [Restricciones]", false, false, false},
    {"RestriccionHoras", "Restricción/Horas", "Restriccione de horas", " [Restricciones de Horas]", false,
     false, false},
    {"Plan", "Plan", "Planes", " [Planes]", true, true, false},
    {"Algoritmo", "Algoritmo", "Algoritmos", " [Algoritmos]", true, false, false},
    {"TareaPlan", "Tarea/Plan", "Tareas Plan", " [Tareas Plan]", false, false, false},
    {"ObjectPlan", "Objeto/Plan", "Objetos Plan", " [Objetos Plan]", false, false, false},
    {"ParametrosAlgoritmo", "Parámetros Algoritmo", "Parámetros Algoritmo", " [Parámetros Algoritmo]", true,
     false, true},
    {"Progreso", "Progreso", "Progresos", " [Progreso]", true, true, true},
    {"Estructura", "Estructura", "Estructuras", " [Estructura]", true, true, true},
    {"Presencia", "Presencia", "Presencias", " [Presencia]", true, true, true},
    {"Retraso", "Retraso", "Retrasos", " [Retrasos]", true, true, true},
};

// Gives null for a number without a row, which each caller turns into NA. The limits must match
// the table, as 2 reads its first row and 29 its last.
const ClassTexts* ClassRow(int cls) {
    if (cls < 2 || cls > 29) return nullptr;
    return &kClasses[cls - 2];
}

std::string Text(const char* text, bool translated) {
    return translated ? Transport::Translate(text) : std::string(text);
}

// Row `value` of `table`, translated when asked; `def` (as it is) outside the table.
template <size_t N>
std::string Lookup(const char* const (&table)[N], int value, bool translated, const char* def = NA) {
    // N comes from the array itself, so a table can grow without a limit to update here. With 8
    // rows, 7 is the last valid value and 8 gives def. Negative values are caught first, before
    // they can be used as an index.
    if (value < 0 || value >= static_cast<int>(N)) return def;
    return Text(table[value], translated);
}

} // namespace

std::string GetClassAsString(short cls) {
    const ClassTexts* row = ClassRow(cls);
    return row ? row->internal : NA;
}

std::string GetClassAsStringToShow(short cls) {
    const ClassTexts* row = ClassRow(cls);
    return row ? Text(row->singular, row->trSingular) : NA;
}

// Each form has its own flag, so the singular and plural of one class can differ: class 2 has its
// singular translated and its plural returned as written.
std::string GetClassAsStringToShowP(TBasicClass cls) {
    const ClassTexts* row = ClassRow(cls);
    return row ? Text(row->plural, row->trPlural) : NA;
}

// Only the fixed words are translated here; field, list and code are inserted as given.
// Untranslated, "Plaza", "Plazas" and "P9" give: «Plaza» no es un código de la lista de Plazas:
// P9.
std::string UnknownCodeText(const std::string& field, const std::string& list, const std::string& code) {
    return "«" + field + "» " + Transport::Translate("no es un código de la lista de") + " " + list + ": " +
           code;
}

std::string UnknownCodeText(const std::string& field, TBasicClass cls, const std::string& code) {
    return UnknownCodeText(field, GetClassAsStringToShowP(cls), code);
}

// The table text starts with a space, as in " [Plazas]", so it can be appended straight to another
// text. The NA fallback has no such space.
std::string GetClassFormat(TBasicClass cls) {
    const ClassTexts* row = ClassRow(cls);
    return row ? Text(row->bracketed, row->trBracketed) : NA;
}

// The text does not lead back to one type: 11 and 16 both read "referencia", and 8 and 19 differ
// only in their capital letter.
std::string GetUserTypesAsStr(short type) {
    static const char* const texts[] = {"boolean",
                                        "short",
                                        "enumerado",
                                        "integer",
                                        "long",
                                        "double",
                                        "moneda",
                                        "fecha y hora",
                                        "fecha",
                                        "hora",
                                        "duración",
                                        "referencia",
                                        "referencia multiple",
                                        "nodo clasificación",
                                        "string",
                                        "string-memo",
                                        "referencia",
                                        "propiedad-compleja",
                                        "propiedad-física",
                                        "Fecha",
                                        "SmartID",
                                        "lista de ID's",
                                        "lista doubles",
                                        "lista strings",
                                        "color"};
    return Lookup(texts, type, false);
}

std::string GetIncidenceTypeAsStr(short type) {
    static const char* const texts[] = {
        nullptr,          "Libre",        "Horario",   "Tarea",      "Festivo",      "Festivo laboral",
        "Incidencia",     "Baja laboral", "Cobertura", "Vacaciones", "Cambio plaza", "Reducción Jornada",
        "Aumento jornada"};
    // Row 0 is a null pointer that only keeps the numbering in place. It lies inside the table, so
    // Lookup() would accept it and pass the null on to Translate; it has to be answered here.
    if (type == 0) return NA;
    return Lookup(texts, type, true);
}

std::string GetGroupModeStr(TTimesGroup group) {
    switch (group) {
    case tgSemanal:
        return Transport::Translate("Semanal");
    case tgMensual:
        return Transport::Translate("Mensual");
    case tgAnual:
        return Transport::Translate("Anual");
    case tgQuincenal:
        return Transport::Translate("Quincenal");
    case tgTrimestral:
        return Transport::Translate("Trimestral");
    // Any group without a case above reads as daily, so a value added to the enumeration shows
    // "diario" until it gets its own case.
    default:
        return Transport::Translate("diario");
    }
}

std::string GetSubclassAsString(short subclass) {
    static const char* const texts[] = {"Genérico", "Profesiones", "Tarea", "Turnos", "Presencia"};
    return Lookup(texts, subclass, true);
}

// The rows must stay in the same order as in GetSubclassAsString(), so that one number names the
// same subclass in both.
std::string GetSubclassAsStringP(short subclass) {
    static const char* const texts[] = {"Genéricos", "Profesiones", "Tareas", "Turnos", "Presencias"};
    return Lookup(texts, subclass, true);
}

// Every value other than 0 and 1, negative ones included, reads as deleted, so NA never appears
// here.
std::string GetActivityStr(short activity) {
    static const char* const texts[] = {"Inactivo", "Activo"};
    return Lookup(texts, activity, false, "Eliminado");
}

std::string GetBooleanAsStr(short value) {
    return value == 0 ? "No" : "Sí";
}

// This numbering is not that of GetIncidenceTypeAsStr(), though some texts are equal: "Vacaciones"
// is 4 here and 9 there, so the two kinds of number cannot be exchanged.
std::string GetRestTypeAsStr(short type) {
    static const char* const texts[] = {"Contrato",   "Pacto",        "Reducción", "Baja",
                                        "Vacaciones", "Cambio plaza", "Cobertura", "Aumento j."};
    return Lookup(texts, type, true);
}

std::string GetPrecisionStr(short precision) {
    static const char* const texts[] = {"1 hora", "30 minutos", "15 minutos", "5 minutos"};
    // Unknown precisions fall back to row 0, so 7 reads "1 hora" and Lookup() never reaches its
    // own fallback.
    if (precision < 1 || precision > 3) precision = 0;
    return Lookup(texts, precision, true);
}

std::string GetDayStr(short day) {
    static const char* const texts[] = {"Lunes",   "Martes", "Miércoles", "Jueves",
                                        "Viernes", "Sábado", "Domingo"};
    if (day > 7) day = day % 2; // callers pass 0..6
    // Keeps the index inside the table: 0 is Monday and 6 Sunday, while 7 and negative numbers
    // also read as Sunday.
    if (day < 0 || day > 6) day = 6;
    return Text(texts[day], true);
}

namespace {

// The label is quoted as given, but kind is translated as a whole phrase, so callers pass fixed
// wording and append numbers or values afterwards. The result has no full stop yet.
std::string RefusalOf(const std::string& label, const std::string& kind) {
    return Transport::Translate("El valor de") + " \"" + label + "\" " + Transport::Translate(kind);
}

} // namespace

std::string WholeNumberRefusal(const std::string& label, int64_t least, int64_t most) {
    return RefusalOf(label, "debe ser un número entero sin letras ni decimales, entre") + " " +
           std::to_string(least) + " y " + std::to_string(most) + ".";
}

std::string EnumerationRefusal(const std::string& label, const std::vector<std::string>& values,
                               const std::string& value) {
    std::string listed;
    for (size_t i = 0; i < values.size(); ++i) {
        // The separator goes before each value but the first, and the last one gets "o" instead of
        // a comma: A, B and C are listed as "A, B o C". A single value gets neither.
        if (i > 0) listed += i + 1 == values.size() ? " " + Transport::Translate("o") + " " : ", ";
        listed += values[i];
    }
    return RefusalOf(label, "debe ser") + " " + listed + ", " + Transport::Translate("no") + " " + value +
           ".";
}

std::string NumberRangeRefusal(const std::string& label, double least, double most, bool leastTaken) {
    // FloatToStr is used because std::to_string would print a double with six decimals, 0.5 as
    // 0.500000.
    const auto number = [](double value) { return FloatToStr(value); };
    // leastTaken says whether the lower limit is itself allowed: "entre" includes it, "mayor que"
    // shuts it out. The upper limit is allowed in both wordings.
    if (leastTaken)
        return RefusalOf(label, "debe ser un número, sin letras, entre") + " " + number(least) + " " +
               Transport::Translate("y") + " " + number(most) + ".";
    return RefusalOf(label, "debe ser un número, sin letras, mayor que") + " " + number(least) + " " +
           Transport::Translate("y no mayor que") + " " + number(most) + ".";
}

std::string ValueRefusal(const std::string& label, TEnumUserTypes type) {
    const char* kind = nullptr;
    switch (type) {
    case utDouble:
    case utMoneda:
        kind = "debe ser un número, sin letras";
        break;
    case utFechaHora:
    case utTFecha:
        kind = "debe ser una fecha y una hora";
        break;
    case utFecha:
        kind = "debe ser una fecha";
        break;
    case utHora:
        kind = "debe ser una hora";
        break;
    case utDuracion:
        kind = "debe ser una duración";
        break;
    default:
        // Types without a wording of their own leave here, so kind is never null when it reaches
        // RefusalOf(). A type added above must set it before its break.
        return "";
    }
    return RefusalOf(label, kind) + ".";
}
