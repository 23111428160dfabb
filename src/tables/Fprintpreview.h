// The print preview of a grid table: its pages as they print (title, grid cut into column and
// row pages, footer), with zoom and navigation, laid out by TPrintLayout from the print design
// kept in the table's settings. The same window prints: Imprime draws every page on the
// printer from the layout at the printer's size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "Printlayout.h"
#include "Tablestypes.h"

class QFrame;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TCanvas;
class TConfigMgr;
class TGridTable;
class TRichEdit;
class TStatusBar;
class TStringGrid;

// Text measuring on a canvas (the canvas's font is changed).
class TMedidorCanvas : public TMedidorTexto {
public:
    explicit TMedidorCanvas(TCanvas* canvas) : m_Canvas(canvas) {}
    int Ancho(const TFont& fuente, const std::string& texto) const override;
    int Alto(const TFont& fuente, const std::string& texto) const override;

private:
    TCanvas* m_Canvas;
};

// Gives each line of a rich edit its stored font (its size times `escala`, at least one point)
// and alignment; the caret goes back to the start.
void AplicaPropiedadesMemo(TRichEdit* memo, const TListaProperties& props, float escala);

class TPrintPreview : public TForm {
    Q_OBJECT
public:
    explicit TPrintPreview(QWidget* owner);
    ~TPrintPreview() override;

    // Binds the table and lays out its first page; once, before the window is shown or prints.
    void Inicializa(TGridTable* table);
    // Prints every page on Printer(); a failure drops the print job and reaches the caller.
    void Imprime();
    // Prints the table through a preview made on the owner for the purpose and never shown.
    static void ImprimeTabla(QWidget* owner, TGridTable* table);
    TGridTable* GetTabla() const { return m_Table; }
    // The page layout (null before Inicializa).
    const TPrintLayout* Layout() const { return m_Layout.get(); }

    // Handlers.
    void CambiaZoom(int modo);
    void TB_ZoomInClick() { iZoomPaso(true); }
    void TB_ZoomOutClick() { iZoomPaso(false); }
    // A navigation key (only with a table bound).
    void FormKeyDown(int tecla);
    void But_PrintClick();

    QWidget* Bar_Main;
    QToolButton* TB_Normal;
    QToolButton* TB_Center;
    QToolButton* TB_Pantalla;
    QToolButton* TB_ZoomIn;
    QToolButton* TB_ZoomOut;
    QSpinBox* UpDown;
    QLabel* lbZoom; // the zoom of the page shown, in percent
    QToolButton* But_First;
    QToolButton* But_Up;
    QToolButton* But_Down;
    QToolButton* But_Last;
    QToolButton* But_FirstCol;
    QToolButton* But_LeftCol;
    QToolButton* But_RightCol;
    QToolButton* But_LastCol;
    QToolButton* But_Print;
    QScrollArea* ScrollBox;
    QFrame* Pagina;
    QFrame* LeftPanel;
    QFrame* RightPanel;
    QFrame* CenterPanel;
    TRichEdit* RE_Titulo;
    TStringGrid* MainGrid;
    TRichEdit* RE_PiePagina;
    TStatusBar* StatusBar;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* iBoton(const char* nombre, const char* hint, int icono, const char* texto = nullptr);
    void iVentana();
    void iZoomPaso(bool mas);
    // Places every control from the layout and updates the buttons and the status.
    void iColoca();
    void MainGridDrawCell(int col, int row, const TRect& rect);
    // Printing.
    void iImprimeMemo(TCanvas* canvas, const TPrintLayout& layout, TRichEdit* memo, const TListaProperties& props,
                      const TRect& rect);
    void iImprimeCelda(TCanvas* canvas, const TPrintLayout& layout, const TDisposicion& d, TRect r,
                       const std::string& texto, bool titulo, int imagen, const TProperties& props, bool ultima);
    void iImprimeNumero(TCanvas* canvas, const TPrintLayout& layout, int k);

    TGridTable* m_Table = nullptr;
    TConfigMgr* m_ConfigMgr = nullptr;
    std::unique_ptr<TPrintLayout> m_Layout;
    TListaProperties m_GridProps;
    TListaProperties m_TitleProps;
    TListaProperties m_FooterProps;
    TFont m_FuenteRejilla;
};
