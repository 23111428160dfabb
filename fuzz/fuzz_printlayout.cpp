// Any page keys, column print records, memo line records, sizes and row counts into the page
// layout of a grid table's printout, then zooms and navigation: the cutting ends, every row and
// every column lands on exactly one page in order, no page holds more rows than it has pixels,
// and no size or font is ever negative. Only the printer's zoom may be refused, changing nothing.
//
// Input: a header of 2-byte numbers (keys, pixels per inch, row heights, line width, memo
// heights, rows, paper), then NUL-separated pieces: the first holds the operations (one byte
// each), each later one a column print record, or a memo line record when it starts with 'M'.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Fuzzsupport.h"
#include "Printlayout.h"
#include "Rutinasconfig.h"
#include "Sysutils.h"

using namespace RutinasConfig;

namespace {

class TMedidor : public TMedidorTexto {
public:
    int Ancho(const TFont& f, const std::string& t) const override { return int(t.size()) * (f.Size > 0 ? f.Size : 1) / 2; }
    int Alto(const TFont& f, const std::string&) const override { return f.Size + 4; }
};

struct TLector {
    const uint8_t* p;
    size_t n, i = 0;
    int Num(int lo, int hi) {
        unsigned v = 0;
        for (int k = 0; k < 2; ++k) v = v * 256 + (i < n ? p[i++] : 0);
        return lo + int(v % unsigned(hi - lo + 1));
    }
};

std::string Cabecera(std::vector<int> v) {
    std::string s;
    for (int x : v) s += char((x >> 8) & 0xFF), s += char(x & 0xFF);
    return s;
}

// The page cuts, made once when the layout is built.
void CompruebaCortes(const TPrintLayout& l, int filas, int columnas) {
    const std::vector<int>& f = l.PaginasFilas();
    if (f.empty() || f.size() % 2 || f.front() != 0 || f.back() != filas) __builtin_trap();
    for (size_t i = 0; i < f.size(); i += 2) {
        if (f[i] < 0 || f[i + 1] < f[i]) __builtin_trap();
        if (i > 0 && (f[i] != f[i - 1] || (filas > 0 && f[i + 1] == f[i]))) __builtin_trap();
        // Every row is at least one pixel high; the last page holds up to two rows more.
        if (f[i + 1] - f[i] > l.PageHeight() + 2) __builtin_trap();
    }
    const std::vector<int>& c = l.PaginasColumnas();
    if (c.empty() || c.size() % 2 || c.front() != 0) __builtin_trap();
    if (columnas == 0 ? c != std::vector<int>{0, -1} : c.back() != columnas - 1) __builtin_trap();
    for (size_t i = 0; columnas > 0 && i < c.size(); i += 2) {
        if (c[i + 1] < c[i]) __builtin_trap();
        if (i > 0 && c[i] != c[i - 1] + 1) __builtin_trap();
    }
}

// The page shown, after every operation (the cuts stay as they were made).
void Comprueba(const TPrintLayout& l, size_t paginasFilas, size_t paginasColumnas) {
    if (l.PaginasFilas().size() != paginasFilas || l.PaginasColumnas().size() != paginasColumnas) __builtin_trap();
    const TDisposicion& d = l.Disposicion();
    auto positivo = [](const TRect& r) { return r.Right >= r.Left && r.Bottom >= r.Top; };
    if (d.Ancho < 0 || d.Alto < 0 || d.Borde < 0 || d.AnchoIzquierda < 0 || d.AnchoDerecha < 0) __builtin_trap();
    if (!positivo(d.Centro) || !positivo(d.Titulo) || !positivo(d.Pie) || !positivo(d.Rejilla)) __builtin_trap();
    for (int w : d.Columnas)
        if (w < 0) __builtin_trap();
    for (int h : d.Filas)
        if (h < 0) __builtin_trap();
    if (d.Filas.size() != size_t(l.RowEnd() - l.RowStart() + 1)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsAndExit([] {
        TFont f;
        TProperties p(&f);
        p.Ancho = 120;
        p.Alineacion = 2;
        const std::string prn = RegistroImpresion(p);
        p.Ancho = 900;
        const std::string ancha = RegistroImpresion(p);
        f.Size = 14;
        f.Style = fsBold;
        const std::string memo = "M" + RegistroLineaMemo(2, f);
        const std::string z(1, '\0');
        return std::vector<std::string>{
            // Portrait, title shown, 100 rows, three columns, zoom and keys.
            Cabecera({0, 20, 15, 1, 0, 0, 1, 1, 1, 96, 24, 24, 1, 50, 34, 100, 2480, 3508}) +
                std::string("\x02\x03\x22\x22\x23\x24\x05", 7) + z + prn + z + prn + z + ancha + z + memo,
            // Landscape, footer, centred, a million rows.
            Cabecera({1, 5, 40, 0, 1, 2, 0, 0, 1, 120, 18, 30, 2, 60, 200, 60000, 3300, 2550}) +
                std::string("\x04\x01\x27\x28\x21", 5) + z + prn + z + prn + z + prn + z + prn + z + memo,
            // A title taller than the page and rows taller than it.
            Cabecera({0, 0, 0, 1, 1, 1, 1, 0, 0, 96, 3000, 24, 0, 5000, 5000, 7, 100, 100}) + z + ancha,
            // No column, no row.
            Cabecera({0, 20, 15, 0, 0, 0, 1, 1, 1, 96, 24, 24, 1, 50, 34, 0, 0, 0}) + std::string("\x03\x03", 2)};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TLector h{data, size};
    TDatosPagina d;
    TOpcionesPagina& o = d.Opciones;
    o.Orientacion = h.Num(-1, 2);
    o.MargenVertical = h.Num(-300, 5000);
    o.MargenHorizontal = h.Num(-300, 5000);
    o.MostrarTitulo = h.Num(0, 1);
    o.MostrarPie = h.Num(0, 1);
    o.Alineacion = h.Num(-1, 3);
    o.NumeroPagina = h.Num(0, 1);
    o.LineasVerticales = h.Num(0, 1);
    o.LineasHorizontales = h.Num(0, 1);
    d.Ppp = h.Num(-10, 1200);
    d.AltoFila = h.Num(-20, 5000);
    d.AltoFilaTitulo = h.Num(-20, 5000);
    d.AnchoLinea = h.Num(-2, 20);
    d.AltoTitulo = h.Num(-50, 8000);
    d.AltoPie = h.Num(-50, 8000);
    d.Filas = h.Num(-5, 65530) * (h.i < size && data[h.i - 1] % 7 == 0 ? 16 : 1);
    const int papelAncho = h.Num(-10, 20000), papelAlto = h.Num(-10, 20000);
    d.AnchoForm = h.Num(-100, 3000);
    d.AnchoCliente = d.AnchoForm;
    d.AltoUtil = h.Num(-100, 3000);

    const std::vector<std::string> piezas = fuzzsupport::SplitAtNul(data + h.i, size - h.i);
    std::vector<std::string> lineas;
    std::vector<TFont> fuentes;
    std::vector<int> alineaciones;
    for (size_t i = 1; i < piezas.size() && i < 200; ++i) {
        if (!piezas[i].empty() && piezas[i][0] == 'M') {
            int a = 0;
            TFont f;
            if (LeerRegistroLineaMemo(piezas[i].substr(1), a, f)) {
                lineas.push_back(piezas[i]);
                fuentes.push_back(f);
                alineaciones.push_back(a);
            }
            continue;
        }
        TFont modelo;
        TProperties p(&modelo);
        p.Ancho = int(piezas[i].size()) * 13 - 40;
        (void)LeerRegistroImpresion(piezas[i], p);
        d.AnchosColumna.push_back(p.Ancho);
    }
    const int filas = d.Filas < 0 ? 0 : d.Filas;
    const int columnas = int(d.AnchosColumna.size());
    TPrintLayout l(d);
    CompruebaCortes(l, filas, columnas);
    const size_t paginasFilas = l.PaginasFilas().size(), paginasColumnas = l.PaginasColumnas().size();
    Comprueba(l, paginasFilas, paginasColumnas);
    l.SetPapel(papelAncho, papelAlto);
    TMedidor medidor;
    for (unsigned char op : piezas[0].substr(0, 64)) {
        if (op < 6) {
            const int antes = l.ZoomMode();
            try {
                l.CambiaZoom(op);
            } catch (const Exception&) {
                if (op != TPrintLayout::zmImpresora || l.ZoomMode() != antes) __builtin_trap();
            }
        }
        else if (op == 6) l.ZoomMas();
        else if (op == 7) l.ZoomMenos();
        else if (op >= 0x21 && op <= 0x28) l.Navega(op);
        else l.SetPaso(op * 3);
        Comprueba(l, paginasFilas, paginasColumnas);
        for (const TFont& f : fuentes)
            if (l.Escalada(f).Size < 1) __builtin_trap();
    }
    if (l.TotalPaginas() <= 0) __builtin_trap();
    if (l.TotalPaginas() < 100000) {
        const std::vector<TPaginaImpresa> orden = l.OrdenImpresion();
        if (orden.size() != size_t(l.TotalPaginas()) || orden.back().Numero != l.TotalPaginas()) __builtin_trap();
        const TDisposicion p = l.DisposicionImpresa(orden.back());
        for (const TLineaMemo& m : TPrintLayout::LineasMemo(medidor, p.Titulo, lineas, fuentes, alineaciones))
            if (m.Franja.Bottom < m.Franja.Top) __builtin_trap();
        int x = 0;
        const TRect tira = l.TiraNumero(medidor, TFont(), "Página 1/1", x);
        if (tira.Bottom < tira.Top) __builtin_trap();
    }
    return 0;
}
