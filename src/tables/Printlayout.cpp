/*
 * Splits a grid into printable pages and works out where each part of a page goes, without drawing
 * anything. Construction cleans the input, sets the paper size, applies the normal zoom, cuts
 * columns and rows into page ranges and shows the first page, in that order, since each step reads
 * what the one before left. The ranges lie in two flat vectors of start and end pairs. Zooming
 * changes sizes and scales but keeps the cuts. Both zooming and navigation end in iRecoloca, which
 * rebuilds the layout of the page shown from the current range and scale.
 */
#include "Printlayout.h"

#include <algorithm>
#include <cmath>

#include "Sysutils.h"
#include "Translate.h"

namespace {

// A4 sides in inches and the page ratios (fixed constants, not taken from truncated sizes).
constexpr double kLadoLargo = 11.692913;
constexpr double kLadoCorto = 8.267716;
// Width divided by height. Zooms mostly choose a height and multiply it by this ratio to get the
// width.
constexpr float kApaisado = 1.4142857f;
constexpr float kVertical = 0.70707071f;
// Text-alignment flags of the canvas.
constexpr unsigned kTaLeft = 0, kTaRight = 2, kTaCenter = 6;

// Converting a double outside the range of int is undefined in C++, so NaN and infinities become 0
// and large values stop at 1e9 either way. The fraction is dropped towards zero: 793.7 gives 793.
int Trunc(double x) {
    if (!std::isfinite(x)) return 0;
    if (x > 1e9) return 1000000000;
    if (x < -1e9) return -1000000000;
    return int(x);
}

int NoNegativo(int x) {
    return x < 0 ? 0 : x;
}

// The lowest page the zooms that follow the window give (and zooming out stops at).
constexpr int kAltoMinimo = 40;

// Narrows the sizes by one pixel each, from the last to the first, while they and a line after
// each take at least `limite` (one pass at most; a size already 0 stays). A running total keeps
// it linear, and it stops once no size is left that could still shrink.
void Estrecha(std::vector<int>& medidas, int linea, int limite) {
    // Summed in 64 bits, since a few sizes near the 1e9 that Trunc lets through would overflow an
    // int.
    long long total = 0;
    size_t quedan = 0;
    for (int m : medidas) {
        total += m + linea;
        if (m > 0) ++quedan;
    }
    // Sizes 100, 100, 100 with a line of 1 and a limit of 302 start at 303. The last drops to 99
    // (302, still at the limit), then the middle one (301), and the loop stops with 100, 99, 99.
    for (size_t j = medidas.size(); j-- > 0 && quedan > 0 && total >= limite;)
        if (medidas[j] > 0) {
            --medidas[j];
            --total;
            --quedan;
        }
}

} // namespace

// `leer` takes a key and the value to use as default. Flags are stored as integers, and whatever
// is not 0 counts as true. Margins are kept as read here; iConfiguraPagina limits them.
TOpcionesPagina TOpcionesPagina::Leer(const std::function<int(const std::string&, int)>& leer) {
    TOpcionesPagina o;
    o.Orientacion = leer("OrientacionPage", 0);
    o.MargenVertical = leer("MargenVertical", 20);
    o.MargenHorizontal = leer("MargenHorizontal", 15);
    o.MostrarTitulo = leer("MostrarTitulo", 0) != 0;
    o.MostrarPie = leer("MostrarPiePagina", 0) != 0;
    o.Alineacion = leer("AlineacionPage", 0);
    o.NumeroPagina = leer("ImprimirNumeroPagina", 1) != 0;
    o.LineasVerticales = leer("LineasVerticales", 1) != 0;
    o.LineasHorizontales = leer("LineasHorizontales", 1) != 0;
    return o;
}

// ---------------------------------------------------------------------------------------------
// One page's controls

TRect TDisposicion::Celda(int col, int fila) const {
    // An index outside the page gives an empty rectangle, so callers need no range check of their
    // own.
    if (col < 0 || fila < 0 || col >= int(Columnas.size()) || fila >= int(Filas.size())) return TRect{};
    // A cell starts after the earlier sizes and one line for each of them, and its own line stays
    // outside it. With columns of 50 and 30, a line of 1 and the grid at 30, column 1 runs from 81
    // to 111.
    int x = Rejilla.Left, y = Rejilla.Top;
    for (int c = 0; c < col; ++c) x += Columnas[size_t(c)] + AnchoLinea;
    for (int f = 0; f < fila; ++f) y += Filas[size_t(f)] + AnchoLinea;
    return TRect{x, y, x + Columnas[size_t(col)], y + Filas[size_t(fila)]};
}

// Counts a line after the last column too: columns of 50 and 30 with a line of 1 make 82.
// iDisposicion relies on this when it works out the space left at the sides.
int TDisposicion::AnchoRejilla() const {
    int w = 0;
    for (int c : Columnas) w += c + AnchoLinea;
    return w;
}

int TDisposicion::AltoRejilla() const {
    int h = 0;
    for (int f : Filas) h += f + AnchoLinea;
    return h;
}

// ---------------------------------------------------------------------------------------------
// Set-up and cuts

TPrintLayout::TPrintLayout(const TDatosPagina& datos) : m_Datos(datos) {
    // Negative sizes would make running totals shrink and page cuts go astray, so the copy held
    // here is cleaned before anything is computed from it.
    for (int& w : m_Datos.AnchosColumna) w = NoNegativo(w);
    m_Datos.Filas = NoNegativo(m_Datos.Filas);
    // The resolution sets the page size in pixels, which must not be 0 because the scales are
    // taken against it.
    m_Datos.Ppp = m_Datos.Ppp > 0 ? m_Datos.Ppp : 96;
    // Rows without height would print nothing and put every row on one page: they take the
    // grid's usual height.
    if (m_Datos.AltoFila < 1) m_Datos.AltoFila = TDatosPagina{}.AltoFila;
    m_Datos.AltoFilaTitulo = NoNegativo(m_Datos.AltoFilaTitulo);
    m_Datos.AnchoLinea = NoNegativo(m_Datos.AnchoLinea);
    m_Datos.AltoTitulo = NoNegativo(m_Datos.AltoTitulo);
    m_Datos.AltoPie = NoNegativo(m_Datos.AltoPie);
    // The window has to be known before the page is set up, because the zoom applied there places
    // the page within it.
    SetVentana(m_Datos.AnchoForm, m_Datos.AnchoCliente, m_Datos.AltoUtil);
    iConfiguraPagina();
    iCalculaPaginasColumnas();
    iCalculaPaginasFilas();
    MuestraPagina(0, 0);
}

void TPrintLayout::iConfiguraPagina() {
    const TOpcionesPagina& o = m_Datos.Opciones;
    // At 96 pixels per inch the sides are 1122 and 793. Orientation 1 puts the long side across;
    // other values mean upright.
    const int largo = Trunc(m_Datos.Ppp * kLadoLargo), corto = Trunc(m_Datos.Ppp * kLadoCorto);
    if (o.Orientacion == 1) {
        m_PageWidth = largo;
        m_PageHeight = corto;
        m_AspectRatio = kApaisado;
    } else {
        m_PageWidth = corto;
        m_PageHeight = largo;
        m_AspectRatio = kVertical;
    }
    // A stored margin below 0 counts as 0.
    m_MargenV = std::min(NoNegativo(o.MargenVertical), 100000) + 10;
    // Both margins must be set before the zoom, which derives the border on all four sides from
    // m_MargenV. m_MargenH is used only to reduce the paper's height in the printer zoom.
    m_MargenH = std::min(NoNegativo(o.MargenHorizontal), 100000) + 10;
    AplicaZoom(zmNormal);
}

// Fills m_ColPages with pairs whose end is inclusive. Widths are unscaled, which suits the normal
// zoom in force when the constructor calls this.
void TPrintLayout::iCalculaPaginasColumnas() {
    m_ColPages.clear();
    const int cliente = NoNegativo(m_Ancho - 2 * m_Borde);
    const int linea = m_Datos.AnchoLinea;
    int start = 0, end = 0, ancho = 0;
    const int n = int(m_Datos.AnchosColumna.size());
    for (int i = 0; i < n; ++i) {
        const int w = m_Datos.AnchosColumna[size_t(i)];
        ancho += w + linea;
        // With 100 pixels of room and three columns of 40 plus a line of 1, the total reaches 123
        // at the third, so the pages are 0-1 and 2-2. The test on `i > start` leaves a column
        // wider than the page alone on its own page instead of cutting an empty range.
        if (ancho >= cliente && i > start) {
            m_ColPages.push_back(start);
            m_ColPages.push_back(end);
            start = i;
            ancho = w + linea;
        }
        end = i;
    }
    // Without shown columns: one page of none (title and footer only).
    m_ColPages.push_back(start);
    // An end of -1 after a start of 0 makes the column loop in iDisposicion run zero times.
    m_ColPages.push_back(n == 0 ? -1 : end);
}

// Fills m_RowPages with pairs whose end is exclusive: the next page starts at the row where the
// previous one ended. The first page may have less room because of title and footer, so it is cut
// separately, and the following full page sets the row count for the rest.
void TPrintLayout::iCalculaPaginasFilas() {
    m_RowPages.clear();
    const int n = m_Datos.Filas;
    const int linea = m_Datos.AnchoLinea;
    const int interior = NoNegativo(m_Alto - 2 * m_Borde);
    bool titulo = m_Datos.Opciones.MostrarTitulo, pie = m_Datos.Opciones.MostrarPie;
    // Reads `titulo` and `pie` by reference, so calling it again after they are cleared gives the
    // larger room of the later pages. The footer gets only what the title leaves.
    auto cliente = [&] {
        const int t = titulo ? std::min(Trunc(m_Datos.AltoTitulo * m_ScaleY), interior) : 0;
        const int p = pie ? std::min(Trunc(m_Datos.AltoPie * m_ScaleY), interior - t) : 0;
        return NoNegativo(interior - t - p);
    };
    int alto = cliente();
    int start = 0, end = 0, porPagina = 0;
    // Each page's height starts with a heading row and its line, before any data row is added.
    long long rejilla = m_Datos.AltoFilaTitulo + linea;
    for (int i = 0; i < n; ++i) {
        // The overflow is seen one row late, hence the `end - 1` below. With room for 100, a
        // heading of 20, rows of 20 and lines of 1, the total is 105 after four rows, so three
        // fit.
        if (rejilla >= alto) {
            // The rows that fit; a page never ends before it starts.
            const int ultima = std::max(start, end - 1);
            if (porPagina == 0 && (titulo || pie)) {
                // The first page, with the title or the footer, may hold no row at all.
                m_RowPages.push_back(start);
                m_RowPages.push_back(ultima);
                // Counting restarts at the first row that did not fit, without title or footer, to
                // find how many rows a plain page holds.
                start = end = ultima;
                titulo = pie = false;
                alto = cliente();
                rejilla = m_Datos.AltoFilaTitulo + linea;
            } else {
                // Every later page holds at least one row, even one taller than the page.
                porPagina = std::max(1, ultima - start);
                if (ultima > start) {
                    m_RowPages.push_back(start);
                    m_RowPages.push_back(ultima);
                    start = ultima;
                }
                break;
            }
        }
        ++end;
        rejilla += m_Datos.AltoFila + linea;
    }
    // The rows ran out before a plain page filled up. At least 1 is needed, both for the division
    // below and for the loop to advance.
    if (porPagina == 0) porPagina = std::max(1, end - start);
    m_RowPages.reserve(m_RowPages.size() + 2 * (size_t(std::max(0, n - start)) / size_t(porPagina) + 1));
    // The last page takes whatever remains once that is at most porPagina + 2 rows. With 10 rows
    // and 3 a page the cuts are 0-3, 3-6 and 6-10; iDisposicion then shortens rows that overflow.
    while (start + porPagina < n - 2) {
        m_RowPages.push_back(start);
        m_RowPages.push_back(start + porPagina);
        start += porPagina;
    }
    m_RowPages.push_back(start);
    // Without rows this leaves the pair 0-0, so there is at least one row page and the clamps on
    // page indexes stay valid.
    m_RowPages.push_back(std::max(start, n));
}

// ---------------------------------------------------------------------------------------------
// Zoom

void TPrintLayout::SetVentana(int anchoForm, int anchoCliente, int altoUtil) {
    m_AnchoForm = anchoForm;
    m_AnchoCliente = anchoCliente;
    m_AltoUtil = altoUtil;
}

// Needed before zmImpresora, which computes the page from these sizes. A paper width of 0 skips
// the check on width.
void TPrintLayout::SetPapel(int ancho, int alto) {
    m_PapelAncho = NoNegativo(ancho);
    m_PapelAlto = NoNegativo(alto);
}

void TPrintLayout::SetPaso(int paso) {
    // A percentage of the real page's height: with 10 and a height of 1122, zooming in from 1122
    // gives 1234.
    m_Paso = std::clamp(paso, 5, 500);
}

void TPrintLayout::AplicaZoom(int modo) {
    const double paso = m_Paso / 100.0;
    // Works on local copies, so when the printer zoom throws, the size, scales and mode in force
    // stay as they were.
    int h = m_Alto, w = m_Ancho;
    switch (modo) {
    case zmAncho:
        // The one mode that starts from the width; the height follows from it through the ratio.
        w = Trunc(m_AnchoCliente - 40.0);
        h = Trunc(w / double(m_AspectRatio));
        break;
    case zmMas:
        h = Trunc(h + m_PageHeight * paso);
        break;
    case zmMenos:
        h = Trunc(h - m_PageHeight * paso);
        break;
    case zmPantalla:
        h = Trunc(m_AltoUtil - 30.0);
        break;
    case zmImpresora:
        h = m_PapelAlto - 2 * m_MargenH;
        // Paper of another ratio: the page is lowered until it fits the paper's width too.
        if (m_PapelAncho > 0 && Trunc(h * double(m_AspectRatio)) > m_PapelAncho) {
            h = Trunc(m_PapelAncho / double(m_AspectRatio));
            while (h > 0 && Trunc(h * double(m_AspectRatio)) > m_PapelAncho) --h;
        }
        // Nothing is printed on a page without height or width: the printout is refused.
        if (h < 1 || Trunc(h * double(m_AspectRatio)) < 1)
            throw Exception(Transport::Translate("La página no cabe en el papel de la impresora con sus márgenes"));
        break;
    default:
        // An unknown mode is recorded as normal, so m_ZoomMode never holds a value the switch does
        // not handle.
        modo = zmNormal;
        h = m_PageHeight;
        break;
    }
    // A window too small for the page, or zooming out, still shows a page of some height.
    const bool minimo = (modo == zmAncho || modo == zmMenos || modo == zmPantalla) && h < kAltoMinimo;
    if (minimo) h = kAltoMinimo;
    h = std::min(NoNegativo(h), 1000000);
    // The width follows the height, except when fitting the width, where recomputing it could lose
    // a pixel. If the minimum height was imposed it must follow too: a client width of 50 gives 10
    // by 14, raised to 28 by 40 on an upright page.
    if (modo != zmAncho || minimo) w = Trunc(h * double(m_AspectRatio));
    w = std::min(NoNegativo(w), 1000000);
    m_Alto = h;
    m_Ancho = w;
    m_ScaleX = float(w) / float(m_PageWidth > 0 ? m_PageWidth : 1);
    m_ScaleY = float(h) / float(m_PageHeight > 0 ? m_PageHeight : 1);
    // Centres the page when the window has room: a form of 1013 and a page of 793 leave 100 at the
    // left. Otherwise a small scaled gap is used.
    m_PaginaLeft = m_AnchoForm - 20 > w ? Trunc((m_AnchoForm - 20 - w) * 0.5) : Trunc(10 * double(m_ScaleX));
    m_UnitX = Trunc(m_ScaleX);
    m_UnitY = Trunc(m_ScaleY);
    m_Borde = std::min(Trunc(m_MargenV * double(m_ScaleX)), 1000000);
    m_ZoomMode = modo;
    // During construction the cuts do not exist yet, so there is no page to lay out; MuestraPagina
    // does it at the end.
    if (!m_ColPages.empty() && !m_RowPages.empty()) iRecoloca();
}

bool TPrintLayout::CambiaZoom(int modo) {
    // Asking for the current mode changes nothing, even if the window or paper sizes were replaced
    // since. AplicaZoom has to be called directly to pick those up.
    if (modo == m_ZoomMode) return false;
    AplicaZoom(modo);
    return true;
}

void TPrintLayout::ZoomMas() {
    // Without this reset CambiaZoom would ignore a second zoom in a row in the same direction. The
    // size is not reset, so steps accumulate from the current height.
    m_ZoomMode = zmNormal;
    CambiaZoom(zmMas);
}

void TPrintLayout::ZoomMenos() {
    m_ZoomMode = zmNormal;
    CambiaZoom(zmMenos);
}

int TPrintLayout::ZoomPorcentaje() const {
    // The page's height against the real page's: the width is truncated from it.
    return m_PageHeight > 0 ? int(std::lround(double(m_Alto) * 100.0 / double(m_PageHeight))) : 100;
}

std::string TPrintLayout::TextoZoom() const {
    return std::to_string(ZoomPorcentaje()) + " %";
}

bool TPrintLayout::PuedeAumentar() const {
    // The limit is on the width of the grid shown, not on the percentage, so moving to a page with
    // other columns can change the answer.
    return m_Disp.AnchoRejillaMostrada() < 1500;
}

bool TPrintLayout::PuedeDisminuir() const {
    return m_Disp.AnchoRejillaMostrada() > 70;
}

TFont TPrintLayout::Escalada(const TFont& fuente) const {
    TFont f = fuente;
    // Truncation could reach 0 at small scales, so the size stops at 1.
    f.Size = std::max(1, Trunc(fuente.Size * double(m_ScaleX)));
    return f;
}

// ---------------------------------------------------------------------------------------------
// Laying out a page

TDisposicion TPrintLayout::iDisposicion(int colStart, int colEnd, int rowStart, int rowEnd, bool titulo,
                                        bool pie) const {
    TDisposicion d;
    d.Ancho = m_Ancho;
    d.Alto = m_Alto;
    // Limited to half the shorter side, so the two borders can meet but never cross.
    d.Borde = std::min(m_Borde, std::min(m_Ancho, m_Alto) / 2);
    d.AnchoLinea = m_Datos.AnchoLinea;
    d.LineasVerticales = m_Datos.Opciones.LineasVerticales && m_Datos.RejillaVerticales;
    d.LineasHorizontales = m_Datos.Opciones.LineasHorizontales && m_Datos.RejillaHorizontales;
    const int interiorW = NoNegativo(d.Ancho - 2 * d.Borde), interiorH = NoNegativo(d.Alto - 2 * d.Borde);
    d.TituloVisible = titulo;
    d.PieVisible = pie;
    // The title is capped to the interior and the footer to what remains, so the grid's rectangle
    // cannot end above its start.
    const int th = titulo ? std::min(Trunc(m_Datos.AltoTitulo * double(m_ScaleY)), interiorH) : 0;
    const int ph = pie ? std::min(Trunc(m_Datos.AltoPie * double(m_ScaleY)), interiorH - th) : 0;

    // Columns at scale, narrowed by one pixel each (from the last) while the grid overflows.
    for (int c = colStart; c <= colEnd && c < int(m_Datos.AnchosColumna.size()); ++c)
        d.Columnas.push_back(NoNegativo(Trunc(m_Datos.AnchosColumna[size_t(c)] * double(m_ScaleX))));
    // Lines keep their full thickness at every zoom while the columns shrink, so a grid that
    // fitted at normal size can overflow when zoomed out.
    Estrecha(d.Columnas, d.AnchoLinea, interiorW);
    // Allows some extra beyond the grid: three columns of 100 with a line of 1 at scale 1 need 303
    // + 12 = 315.
    const int centro =
        Trunc(double(d.Columnas.size()) * 4 * d.AnchoLinea * double(m_ScaleX) + d.AnchoRejilla());
    const int resto = interiorW - centro;
    if (resto > 0) {
        // The free space becomes side panels: at the right for 0, at the left for 1, split in
        // halves for 2. Another value leaves no panels and the centre takes the whole interior.
        switch (m_Datos.Opciones.Alineacion) {
        case 0:
            d.DerechaVisible = true;
            d.AnchoDerecha = NoNegativo(resto - 2);
            break;
        case 1:
            d.IzquierdaVisible = true;
            d.AnchoIzquierda = NoNegativo(resto - 2);
            break;
        case 2:
            d.IzquierdaVisible = d.DerechaVisible = true;
            d.AnchoIzquierda = d.AnchoDerecha = resto / 2;
            break;
        default:
            break;
        }
    }
    const int cx = d.Borde + d.AnchoIzquierda;
    const int cw = NoNegativo(interiorW - d.AnchoIzquierda - d.AnchoDerecha);
    d.Centro = TRect{cx, d.Borde, cx + cw, d.Borde + interiorH};
    d.Titulo = TRect{cx, d.Borde, cx + cw, d.Borde + th};
    d.Pie = TRect{cx, d.Borde + interiorH - ph, cx + cw, d.Borde + interiorH};
    d.Rejilla = TRect{cx, d.Borde + th, cx + cw, d.Borde + interiorH - ph};

    // Rows at scale, shortened by one pixel each (from the last) while the grid overflows.
    const int filas = NoNegativo(rowEnd - rowStart) + 1;
    const int h = NoNegativo(Trunc(m_Datos.AltoFila * double(m_ScaleY)));
    d.Filas.assign(size_t(filas), h);
    const int cliente = NoNegativo(interiorH - th - ph);
    Estrecha(d.Filas, d.AnchoLinea, cliente);
    return d;
}

void TPrintLayout::iRecoloca() {
    // On screen, title and footer belong to the first row page, whichever column page is shown.
    const unsigned r = FilaPagina();
    m_Disp = iDisposicion(m_ColStart, m_ColEnd, m_RowStart, m_RowEnd, m_Datos.Opciones.MostrarTitulo && r == 0,
                          m_Datos.Opciones.MostrarPie && r == 0);
}

// Lays out another page at the current zoom without moving from the page shown. Indexes past the
// end give the last page.
TDisposicion TPrintLayout::DisposicionDe(unsigned filaPagina, unsigned colPagina) const {
    filaPagina = std::min<unsigned>(filaPagina, unsigned(NumFilaPaginas() - 1));
    colPagina = std::min<unsigned>(colPagina, unsigned(NumColPaginas() - 1));
    return iDisposicion(m_ColPages[2 * colPagina], m_ColPages[2 * colPagina + 1], m_RowPages[2 * filaPagina],
                        m_RowPages[2 * filaPagina + 1], m_Datos.Opciones.MostrarTitulo && filaPagina == 0,
                        m_Datos.Opciones.MostrarPie && filaPagina == 0);
}

// Takes title and footer from the printed page's own flags, not from the options, since
// OrdenImpresion puts the title on fewer pages than the screen does. Sizes come from the zoom in
// force, so zmImpresora must be applied first to get paper sizes.
TDisposicion TPrintLayout::DisposicionImpresa(const TPaginaImpresa& p) const {
    const unsigned r = std::min<unsigned>(unsigned(std::max(p.FilaPagina, 0)), unsigned(NumFilaPaginas() - 1));
    const unsigned c = std::min<unsigned>(unsigned(std::max(p.ColPagina, 0)), unsigned(NumColPaginas() - 1));
    return iDisposicion(m_ColPages[2 * c], m_ColPages[2 * c + 1], m_RowPages[2 * r], m_RowPages[2 * r + 1], p.Titulo,
                        p.Pie);
}

// ---------------------------------------------------------------------------------------------
// Navigation

void TPrintLayout::MuestraPagina(unsigned filaPagina, unsigned colPagina) {
    filaPagina = std::min<unsigned>(filaPagina, unsigned(NumFilaPaginas() - 1));
    colPagina = std::min<unsigned>(colPagina, unsigned(NumColPaginas() - 1));
    // The indexes point at the start of a pair in the flat vectors, hence the factor of 2.
    m_ColPageIdx = 2 * colPagina;
    m_RowPageIdx = 2 * filaPagina;
    m_ColStart = m_ColPages[m_ColPageIdx];
    m_ColEnd = m_ColPages[m_ColPageIdx + 1];
    m_RowStart = m_RowPages[m_RowPageIdx];
    m_RowEnd = m_RowPages[m_RowPageIdx + 1];
    iRecoloca();
}

// Page Down goes through the row pages first and then to the top of the next column page; Page Up
// goes back the same way. With two of each, the page numbers visited are 1, 3, 2, 4. Returns false
// for other keys and when the page stays the same, so the caller can skip repainting.
bool TPrintLayout::Navega(int tecla) {
    const unsigned r = FilaPagina(), c = ColPagina();
    const unsigned ultimaR = unsigned(NumFilaPaginas() - 1), ultimaC = unsigned(NumColPaginas() - 1);
    unsigned nr = r, nc = c;
    switch (tecla) {
    case VK_PRIOR:
        if (r > 0) nr = r - 1;
        else if (c > 0) nc = c - 1, nr = ultimaR;
        break;
    case VK_NEXT:
        if (r < ultimaR) nr = r + 1;
        else if (c < ultimaC) nc = c + 1, nr = 0;
        break;
    case VK_END: nr = ultimaR, nc = ultimaC; break;
    case VK_HOME: nr = 0, nc = 0; break;
    case VK_LEFT:
        if (c > 0) nc = c - 1;
        break;
    case VK_UP: nc = 0; break;
    case VK_RIGHT:
        if (c < ultimaC) nc = c + 1;
        break;
    case VK_DOWN: nc = ultimaC; break;
    default: return false;
    }
    if (nr == r && nc == c) return false;
    MuestraPagina(nr, nc);
    return true;
}

TEstadoNavegacion TPrintLayout::Estado() const {
    const unsigned r = FilaPagina(), c = ColPagina();
    const bool masC = int(c) + 1 < NumColPaginas(), masR = int(r) + 1 < NumFilaPaginas();
    TEstadoNavegacion e;
    // Each flag follows the matching key in Navega and must change with it: Up and First go with
    // Page Up and Home, Down and Last with Page Down and End, and the column flags with the
    // arrows.
    e.RightCol = e.LastCol = masC;
    e.LeftCol = e.FirstCol = c > 0;
    e.Up = e.First = r > 0 || c > 0;
    e.Down = e.Last = masR || masC;
    return e;
}

int TPrintLayout::NumeroPagina() const {
    // Counts across the column pages before going down, as OrdenImpresion does. With three column
    // pages, the first page of the second row page is 4.
    return int(FilaPagina()) * NumColPaginas() + int(ColPagina()) + 1;
}

std::string TPrintLayout::TextoEstado() const {
    return Transport::Translate("Página ") + std::to_string(NumeroPagina()) + "/" + std::to_string(TotalPaginas());
}

// Only the first printed page carries the title, while the footer goes on every column page of the
// first row page.
std::vector<TPaginaImpresa> TPrintLayout::OrdenImpresion() const {
    std::vector<TPaginaImpresa> out;
    out.reserve(size_t(TotalPaginas()));
    int k = 0;
    for (int r = 0; r < NumFilaPaginas(); ++r)
        for (int c = 0; c < NumColPaginas(); ++c)
            out.push_back(TPaginaImpresa{r, c, ++k, m_Datos.Opciones.MostrarTitulo && k == 1,
                                         m_Datos.Opciones.MostrarPie && r == 0});
    return out;
}

// ---------------------------------------------------------------------------------------------
// Texts

TRect TPrintLayout::PosicionTexto(TRect r, int alineacion, int anchoTexto, int imagen) {
    switch (alineacion) {
    case 1:
        r.Right = r.Right - 1;
        r.Left = r.Right - anchoTexto - 2;
        break;
    case 0:
        r.Left = r.Left + imagen + 2;
        r.Right = r.Left + anchoTexto;
        break;
    default:
        r.Left = r.Left + imagen + ((r.Right - r.Left) - anchoTexto) / 2;
        r.Right = r.Left + anchoTexto;
        break;
    }
    return r;
}

// Gives the point the text hangs from, not its left edge: the flag tells the canvas whether the
// text ends, starts or is centred there. An image shifts it by 18, except at the right.
int TPrintLayout::AnclaTexto(const TRect& r, int alineacion, bool imagen, unsigned& flags) {
    const int a = imagen ? 18 : 0;
    switch (alineacion) {
    case 1: flags = kTaRight; return r.Right - 2;
    case 0: flags = kTaLeft; return r.Left + a + 2;
    default: flags = kTaCenter; return r.Left + a + (r.Right - r.Left) / 2;
    }
}

std::vector<int> TPrintLayout::AjusteAutomatico(const TMedidorTexto& medidor, const std::vector<std::string>& titulos,
                                                const std::vector<TFont>& fuentesTitulo,
                                                const std::vector<TFont>& fuentes, int filas,
                                                const std::function<std::string(int, int)>& texto,
                                                const std::function<bool(int, int)>& imagen) {
    // Uses the shortest list, so lists of unequal length are never read past their end.
    const size_t n = std::min({titulos.size(), fuentesTitulo.size(), fuentes.size()});
    std::vector<int> anchos(n, 0);
    for (size_t c = 0; c < n; ++c) {
        // The column takes its widest text plus 4, and 18 more for cells with an image, the same
        // shift as in AnclaTexto. A title of 30 and a cell of 40 with an image give 62. Every cell
        // is measured, so the cost grows with rows times columns.
        int w = medidor.Ancho(fuentesTitulo[c], titulos[c]) + 4;
        for (int f = 0; f < filas; ++f)
            w = std::max(w, medidor.Ancho(fuentes[c], texto(f, int(c))) + 4 + (imagen(f, int(c)) ? 18 : 0));
        anchos[c] = w;
    }
    return anchos;
}

std::vector<TLineaMemo> TPrintLayout::LineasMemo(const TMedidorTexto& medidor, const TRect& rect,
                                                 const std::vector<std::string>& lineas,
                                                 const std::vector<TFont>& fuentes,
                                                 const std::vector<int>& alineaciones) {
    std::vector<TLineaMemo> out;
    const size_t n = std::min({lineas.size(), fuentes.size(), alineaciones.size()});
    int top = rect.Top;
    for (size_t i = 0; i < n; ++i) {
        TLineaMemo l{lineas[i], fuentes[i], 0, {}};
        // Height comes from a fixed letter, so an empty line still takes its place.
        const int h = NoNegativo(medidor.Alto(fuentes[i], "O"));
        const int tw = medidor.Ancho(fuentes[i], lineas[i]);
        if (alineaciones[i] == 0) l.X = rect.Left + 2;
        else if (alineaciones[i] == 1) l.X = rect.Right - tw;
        else l.X = rect.Left + ((rect.Right - rect.Left) - tw) / 2;
        // Bands are cut at the bottom of the rectangle, but lines below it are still returned,
        // with a band of no height. In a rectangle from 0 to 30 with lines of 20, the bands are
        // 0-20, 20-30 and 30-30.
        const int arriba = std::min(top, rect.Bottom);
        l.Franja = TRect{rect.Left, arriba, rect.Right, std::min(top + h, rect.Bottom)};
        out.push_back(std::move(l));
        top += h;
    }
    return out;
}

TRect TPrintLayout::TiraNumero(const TMedidorTexto& medidor, const TFont& fuente, const std::string& texto,
                               int& x) const {
    const int h = NoNegativo(medidor.Alto(fuente, "O"));
    // Centred on the whole page, margins included: a page of 793 and a text of 13 give 390. The
    // strip spans the page's full width at its bottom edge and starts at 0 if the text is taller
    // than the page.
    x = (m_Ancho - medidor.Ancho(fuente, texto)) / 2;
    return TRect{0, NoNegativo(m_Alto - h), m_Ancho, m_Alto};
}
