// Arbitrary sequences of table operations (columns, rows, orders, filters, subtotals, deletions,
// value look-ups and intervals) on a small table. After every step the row vector must hold
// each row once, the visible count must stay within it, subtotal rows must exist exactly while
// subtotals are shown and sit among the visible rows, every row must have one cell per column of
// the column's type, and the visible data rows must be in the order of an integer or text key.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Memorytable.h"
#include "Sysutils.h"

namespace {

// The using declarations make the row vector and the list of subtotal rows public, so that the
// checks can compare them directly.
class TTabla : public TMemoryTable {
public:
    using TMemoryTable::m_Filas;
    using TMemoryTable::m_FilasSumas;
};

// Turns the input into choices, one byte at a time. Past the end Byte gives 0 without advancing,
// so a step cut short still completes, with zeros for its remaining choices.
class TLector {
public:
    TLector(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Fin() const { return m_Pos >= m_Size; }
    uint8_t Byte() { return m_Pos < m_Size ? m_Data[m_Pos++] : 0; }
    // The first byte gives a length of 0 to 11: 14 asks for two characters. At the end of the
    // input the text stops short instead of being filled with zeros.
    std::string Texto() {
        const size_t n = Byte() % 12;
        std::string t;
        for (size_t i = 0; i < n && !Fin(); ++i) t += char(Byte());
        return t;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

// "A" and "a" differ only in case. A name is picked whether or not the table has such a column, so
// look-ups that miss are exercised too.
const char* const Nombres[] = {"A", "B", "C", "D", "a", "Zona"};

std::string Nombre(TLector& in) { return Nombres[in.Byte() % 6]; }

void Comprobar(TTabla& t) {
    if (t.GetNumFilasVisibles() > t.GetNumFilas()) __builtin_trap();
    // A set drops repeated pointers, so a smaller size means that a row is held twice.
    if (std::set<TFila*>(t.m_Filas.begin(), t.m_Filas.end()).size() != t.m_Filas.size()) __builtin_trap();
    size_t sumas = 0;
    // Goes over the hidden rows as well, since they must keep the same cells and types as the
    // visible ones.
    for (unsigned r = 0; r < t.GetNumFilas(); ++r) {
        const TFila* f = t.GetFila(r);
        if (f->GetNumCeldas() != t.GetNumCols()) __builtin_trap();
        for (unsigned c = 0; c < t.GetNumCols(); ++c)
            if (f->GetCelda(c)->GetTipo() != t.GetTipo(c)) __builtin_trap();
        if (f->EsSuma()) {
            ++sumas;
            // Visible rows take the first indexes, so a subtotal at or past the visible count
            // would be a hidden one.
            if (r >= t.GetNumFilasVisibles()) __builtin_trap();
        }
    }
    // Subtotals switched on without a single subtotal row fail here too, not only rows left behind
    // after switching them off.
    if (sumas != t.m_FilasSumas.size() || (sumas > 0) != t.GetSumasActivadas()) __builtin_trap();
}

// Checks the order right after sorting by one integer or text column.
void ComprobarOrden(TTabla& t, unsigned col, bool descendente) {
    const TEnumUserTypes tipo = t.GetTipo(col);
    // Columns of other types are not checked for order.
    if (tipo != utInteger && tipo != utString) return;
    for (unsigned r = 1; r < t.GetNumFilasVisibles(); ++r) {
        const TFila* a = t.GetFila(r - 1);
        const TFila* b = t.GetFila(r);
        // A pair that touches a subtotal is skipped, so the data rows on either side of it are not
        // compared with each other.
        if (a->EsSuma() || b->EsSuma()) continue;
        const TCelda& x = *a->GetCelda(col);
        const TCelda& y = *b->GetCelda(col);
        // Only a strict inversion fails, so equal neighbours pass. Ascending 3, 3, 5 is accepted;
        // the same rows under a descending order fail at 3 before 5.
        if (descendente ? (x < y) : (y < x)) __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TLector in(data, size);
    TTabla t;
    // Each step uses at least one byte, so the input bounds the loop; the limit of 200 keeps long
    // inputs quick.
    for (int paso = 0; paso < 200 && !in.Fin(); ++paso) {
        const unsigned ncols = t.GetNumCols();
        const unsigned nfilas = t.GetNumFilas();
        // An operation may refuse with an Exception, but the table is checked afterwards all the
        // same, so a refusal must leave it consistent. Other exception types end the run.
        try {
            switch (in.Byte() % 19) {
            case 0:
                if (ncols < 8) t.AddColumna(Nombre(in), static_cast<TEnumUserTypes>(in.Byte() % 25));
                break;
            case 1:
                if (nfilas < 64) {
                    // If a cell's text is refused, the row stays in the table with its remaining
                    // cells not set, and must still pass the check.
                    const unsigned r = t.AddFila();
                    for (unsigned c = 0; c < ncols; ++c) t.SetDato(r, c, in.Texto());
                }
                break;
            case 2:
                if (nfilas < 64) t.AddFilaVisible();
                break;
            // Each bound runs from -2 to 253, which covers negative rows, rows past the end and
            // reversed ranges.
            case 3: t.DelFilas(int(in.Byte()) - 2, int(in.Byte()) - 2); break;
            case 4: t.AutoControlLinesCount(in.Byte() % 40); break;
            // The values run from 0 to 8 while the table stops growing at eight columns, so 8 is
            // out of range as an index.
            case 5: t.DelColumnas(in.Byte() % 9, in.Byte() % 9); break;
            case 6: t.MoveCol(in.Byte() % 9, in.Byte() % 9); break;
            case 7: {
                std::vector<std::string> claves = {Nombre(in)};
                if (in.Byte() & 1) claves.push_back(Nombre(in));
                const bool descendente = in.Byte() & 1;
                t.AddOrden(claves);
                t.SetDescendente(descendente);
                // Read before sorting. The order is checked only when no subtotals were shown,
                // there is a single key and its name is a column of the table.
                const bool sumas = t.GetSumasActivadas();
                t.iAplicarOrden();
                const int c = t.GetIndiceCol(claves[0]);
                if (!sumas && claves.size() == 1 && c >= 0) ComprobarOrden(t, unsigned(c), descendente);
                break;
            }
            case 8: t.AddToOrden(Nombre(in)); break;
            case 9: {
                // Read into variables first, which fixes the order in which the bytes are taken:
                // column, text, then relation and flag.
                const std::string columna = Nombre(in), texto = in.Texto();
                t.AddToFiltro(columna, texto, static_cast<TRelacion>(in.Byte() % 10), in.Byte() & 1);
                break;
            }
            case 10: {
                const std::string columna = Nombre(in), texto = in.Texto();
                TRelacionAtomica r;
                r.Base = in.Byte() % 3;
                r.Relacion = static_cast<TRelacion>(in.Byte() % 10);
                r.Superior = in.Texto();
                t.AddToFiltro(columna, texto, r, in.Byte() & 1);
                break;
            }
            case 11: {
                const unsigned antes = t.GetNumFilasVisibles();
                // A copy of the pointers in their order. A filter refused with EConvertError must
                // leave both this order and the visible count as they were.
                const std::vector<TFila*> filas = t.m_Filas;
                try {
                    t.iAplicarFiltro();
                } catch (const EConvertError&) {
                    if (t.GetNumFilasVisibles() != antes || t.m_Filas != filas) __builtin_trap();
                }
                break;
            }
            case 12:
                switch (in.Byte() % 4) {
                case 0: t.DesactivarFiltros(); break;
                case 1: t.EliminarFiltros(); break;
                case 2: t.iEliminarFiltros("*"); break;
                default: t.DeleteFiltro(Nombre(in)); break;
                }
                break;
            case 13:
                if (in.Byte() & 1)
                    t.iActivaSumasIntermedias();
                else
                    t.iDesactivaSumasIntermedias();
                break;
            case 14:
                if (ncols > 0) {
                    const unsigned c = in.Byte() % ncols, v = in.Byte() % ncols;
                    // Rows from 0 to 69 go past the 64 at which the steps above stop adding, and
                    // first may exceed last. The results are dropped: the calls only have to cope
                    // with such ranges.
                    const unsigned first = in.Byte() % 70, last = in.Byte() % 70;
                    double mn, mx;
                    t.GetSumaValores(c, first, last);
                    t.GetMinMax(c, first, last, mn, mx);
                    t.GetCountValores({c, v}, first, last);
                    t.GetSumaValores(std::vector<unsigned>{c}, v, first, last);
                    t.ActivaListaValores(int(c), in.Byte() & 1);
                    t.FindValor(c, in.Byte(), in.Byte(), in.Texto(), in.Byte() & 1);
                    t.GetListaValores({c}, v, first, last);
                }
                break;
            case 15:
                if (ncols > 0) {
                    // Steps that cannot divide a range sensibly are included: zero, negative and
                    // NAN. With 1e-300 a range of 100 would need about 1e302 intervals, far beyond
                    // an integer count.
                    static const double pasos[] = {0, -1, 0.5, 1, 10, 1e-300, NAN, 1000};
                    TDefCalculoIntervalos def;
                    def.Columna = in.Byte() % ncols;
                    // Gives -1 to ncols - 1, where -1 is no column. With three columns, byte 4
                    // gives -1 and byte 7 gives 2.
                    def.ColumnaValor = int(in.Byte() % (ncols + 1)) - 1;
                    def.RangoAutomatico = in.Byte() & 1;
                    def.Recalcular = in.Byte() & 1;
                    def.Paso = pasos[in.Byte() % 8];
                    // Signed bytes give -128 to 127, and the minimum may exceed the maximum: bytes
                    // 5 and 200 give 5 and -56.
                    def.Minimo = double(int8_t(in.Byte()));
                    def.Maximo = double(int8_t(in.Byte()));
                    t.GetSumaIntervalos(def, in.Byte() % 70, in.Byte() % 70);
                }
                break;
            case 16:
                if (ncols > 0 && nfilas > 0) {
                    const unsigned r = in.Byte() % nfilas, c = in.Byte() % ncols;
                    // Either a text for the cell or a tag from -128000 to 127000 in steps of 1000.
                    if (in.Byte() & 1)
                        t.SetDato(r, c, in.Texto());
                    else
                        t.SetTag(r, c, int(int8_t(in.Byte())) * 1000);
                }
                break;
            case 17:
                if (in.Byte() & 1) {
                    t.SetIndiceOrden(int(in.Byte() % 8) - 1);
                } else {
                    TFiltrosAplicados filtros;
                    int actual;
                    t.GetFiltros(filtros, actual);
                    // Hands back the table's own filters with a chosen index from -1 to 6, which
                    // may lie past the end of the list.
                    t.SetFiltros(filtros, int(in.Byte() % 8) - 1);
                }
                break;
            default:
                switch (in.Byte() % 3) {
                case 0: t.iEliminarOrdenes("_"); break;
                case 1: t.EliminarOrdenes(); break;
                default: t.DesactivarOrdenes(); break;
                }
                break;
            }
        } catch (const EConvertError&) {
        } catch (const Exception&) {
        }
        Comprobar(t);
    }
    return 0;
}
