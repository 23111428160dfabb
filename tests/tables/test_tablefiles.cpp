#include <gtest/gtest.h>

#include <fstream>

#include "Tablafixture.h"
#include "Messagesmgr.h"
#include "Tablefiles.h"
#include "Testsupport.h"
#include "Xmldoc.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_tablefiles {

using namespace TablaFicheros;

namespace {

// The texts of every visible row, one string per row joined with "|" ("~" for a null cell).
Textos Filas(const TMemoryTable& t) {
    Textos out;
    for (unsigned r = 0; r < t.GetNumFilasVisibles(); ++r) {
        std::string fila;
        for (unsigned c = 0; c < t.GetNumCols(); ++c)
            fila += (c ? "|" : "") + (t.GetCelda(r, c)->TieneValor() ? t.GetDato(r, c) : std::string("~"));
        out.push_back(fila);
    }
    return out;
}

Textos Nombres(const TMemoryTable& t) {
    Textos out;
    for (unsigned c = 0; c < t.GetNumCols(); ++c) out.push_back(t.GetNombreCol(c));
    return out;
}

pugi::xml_node Registros(TXMLDocumentPtr doc, const std::string& xml) {
    LoadXMLText(*doc, xml);
    return doc->document_element().child("ROWDATA");
}

} // namespace

TEST(TableFiles, TextLinesAndFields) {
    for (const char* salto : {"\n", "\r\n", "\r"}) {
        TMemoryTable t;
        const std::string s = salto;
        ASSERT_TRUE(CargarTextoTXT(t, "A\tB" + s + "1\t2" + s + "3\t4" + s));
        EXPECT_EQ(Nombres(t), (Textos{"A", "B"}));
        EXPECT_EQ(t.GetTipo(1), utString);
        EXPECT_EQ(Filas(t), (Textos{"1|2", "3|4"}));
    }
    // Every tab separates one field: an empty field leaves its cell null and shifts nothing;
    // fields beyond the header are not stored.
    TMemoryTable t;
    ASSERT_TRUE(CargarTextoTXT(t, "A\tB\tC\n1\t\t3\n\t5\t6\t7\t8"));
    EXPECT_EQ(Filas(t), (Textos{"1|~|3", "~|5|6"}));

    // A header only: the columns, no rows. Nothing at all: false.
    TMemoryTable cabecera;
    EXPECT_TRUE(CargarTextoTXT(cabecera, "Zona\tMes"));
    EXPECT_EQ(cabecera.GetNumCols(), 2u);
    EXPECT_EQ(cabecera.GetNumFilas(), 0u);
    TMemoryTable vacia;
    EXPECT_FALSE(CargarTextoTXT(vacia, ""));
}

TEST(TableFiles, TextFieldsGoToTheColumnsTheirHeaderNamesInTheNewRows) {
    TMemoryTable t;
    LlenarTabla(t, {{"Horas", utInteger}, {"Nombre", utString}}, {{"8", "Ana"}});
    // Columns are found by name (any letter case) in whatever order the file has them.
    ASSERT_TRUE(CargarTextoTXT(t, "NOMBRE\tHoras\tNueva\nLuis\t7\tx\nMarta\t\ty"));
    EXPECT_EQ(Nombres(t), (Textos{"Horas", "Nombre", "Nueva"}));
    EXPECT_EQ(Filas(t), (Textos{"8|Ana|~", "7|Luis|x", "~|Marta|y"}));
}

TEST(TableFiles, TextFilesAndTheirEncoding) {
    TempDir dir;
    const std::string fichero = dir.File("datos.txt");
    std::ofstream(fichero, std::ios::binary) << "Puesto\tA\xF1o\r\nEnfermer\xED" "a\t2006\r\n";
    TMemoryTable t;
    ASSERT_TRUE(CargarTXT(t, fichero));
    EXPECT_EQ(Nombres(t), (Textos{"Puesto", "Año"}));
    EXPECT_EQ(Filas(t), (Textos{"Enfermería|2006"}));
    // A file that cannot be read leaves the table as it was.
    EXPECT_FALSE(CargarTXT(t, dir.File("no-existe.txt")));
    EXPECT_EQ(Filas(t), (Textos{"Enfermería|2006"}));
}

TEST(TableFiles, TextGivenAsSuchIsUtf8OrWindows1252AndKeepsItsAccentsThroughXml) {
    for (const std::string& texto : {std::string("Puesto\tA\xF1o\nm\xE1s\ts\xED"), std::string("Puesto\tAño\nmás\tsí")}) {
        TMemoryTable t;
        ASSERT_TRUE(CargarTextoTXT(t, texto));
        EXPECT_EQ(Nombres(t), (Textos{"Puesto", "Año"}));
        EXPECT_EQ(Filas(t), (Textos{"más|sí"}));
        // Written as XML and read back, no text turns into another.
        std::string xml;
        ASSERT_TRUE(GetAsXML(t, {}, txAtributos, xml));
        TMemoryTable leida;
        ASSERT_TRUE(CargarTextoXML(leida, xml));
        EXPECT_EQ(Nombres(leida), Nombres(t));
        EXPECT_EQ(Filas(leida), Filas(t));
    }
}

namespace {

// Puts a messages manager in place for the test's time.
class ConMensajes {
public:
    ConMensajes() : m_Mgr(m_Dir.Path()), m_Antes(MessagesMgr) { MessagesMgr = &m_Mgr; }
    ~ConMensajes() { MessagesMgr = m_Antes; }
    std::string Sacar() { return m_Mgr.PopMessages(); }

private:
    TempDir m_Dir;
    TMessagesMgr m_Mgr;
    TMessagesMgr* m_Antes;
};

std::string Utf16(const std::string& ascii, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
        out += little ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

} // namespace

TEST(TableFiles, AFileIsLoadedWholeOrRefusedWithItsReasonLeavingTheTableAsItWas) {
    ConMensajes mensajes;
    TempDir dir;
    struct Caso {
        const char* nombre;
        std::string bytes;
        const char* motivo;
    };
    const std::vector<Caso> rechazados = {
        {"nul.txt", std::string("A\tB\n1\0\t2\n", 9), "bytes nulos"},
        {"binario.txt", "\x7F" "ELF\x02\x01\x01\n\x03\x04", "caracteres de control"},
        {"vacio.txt", "", "está vacío"},
        {"tabs.txt", "\t\t\n1\t2\n", "no nombra ninguna columna"},
        {"sinfin.txt", "\xFF\xFE" "A\0\t", "UTF-16"},
        {"nul.xml", std::string("<DATAPACKET>\0</DATAPACKET>", 26), "bytes nulos"},
        {"roto.xml", "<DATAPACKET><ROWDATA>", "XML"},
        {"no-existe.txt", "", "No se puede leer"},
    };
    for (const Caso& c : rechazados) {
        SCOPED_TRACE(c.nombre);
        const std::string fichero = dir.File(c.nombre);
        if (std::string(c.nombre) != "no-existe.txt") std::ofstream(fichero, std::ios::binary) << c.bytes;
        TMemoryTable t;
        LlenarTabla(t, {{"A", utString}, {"B", utString}}, {{"x", "y"}});
        const bool xml = fichero.size() > 4 && fichero.substr(fichero.size() - 4) == ".xml";
        for (bool reemplazar : {false, true}) {
            EXPECT_FALSE(xml ? CargarXML(t, fichero, nullptr, reemplazar) : CargarTXT(t, fichero, reemplazar));
            EXPECT_EQ(Nombres(t), (Textos{"A", "B"}));
            EXPECT_EQ(Filas(t), (Textos{"x|y"}));
            const std::string dicho = mensajes.Sacar();
            EXPECT_NE(dicho.find(c.nombre), std::string::npos) << dicho;
            EXPECT_NE(dicho.find(c.motivo), std::string::npos) << dicho;
        }
    }

    // UTF-16 with its BOM, in either byte order, is read as such.
    for (bool little : {true, false}) {
        const std::string txt = dir.File("utf16.txt"), xml = dir.File("utf16.xml");
        std::ofstream(txt, std::ios::binary) << Utf16("Zona\tMes\r\nNorte\t3\r\n", little);
        std::ofstream(xml, std::ios::binary) << Utf16(
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?><DATAPACKET><ROWDATA><RECORD COLNAME0=\"Zona\" "
            "COLTYPE0=\"14\"/><RECORD Zona=\"Sur\"/></ROWDATA></DATAPACKET>",
            little);
        TMemoryTable t, x;
        ASSERT_TRUE(CargarTXT(t, txt)) << mensajes.Sacar();
        EXPECT_EQ(Nombres(t), (Textos{"Zona", "Mes"}));
        EXPECT_EQ(Filas(t), (Textos{"Norte|3"}));
        ASSERT_TRUE(CargarXML(x, xml)) << mensajes.Sacar();
        EXPECT_EQ(Filas(x), (Textos{"Sur"}));
    }
    // Replacing: the file's contents only.
    TMemoryTable t;
    LlenarTabla(t, {{"Otra", utString}}, {{"z"}});
    const std::string txt = dir.File("bueno.txt");
    std::ofstream(txt, std::ios::binary) << "\xEF\xBB\xBFZona\n\xC3\x91" "a\n";
    ASSERT_TRUE(CargarTXT(t, txt, true));
    EXPECT_EQ(Nombres(t), (Textos{"Zona"}));
    EXPECT_EQ(Filas(t), (Textos{"Ña"}));
    EXPECT_EQ(mensajes.Sacar(), "");
}

TEST(TableFiles, XmlHeaderAndRecords) {
    TMemoryTable t;
    std::vector<std::pair<int, int>> progreso;
    const std::string xml = R"(<?xml version="1.0"?><DATAPACKET><ROWDATA>
        <RECORD COLNAME0="Horas" COLTYPE0="3" COLDISPLAY0="Horas trabajadas" COLNAME1="Zona" COLTYPE1="x"
                COLDESCRIPTION1="zona del puesto" COLNAME2="Rara" COLTYPE2="99" COLNAME4="Perdida" COLTYPE4="3"/>
        <RECORD Horas="8" Zona="Norte" Rara="a"/>
        <RECORD Zona="" Horas=""/>
        <RECORD Horas="7" Zona="Sur" Zona2="no es columna"/>
        </ROWDATA></DATAPACKET>)";
    ASSERT_TRUE(CargarTextoXML(t, xml, [&](int a, int b) { progreso.emplace_back(a, b); }));
    // The header stops at the first missing index; unknown types are strings.
    EXPECT_EQ(Nombres(t), (Textos{"Horas", "Zona", "Rara"}));
    EXPECT_EQ(t.GetTipo(0), utInteger);
    EXPECT_EQ(t.GetTipo(1), utString);
    EXPECT_EQ(t.GetTipo(2), utString);
    EXPECT_EQ(t.GetDisplayLabel(0), "Horas trabajadas");
    EXPECT_EQ(t.GetDisplayLabel(1), "Zona");
    EXPECT_EQ(t.GetDescripcion(1), "zona del puesto");
    // A missing or empty attribute leaves the cell null.
    EXPECT_EQ(Filas(t), (Textos{"8|Norte|a", "~|~|~", "7|Sur|~"}));
    EXPECT_EQ(progreso, (std::vector<std::pair<int, int>>{{3, 0}, {3, 1}, {3, 2}}));

    // No record: no rows (and the header's columns, none here).
    for (const char* sinRegistros : {"<DATAPACKET><ROWDATA/></DATAPACKET>", "<DATAPACKET/>"}) {
        TMemoryTable v;
        EXPECT_TRUE(CargarTextoXML(v, sinRegistros)) << sinRegistros;
        EXPECT_EQ(v.GetNumFilas(), 0u);
    }
    // Any element names will do; text that is not XML leaves nothing.
    TMemoryTable otra;
    ASSERT_TRUE(CargarTextoXML(otra, "<A><B><C COLNAME0='x' COLTYPE0='14'/><D x='1'/></B></A>"));
    EXPECT_EQ(Filas(otra), (Textos{"1"}));
    EXPECT_FALSE(CargarTextoXML(otra, "<A><B>"));
    EXPECT_EQ(Filas(otra), (Textos{"1"}));
}

// A value that its typed column cannot hold refuses the file, told by the file's line and the
// column in the words a typed value is refused with, and the table stays as it was: a short is
// never wrapped to its low 16 bits, nor a value left out of its cell. The same in XML, whose
// header types the columns, and in a text loaded into the table's typed columns.
TEST(TableFiles, AValueItsColumnCannotHoldRefusesTheFileByLineAndColumn) {
    ConMensajes mensajes;
    const std::string Entero = "debe ser un número entero sin letras ni decimales, ";
    const std::string Corto = Entero + "entre -32768 y 32767.";
    const std::string Largo = Entero + "entre -2147483648 y 2147483647.";
    struct Caso {
        TEnumUserTypes tipo;
        const char* texto;
        const char* guardado; // as the cell shows it; null: refused
        std::string motivo;   // what the refusal says of the column
    };
    const std::vector<Caso> casos = {
        {utShort, "70000", nullptr, Corto},
        {utShort, "65543", nullptr, Corto},
        {utShort, "-3", "-3", ""},
        {utShort, "0", "0", ""},
        {utShort, "1e3", nullptr, Corto},
        {utShort, "abc", nullptr, Corto},
        {utInteger, "70000", "70000", ""},
        {utInteger, "99999999999", nullptr, Largo},
        {utInteger, "1e3", nullptr, Largo},
        {utDouble, "1e3", "1000.00", ""},
        {utDouble, "abc", nullptr, "debe ser un número, sin letras."},
        {utFecha, "31/02/2027", nullptr, "debe ser una fecha."},
        {utReferencia, "abc", nullptr, Entero + "entre -9223372036854775808 y 9223372036854775807."},
        // A colour's 32 bits, signed as the cells write them, or unsigned.
        {utColor, "-16777201", "-16777201", ""},
        {utColor, "4278190095", "-16777201", ""},
        {utColor, "4294967296", nullptr, Entero + "entre -2147483648 y 4294967295."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.tipo) + " " + c.texto);
        // XML: the value is in the record on the file's fourth line.
        const std::string xml = "<DATAPACKET><ROWDATA>\n<RECORD COLNAME0=\"DIAS\" COLTYPE0=\"" +
                                std::to_string(c.tipo) +
                                "\" COLNAME1=\"Nota\" COLTYPE1=\"14\"/>\n<RECORD Nota=\"a\"/>\n"
                                "<RECORD Nota=\"b\" DIAS=\"" +
                                c.texto + "\"/>\n</ROWDATA></DATAPACKET>";
        TMemoryTable x;
        LlenarTabla(x, {{"Otra", utString}}, {{"z"}});
        // Text: loaded into the table's own typed column, the value on the file's third line.
        TMemoryTable t;
        LlenarTabla(t, {{"DIAS", c.tipo}}, {});
        const bool cargadoXml = CargarTextoXML(x, xml);
        const bool cargadoTxt = CargarTextoTXT(t, std::string("DIAS\tNota\n\ta\n") + c.texto + "\tb\n");
        if (c.guardado) {
            ASSERT_TRUE(cargadoXml) << mensajes.Sacar();
            ASSERT_TRUE(cargadoTxt) << mensajes.Sacar();
            EXPECT_EQ(x.GetDato(1, 1), c.guardado); // the document's rows replace the table's first
            EXPECT_EQ(t.GetDato(1, 0), c.guardado);
            continue;
        }
        EXPECT_FALSE(cargadoXml);
        EXPECT_FALSE(cargadoTxt);
        EXPECT_EQ(Nombres(x), (Textos{"Otra"}));
        EXPECT_EQ(Filas(x), (Textos{"z"}));
        EXPECT_EQ(Nombres(t), (Textos{"DIAS"}));
        EXPECT_EQ(t.GetNumFilas(), 0u);
        EXPECT_EQ(mensajes.Sacar(),
                  "No se han cargado los datos: Línea 4: El valor de \"DIAS\" " + c.motivo + "\r\n" +
                      "No se han cargado los datos: Línea 3: El valor de \"DIAS\" " + c.motivo);
    }
}

TEST(TableFiles, XmlLayoutsWithAMap) {
    TMemoryTable t;
    LlenarTabla(t, {{"Nombre", utString}, {"Horas", utInteger}, {"Nota", utString}},
                {{"Ana", "8", " "}, {"Luis", "~", "baja"}});
    TMapColumnas map{TMapColumna("Nombre", "NAME")};
    map[0].Indice = 0;
    map[0].Descripcion = "Nombre y apellidos";

    auto doc = CreateXMLDocument();
    pugi::xml_node filas = Registros(doc, TablaComoXML(t, map, txAtributos));
    pugi::xml_node cabecera = filas.first_child();
    EXPECT_STREQ(cabecera.attribute("COLNAME0").value(), "NAME");
    EXPECT_STREQ(cabecera.attribute("COLTYPE0").value(), "14");
    EXPECT_STREQ(cabecera.attribute("COLDISPLAY0").value(), "Nombre");
    EXPECT_STREQ(cabecera.attribute("COLDESCRIPTION0").value(), "Nombre y apellidos");
    pugi::xml_node ana = cabecera.next_sibling(), luis = ana.next_sibling();
    EXPECT_STREQ(ana.attribute("NAME").value(), "Ana");
    EXPECT_STREQ(ana.attribute("Horas").value(), "8");
    EXPECT_FALSE(ana.attribute("Nota")); // blank text: not written
    EXPECT_FALSE(ana.attribute("Nombre"));
    EXPECT_FALSE(luis.attribute("Horas")); // null: not written
    EXPECT_STREQ(luis.attribute("Nota").value(), "baja");

    pugi::xml_node elementos = Registros(doc, TablaComoXML(t, map, txElementos)).first_child().next_sibling();
    EXPECT_STREQ(elementos.child("NAME").attribute("value").value(), "Ana");
    EXPECT_STREQ(elementos.child("Horas").attribute("value").value(), "8");
    EXPECT_FALSE(elementos.attribute("NAME"));

    // An entry without a column carries its own type and writes no cells.
    TMapColumnas suelta{TMapColumna(utFecha, "Alta", "ALTA", "Fecha de alta", false)};
    pugi::xml_node c = Registros(doc, TablaComoXML(t, suelta, txAtributos)).first_child();
    EXPECT_STREQ(c.attribute("COLTYPE0").value(), "8");
    EXPECT_FALSE(c.next_sibling().attribute("ALTA"));

    // Without visible rows: the header alone, and still an answer.
    t.AddToFiltro("Nombre", "Nadie", rIgual, true);
    t.iAplicarFiltro();
    std::string out;
    ASSERT_TRUE(GetAsXML(t, map, txAtributos, out));
    const pugi::xml_node soloCabecera = Registros(doc, out);
    EXPECT_EQ(std::distance(soloCabecera.children().begin(), soloCabecera.children().end()), 1);
    EXPECT_EQ(out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>", 0), 0u);
}

TEST(TableFiles, NamesXmlCannotTakeFailAndNoAttributeIsWrittenTwice) {
    TMemoryTable t;
    LlenarTabla(t, {{"Nombre", utString}, {"Zona", utString}}, {{"Ana", "Norte"}});
    const std::string antes = "sin tocar";
    for (const char* malo : {"a b", "x=\"1\" y", "", "1abc"}) {
        TMapColumnas map{TMapColumna("Nombre", malo)};
        map[0].Indice = 0;
        std::string out = antes;
        EXPECT_FALSE(GetAsXML(t, map, txAtributos, out)) << malo;
        EXPECT_EQ(out, antes);
        EXPECT_FALSE(GetAsXML(t, map, txElementos, out)) << malo;
    }
    // An unmapped shown column's own name is checked too.
    TMemoryTable raro;
    LlenarTabla(raro, {{"con blanco", utString}}, {{"x"}});
    std::string out;
    EXPECT_FALSE(GetAsXML(raro, {}, txAtributos, out));

    // Nombre exported under the name of the shown column Zona: Zona's own text replaces it.
    TMapColumnas choque{TMapColumna("Nombre", "Zona")};
    choque[0].Indice = 0;
    ASSERT_TRUE(GetAsXML(t, choque, txAtributos, out));
    auto doc = CreateXMLDocument();
    pugi::xml_node fila = Registros(doc, out).first_child().next_sibling();
    int veces = 0;
    for (pugi::xml_attribute a : fila.attributes()) veces += std::string(a.name()) == "Zona";
    EXPECT_EQ(veces, 1);
    EXPECT_STREQ(fila.attribute("Zona").value(), "Norte");
}

TEST(TableFiles, XmlWrittenAndReadBackKeepsColumnsTypesAndTexts) {
    TMemoryTable t;
    LlenarTabla(t, {{"Nombre", utString}, {"Horas", utInteger}, {"Coste", utDouble}, {"Alta", utFecha},
                    {"Activo", utBoolean}, {"Inicio", utHora}},
                {{"García, Ana", "8", "12.5", "01/03/2006", "Sí", "07:30"},
                 {"<Luis & \"Marta\">", "~", "-3.25", "~", "No", "~"}});
    t.GetColumna(1)->SetDisplayLabel("Horas de la semana");
    std::string xml;
    ASSERT_TRUE(GetAsXML(t, {}, txAtributos, xml));
    TMemoryTable leida;
    ASSERT_TRUE(CargarTextoXML(leida, xml));
    ASSERT_EQ(Nombres(leida), Nombres(t));
    for (unsigned c = 0; c < t.GetNumCols(); ++c) EXPECT_EQ(leida.GetTipo(c), t.GetTipo(c)) << c;
    EXPECT_EQ(leida.GetDescripcion(1), "Horas de la semana"); // the header's description is the label
    EXPECT_EQ(Filas(leida), Filas(t));
}

}  // namespace test_tablefiles
