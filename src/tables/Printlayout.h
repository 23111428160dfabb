// TPrintLayout: how a grid table is laid out on A4 pages, without any window. The preview
// places its controls from it and the printing draws from it, so screen and paper agree.
//
// The page is a white block of the A4 ratio whose border (the page margin) surrounds a central
// block: the title at its top, the grid below it and the footer at its bottom; two empty
// panels at its sides place the grid block as the page alignment says. The table's shown
// columns are cut into column pages and its shown rows into row pages once, at the page's real
// size; zooming only scales the page being shown. Sizes are pixels; no size is ever negative.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Fontrecord.h"
#include "Graphics.h"

// Text measuring of the device drawn on (Qt metrics on a form or a printer; fixed in tests).
class TMedidorTexto {
public:
    virtual ~TMedidorTexto() = default;
    virtual int Ancho(const TFont& fuente, const std::string& texto) const = 0;
    virtual int Alto(const TFont& fuente, const std::string& texto) const = 0;
};

// The page keys of a grid table's section, with the defaults of the preview.
struct TOpcionesPagina {
    int Orientacion = 0;        // "OrientacionPage": 1 landscape
    int MargenVertical = 20;    // "MargenVertical"
    int MargenHorizontal = 15;  // "MargenHorizontal"
    bool MostrarTitulo = false; // "MostrarTitulo"
    bool MostrarPie = false;    // "MostrarPiePagina"
    int Alineacion = 0;         // "AlineacionPage": 0 left, 1 right, 2 centre
    bool NumeroPagina = true;   // "ImprimirNumeroPagina"
    bool LineasVerticales = true;   // "LineasVerticales"
    bool LineasHorizontales = true; // "LineasHorizontales"

    // Reads every key through `leer(key, default)`.
    static TOpcionesPagina Leer(const std::function<int(const std::string&, int)>& leer);
};

// What the layout takes from the table, its grid and its stored print design.
struct TDatosPagina {
    int Ppp = 96;                    // pixels per inch of the screen
    TOpcionesPagina Opciones;
    std::vector<int> AnchosColumna;  // print width of each shown column
    int Filas = 0;                   // shown rows
    int AltoFila = 24;               // default row height of the table's grid (below 1: 24)
    int AltoFilaTitulo = 24;         // height of its title row
    int AnchoLinea = 1;              // its grid line width
    bool RejillaVerticales = true;   // the grid shows vertical lines
    bool RejillaHorizontales = true; // and horizontal ones
    int AltoTitulo = 50;             // stored heights of the title and the footer
    int AltoPie = 50;
    // The window: its width, client width and the height between tool bar and status strip.
    int AnchoForm = 0, AnchoCliente = 0, AltoUtil = 0;
};

// One page's controls, in the page block's coordinates (its top-left corner is 0, 0).
struct TDisposicion {
    int Ancho = 0, Alto = 0;  // the page block
    int Borde = 0;            // the page margin, on all four sides
    bool IzquierdaVisible = false, DerechaVisible = false;
    int AnchoIzquierda = 0, AnchoDerecha = 0;
    TRect Centro;             // the block of title, grid and footer
    bool TituloVisible = false, PieVisible = false;
    TRect Titulo, Pie, Rejilla;
    std::vector<int> Columnas; // widths of the grid's columns (grid line excluded)
    std::vector<int> Filas;    // heights of its rows, the title row first
    int AnchoLinea = 1;
    bool LineasVerticales = true, LineasHorizontales = true;

    // A cell of the grid (grid line excluded); empty out of range.
    TRect Celda(int col, int fila) const;
    // Columns plus lines; rows plus lines.
    int AnchoRejilla() const;
    // The width the grid is shown at: it fills the central block.
    int AnchoRejillaMostrada() const { return Centro.Right - Centro.Left; }
    int AltoRejilla() const;
};

// Which navigation buttons are enabled.
struct TEstadoNavegacion {
    bool FirstCol = false, LeftCol = false, RightCol = false, LastCol = false;
    bool First = false, Up = false, Down = false, Last = false;
    bool operator==(const TEstadoNavegacion&) const = default;
};

// One printed page: its row and column page and its number from 1.
struct TPaginaImpresa {
    int FilaPagina = 0, ColPagina = 0, Numero = 0;
    bool Titulo = false, Pie = false;
    bool operator==(const TPaginaImpresa&) const = default;
};

// One line of a printed title or footer.
struct TLineaMemo {
    std::string Texto;
    TFont Fuente;
    int X = 0;
    TRect Franja; // the line's strip, clipped to the memo
};

// Navigation keys (the platform's virtual-key codes).
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;

class TPrintLayout {
public:
    // Zoom modes: page at real size, fitted to the window's width, one step in, one step out,
    // fitted to the window's height, at the printer's size.
    enum { zmNormal = 0, zmAncho = 1, zmMas = 2, zmMenos = 3, zmPantalla = 4, zmImpresora = 5 };

    // Page set-up at zoom 0 and the page cuts.
    explicit TPrintLayout(const TDatosPagina& datos);

    // The window the page is shown in: its width, its client width and the height between the
    // tool bar and the status strip (zoom modes 1 and 4, and where the page stands).
    void SetVentana(int anchoForm, int anchoCliente, int altoUtil);
    // The printer's page (zoom mode 5).
    void SetPapel(int ancho, int alto);
    // The zoom step in percent (5 to 500).
    void SetPaso(int paso);
    int Paso() const { return m_Paso; }

    // Applies a zoom mode; false (nothing done) when it is the current one. The zooms that
    // follow the window and zooming out never make the page lower than 40 pixels; the
    // printer's zoom raises an Exception, and changes nothing, when the paper less its margins
    // leaves no page.
    bool CambiaZoom(int modo);
    void AplicaZoom(int modo);
    // The zoom buttons: one step in or out (always applied); then whether each stays offered.
    void ZoomMas();
    void ZoomMenos();
    bool PuedeAumentar() const;
    bool PuedeDisminuir() const;

    // Keys of the navigation; true when the page shown changed.
    bool Navega(int tecla);
    void MuestraPagina(unsigned filaPagina, unsigned colPagina);
    TEstadoNavegacion Estado() const;
    // "Página k/N".
    std::string TextoEstado() const;
    int NumeroPagina() const;
    int TotalPaginas() const { return NumColPaginas() * NumFilaPaginas(); }

    // The current page's controls.
    const TDisposicion& Disposicion() const { return m_Disp; }
    // The controls of another page (the printing walks them; the page shown is kept).
    TDisposicion DisposicionDe(unsigned filaPagina, unsigned colPagina) const;
    // A printed page's controls: the title and the footer where that page prints them.
    TDisposicion DisposicionImpresa(const TPaginaImpresa& pagina) const;

    // Pages as pairs: columns (first, last), rows (first, the row after the last).
    const std::vector<int>& PaginasColumnas() const { return m_ColPages; }
    const std::vector<int>& PaginasFilas() const { return m_RowPages; }
    int NumColPaginas() const { return int(m_ColPages.size() / 2); }
    int NumFilaPaginas() const { return int(m_RowPages.size() / 2); }
    unsigned ColPagina() const { return m_ColPageIdx / 2; }
    unsigned FilaPagina() const { return m_RowPageIdx / 2; }
    int ColStart() const { return m_ColStart; }
    int ColEnd() const { return m_ColEnd; }
    int RowStart() const { return m_RowStart; }
    int RowEnd() const { return m_RowEnd; }

    // The printed pages in order: row page by row page, each across the column pages.
    std::vector<TPaginaImpresa> OrdenImpresion() const;

    int ZoomMode() const { return m_ZoomMode; }
    int PageWidth() const { return m_PageWidth; }
    int PageHeight() const { return m_PageHeight; }
    float ScaleX() const { return m_ScaleX; }
    float ScaleY() const { return m_ScaleY; }
    // The size of the page shown against the real page, in whole percent ("100 %" at zoom 0).
    int ZoomPorcentaje() const;
    // Its text: the percent and " %".
    std::string TextoZoom() const;
    int UnitX() const { return m_UnitX; }
    int UnitY() const { return m_UnitY; }
    int PaginaLeft() const { return m_PaginaLeft; }
    const TDatosPagina& Datos() const { return m_Datos; }

    // A font at the page's scale (never below one point).
    TFont Escalada(const TFont& fuente) const;

    // Where a cell's text stands in R: right-aligned (1) ends 1 pixel inside the right edge
    // after 2 of gap, left-aligned (0) starts after the image allowance and 2 pixels, centred
    // (2) centres it in the room right of the allowance.
    static TRect PosicionTexto(TRect r, int alineacion, int anchoTexto, int imagen);
    // The anchor of the layout editor's cell text, and the alignment flags that go with it.
    static int AnclaTexto(const TRect& r, int alineacion, bool imagen, unsigned& flags);
    // The automatic fit of the layout editor: per column, the widest of its title in the title
    // font and of its texts in the cell font, 4 pixels of room each, and 18 more beside an image.
    static std::vector<int> AjusteAutomatico(const TMedidorTexto& medidor, const std::vector<std::string>& titulos,
                                             const std::vector<TFont>& fuentesTitulo, const std::vector<TFont>& fuentes,
                                             int filas, const std::function<std::string(int fila, int col)>& texto,
                                             const std::function<bool(int fila, int col)>& imagen);
    // The lines of a printed title or footer inside its rectangle: each as high as "O" in its
    // font, placed by its alignment, one below the other.
    static std::vector<TLineaMemo> LineasMemo(const TMedidorTexto& medidor, const TRect& rect,
                                              const std::vector<std::string>& lineas, const std::vector<TFont>& fuentes,
                                              const std::vector<int>& alineaciones);
    // The page number's strip at the bottom of the page block, the text centred on it.
    TRect TiraNumero(const TMedidorTexto& medidor, const TFont& fuente, const std::string& texto, int& x) const;

private:
    void iConfiguraPagina();
    void iCalculaPaginasColumnas();
    void iCalculaPaginasFilas();
    TDisposicion iDisposicion(int colStart, int colEnd, int rowStart, int rowEnd, bool titulo, bool pie) const;
    void iRecoloca();

    TDatosPagina m_Datos;
    int m_PageWidth = 0, m_PageHeight = 0;
    float m_AspectRatio = 0.70707071f;
    float m_ScaleX = 1, m_ScaleY = 1;
    int m_UnitX = 1, m_UnitY = 1;
    int m_MargenV = 30, m_MargenH = 25;
    int m_Ancho = 0, m_Alto = 0, m_Borde = 0, m_PaginaLeft = 0;
    int m_ZoomMode = -1;
    int m_Paso = 5;
    int m_AnchoForm = 0, m_AnchoCliente = 0, m_AltoUtil = 0;
    int m_PapelAncho = 0, m_PapelAlto = 0;
    std::vector<int> m_ColPages, m_RowPages;
    unsigned m_ColPageIdx = 0, m_RowPageIdx = 0;
    int m_ColStart = 0, m_ColEnd = 0, m_RowStart = 0, m_RowEnd = 0;
    TDisposicion m_Disp;
};
