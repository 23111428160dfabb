// The print layout editor of a grid table: the title and the footer as rich texts (fonts per
// line, alignment, background, height) and, for each shown column, its print width, cell and
// title fonts, alignment and colours, kept in the table's settings section, where the preview
// and the printing read them. The three parts (title, grid, footer) are edited one at a time.
#pragma once

#include <string>
#include <vector>

#include "Forms.h"
#include "Tablestypes.h"

class QComboBox;
class QMenuBar;
class QToolButton;
class TConfigMgr;
class TGridTable;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TRichEdit;
class TStringGrid;

class TPrintConfig : public TForm {
    Q_OBJECT
public:
    explicit TPrintConfig(QWidget* owner);
    ~TPrintConfig() override;

    // Binds the editor to the table and loads everything; nothing with a null table.
    void Inicializa(TGridTable* table);
    TGridTable* GetTabla() const { return m_Table; }

    // The part's stored design (a rich edit, MainGrid, or null for all three).
    void LeerConfiguracion(QWidget* parte);
    // Stores the part (the grid with the widths shown); storing all three clears the change.
    void GuardarConfiguracion(QWidget* parte);

    QWidget* GetParteActiva() const { return m_ActiveControl; }
    bool GetCambiado() const { return m_Changed; }
    const TListaProperties& GetPropiedades() const { return m_GridProps; }

    // Runs the closing (the question about pending changes); ShowModal runs it when it ends.
    void FormClose();
    TModalResult ShowModal() override;

    // Handlers.
    void RE_TituloEnter(TRichEdit* memo);
    void RE_TituloSelectionChange(TRichEdit* memo);
    void MainGridClick();
    void CambiaFuente();
    void CB_FontsChange(int indice);
    void EstiloClick(int tag);
    void AlineacionClick(int tag);
    void But_ColorClick();
    void But_GrabarClick();
    void But_LeerTodoClick();
    void But_ConfigClick();
    void But_PreviewClick();
    void But_ImprimirClick();
    void MI_LetraTituloClick();
    void PpMG_AjusteAutomaticoClick();

    QWidget* Tool_Panel;
    QToolButton* But_Font;
    QComboBox* CB_Fonts;
    QToolButton* But_FontAttributes;
    QToolButton* But_Italic;
    QToolButton* But_Underline;
    QToolButton* But_Aligment;
    QToolButton* But_CenterAlig;
    QToolButton* But_RightAlig;
    QToolButton* But_Color;
    QToolButton* But_Config;
    QToolButton* But_LeerTodo;
    QToolButton* But_Grabar;
    QToolButton* But_Preview;
    QToolButton* But_Imprimir;
    TRichEdit* RE_Titulo;
    TStringGrid* MainGrid;
    TRichEdit* RE_PiePagina;
    QMenuBar* Barra;
    TMainMenu* MainMenu1;
    TMenuItem* MI_Mostrartitulo;
    TMenuItem* MI_MostrarPiePagina;
    TMenuItem* MI_MemorizarConfig;
    TMenuItem* MI_Terminar;
    TPopupMenu* PpM_Titulo;
    TPopupMenu* PpM_PiePagina;
    TPopupMenu* PpM_MainGrid;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* iBoton(const char* nombre, const char* hint, const char* texto, int tag = 0);
    TPopupMenu* iMenuParte(const char* nombre, bool rejilla);
    void LeeOpciones();
    void PreparaGrid();
    void HabilitaHerramientas(bool si);
    // The font target: the selection of the active rich edit, or the current column's cell
    // (or title) font; false when there is none.
    bool GetFuenteActiva(TFont& fuente, bool titulo = false) const;
    // Gives the target the change (the whole selection of a rich edit).
    void iCambiaFuente(const std::function<void(TFont&)>& cambio, bool titulo = false);
    // The current column's print properties; null without one.
    TProperties* iColumnaActual() const;
    void iRepinta();
    void iGuardaRejilla();
    void MainGridDrawCell(int col, int row, const TRect& rect);

    TGridTable* m_Table = nullptr;
    TConfigMgr* m_ConfigMgr = nullptr;
    QWidget* m_ActiveControl = nullptr;
    bool m_Changed = false;
    TListaProperties m_GridProps;
};
