#include <gtest/gtest.h>

#include <fstream>

#include "Encoding.h"
#include "Inifile.h"
#include "Rutinasconfig.h"
#include "Sysutils.h"
#include "Tablafixture.h"
#include "Testsupport.h"

using namespace RutinasConfig;

namespace {

TFiltroAplicado Filtro(const std::string& nombre, const std::string& columna, const std::string& texto,
                       TRelacion relacion = rIgual, const std::string& superior = "") {
    TRelacionAtomica r;
    r.Relacion = relacion;
    r.Superior = superior;
    return TFiltroAplicado(nombre, TFiltros{{columna, {{texto, r}}}});
}

// Name and every relation (filters compare equal by name alone).
bool Iguales(const TFiltroAplicado& a, const TFiltroAplicado& b) {
    return a.Nombre == b.Nombre && a.Filtros == b.Filtros;
}

class SettingsSection : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.File("TablaConfig.ini");
    TIniFile ini{path};
    const std::string sec = "TMiVentana_GridDatos_2";
};

} // namespace

TEST(SettingsRecords, NumbersAndTypefaces) {
    struct TCaso {
        int64_t valor;
        int ancho;
        const char* texto;
    };
    const TCaso casos[] = {
        {70, 4, "0070"},        {0, 4, "0000"},        {-5, 4, "-005"},          {12345, 4, "12345"},
        {-2147483633, 12, "-02147483633"},               {INT32_MIN, 12, "-02147483648"},
        {INT64_MIN, 4, "-9223372036854775808"},          {16777215, 12, "000016777215"},
    };
    for (const TCaso& c : casos) EXPECT_EQ(Numero(c.valor, c.ancho), c.texto) << c.valor;
    EXPECT_EQ(Color(0x8000000F), "-02147483633"); // a system colour keeps its sign

    TFont f;
    f.Name = "Ñandú Sans Condensed Bold Extra";
    f.Color = 0x0000FF;
    f.Size = 9;
    f.Style = fsBold | fsUnderline;
    const std::string bloque = BloqueFuente(f);
    EXPECT_EQ(Utf8Length(bloque), 40u);
    EXPECT_EQ(Copiar(bloque, 1, 20), "Ñandú Sans Condensed"); // cut by characters
    EXPECT_EQ(Copiar(bloque, 21, 20), "000000000255" "0009" "1010");
    TFont leida;
    LeerFuente(bloque, 1, leida);
    EXPECT_EQ(leida.Name, "Ñandú Sans Condensed");
    EXPECT_EQ(leida.Color, 0x0000FFu);
    EXPECT_EQ(leida.Size, 9);
    EXPECT_EQ(leida.Style, fsBold | fsUnderline);

    for (const char* malo : {"", "-", "+", "12a", " 12", "0x10", "99999999999999999999"})
        EXPECT_THROW(LeerNumero(malo), EConvertError) << malo;
    EXPECT_EQ(LeerNumero("-02147483633"), -2147483633);
}

TEST(SettingsRecords, ColumnRecords) {
    // Columns A (width 70, left) and B (width 120, right, hidden).
    TProperties a, b;
    a.Ancho = 70;
    a.Alineacion = 0;
    b.Ancho = 120;
    b.Alineacion = 1;
    b.Visible = false;
    EXPECT_EQ(RegistroColumna(0, a), "00010001000000000070");
    EXPECT_EQ(RegistroColumna(1, b), "00020000000000010120");

    // Read back onto other properties; a column without fonts keeps none.
    TProperties c;
    ASSERT_TRUE(LeerRegistroColumna(RegistroColumna(1, b), c));
    EXPECT_EQ(c.Orden, 2);
    EXPECT_FALSE(c.Visible);
    EXPECT_EQ(c.Alineacion, 1);
    EXPECT_EQ(c.Ancho, 120);
    EXPECT_FALSE(c.FontDatos);

    // A column with fonts: data font first, then title font.
    TFont modelo;
    modelo.Name = "Arial";
    TProperties conFuentes(&modelo);
    conFuentes.FontDatos->Size = 11;
    conFuentes.FontTitulo->Style = fsItalic;
    const std::string registro = RegistroColumna(4, conFuentes);
    EXPECT_EQ(Utf8Length(registro), 100u);
    TProperties otra(&modelo);
    ASSERT_TRUE(LeerRegistroColumna(registro, otra));
    EXPECT_EQ(otra.FontDatos->Size, 11);
    EXPECT_EQ(otra.FontTitulo->Style, fsItalic);

    // Too short, or a number that does not read: the column keeps what it had.
    for (const char* malo : {"0001000100000000007", "0001000100000000007x", "0001000100000000070Zz"}) {
        TProperties d;
        d.Ancho = 33;
        EXPECT_FALSE(LeerRegistroColumna(malo, d)) << malo;
        EXPECT_EQ(d.Ancho, 33) << malo;
    }
    // The default record of a column without one.
    TFont grid;
    grid.Name = "DejaVu Sans";
    grid.Style = fsBold;
    const std::string defecto = RegistroColumnaDefecto(2, 0, 64, grid);
    EXPECT_EQ(defecto.substr(0, 20), "00030001000000000064");
    EXPECT_EQ(Copiar(defecto, 57, 4), "0000"); // the grid's font without its style
}

TEST(SettingsRecords, PrintAndMemoLineRecords) {
    TFont modelo;
    TProperties p(&modelo);
    p.Fondo = 0x8000000F;
    p.Alineacion = 2;
    p.Ancho = 150;
    p.FontDatos->Name = "Courier";
    p.FontTitulo->Style = fsBold;
    p.FondoTitulo = 0xF0F0F0;
    const std::string registro = RegistroImpresion(p);
    ASSERT_EQ(registro.size(), 112u);
    EXPECT_EQ(registro.substr(0, 20), "-021474836330002" "0150");

    TProperties leidas;
    ASSERT_TRUE(LeerRegistroImpresion(registro, leidas));
    EXPECT_EQ(leidas.Fondo, 0x8000000Fu);
    EXPECT_EQ(leidas.Alineacion, 2);
    EXPECT_EQ(leidas.Ancho, 150);
    EXPECT_EQ(leidas.FontDatos->Name, "Courier");
    EXPECT_EQ(leidas.FontTitulo->Style, fsBold);
    EXPECT_EQ(leidas.FondoTitulo, 0xF0F0F0u);

    TProperties intacta;
    intacta.Ancho = 9;
    EXPECT_FALSE(LeerRegistroImpresion(registro.substr(0, 100), intacta));
    std::string malo = registro;
    malo[15] = 'x';
    EXPECT_FALSE(LeerRegistroImpresion(malo, intacta));
    EXPECT_EQ(intacta.Ancho, 9);
    EXPECT_FALSE(intacta.FontDatos);

    TFont linea;
    linea.Name = "Times";
    linea.Size = 14;
    const std::string memo = RegistroLineaMemo(1, linea);
    EXPECT_EQ(memo.substr(0, 20), "000000000000" "0001" "0000");
    int alineacion = 0;
    TFont leida;
    ASSERT_TRUE(LeerRegistroLineaMemo(memo, alineacion, leida));
    EXPECT_EQ(alineacion, 1);
    EXPECT_EQ(leida.Name, "Times");
    EXPECT_EQ(leida.Size, 14);
    EXPECT_FALSE(LeerRegistroLineaMemo(memo.substr(0, 57), alineacion, leida));

    EXPECT_EQ(UnirLineas({"Título", "", "pie"}), "Título@#@#pie");
    EXPECT_EQ(TextoDeLineas("Título@#@#pie"), "Título\n\npie");
}

TEST(SettingsRecords, FilterRecordsReadBackWhateverTheirTexts) {
    // The record of the example, byte for byte ("Ç" in UTF-8).
    EXPECT_EQ(RegistroFiltro(Filtro("Ventas", "ZONA", "7")), "Ventas@ZONA@7%0%0%0%%]\xC3\x87");

    TFiltroAplicado doble("Dos", TFiltros{});
    doble.Filtros["B"]["x"].Relacion = rEntre;
    doble.Filtros["B"]["x"].Superior = "z";
    doble.Filtros["A"]["1"].Base = 1;
    doble.Filtros["A"]["2"].Reservado = 200;
    // Texts holding the record's own separators and the escape.
    const TFiltroAplicado casos[] = {
        Filtro("Ventas", "ZONA", "7"),
        doble,
        Filtro("Margen 50%", "MARGEN", "50%", rMayor),
        Filtro("a@b]c", "col@1", "x]y", rEntre, "Ç%\\"),
        Filtro("C:\\datos\\", "RUTA", "\\\\srv\\x", rContiene),
        Filtro("", "Vacío", ""),
    };
    for (const TFiltroAplicado& f : casos) {
        TFiltroAplicado leido;
        ASSERT_TRUE(LeerRegistroFiltro(RegistroFiltro(f), leido)) << RegistroFiltro(f);
        EXPECT_TRUE(Iguales(leido, f)) << RegistroFiltro(f);
    }

    // Records without "\" read as they always did: cut at separators, unterminated parts dropped.
    TFiltroAplicado leido;
    ASSERT_TRUE(LeerRegistroFiltro("Ventas@ZONA@7%0%0%0%%]8%0%0%2%%]\xC3\x87MES@", leido));
    ASSERT_EQ(leido.Filtros.size(), 1u);
    EXPECT_EQ(leido.Filtros["ZONA"].size(), 2u);
    EXPECT_EQ(leido.Filtros["ZONA"]["8"].Relacion, rDiferente);
    ASSERT_TRUE(LeerRegistroFiltro("SinSeparador", leido));
    EXPECT_EQ(leido.Nombre, "");
    EXPECT_TRUE(leido.Filtros.empty());
    // A number that does not read drops the record.
    EXPECT_FALSE(LeerRegistroFiltro("Ventas@ZONA@7%0%x%0%%]\xC3\x87", leido));
    EXPECT_FALSE(LeerRegistroFiltro("Ventas@ZONA@7%0%0]\xC3\x87", leido));
}

TEST(SettingsRecords, OrderRecords) {
    TOrdenAtomico o;
    o.Nombre = "_A_B";
    o.Descendente = false;
    o.Columnas = {"A", "B"};
    o.Descripcion = "A,B@x";
    EXPECT_EQ(RegistroOrden(o), "_A_B@0000@A,B@A,B@x");
    TOrdenAtomico leido;
    ASSERT_TRUE(LeerRegistroOrden(RegistroOrden(o), leido));
    EXPECT_EQ(leido, o);
    EXPECT_EQ(leido.Nombre, "_A_B");
    EXPECT_EQ(leido.Descripcion, "A,B@x"); // the remainder
    EXPECT_FALSE(LeerRegistroOrden("_A@si@A@", leido));
}

TEST_F(SettingsSection, FilterHistoryRoundTripAndCurrentIndex) {
    // Ventas and its working copy, current index 1.
    TFiltrosAplicados filtros{Filtro("Ventas", "ZONA", "7"), Filtro("*Ventas", "ZONA", "8")};
    SaveHistoriaFiltros(ini, sec, 1, filtros);
    EXPECT_TRUE(ini.ValueExists(sec, "Filtro_0"));
    EXPECT_FALSE(ini.ValueExists(sec, "Filtro_1"));
    EXPECT_EQ(ini.ReadInteger(sec, "NumFiltros", 0), 2);
    EXPECT_EQ(ini.ReadInteger(sec, "UltimoFiltro", 0), 1);
    const std::string archivo = ReadTextFile(path);
    EXPECT_NE(archivo.find("Filtro_0=Ventas@ZONA@7%0%0%0%%]\xC3\x87"), std::string::npos);

    int actual = 5;
    TFiltrosAplicados leidos;
    LoadHistoriaFiltros(ini, sec, actual, leidos);
    ASSERT_EQ(leidos.size(), 1u);
    EXPECT_EQ(actual, -1); // the current entry, a working copy, was not written: none is

    // A working copy and a dropped entry stand before the current filter: the current filter
    // read back is still the one that was current.
    TFiltrosAplicados tres{Filtro("*Norte", "ZONA", "1"), Filtro("Norte", "ZONA", "1"), Filtro("Sur", "ZONA", "2"),
                           Filtro("Este", "ZONA", "3")};
    SaveHistoriaFiltros(ini, sec, 3, tres);
    ini.WriteString(sec, "Filtro_1", "Norte@ZONA@1%x%0%0%%]\xC3\x87"); // unreadable
    LoadHistoriaFiltros(ini, sec, actual, leidos);
    ASSERT_EQ(leidos.size(), 2u);
    EXPECT_EQ(leidos[actual].Nombre, "Este");

    // A current entry that does not read is none, never the one before or after it.
    ini.WriteInteger(sec, "UltimoFiltro", 1);
    LoadHistoriaFiltros(ini, sec, actual, leidos);
    EXPECT_EQ(actual, -1);

    // No current filter stays none; so does an index past everything.
    SaveHistoriaFiltros(ini, sec, -1, tres);
    LoadHistoriaFiltros(ini, sec, actual, leidos);
    EXPECT_EQ(actual, -1);
    ini.WriteInteger(sec, "UltimoFiltro", 40);
    LoadHistoriaFiltros(ini, sec, actual, leidos);
    EXPECT_EQ(actual, -1);
}

TEST_F(SettingsSection, SavingDeletesEveryEarlierNumberedKey) {
    TFiltrosAplicados muchos;
    THistoriaOrdenes ordenes;
    for (int i = 0; i < 35; ++i) {
        muchos.push_back(Filtro("F" + std::to_string(i), "ZONA", std::to_string(i)));
        TOrdenAtomico o;
        o.Nombre = "O" + std::to_string(i);
        o.Columnas = {"ZONA"};
        ordenes.push_back(o);
    }
    SaveHistoriaFiltros(ini, sec, 0, muchos);
    SaveHistoriaOrdenes(ini, sec, 0, ordenes);
    EXPECT_TRUE(ini.ValueExists(sec, "Filtro_34"));
    ini.WriteString(sec, "Filtrox", "se queda");
    ini.WriteString(sec, "FILTRO_99", "viejo");

    TFiltrosAplicados dos(muchos.begin(), muchos.begin() + 2);
    SaveHistoriaFiltros(ini, sec, 0, dos);
    SaveHistoriaOrdenes(ini, sec, 0, THistoriaOrdenes(ordenes.begin(), ordenes.begin() + 2));
    for (const char* borrada : {"Filtro_2", "Filtro_30", "Filtro_34", "FILTRO_99", "Orden_2", "Orden_34"})
        EXPECT_FALSE(ini.ValueExists(sec, borrada)) << borrada;
    EXPECT_TRUE(ini.ValueExists(sec, "Filtrox"));

    // Growing again does not bring deleted filters back.
    ini.WriteInteger(sec, "NumFiltros", 35);
    int actual;
    TFiltrosAplicados leidos;
    LoadHistoriaFiltros(ini, sec, actual, leidos);
    EXPECT_EQ(leidos.size(), 2u);
}

TEST_F(SettingsSection, OrderHistoryIntoATable) {
    TMemoryTable t;
    LlenarTabla(t, {{"ZONA", utString}, {"MES", utInteger}}, {});
    TOrdenAtomico a;
    a.Nombre = "_ZONA";
    a.Columnas = {"ZONA"};
    TOrdenAtomico b;
    b.Nombre = "Por mes";
    b.Descendente = false;
    b.Columnas = {"MES", "ZONA"};
    b.Descripcion = "mes y zona";
    TOrdenAtomico fantasma;
    fantasma.Nombre = "Borrada";
    fantasma.Columnas = {"NOEXISTE"};
    SaveHistoriaOrdenes(ini, sec, 1, {a, b, fantasma});
    EXPECT_EQ(ini.ReadString(sec, "Orden_1", ""), "Por mes@0000@MES,ZONA@mes y zona");

    int actual = 9;
    LoadHistoriaOrdenes(ini, sec, t, actual);
    ASSERT_EQ(t.GetHistoriaOrdenes().size(), 3u);
    EXPECT_EQ(actual, 1);
    EXPECT_EQ(t.GetHistoriaOrdenes()[1], b);
    EXPECT_EQ(t.GetHistoriaOrdenes()[1].Nombre, "Por mes");
    EXPECT_EQ(t.GetHistoriaOrdenes()[1].Descripcion, "mes y zona");
    EXPECT_TRUE(t.GetHistoriaOrdenes()[2].Columnas.empty()); // no known column: added all the same

    // An index past the orders read, or of an order that does not read, is none; no order read
    // gives -1.
    ini.WriteInteger(sec, "UltimoOrden", 12);
    TMemoryTable otra;
    LlenarTabla(otra, {{"ZONA", utString}}, {});
    LoadHistoriaOrdenes(ini, sec, otra, actual);
    EXPECT_EQ(actual, -1);
    ini.WriteInteger(sec, "UltimoOrden", 1);
    ini.WriteString(sec, "Orden_1", "Por mes@00x0@MES,ZONA@mes y zona");
    TMemoryTable mala;
    LlenarTabla(mala, {{"ZONA", utString}, {"MES", utInteger}}, {});
    LoadHistoriaOrdenes(ini, sec, mala, actual);
    EXPECT_EQ(mala.GetHistoriaOrdenes().size(), 2u);
    EXPECT_EQ(actual, -1);
    ini.WriteInteger(sec, "NumOrdenes", 0);
    TMemoryTable vacia;
    LoadHistoriaOrdenes(ini, sec, vacia, actual);
    EXPECT_EQ(actual, -1);
}

// A count that is no count of the entries (far beyond them, negative, not a number): the entries
// the section holds are read, numbered as they were written and below the count, no others, and
// at once; the current entries are found among them.
TEST_F(SettingsSection, AHistoryReadsTheEntriesTheSectionHoldsWhateverItsCount) {
    const auto orden = [](const std::string& nombre) {
        TOrdenAtomico o;
        o.Nombre = nombre;
        o.Columnas = {"ZONA"};
        return RegistroOrden(o);
    };
    ini.WriteString(sec, "Filtro_0", RegistroFiltro(Filtro("F0", "ZONA", "0")));
    ini.WriteString(sec, "Filtro_2", RegistroFiltro(Filtro("F2", "ZONA", "2")));
    ini.WriteString(sec, "FILTRO_3", RegistroFiltro(Filtro("F3", "ZONA", "3"))); // keys read in any case
    ini.WriteString(sec, "Filtro_04", RegistroFiltro(Filtro("F04", "ZONA", "4"))); // never a written key
    ini.WriteString(sec, "Orden_1", orden("O1"));
    ini.WriteString(sec, "Orden_4", orden("O4"));
    ini.WriteString(sec, "Orden_", orden("sin numero"));
    ini.WriteInteger(sec, "UltimoFiltro", 2);
    ini.WriteInteger(sec, "UltimoOrden", 4);

    using Nombres = std::vector<std::string>;
    struct TCaso {
        const char* Cuenta; // of both histories
        Nombres Filtros, Ordenes;
        int Filtro, Orden;  // the current indexes read
    };
    const TCaso casos[] = {
        {"2147483647", {"F0", "F2", "F3"}, {"O1", "O4"}, 1, 1},
        {"3", {"F0", "F2"}, {"O1"}, 1, -1},
        {"-1", {}, {}, -1, -1},
        {"-2147483648", {}, {}, -1, -1},
        {"muchos", {}, {}, -1, -1},
        {"99999999999", {}, {}, -1, -1},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Cuenta);
        ini.WriteString(sec, "NumFiltros", c.Cuenta);
        ini.WriteString(sec, "NumOrdenes", c.Cuenta);
        int actual = 7;
        TFiltrosAplicados filtros{Filtro("antes", "ZONA", "9")};
        LoadHistoriaFiltros(ini, sec, actual, filtros);
        Nombres leidos;
        for (const TFiltroAplicado& f : filtros) leidos.push_back(f.Nombre);
        EXPECT_EQ(leidos, c.Filtros);
        EXPECT_EQ(actual, c.Filtro);

        TMemoryTable t;
        LlenarTabla(t, {{"ZONA", utString}}, {});
        LoadHistoriaOrdenes(ini, sec, t, actual);
        leidos.clear();
        for (const TOrdenAtomico& o : t.GetHistoriaOrdenes()) leidos.push_back(o.Nombre);
        EXPECT_EQ(leidos, c.Ordenes);
        EXPECT_EQ(actual, c.Orden);
    }
}

TEST_F(SettingsSection, ColumnsAndOlderWindows1252Files) {
    TMemoryTable t;
    LlenarTabla(t, {{"A", utString}, {"B", utInteger}, {"C", utInteger}}, {});
    t.GetColumna(0)->GetProperties().Ancho = 70;
    t.GetColumna(1)->GetProperties().Ancho = 120;
    t.GetColumna(1)->GetProperties().Visible = false;
    TColumnas columnas{t.GetColumna(0), t.GetColumna(1)};
    SaveColumnas(ini, sec, columnas);
    EXPECT_EQ(ini.ReadString(sec, "A", ""), "00010001000000000070");
    EXPECT_EQ(ini.ReadString(sec, "B", ""), "00020000000000010120");

    // Read onto a table laid out otherwise; C has no record: position + 1, visible, the grid's width.
    TMemoryTable u;
    LlenarTabla(u, {{"B", utInteger}, {"A", utString}, {"C", utInteger}}, {});
    TColumnas todas{u.GetColumna(0), u.GetColumna(1), u.GetColumna(2)};
    todas[2]->GetProperties().Visible = false;
    ini.WriteString(sec, "A", "0001000100000000007x"); // unreadable: A keeps its state
    LoadColumnas(ini, sec, todas, [](unsigned c) { return 40 + int(c); }, TFont());
    EXPECT_EQ(todas[0]->GetProperties().Orden, 2);
    EXPECT_FALSE(todas[0]->GetProperties().Visible);
    EXPECT_EQ(todas[1]->GetProperties().Ancho, 55);
    EXPECT_EQ(todas[2]->GetProperties().Orden, 3);
    EXPECT_TRUE(todas[2]->GetProperties().Visible);
    EXPECT_EQ(todas[2]->GetProperties().Ancho, 42);

    // A file written in Windows-1252 ("Ç" as one byte) still reads.
    const std::string viejo = dir.File("Viejo.ini");
    std::ofstream(viejo, std::ios::binary) << "[S]\r\nNumFiltros=1\r\nUltimoFiltro=0\r\nFiltro_0=A\xF1o@ZONA@7%0%0%0%%]\xC7\r\n";
    TIniFile antiguo(viejo);
    int actual;
    TFiltrosAplicados leidos;
    LoadHistoriaFiltros(antiguo, "S", actual, leidos);
    ASSERT_EQ(leidos.size(), 1u);
    EXPECT_EQ(leidos[0].Nombre, "A\xC3\xB1o");
    EXPECT_EQ(leidos[0].Filtros.count("ZONA"), 1u);
}
