/*
 * Pins the texts that the code tables return for class, user type, incidence, group, day and
 * similar codes, letter for letter. One table of class rows drives both the plain test and the
 * translated one, so a new row is checked in both. The fixture writes a small dictionary to a
 * temporary directory, switches translation on and undoes this after the test, because the switch
 * lives outside the fixture and the plain tests expect it off. The assertions at the end stop the
 * build if one of the stored enumerations outgrows one byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Basicdefines.h"
#include "Translate.h"

namespace {

// One class code with its four expected texts. The letters in translated choose which display
// forms the dictionary test expects to change: "sb" means singular and bracketed change while the
// plural stays as it is. The internal name has no letter, since both tests expect it unchanged.
struct ClassRow {
    int cls;
    const char* internal;
    const char* singular;
    const char* plural;
    const char* bracketed;
    const char* translated; // forms that pass through the dictionary: s, p, b
};

// Codes run from 2 to 29 without a gap, and the plain test uses 1 and 30 as the nearest codes
// outside. The texts are compared exactly, including the leading space of the bracketed form, so a
// change here must go together with the same change in the tables under test.
const ClassRow kClassRows[] = {
    {2, "UnidadFisica", "Unidad Física", "Unidades Físicas", " [Unidades Físicas]", "s"},
    {3, "FamiliaUnidades", "Familia Unidades", "Familias de Unidades", " [Familias de Unidades]", ""},
    {4, "Propiedad", "Propiedad", "Propiedades", " [Propiedades]", ""},
    {5, "Clasificacion", "Nodo Clasificación", "Clasificaciones", " [Clasificaciones]", "s"},
    {6, "Clasificado", "Clasificado", "Clasificados", " [Clasificados]", ""},
    {7, "Calendario", "Calendario", "Calendarios", " [Calendarios]", "sp"},
    {8, "PuntoTiempo", "Punto-tiempo", "Puntos-tiempo", " [Puntos-tiempo]", ""},
    {9, "PuntoTiempoCiclo", "Punto-tiempo-ciclo", "Puntos-tiempo-ciclos", " [Puntos-tiempo-ciclos]", ""},
    {10, "Incidencia", "Incidencia", "Incidencias", " [Incidencias]", "sp"},
    {11, "ObjetoAuxiliar", "Objeto auxiliar", "Objectos auxiliares", " [Objetos auxiliares]", ""},
    {12, "Plaza", "Plaza", "Plazas", " [Plazas]", "spb"},
    {13, "Usuario", "Usuario", "Usuarios", " [Usuarios]", "sp"},
    {14, "Empleado", "Empleado", "Empleados", " [Empleados]", "sp"},
    {15, "Periodo", "Período", "Períodos", " [Períodos]", ""},
    {16, "PeriodoCiclo", "Período cíclico", "Períodos cíclicos", " [Períodos cíclicos]", ""},
    {17, "Disponibilidad", "Disponibilidad", "Disponibilidad", " [Disponibilidades]", ""},
    {18, "Horarios", "Horario", "Horarios", " [Horarios]", ""},
    {19, "Restriccion", "Restricció", "Restricciones", " [Restricciones]", ""},
    {20, "RestriccionHoras", "Restricción/Horas", "Restriccione de horas", " [Restricciones de Horas]", ""},
    {21, "Plan", "Plan", "Planes", " [Planes]", "sp"},
    {22, "Algoritmo", "Algoritmo", "Algoritmos", " [Algoritmos]", "s"},
    {23, "TareaPlan", "Tarea/Plan", "Tareas Plan", " [Tareas Plan]", ""},
    {24, "ObjectPlan", "Objeto/Plan", "Objetos Plan", " [Objetos Plan]", ""},
    {25, "ParametrosAlgoritmo", "Parámetros Algoritmo", "Parámetros Algoritmo", " [Parámetros Algoritmo]",
     "sb"},
    {26, "Progreso", "Progreso", "Progresos", " [Progreso]", "spb"},
    {27, "Estructura", "Estructura", "Estructuras", " [Estructura]", "spb"},
    {28, "Presencia", "Presencia", "Presencias", " [Presencia]", "spb"},
    {29, "Retraso", "Retraso", "Retrasos", " [Retrasos]", "spb"},
};

// Both the dictionary file and the expected values are built with this function, so the two can't
// drift apart. The prefix makes a translated text differ from its source: "Plaza" becomes
// "EN:Plaza", and a lookup that did not happen shows at once.
std::string Tr(const std::string& text) {
    return "EN:" + text;
}

// Translation switched on with a dictionary that maps every given text to "EN:" + text.
class BasicDefinesTranslated : public ::testing::Test {
protected:
    // The order matters: both files must be complete on disk before InitTRANS is given the ini
    // path.
    void SetUp() override {
        // The process id and the test name keep the directories apart when several test processes
        // run at the same time, so that one TearDown can't remove the files of another test.
        m_Dir = std::filesystem::temp_directory_path() /
                ("vardex_basicdefines_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
        // The stream is a temporary, so it is destroyed and the file closed at the end of this
        // statement.
        std::ofstream(m_Dir / "loc.ini") << "[Localization]\nDictionary=dict.txt\n";
        std::ofstream dict(m_Dir / "dict.txt");
        // Forms that are not marked as translated go in as well. If a table looked up one of them
        // by mistake, the text would come back with the prefix and the comparison would fail;
        // without the entry the mistake would go unseen. Rows whose internal and singular names
        // are equal write the same line twice, with the same translation.
        for (const auto& row : kClassRows)
            for (const char* text : {row.internal, row.singular, row.plural, row.bracketed})
                dict << text << '\t' << Tr(text) << "\r\n";
        // The last six texts, from "Activo" to "Eliminado", are here for the negative checks: the
        // tables that return them must give them back without the prefix although the dictionary
        // knows them.
        for (const char* text : {"Libre", "Aumento jornada", "diario", "Semanal", "Trimestral", "Genérico",
                                 "Presencias", "Aumento j.", "1 hora", "5 minutos", "Lunes", "Domingo",
                                 "Activo", "Sí", "No", "boolean", "color", "Eliminado"})
            dict << text << '\t' << Tr(text) << "\r\n";
        // The stream is still in scope when the dictionary is loaded, so it has to be closed by
        // hand. Otherwise its last lines could still sit in the buffer and be missing from the
        // file.
        dict.close();
        bTransActivated = true;
        InitTRANS((m_Dir / "loc.ini").string());
    }
    // The test framework runs this also after a failed assertion, so translation is off again for
    // the next test in the same process. The directory goes last, once the dictionary is no longer
    // in use.
    void TearDown() override {
        EndTRANS();
        bTransActivated = false;
        std::filesystem::remove_all(m_Dir);
    }
    std::filesystem::path m_Dir;
};

} // namespace

// Relies on translation being off.
TEST(BasicDefines, ClassTextsLetterForLetter) {
    for (const auto& row : kClassRows) {
        SCOPED_TRACE(row.cls);
        EXPECT_EQ(GetClassAsString(row.cls), row.internal);
        EXPECT_EQ(GetClassAsStringToShow(row.cls), row.singular);
        EXPECT_EQ(GetClassAsStringToShowP(TBasicClass(row.cls)), row.plural);
        EXPECT_EQ(GetClassFormat(TBasicClass(row.cls)), row.bracketed);
    }
    // TBasicClass is one byte wide, so -1 and 255 reach the functions that take the enumeration as
    // the same value, while those that take an int see two different ones.
    for (int cls : {-1, 0, 1, 30, 255}) {
        EXPECT_EQ(GetClassAsString(cls), "<N/A>");
        EXPECT_EQ(GetClassAsStringToShow(cls), "<N/A>");
        EXPECT_EQ(GetClassAsStringToShowP(TBasicClass(cls)), "<N/A>");
        EXPECT_EQ(GetClassFormat(TBasicClass(cls)), "<N/A>");
    }
}

TEST_F(BasicDefinesTranslated, ClassTextsTranslateOnlyTheMarkedForms) {
    for (const auto& row : kClassRows) {
        SCOPED_TRACE(row.cls);
        std::string marks = row.translated;
        // Whether a text is translated depends on the function asked and not on the text. Class 25
        // has the same words as singular and plural and the marks "sb": the singular is expected
        // as "EN:Parámetros Algoritmo", the plural without the prefix.
        auto expect = [&](const char* text, char form) {
            return marks.find(form) != std::string::npos ? Tr(text) : std::string(text);
        };
        EXPECT_EQ(GetClassAsString(row.cls), row.internal);
        EXPECT_EQ(GetClassAsStringToShow(row.cls), expect(row.singular, 's'));
        EXPECT_EQ(GetClassAsStringToShowP(TBasicClass(row.cls)), expect(row.plural, 'p'));
        EXPECT_EQ(GetClassFormat(TBasicClass(row.cls)), expect(row.bracketed, 'b'));
    }
    EXPECT_EQ(GetClassAsString(30), "<N/A>"); // the default is never looked up
}

TEST_F(BasicDefinesTranslated, OtherTablesTranslateAsTheyShould) {
    EXPECT_EQ(GetIncidenceTypeAsStr(1), Tr("Libre"));
    EXPECT_EQ(GetIncidenceTypeAsStr(12), Tr("Aumento jornada"));
    EXPECT_EQ(GetGroupModeStr(TTimesGroup(1)), Tr("diario"));
    EXPECT_EQ(GetGroupModeStr(tgTrimestral), Tr("Trimestral"));
    EXPECT_EQ(GetSubclassAsString(0), Tr("Genérico"));
    EXPECT_EQ(GetSubclassAsStringP(4), Tr("Presencias"));
    EXPECT_EQ(GetRestTypeAsStr(7), Tr("Aumento j."));
    EXPECT_EQ(GetPrecisionStr(0), Tr("1 hora"));
    EXPECT_EQ(GetPrecisionStr(3), Tr("5 minutos"));
    EXPECT_EQ(GetDayStr(0), Tr("Lunes"));
    EXPECT_EQ(GetDayStr(-3), Tr("Domingo"));
    // Never translated.
    EXPECT_EQ(GetActivityStr(1), "Activo");
    EXPECT_EQ(GetActivityStr(2), "Eliminado");
    EXPECT_EQ(GetBooleanAsStr(1), "Sí");
    EXPECT_EQ(GetBooleanAsStr(0), "No");
    EXPECT_EQ(GetUserTypesAsStr(0), "boolean");
    EXPECT_EQ(GetUserTypesAsStr(24), "color");
    EXPECT_EQ(GetIncidenceTypeAsStr(0), "<N/A>");
    EXPECT_EQ(GetRestTypeAsStr(8), "<N/A>");
}

// The position in the array is the code. Codes 11 and 16 share the text "referencia", and 8 and 19
// differ only in the capital letter, so the texts can't be mapped back to codes.
TEST(BasicDefines, UserTypes) {
    const char* texts[] = {"boolean",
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
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(GetUserTypesAsStr(i), texts[i]) << i;
    EXPECT_EQ(GetUserTypesAsStr(25), "<N/A>");
    EXPECT_EQ(GetUserTypesAsStr(-1), "<N/A>");
}

// The first and last entries are the codes just outside the valid range of 1 to 12.
TEST(BasicDefines, PointTypesAndGroups) {
    const char* texts[] = {
        "<N/A>",           "Libre",        "Horario",   "Tarea",      "Festivo",      "Festivo laboral",
        "Incidencia",      "Baja laboral", "Cobertura", "Vacaciones", "Cambio plaza", "Reducción Jornada",
        "Aumento jornada", "<N/A>"};
    for (int i = 0; i <= 13; ++i)
        EXPECT_EQ(GetIncidenceTypeAsStr(i), texts[i]) << i;
    EXPECT_EQ(GetIncidenceTypeAsStr(-1), "<N/A>");

    // Unlike the incidence types, an unknown group has no "<N/A>": 0, 7 and 255 all fall back to
    // "diario", the text of code 1.
    const char* groups[] = {"diario", "diario",    "Semanal",    "Mensual",
                            "Anual",  "Quincenal", "Trimestral", "diario"};
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(GetGroupModeStr(TTimesGroup(i)), groups[i]) << i;
    EXPECT_EQ(GetGroupModeStr(TTimesGroup(255)), "diario");
}

TEST(BasicDefines, SmallCodes) {
    const char* sub[] = {"Genérico", "Profesiones", "Tarea", "Turnos", "Presencia", "<N/A>"};
    const char* subP[] = {"Genéricos", "Profesiones", "Tareas", "Turnos", "Presencias", "<N/A>"};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(GetSubclassAsString(i), sub[i]);
        EXPECT_EQ(GetSubclassAsStringP(i), subP[i]);
    }
    EXPECT_EQ(GetSubclassAsString(-1), "<N/A>");

    EXPECT_EQ(GetActivityStr(0), "Inactivo");
    EXPECT_EQ(GetActivityStr(1), "Activo");
    EXPECT_EQ(GetActivityStr(2), "Eliminado");
    EXPECT_EQ(GetActivityStr(-5), "Eliminado");

    // Any non-zero value tried here counts as true, -1 and 2 included.
    EXPECT_EQ(GetBooleanAsStr(0), "No");
    EXPECT_EQ(GetBooleanAsStr(-1), "Sí");
    EXPECT_EQ(GetBooleanAsStr(2), "Sí");

    const char* rest[] = {"Contrato",     "Pacto",     "Reducción",  "Baja", "Vacaciones",
                          "Cambio plaza", "Cobertura", "Aumento j.", "<N/A>"};
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(GetRestTypeAsStr(i), rest[i]);
    EXPECT_EQ(GetRestTypeAsStr(-1), "<N/A>");

    // Codes outside 0 to 3 fall back to the text of code 0, as 4 and -2 show.
    const char* precision[] = {"1 hora", "30 minutos", "15 minutos", "5 minutos", "1 hora"};
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(GetPrecisionStr(i), precision[i]);
    EXPECT_EQ(GetPrecisionStr(-2), "1 hora");
}

// Day 0 is Monday and day 6 Sunday; 7 and the negative values give Sunday too. The day travels as
// a short, which 32000 still fits.
TEST(BasicDefines, DaysOfTheWeek) {
    struct Case {
        short day;
        const char* text;
    } cases[] = {{0, "Lunes"},  {1, "Martes"},  {2, "Miércoles"}, {3, "Jueves"},   {4, "Viernes"},
                 {5, "Sábado"}, {6, "Domingo"}, {7, "Domingo"},   {-1, "Domingo"}, {-100, "Domingo"},
                 {8, "Lunes"},  {9, "Martes"},  {11, "Martes"},   {32000, "Lunes"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetDayStr(c.day), c.text) << c.day;
}

// Stored in one byte in the database, XML and the time-point records.
static_assert(sizeof(TBasicClass) == 1 && sizeof(TEnumUserTypes) == 1 && sizeof(TTimePointType) == 1 &&
              sizeof(TTimesGroup) == 1 && sizeof(TDurationType) == 1);
