// Enumerations shared by the whole system and the texts users see for them.
// The numeric values are stored in the database and in XML: never renumber them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Object classes.
enum TBasicClass : uint8_t {
    bcUnidadFisica = 2,
    bcFamiliaUnidades = 3,
    bcPropiedad = 4,
    bcClasificacion = 5,
    bcClasificado = 6,
    bcCalendario = 7,
    bcPuntoTiempo = 8,
    bcPuntoTiempoCiclo = 9,
    bcIncidencia = 10,
    bcObjetoAuxiliar = 11,
    bcPlaza = 12,
    bcUsuario = 13,
    bcEmpleado = 14,
    bcPeriodo = 15,
    bcPeriodoCiclo = 16,
    bcDisponibilidad = 17,
    bcHorarios = 18,
    bcRestriccion = 19,
    bcRestriccionHoras = 20,
    bcPlan = 21,
    bcAlgoritmo = 22,
    bcTareaPlan = 23,
    bcObjectPlan = 24,
    bcParametrosAlgoritmo = 25,
    bcProgreso = 26,
    bcEstructura = 27,
    bcPresencia = 28,
    bcRetraso = 29
};

// Data types of reflective properties.
enum TEnumUserTypes : uint8_t {
    utBoolean = 0,
    utShort = 1,
    utEnumerado = 2,
    utInteger = 3,
    utLong = 4,
    utDouble = 5,
    utMoneda = 6,
    utFechaHora = 7,
    utFecha = 8,
    utHora = 9,
    utDuracion = 10,
    utReferencia = 11,
    utReferenciaMultiple = 12,
    utNodoClasificacion = 13,
    utString = 14,
    utStringMemo = 15,
    utReferenciaObjeto = 16,
    utPropiedadCompleja = 17,
    utPropiedadFisica = 18,
    utTFecha = 19,
    utSmartID = 20,
    utListaIDs = 21,
    utListaDoubles = 22,
    utListaStrings = 23,
    utColor = 24
};

// Kinds of time points; 0 means any type in filters.
enum TTimePointType : uint8_t {
    tpAny = 0,
    tpLibre = 1,
    tpHorario = 2,
    tpTarea = 3,
    tpFestivo = 4,
    tpFestivoLaboral = 5,
    tpIncidencia = 6,
    tpBajaLaboral = 7,
    tpCobertura = 8,
    tpVacaciones = 9,
    tpCambioPlaza = 10,
    tpReduccionJornada = 11,
    tpAumentoJornada = 12
};
// Holidays (Festivo, Festivo laboral): whole days of a calendar, never working time. A total of
// worked or assigned hours leaves them out, and a count of them is read in days, not hours.
inline bool IsHolidayType(short type) {
    return type == tpFestivo || type == tpFestivoLaboral;
}
// Tasks (Tarea, Cobertura, Cambio plaza, Reducción jornada, Aumento jornada): time worked on a post.
inline bool IsTaskType(short type) {
    return type == tpTarea || type == tpCobertura || type == tpCambioPlaza || type == tpReduccionJornada ||
           type == tpAumentoJornada;
}
// Work: a schedule (Horario) or a task.
inline bool IsWorkType(short type) {
    return type == tpHorario || IsTaskType(type);
}

// Period groupings; every value not listed is a daily grouping.
enum TTimesGroup : uint8_t {
    tgDiario = 1,
    tgSemanal = 2,
    tgMensual = 3,
    tgAnual = 4,
    tgQuincenal = 5,
    tgTrimestral = 6
};

// Tag carried by a duration.
enum TDurationType : uint8_t { dtStored = 1, dtDefault = 3 };

// The list a simple catalogue entry belongs to.
enum TBasicSubclass : int8_t { bsGenerico = 0, bsProfesiones = 1, bsTarea = 2, bsTurnos = 3, bsPresencia = 4 };

// Texts. Values outside a table give "<N/A>" unless the table names another default.
std::string GetClassAsString(short cls);              // internal name, never translated
std::string GetClassAsStringToShow(short cls);        // singular display name
std::string GetClassAsStringToShowP(TBasicClass cls); // plural display name
std::string GetClassFormat(TBasicClass cls);          // " [" + plural + "]"
// The refusal of a code that no object of the class has, naming the field (the box, the column)
// it was given in: "«Motivo» no es un código de la lista de Incidencias: XX". Every window and
// grid that takes a typed code, and the import, refuse one in these words.
std::string UnknownCodeText(const std::string& field, TBasicClass cls, const std::string& code);
// The same, the list named as it is shown (a list of simple catalogue entries: "Turnos").
std::string UnknownCodeText(const std::string& field, const std::string& list, const std::string& code);
std::string GetUserTypesAsStr(short type);            // never translated
std::string GetIncidenceTypeAsStr(short type);
std::string GetGroupModeStr(TTimesGroup group);
std::string GetSubclassAsString(short subclass);
std::string GetSubclassAsStringP(short subclass);
std::string GetActivityStr(short activity); // never translated
std::string GetBooleanAsStr(short value);   // never translated
std::string GetRestTypeAsStr(short type);
std::string GetPrecisionStr(short precision);
std::string GetDayStr(short day); // 0 Monday

// How a value that a field cannot hold is refused, in the user's words, wherever it comes from
// (typed, read from a file): a whole number with the range the field takes, "El valor de "# días"
// debe ser un número entero sin letras ni decimales, entre 1 y 32767."
std::string WholeNumberRefusal(const std::string& label, int64_t least, int64_t most);
// The same for an enumeration: its values as they are named ("0 (Normal)", "1 (Temporal)") and
// the value refused: "El valor de "Tipo empleado" debe ser 0 (Normal) o 1 (Temporal), no 5."
std::string EnumerationRefusal(const std::string& label, const std::vector<std::string>& values,
                               const std::string& value);
// A number that may have decimals, with the range the field takes: "El valor de "Duración (h)"
// debe ser un número, sin letras, mayor que 0 y no mayor que 87840." (`leastTaken` false: the
// least itself is refused, "mayor que"; true: "entre least y most").
std::string NumberRangeRefusal(const std::string& label, double least, double most, bool leastTaken);
// The same for a value of another kind: a number (data types 5 and 6), a date and time, a date, a
// time (7 to 9), a duration (10) or a date and time of the time model (19); empty for any other
// type.
std::string ValueRefusal(const std::string& label, TEnumUserTypes type);
