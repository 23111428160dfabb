/*
 * Checks the text given for relation values, which fields count when records are compared, and
 * that copied properties never share font objects.
 */
#include <gtest/gtest.h>

#include "Tablestypes.h"

TEST(TablesTypes, RelationTextsFallBackToIgualA) {
    EXPECT_EQ(GetRelacionAsString(rDiferente), "diferente");
    EXPECT_EQ(GetRelacionAsString(rUnico), "unico");
    for (int valor : {0, 9, 200, 255}) // 255 is -1 read as a signed byte
        EXPECT_EQ(GetRelacionAsString(static_cast<TRelacion>(valor)), "igual a") << valor;
}

TEST(TablesTypes, EqualityOfRecords) {
    TOrdenAtomico a, b;
    a.Columnas = {"A", "B"};
    a.Nombre = "uno";
    b.Columnas = {"A", "B"};
    b.Nombre = "dos";
    EXPECT_EQ(a, b); // names and descriptions take no part
    b.Columnas = {"B", "A"};
    EXPECT_FALSE(a == b);
    // Columns match again, so only the direction can make the records differ; this needs
    // Descendente to start out true.
    b.Columnas = a.Columnas;
    b.Descendente = false;
    EXPECT_FALSE(a == b);

    EXPECT_EQ(TMapColumna("Nombre", "NAME"), TMapColumna("Nombre", "OTRO"));
    // The first name decides, letter case included; the second may differ, as above.
    EXPECT_FALSE(TMapColumna("Nombre", "NAME") == TMapColumna("NOMBRE", "NAME"));
    EXPECT_EQ(TFiltroAplicado("Ventas", {}), TFiltroAplicado("Ventas", {{"A", {}}}));
    EXPECT_EQ(TFiltroAplicado().Nombre, "Filtro vacío");
}

TEST(TablesTypes, PropertiesOwnCopiesOfTheirFonts) {
    TProperties sin;
    EXPECT_FALSE(sin.FontTitulo);
    EXPECT_FALSE(sin.FontDatos);
    EXPECT_EQ(sin.Ancho, 70);
    EXPECT_EQ(sin.Fondo, 0xFFFFFFu);

    TFont modelo;
    modelo.Name = "Courier";
    TProperties con(&modelo);
    ASSERT_TRUE(con.FontTitulo && con.FontDatos);
    EXPECT_NE(con.FontTitulo.get(), con.FontDatos.get());
    TProperties copia(con);
    // If the copy shared its font with con, this change would turn con's "Courier" into "Arial"
    // too.
    copia.FontDatos->Name = "Arial";
    EXPECT_EQ(con.FontDatos->Name, "Courier");
    // The target's fonts are still null here, so assignment has to create them.
    sin = copia;
    EXPECT_EQ(sin.FontDatos->Name, "Arial");
}
