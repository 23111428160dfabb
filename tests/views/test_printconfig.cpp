/*
 * These tests drive the print design editor of a grid through its real widgets and check the
 * design it keeps. A test builds a table, opens the editor on it, acts on the grid part or on one
 * of the two rich edits, and then reads the result from the column properties, the document
 * formats or the settings store. Answers to dialogs and message boxes are queued on the runner
 * before the click that opens them. The change flag runs through most tests, since it decides
 * whether closing or reloading asks a question. The last test follows a saved design into the
 * preview and onto a recording printer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QCheckBox>
#include <QColorDialog>
#include <QPushButton>
#include <QComboBox>
#include <QFontDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include "Comctrls.h"
#include "Configmgr.h"
#include "Fprintconfig.h"
#include "Fprintpreview.h"
#include "Fprintsetup.h"
#include "Frmfontdialog.h"
#include "Gridfixture.h"
#include "Menus.h"
#include "Printers.h"

namespace {

// Selects characters [from, to) of a rich edit.
void Seleccionar(TRichEdit* memo, int from, int to) {
    QTextCursor c(memo->document());
    // The first position also sets the anchor; the second moves the cursor and keeps that anchor.
    // Equal values therefore give an empty selection, which one test uses to switch the tools off.
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
}

// Returns the format of the character at index `pos`. A cursor reports the format of the character
// just before it, hence the + 1: for index 0 the cursor stands at position 1.
QTextCharFormat Formato(TRichEdit* memo, int pos) {
    QTextCursor c(memo->document());
    c.setPosition(pos + 1);
    return c.charFormat();
}

// Finds a menu entry by its exact caption, including the "&" of the shortcut. Callers use the
// result without a check, so renaming a caption in the editor means changing it here too.
TMenuItem* Entrada(TPopupMenu* menu, const std::string& texto) {
    for (int i = 0; i < menu->Items()->Count(); ++i)
        if (menu->Items()->Items(i)->Caption == texto) return menu->Items()->Items(i);
    return nullptr;
}

} // namespace

// Fixture that adds one print editor to the grid and table of the base class. The editor works on
// both of them, so it has to go before the base class tears them down.
class PrintConfig : public GridTableTest {
protected:
    void TearDown() override {
        if (editor) editor->Free();
        // Drops a printer that a test has installed, so that it does not reach the next test.
        SetPrinter(nullptr);
        GridTableTest::TearDown();
    }
    // Nombre (text), Horas (integer), Zona (text): three rows.
    TGridTable& Tabla() {
        TGridTable& t = Crear({{"Nombre", utString}, {"Horas", utInteger}, {"Zona", utString}},
                              {{"Ana", "120", "Norte"}, {"Luis", "95", "Sur"}, {"Marta", "140", "Este"}});
        // The shown label differs from the field name, so a test can tell which of the two is
        // used: the automatic fit measures "Empleado", not "Nombre".
        t.GetColumna(0)->SetDisplayLabel("Empleado");
        return t;
    }
    TConfigMgr& Config() { return *tabla->GetGestorConfiguracion(); }
    // Creates the editor and loads it from the settings, so whatever a test wants loaded must be
    // stored before this call. It overwrites `editor` without freeing it; a second opening goes
    // through Reabrir.
    TPrintConfig& Abrir() {
        editor = TForm::Create<TPrintConfig>(grid);
        editor->Inicializa(tabla.get());
        return *editor;
    }
    // Frees the editor and opens a fresh one, which can show only what reached the settings. A
    // reference obtained from an earlier Abrir dangles afterwards, which is why the tests go on
    // with `editor->`.
    void Reabrir() {
        editor->Free();
        editor = nullptr;
        Abrir();
    }
    // The editor on the grid's column `col`.
    void Columna(int col) {
        editor->MainGrid->SetCol(col);
        editor->MainGridClick();
    }
    // The editor on a rich edit with characters [from, to) selected.
    void Texto(TRichEdit* memo, const std::string& texto, int from, int to) {
        // The order matters: the text must exist before characters can be selected, and the
        // selection comes last because the tools depend on it. RE_TituloEnter serves title and
        // footer alike and takes the edit entered as its argument.
        memo->setPlainText(ToQ(texto));
        editor->RE_TituloEnter(memo);
        Seleccionar(memo, from, to);
    }
    // The font dialog answers with a font; the colour dialog with a colour (or cancels).
    void RespondeFuente(const char* familia, int puntos, bool negrita) {
        // Queues the answer, so it must be called before the click that opens the dialog. The
        // captures are copies because the lambda runs after this function has returned. The cast
        // to a reference throws if another kind of form opens.
        runner.Form([=](TForm& f) {
            auto& d = dynamic_cast<TFontDialog&>(f);
            QFont q(familia, puntos);
            q.setBold(negrita);
            d.Selector->setCurrentFont(q);
            d.SetModalResult(mrOk);
        });
    }
    // With `aceptar` false the colour is still picked in the dialog but no modal result is set, so
    // the dialog counts as cancelled and the picked colour must not arrive.
    void RespondeColor(TColor color, bool aceptar = true) {
        runner.Form([=](TForm& f) {
            auto& d = dynamic_cast<TColorDialog&>(f);
            d.Selector->setCurrentColor(ToQColor(color));
            if (aceptar) d.SetModalResult(mrOk);
        });
    }

    // Owned by the fixture: null until Abrir, freed by Reabrir or TearDown.
    TPrintConfig* editor = nullptr;
};

TEST_F(PrintConfig, LoadsTheStoredDesign) {
    Tabla();
    Config().IntegerToINI("MostrarTitulo", 1);
    Config().IntegerToINI("MemorizarConfiguracion", 0);
    TListaProperties props;
    Config().LoadGridPrintProperties(tabla.get(), grid, props);
    // Width and font are changed on column 1 and written back, so the editor has values to load
    // that differ from the defaults.
    props[1]->Ancho = 123;
    props[1]->FontDatos->Name = "DejaVu Serif";
    Config().SaveGridPrintProperties(tabla.get(), grid, props);
    TPrintConfig& e = Abrir();
    EXPECT_EQ(e.Caption(), "Vista antes de la impresión");
    EXPECT_TRUE(e.MI_Mostrartitulo->Checked);
    // The test stores no footer flag, so this and the hidden footer below show the state without
    // one.
    EXPECT_FALSE(e.MI_MostrarPiePagina->Checked);
    EXPECT_FALSE(e.MI_MemorizarConfig->Checked);
    EXPECT_FALSE(e.RE_Titulo->isHidden());
    EXPECT_TRUE(e.RE_PiePagina->isHidden());
    EXPECT_EQ(e.MainGrid->ColCount(), 3);
    // One title row plus the three data rows.
    EXPECT_EQ(e.MainGrid->RowCount(), 4);
    EXPECT_EQ(e.MainGrid->ColWidths(1), 123);
    EXPECT_EQ(e.GetPropiedades()[1]->FontDatos->Name, "DejaVu Serif");
    EXPECT_EQ(e.GetParteActiva(), e.MainGrid);
    EXPECT_FALSE(e.GetCambiado());
    // The fonts: each family once, sorted, the title's selected.
    std::vector<std::string> fuentes;
    for (int i = 0; i < e.CB_Fonts->count(); ++i) fuentes.push_back(FromQ(e.CB_Fonts->itemText(i)));
    EXPECT_FALSE(fuentes.empty());
    EXPECT_TRUE(std::is_sorted(fuentes.begin(), fuentes.end()));
    // In a sorted list equal names are neighbours, so finding no equal pair proves that no family
    // is listed twice.
    EXPECT_EQ(std::adjacent_find(fuentes.begin(), fuentes.end()), fuentes.end());
    EXPECT_EQ(FromQ(e.CB_Fonts->currentText()), FromQFont(e.RE_Titulo->font()).Name);
    // The tools wait for a part.
    EXPECT_FALSE(e.But_Font->isEnabled());
    EXPECT_TRUE(e.But_Grabar->isEnabled());
}

TEST_F(PrintConfig, ATableWithoutRowsShowsOnlyTheTitleRow) {
    Crear({{"a", utString}, {"b", utInteger}}, {});
    TPrintConfig& e = Abrir();
    EXPECT_EQ(e.MainGrid->RowCount(), 1);
    EXPECT_EQ(e.MainGrid->ColCount(), 2);
}

TEST_F(PrintConfig, EditingTheGridPart) {
    Tabla();
    TPrintConfig& e = Abrir();
    Columna(1);
    EXPECT_TRUE(e.But_Font->isEnabled());
    EXPECT_TRUE(e.CB_Fonts->isEnabled());
    // Taken once and read after several saves, so the test relies on saving to leave this object
    // in place.
    const TProperties& p = *e.GetPropiedades()[1];

    // One edit: `hacer` performs it, `comprobar` tells whether it reached the column, and `nombre`
    // labels a failure.
    struct Caso {
        const char* nombre;
        std::function<void()> hacer;
        std::function<bool()> comprobar;
    };
    // The cases build on each other, so their order matters. "bold off" needs the bold font set by
    // the first case, and "title font" expects the data font left by "font name". Alignment is
    // stored as 0 left, 1 right, 2 centre; "left" follows "right" so that reaching 0 is a real
    // change.
    const std::vector<Caso> casos{
        {"font dialog", [&] { RespondeFuente("DejaVu Serif", 14, true); e.But_Font->click(); },
         [&] { return p.FontDatos->Name == "DejaVu Serif" && p.FontDatos->Size == 14 && p.FontDatos->Bold(); }},
        {"bold off", [&] { e.But_FontAttributes->click(); }, [&] { return !p.FontDatos->Bold(); }},
        {"italic on", [&] { e.But_Italic->click(); }, [&] { return (p.FontDatos->Style & fsItalic) != 0; }},
        {"underline on", [&] { e.But_Underline->click(); }, [&] { return (p.FontDatos->Style & fsUnderline) != 0; }},
        {"font name",
         [&] {
             const int i = e.CB_Fonts->findText("DejaVu Sans");
             e.CB_Fonts->setCurrentIndex(i);
             e.CB_FontsChange(i);
         },
         [&] { return p.FontDatos->Name == "DejaVu Sans"; }},
        {"centre", [&] { e.But_CenterAlig->click(); }, [&] { return p.Alineacion == 2; }},
        {"right", [&] { e.But_RightAlig->click(); }, [&] { return p.Alineacion == 1; }},
        {"left", [&] { e.But_Aligment->click(); }, [&] { return p.Alineacion == 0; }},
        {"colour", [&] { RespondeColor(0x80FF80); e.But_Color->click(); }, [&] { return p.Fondo == 0x80FF80u; }},
        {"title font", [&] { RespondeFuente("DejaVu Sans Mono", 9, false); Entrada(e.PpM_MainGrid, "Tipo de letra del &título")->Click(); },
         [&] { return p.FontTitulo->Name == "DejaVu Sans Mono" && p.FontDatos->Name == "DejaVu Sans"; }},
    };
    for (const Caso& c : casos) {
        // Saving clears the change flag, so the flag checked after the edit can come from this
        // case alone.
        e.GuardarConfiguracion(nullptr);
        ASSERT_FALSE(e.GetCambiado());
        c.hacer();
        EXPECT_TRUE(c.comprobar()) << c.nombre;
        EXPECT_TRUE(e.GetCambiado()) << c.nombre;
    }
    // A cancelled font dialog changes nothing; a cancelled colour dialog still counts.
    e.GuardarConfiguracion(nullptr);
    // An answer that does nothing leaves the modal result unset, which cancels the dialog.
    runner.Form([](TForm&) {});
    e.But_Font->click();
    EXPECT_FALSE(e.GetCambiado());
    RespondeColor(0x0000FF, false);
    e.But_Color->click();
    EXPECT_EQ(p.Fondo, 0x80FF80u);
    EXPECT_TRUE(e.GetCambiado());
}

TEST_F(PrintConfig, EditingARichEdit) {
    Tabla();
    TPrintConfig& e = Abrir();
    Texto(e.RE_Titulo, "Informe\nsegunda", 0, 3);
    EXPECT_EQ(e.GetParteActiva(), e.RE_Titulo);
    EXPECT_TRUE(e.But_Font->isEnabled());
    // A style toggle looks at the first selected character and sets the whole selection.
    Seleccionar(e.RE_Titulo, 1, 2);
    // Selecting [1, 2) makes only the "n" bold, so the selection that follows starts plain and
    // mixes both styles.
    e.But_FontAttributes->click();
    Seleccionar(e.RE_Titulo, 0, 3);
    e.But_FontAttributes->click(); // first character not bold: all three become bold
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Formato(e.RE_Titulo, i).font().bold()) << i;
    // Index 4 is the "r" of "Informe", outside the selection [0, 3), and must stay as it was.
    EXPECT_FALSE(Formato(e.RE_Titulo, 4).font().bold());
    e.But_Italic->click();
    EXPECT_TRUE(Formato(e.RE_Titulo, 0).font().italic());
    // Alignment goes to the selection's paragraph only.
    e.But_RightAlig->click();
    // The mask removes the vertical alignment bits, which would otherwise spoil the comparison.
    // The first block is "Informe", the next one "segunda".
    EXPECT_EQ(e.RE_Titulo->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_NE(e.RE_Titulo->document()->begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const int i = e.CB_Fonts->findText("DejaVu Serif");
    // findText returns -1 when the family is not installed; the test stops here instead of passing
    // that index on.
    ASSERT_GE(i, 0);
    e.CB_FontsChange(i);
    EXPECT_EQ(FromQ(Formato(e.RE_Titulo, 1).font().family()), "DejaVu Serif");
    RespondeColor(0xCCEEFF);
    e.But_Color->click();
    // The colour becomes the background of the whole edit, so it is read from the palette and not
    // from a character format.
    EXPECT_EQ(FromQColor(e.RE_Titulo->palette().color(QPalette::Base)), 0xCCEEFFu);
    EXPECT_TRUE(e.GetCambiado());
    // Without a selection the tools go off and there is no font target.
    Seleccionar(e.RE_Titulo, 2, 2);
    EXPECT_FALSE(e.But_Font->isEnabled());
}

TEST_F(PrintConfig, TypingAndResizingColumnsAreNoChange) {
    Tabla();
    TPrintConfig& e = Abrir();
    // Text set directly, without a tool or menu, does not raise the change flag; neither does the
    // column width below.
    e.RE_Titulo->setPlainText("Escrito a mano");
    e.MainGrid->SetColWidths(0, 200);
    EXPECT_FALSE(e.GetCambiado());
    e.MI_Terminar->Click();
    // The editor was not shown modally, so the test calls the close handler itself. No question
    // may appear, and the default "-" coming back proves that the title was not written.
    e.FormClose();
    EXPECT_TRUE(runner.Boxes().empty());
    EXPECT_EQ(Config().GetTextForItems("RE_Titulo_Texto", "-"), "-");
}

TEST_F(PrintConfig, SavingAndReloadingRoundTrip) {
    Tabla();
    TPrintConfig& e = Abrir();
    Texto(e.RE_Titulo, "Título", 0, 6);
    e.But_CenterAlig->click();
    // This raises no change flag by itself, yet the full save below must still store it.
    e.RE_PiePagina->setPlainText("Pie");
    Columna(2);
    e.But_RightAlig->click();
    e.MainGrid->SetColWidths(2, 150);
    e.MI_Mostrartitulo->Click();
    e.But_Grabar->click();
    EXPECT_FALSE(e.GetCambiado());
    // The default -1 tells a missing key from a stored 0: the title was switched on, the footer
    // was left off and is written as 0. The remember option was not touched and is stored as 1, so
    // it starts switched on.
    EXPECT_EQ(Config().IntegerFromINI("MostrarTitulo", -1), 1);
    EXPECT_EQ(Config().IntegerFromINI("MostrarPiePagina", -1), 0);
    EXPECT_EQ(Config().IntegerFromINI("MemorizarConfiguracion", -1), 1);

    Reabrir();
    EXPECT_EQ(FromQ(editor->RE_Titulo->toPlainText()), "Título");
    EXPECT_EQ(editor->RE_Titulo->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(FromQ(editor->RE_PiePagina->toPlainText()), "Pie");
    EXPECT_EQ(editor->GetPropiedades()[2]->Alineacion, 1);
    EXPECT_EQ(editor->MainGrid->ColWidths(2), 150);
    EXPECT_TRUE(editor->MI_Mostrartitulo->Checked);

    // Each part alone: the grid's save stores the grid, "&Anular cambios" reloads the part.
    Columna(0);
    editor->But_CenterAlig->click();
    editor->RE_PiePagina->setPlainText("Otro pie");
    Entrada(editor->PpM_MainGrid, "&Guardar configuración")->Click();
    EXPECT_TRUE(editor->GetCambiado()); // a part's save leaves the change pending
    editor->RE_TituloEnter(editor->RE_PiePagina);
    Entrada(editor->PpM_PiePagina, "&Anular cambios")->Click();
    // "Pie" and not "Otro pie" comes back, which also proves that the grid's own save did not
    // write the footer.
    EXPECT_EQ(FromQ(editor->RE_PiePagina->toPlainText()), "Pie");
    EXPECT_TRUE(runner.Boxes().empty());
    Reabrir();
    EXPECT_EQ(editor->GetPropiedades()[0]->Alineacion, 2);
    // The footer's own save.
    editor->RE_PiePagina->setPlainText("Pie nuevo");
    editor->RE_TituloEnter(editor->RE_PiePagina);
    Entrada(editor->PpM_PiePagina, "&Guardar configuración")->Click();
    editor->RE_PiePagina->setPlainText("sin guardar");
    // The standard appearance brings back the stored footer, "Pie nuevo", and not an empty text.
    Entrada(editor->PpM_PiePagina, "&Apariencia estándar")->Click();
    EXPECT_EQ(FromQ(editor->RE_PiePagina->toPlainText()), "Pie nuevo");
}

TEST_F(PrintConfig, QuestionsBeforeLosingChanges) {
    Tabla();
    TPrintConfig& e = Abrir();
    Columna(1);
    e.But_CenterAlig->click();
    // Reload all: asked first; Cancel keeps the edit, OK drops it.
    runner.Box(IDCANCEL);
    e.But_LeerTodo->click();
    EXPECT_EQ(e.GetPropiedades()[1]->Alineacion, 2);
    runner.Box(IDOK);
    e.But_LeerTodo->click();
    // Compared with "not 2" because the alignment without a stored design is not what this test
    // fixes; it is enough that the centring is gone.
    EXPECT_NE(e.GetPropiedades()[1]->Alineacion, 2);
    EXPECT_FALSE(e.GetCambiado());
    ASSERT_EQ(runner.Boxes().size(), 2u);
    EXPECT_EQ(runner.Boxes()[0].Title, "Anular cambios");
    EXPECT_EQ(runner.Boxes()[0].Text, "¿De verdad quiere anular los cambios de la configuración?");
    EXPECT_EQ(runner.Boxes()[0].Flags, MB_OKCANCEL);
    runner.Reset();

    // One way of closing with changes pending: whether the design is remembered, the answer to the
    // question, and whether the design must end up stored.
    struct Caso {
        const char* nombre;
        bool memorizar;
        int respuesta; // 0: no question
        bool guardado;
    };
    for (const Caso& c : {Caso{"yes", true, IDYES, true}, Caso{"no", true, IDNO, false}, Caso{"not remembered", false, 0, false}}) {
        // The section is erased before reopening, so the editor starts without a stored design and
        // a key found later was written by this round.
        Config().GetIni().EraseSection(Config().GetSeccion());
        Reabrir();
        runner.Reset();
        // The option starts on, so a single click switches it off.
        if (!c.memorizar) editor->MI_MemorizarConfig->Click();
        Columna(0);
        editor->But_RightAlig->click();
        editor->MI_MostrarPiePagina->Click();
        // Runs inside ShowModal and closes the editor from there. The answer for the box must be
        // queued before ShowModal too, since the question comes up while it is closing.
        runner.Form([this](TForm&) { editor->MI_Terminar->Click(); });
        if (c.respuesta) runner.Box(c.respuesta);
        editor->ShowModal();
        EXPECT_EQ(runner.Boxes().size(), c.respuesta ? 1u : 0u) << c.nombre;
        if (c.respuesta) {
            EXPECT_EQ(runner.Boxes()[0].Title, "Hay cambios en la configuración");
            EXPECT_EQ(runner.Boxes()[0].Text, "¿Quiere guardar los cambios de la configuración?");
            EXPECT_EQ(runner.Boxes()[0].Flags, MB_YESNO);
        }
        // The remember option itself is written in all three cases, even after "no"; the footer
        // flag and the alignment are written only after "yes".
        EXPECT_EQ(Config().IntegerFromINI("MemorizarConfiguracion", -1), c.memorizar ? 1 : 0) << c.nombre;
        EXPECT_EQ(Config().IntegerFromINI("MostrarPiePagina", -1), c.guardado ? 1 : -1) << c.nombre;
        TListaProperties props;
        Config().LoadGridPrintProperties(tabla.get(), grid, props);
        EXPECT_EQ(props[0]->Alineacion == 1, c.guardado) << c.nombre;
    }
}

TEST_F(PrintConfig, PrintOptionsKeepTheWidthsShown) {
    Tabla();
    TPrintConfig& e = Abrir();
    e.RE_Titulo->setPlainText("pendiente");
    // This width is not saved by the test before the options open, so finding 177 afterwards shows
    // that the reload keeps the width on screen.
    e.MainGrid->SetColWidths(1, 177);
    Columna(1);
    e.But_RightAlig->click();
    runner.Form([](TForm& f) {
        auto& d = dynamic_cast<TPrintSetup&>(f);
        d.CB_Titulo->setChecked(true);
        d.CB_PiePagina->setChecked(false);
        d.But_Grabar->click();
    });
    e.But_Config->click();
    EXPECT_EQ(e.MainGrid->ColWidths(1), 177);
    // The pending alignment survives the options, unlike the pending title text, and the change
    // flag ends up cleared.
    EXPECT_EQ(e.GetPropiedades()[1]->Alineacion, 1);
    EXPECT_EQ(FromQ(e.RE_Titulo->toPlainText()), ""); // pending title edits give way to the stored ones
    EXPECT_TRUE(e.MI_Mostrartitulo->Checked);
    EXPECT_FALSE(e.GetCambiado());
    // Cancelled: nothing stored, nothing reloaded.
    e.MainGrid->SetColWidths(1, 60);
    runner.Form([](TForm&) {});
    e.But_Config->click();
    EXPECT_EQ(e.MainGrid->ColWidths(1), 60);
}

// "&Grabar" of the print options closes with OK only once the keys are written: a failed write
// is shown and the dialog stays open with what was chosen.
TEST_F(PrintConfig, AFailedOptionsWriteIsShownAndTheOptionsStayOpen) {
    const std::string carpeta = workDir.File("tablas/");
    std::filesystem::create_directories(carpeta);
    Crear({{"Nombre", utString}}, {{"Ana"}}, carpeta + "TablaConfig.ini");
    TPrintConfig& e = Abrir();
    // The folder goes only after the editor has loaded, so opening works and the first write from
    // the options fails.
    std::filesystem::remove_all(carpeta);
    bool abierta = false;
    runner.Form([&](TForm& f) {
        auto& d = dynamic_cast<TPrintSetup&>(f);
        d.RG_Orientacion->SetItemIndex(1);
        d.But_Grabar->click();
        // A modal result still at mrNone after the click means the dialog has not closed. The
        // result is kept in a variable outside, because the dialog is no longer available once
        // But_Config returns.
        abierta = d.ModalResult() == mrNone;
        EXPECT_EQ(d.RG_Orientacion->ItemIndex(), 1);
        // Once the folder is back, the same choice is written and the dialog closes.
        std::filesystem::create_directories(carpeta);
        d.But_Grabar->click();
    });
    // Answers the error message raised by the first save, in the middle of the form answer above.
    runner.Box(IDOK);
    e.But_Config->click();
    EXPECT_TRUE(abierta);
    ASSERT_EQ(runner.Boxes().size(), 1u);
    EXPECT_EQ(runner.Boxes()[0].Title, "Configuración de la impresión");
    EXPECT_NE(runner.Boxes()[0].Text.find("No se ha podido grabar la configuración de la impresión"),
              std::string::npos);
    EXPECT_NE(runner.Boxes()[0].Text.find("TablaConfig.ini"), std::string::npos);
    // The mask 0xF0 keeps the icon bits of the flags and leaves out the buttons.
    EXPECT_EQ(runner.Boxes()[0].Flags & 0xF0, MB_ICONSTOP);
    // Both queued answers were used: the dialog opened and the message appeared.
    EXPECT_EQ(runner.Pending(), 0u);
    // A separate TIniFile reads the file itself, so the value must be on disk and not just in the
    // memory of the configuration manager.
    EXPECT_EQ(TIniFile(carpeta + "TablaConfig.ini").ReadInteger(tabla->GetSectionINI(), "OrientacionPage", -1), 1);
}

// A title and a footer keep their blanks at both ends in the next session (the settings file
// read again from disk).
TEST_F(PrintConfig, ATitleWithBlanksReadsBackAsWritten) {
    Tabla();
    TPrintConfig& e = Abrir();
    e.RE_Titulo->setPlainText("   Informe de horas   ");
    e.RE_PiePagina->setPlainText("  Página final\nfirma:  ");
    e.But_Grabar->click();
    // Must come between saving and reopening: without it the editor could be served from values
    // still in memory, and blanks lost in the file would go unnoticed.
    Config().GetIni().Reload();
    Reabrir();
    EXPECT_EQ(FromQ(editor->RE_Titulo->toPlainText()), "   Informe de horas   ");
    EXPECT_EQ(FromQ(editor->RE_PiePagina->toPlainText()), "  Página final\nfirma:  ");
}

TEST_F(PrintConfig, WithoutShownColumnsTheGridHasNoFontTarget) {
    TGridTable& t = Tabla();
    // With all three columns hidden the editor gets no column properties. The grid can still be
    // the active part, but the tools have nothing to act on, and clicking them must neither fail
    // nor raise the change flag.
    t.OcultarColumna(std::vector<std::string>{"Nombre", "Horas", "Zona"});
    t.GridRefresh(false);
    TPrintConfig& e = Abrir();
    e.MainGridClick();
    EXPECT_EQ(e.GetParteActiva(), e.MainGrid);
    EXPECT_FALSE(e.But_Font->isEnabled());
    e.But_FontAttributes->click();
    e.But_Aligment->click();
    e.But_Color->click();
    EXPECT_FALSE(e.GetCambiado());
    EXPECT_TRUE(e.GetPropiedades().empty());
}

TEST_F(PrintConfig, AutomaticFitSetsWidthsWithoutAChange) {
    Tabla();
    TPrintConfig& e = Abrir();
    Entrada(e.PpM_MainGrid, "&Ajuste automático de columnas")->Click();
    TCanvas* c = e.MainGrid->Canvas();
    c->Font = *e.GetPropiedades()[0]->FontTitulo;
    // The expected width is the wider of title and data, each measured in its own font plus 4
    // pixels. The canvas font must therefore be set before each measurement.
    const int titulo = c->TextWidth("Empleado") + 4;
    c->Font = *e.GetPropiedades()[0]->FontDatos;
    const int dato = std::max({c->TextWidth("Ana"), c->TextWidth("Luis"), c->TextWidth("Marta")}) + 4;
    EXPECT_EQ(e.MainGrid->ColWidths(0), std::max(titulo, dato));
    // The fit updates the stored property as well as the grid, yet does not count as a change.
    EXPECT_EQ(e.GetPropiedades()[0]->Ancho, e.MainGrid->ColWidths(0));
    EXPECT_FALSE(e.GetCambiado());
}

TEST_F(PrintConfig, TheSavedDesignIsWhatThePreviewShowsAndThePrinterPrints) {
    Tabla();
    TPrintConfig& e = Abrir();
    e.MI_Mostrartitulo->Click();
    e.MI_MostrarPiePagina->Click();
    // The text has 14 characters, so the whole title is selected and takes the font chosen below.
    Texto(e.RE_Titulo, "Horas de marzo", 0, 14);
    RespondeFuente("DejaVu Serif", 16, true);
    e.But_Font->click();
    e.RE_PiePagina->setPlainText("Pie del informe");
    Columna(1);
    RespondeFuente("DejaVu Sans Mono", 10, false);
    e.But_Font->click();
    e.But_RightAlig->click();
    RespondeColor(0xDDEEFF);
    e.But_Color->click();
    e.MainGrid->SetColWidths(1, 140);
    // Saved before preview and print, so that both have the finished design to work from.
    e.But_Grabar->click();

    runner.Form([](TForm& f) {
        auto& v = dynamic_cast<TPrintPreview&>(f);
        EXPECT_FALSE(v.RE_Titulo->isHidden());
        EXPECT_FALSE(v.RE_PiePagina->isHidden());
        EXPECT_EQ(FromQ(v.RE_Titulo->toPlainText()), "Horas de marzo");
        EXPECT_EQ(v.MainGrid->ColWidths(1), 140);
    });
    e.But_Preview->click();

    auto impresora = std::make_unique<TRecordingPrinter>(2480, 3508);
    // SetPrinter takes over ownership, so a plain pointer is kept to read the recording. It stays
    // valid until TearDown replaces the printer.
    TRecordingPrinter* p = impresora.get();
    SetPrinter(std::move(impresora));
    e.But_Imprimir->click();
    // Finds the first printed text that matches exactly, or null; hence the assertions before each
    // result is used.
    auto texto = [p](const std::string& t) -> const TRecordedText* {
        for (const TRecordedText& r : p->Texts)
            if (r.Text == t) return &r;
        return nullptr;
    };
    const TRecordedText* titulo = texto("Horas de marzo");
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->Font.Name, "DejaVu Serif");
    EXPECT_EQ(titulo->Font.Size, 16);
    EXPECT_TRUE(titulo->Bold);
    ASSERT_NE(texto("Pie del informe"), nullptr);
    const TRecordedText* horas = texto("120");
    ASSERT_NE(horas, nullptr);
    EXPECT_EQ(horas->Font.Name, "DejaVu Sans Mono");
    EXPECT_EQ(horas->BrushColor, 0xDDEEFFu);
    // Right-aligned in a column 140 pixels wide at screen size.
    p->Canvas()->Font = horas->Font;
    EXPECT_EQ(horas->X + p->Canvas()->TextWidth("120"), horas->Clip.Right - 1);
    const TRecordedText* ana = texto("Ana");
    ASSERT_NE(ana, nullptr);
    // The distance between the right edges of columns 0 and 1 is the printed width of column 1.
    // The 140 pixels are scaled by 3458 / 1122, about 3.08, which gives roughly 431; 12 units of
    // deviation are allowed.
    EXPECT_NEAR(double(horas->Clip.Right - ana->Clip.Right), 140 * 3458.0 / 1122.0, 12.0);
}
