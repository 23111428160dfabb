/*
 * Holds a table in memory as rows of cells under typed columns, with saved sort orders, saved
 * filters, subtotal rows and calculations over row ranges. The visible rows are the first
 * m_NumFilasVisibles entries of m_Filas: filtering moves the passing rows to the front, sorting
 * reorders that front part, and subtotal rows are inserted into it. Editing an order or a filter
 * changes only its definition; iAplicarOrden and iAplicarFiltro then move the rows. Both take the
 * subtotal rows out first and rebuild them last, because those rows are computed from the sorted
 * visible rows. Orders and filters refer to columns by name, and the names are resolved to indices
 * when they are applied.
 */
#include "Memorytable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "Rutinastable.h"
#include "Sysutils.h"

namespace {

// An empty prefix matches nothing, so removing orders or filters by an empty prefix removes none
// of them instead of all.
bool EmpiezaPor(const std::string& texto, const std::string& prefijo) {
    return !prefijo.empty() && texto.compare(0, prefijo.size(), prefijo) == 0;
}

std::string Unir(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last,
                 const std::string& separador) {
    std::string out;
    for (auto it = first; it != last; ++it) {
        if (it != first) out += separador;
        out += *it;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TColumna

TColumna::TColumna(const std::string& nombre, TEnumUserTypes tipo, const std::string& display,
                   const std::string& descripcion)
    : m_Tipo(tipo), m_Nombre(nombre), m_Display(display.empty() ? nombre : display), m_Descripcion(descripcion) {
    m_Properties.Alineacion = tipo == utString ? 0 : 1;
}

// These are the types whose columns get a sum in the subtotal and total rows. IsNumeric is wider:
// it decides which columns can be summed, ranged or split into intervals on request.
bool TColumna::IsNumber() const {
    switch (m_Tipo) {
    case utShort:
    case utInteger:
    case utLong:
    case utDouble:
    case utMoneda:
    case utHora:
    case utDuracion: return true;
    default: return false;
    }
}

bool TColumna::IsNumeric() const {
    return IsNumber() || m_Tipo == utFechaHora || m_Tipo == utReferencia;
}

// ---------------------------------------------------------------------------------------------
// Construction

TMemoryTable::TMemoryTable() = default;

// The body runs before the members are destroyed, so rows laid out in m_Almacen are deleted while
// that store still exists.
TMemoryTable::~TMemoryTable() {
    iDesactivaSumasIntermedias();
    for (TFila* f : m_Filas) delete f;
    for (TColumna* c : m_Columnas) delete c;
}

// ---------------------------------------------------------------------------------------------
// Columns

int TMemoryTable::AddColumna(const std::string& nombre, TEnumUserTypes tipo, const std::string& display,
                             const std::string& descripcion) {
    // The table owns the column through this raw pointer until DelColumnas or the destructor
    // deletes it.
    auto* columna = new TColumna(nombre, tipo, display, descripcion);
    columna->GetProperties().Ancho = 55;
    m_Columnas.push_back(columna);
    // Existing rows get a cell for the new column at once, because the accessors use the same
    // index for columns and cells.
    for (TFila* f : m_Filas) f->AddCelda(columna);
    // Visibility is kept as a count of leading columns, so an object reference column does not
    // raise it.
    if (tipo != utReferenciaObjeto) ++m_NumColsVisibles;
    return static_cast<int>(m_Columnas.size()) - 1;
}

// Deletes the columns first to last, both included, and returns how many went. A range that is
// reversed or passes the last column is refused whole, with 0, rather than trimmed.
unsigned TMemoryTable::DelColumnas(unsigned first, unsigned last) {
    if (first > last || last >= m_Columnas.size()) return 0;
    // The rows drop their cells before the column objects are deleted, and both use the same
    // range, so cell and column indices still agree afterwards.
    for (TFila* f : m_Filas) f->BorrarCeldas(first, last);
    for (unsigned c = first; c <= last; ++c) delete m_Columnas[c];
    m_Columnas.erase(m_Columnas.begin() + first, m_Columnas.begin() + last + 1);
    // The count is first cut to the columns left, which keeps the index in the loop below valid.
    // The loop then drops trailing object reference columns: with three visible columns and one
    // reference, deleting column 0 leaves the count at 3, the third column is now the reference,
    // and the count becomes 2.
    if (m_NumColsVisibles > static_cast<int>(m_Columnas.size())) m_NumColsVisibles = static_cast<int>(m_Columnas.size());
    while (m_NumColsVisibles > 0 && m_Columnas[m_NumColsVisibles - 1]->GetTipo() == utReferenciaObjeto)
        --m_NumColsVisibles;
    return last - first + 1;
}

unsigned TMemoryTable::DelColumna(const std::string& nombre) {
    const int c = GetIndiceCol(nombre);
    return c < 0 ? 0 : DelColumnas(unsigned(c), unsigned(c));
}

// Here to is the final index of the column, counted after its removal. With A B C D, moving 0 to 2
// first leaves B C D and then gives B C A D. The cells of every row must make the same move, or
// values would appear under the wrong column.
void TMemoryTable::MoveCol(int from, int to) {
    if (!iIndiceColOk(from) || !iIndiceColOk(to) || from == to) return;
    auto* columna = m_Columnas[from];
    m_Columnas.erase(m_Columnas.begin() + from);
    m_Columnas.insert(m_Columnas.begin() + to, columna);
    for (TFila* f : m_Filas) f->MoverCelda(unsigned(from), unsigned(to));
}

// Names are compared without regard to case, and the first match wins when two columns share a
// name. The -1 for an unknown name is what callers test to ignore columns that are gone.
int TMemoryTable::GetIndiceCol(const std::string& nombre) const {
    for (size_t c = 0; c < m_Columnas.size(); ++c)
        if (SameText(m_Columnas[c]->GetNombre(), nombre)) return static_cast<int>(c);
    return -1;
}

// The accessors from here to GetColumna index directly, so col must be below the number of
// columns. The methods that take an int col and call iIndiceColOk are the ones that accept any
// value.
std::string TMemoryTable::GetNombreCol(unsigned col) const { return m_Columnas[col]->GetNombre(); }
std::string TMemoryTable::GetDisplayLabel(unsigned col) const { return m_Columnas[col]->GetDisplayLabel(); }
std::string TMemoryTable::GetDescripcion(unsigned col) const { return m_Columnas[col]->GetDescripcion(); }
TEnumUserTypes TMemoryTable::GetTipo(unsigned col) const { return m_Columnas[col]->GetTipo(); }
int TMemoryTable::GetAncho(unsigned col) const { return m_Columnas[col]->GetProperties().Ancho; }
bool TMemoryTable::GetVisible(unsigned col) const { return m_Columnas[col]->GetProperties().Visible; }
TColumna* TMemoryTable::GetColumna(unsigned col) const { return m_Columnas[col]; }

void TMemoryTable::SetNumColsVisibles(int count) {
    m_NumColsVisibles = std::clamp(count, 0, static_cast<int>(m_Columnas.size()));
}

void TMemoryTable::SetHyperlink(unsigned col, THyperlinkHandler handler) {
    m_Columnas[col]->SetHyperlink(std::move(handler));
}

bool TMemoryTable::GetIsHyperlink(unsigned col) const { return static_cast<bool>(m_Columnas[col]->GetHyperlink()); }

bool TMemoryTable::iHayHyperenlace(int col) const { return iIndiceColOk(col) && GetIsHyperlink(unsigned(col)); }

// A column out of range gives an empty handler, which tests as false, just like a column with no
// hyperlink.
THyperlinkHandler TMemoryTable::iGetHyperenlace(int col) const {
    return iIndiceColOk(col) ? m_Columnas[col]->GetHyperlink() : THyperlinkHandler();
}

bool TMemoryTable::iIndiceColOk(int col) const { return col >= 0 && col < static_cast<int>(m_Columnas.size()); }

// ---------------------------------------------------------------------------------------------
// Rows and cells

TFila* TMemoryTable::iNuevaFila() {
    // Small tables (most of them) keep their rows on the heap; a large one lays the rest of its
    // rows in the store's blocks, one after another.
    constexpr size_t FilasEnHeap = 8192;
    return TFila::Crear(m_Columnas, m_Filas.size() >= FilasEnHeap ? &m_Almacen : nullptr);
}

// The row goes to the very end. Without an active filter every row is visible, so the count
// follows; with one, the new row lands among the hidden rows until the filter is applied again.
unsigned TMemoryTable::AddFila() {
    m_Filas.push_back(iNuevaFila());
    if (m_FiltroActual < 0) m_NumFilasVisibles = GetNumFilas();
    return GetNumFilas() - 1;
}

// With a filter active, the row is inserted at the border between visible and hidden rows, which
// keeps the visible ones together at the front. With 10 rows and 4 visible, it takes index 4, the
// visible count becomes 5 and the hidden rows shift by one.
unsigned TMemoryTable::AddFilaVisible() {
    if (m_FiltroActual < 0) return AddFila();
    const unsigned pos = std::min(m_NumFilasVisibles, GetNumFilas());
    m_Filas.insert(m_Filas.begin() + pos, iNuevaFila());
    m_NumFilasVisibles = pos + 1;
    return pos;
}

// Deletes the rows first to last, both included. Unlike DelColumnas, it trims a range that sticks
// out at either end, and does nothing if no row is left in it.
void TMemoryTable::DelFilas(int first, int last) {
    if (first < 0) first = 0;
    if (last >= static_cast<int>(m_Filas.size())) last = static_cast<int>(m_Filas.size()) - 1;
    if (first > last) return;
    const int visibles = static_cast<int>(m_NumFilasVisibles);
    // Counts how many of the deleted rows were visible. With 6 visible rows and a deletion of 4 to
    // 8, min(8, 5) - 4 + 1 gives 2, so 4 stay visible. A range that starts among the hidden rows
    // gives 0.
    const int borradasVisibles = first < visibles ? std::min(last, visibles - 1) - first + 1 : 0;
    for (int r = first; r <= last; ++r) {
        // A deleted subtotal row leaves the list, so that nothing frees it twice.
        if (m_Filas[r]->EsSuma()) std::erase(m_FilasSumas, m_Filas[r]);
        delete m_Filas[r];
    }
    m_Filas.erase(m_Filas.begin() + first, m_Filas.begin() + last + 1);
    m_NumFilasVisibles = std::min<unsigned>(m_NumFilasVisibles - unsigned(borradasVisibles), GetNumFilas());
    if (m_Filas.empty()) {
        m_FilasSumas.clear();
        m_SumasActivadas = false;
    } else if (m_SumasActivadas) {
        iActivaSumasIntermedias(); // the sums of the rows left
    }
}

// With no subtotals active, brings the table to exactly n rows, adding or removing them at the
// end. It then makes every row visible, whatever filter is set.
void TMemoryTable::AutoControlLinesCount(unsigned n) {
    while (GetNumFilas() < n) AddFila();
    if (GetNumFilas() > n) DelFilas(static_cast<int>(n), static_cast<int>(GetNumFilas()) - 1);
    m_NumFilasVisibles = GetNumFilas();
}

// A row out of range gives null here, while GetCelda and the methods built on it need a valid row
// and column.
TFila* TMemoryTable::GetFila(unsigned fila) const { return fila < m_Filas.size() ? m_Filas[fila] : nullptr; }

// Because the visible rows come first, their indices are simply 0 to k - 1.
void TMemoryTable::GetFilas(std::vector<unsigned>& filas, bool visibles) const {
    filas.clear();
    const unsigned k = visibles ? m_NumFilasVisibles : GetNumFilas();
    filas.reserve(k);
    for (unsigned r = 0; r < k; ++r) filas.push_back(r);
}

// Copies the row pointers, not the rows. The table stays the owner, so the list goes stale when
// rows are deleted or the subtotals are rebuilt.
void TMemoryTable::GetFilas(TFilaDatos& filas, bool visibles) const {
    const unsigned k = visibles ? m_NumFilasVisibles : GetNumFilas();
    filas.assign(m_Filas.begin(), m_Filas.begin() + k);
}

// Turns the index of the last wanted row into the iterator just past it. With 5 rows, n = 2 gives
// begin + 3 and n = 4 gives the end; -1 or less means no rows and gives the beginning, since the
// conversion to size_t plus one wraps to 0.
TFilaDatos::const_iterator TMemoryTable::iGetLastIterator(int n) const {
    if (n < -1) n = -1;
    if (static_cast<size_t>(n) + 1 >= m_Filas.size()) return m_Filas.end();
    return m_Filas.begin() + (n + 1);
}

TCelda* TMemoryTable::GetCelda(unsigned fila, unsigned col) const { return m_Filas[fila]->GetCelda(col); }

// AsString(10, 2) is the one text form used across this class: FindTexto, the "contiene" relation
// and the value lists all work on it. Changing the arguments here alone would make FindTexto miss
// texts taken from the other methods.
std::string TMemoryTable::GetDato(unsigned fila, unsigned col) const { return GetCelda(fila, col)->AsString(10, 2); }

bool TMemoryTable::SetDato(unsigned fila, unsigned col, const std::string& valor) {
    return GetCelda(fila, col)->Set(valor);
}

bool TMemoryTable::SetDato(unsigned fila, unsigned col, const int& valor) { return GetCelda(fila, col)->Set(valor); }

bool TMemoryTable::SetDato(unsigned fila, unsigned col, const double& valor) {
    return GetCelda(fila, col)->Set(valor);
}

int TMemoryTable::GetTag(unsigned fila, unsigned col) const { return GetCelda(fila, col)->GetTag(); }

void TMemoryTable::SetTag(unsigned fila, unsigned col, const int& tag) { GetCelda(fila, col)->SetTag(tag); }

void TMemoryTable::SetImageIndex(unsigned fila, unsigned col, const short& image) {
    GetCelda(fila, col)->SetImageIndex(image);
}

// Joins all the cells of the row, those of columns outside the visible count included, with a line
// break between cells and none at the end.
std::string TMemoryTable::GetFilaAsString(unsigned fila) {
    std::string texto;
    const TFila* f = m_Filas[fila];
    for (unsigned c = 0; c < f->GetNumCeldas(); ++c) {
        if (c) texto += '\n';
        texto += f->GetCelda(c)->AsString(10, 2);
    }
    return texto;
}

// Covers every row, hidden and subtotal rows too, not just the visible part.
std::string TMemoryTable::GetColumnaAsString(unsigned col) const {
    std::string texto;
    for (size_t r = 0; r < m_Filas.size(); ++r) {
        if (r) texto += '\n';
        texto += m_Filas[r]->GetCelda(col)->AsString(10, 2);
    }
    return texto;
}

// ---------------------------------------------------------------------------------------------
// Column maps

TMapColumnas TMemoryTable::GetMapCols() const {
    TMapColumnas map;
    map.reserve(m_Columnas.size());
    for (size_t c = 0; c < m_Columnas.size(); ++c) {
        const TColumna* columna = m_Columnas[c];
        map.emplace_back(columna->GetTipo(), columna->GetNombre(), "", columna->GetDisplayLabel(), false);
        // Indice is the position at the moment of the call. After columns are moved, added or
        // deleted, the map must go through RefreshMapCols before its indices are used.
        map.back().Indice = static_cast<int>(c);
    }
    return map;
}

// Brings a map up to date while keeping the caller's order and the other fields of its entries.
// Entries whose column is gone are dropped, the rest get their current index, and columns not yet
// named are added at the end. With columns A B C, a map of C, A, X becomes C (2), A (0), B (1).
void TMemoryTable::RefreshMapCols(TMapColumnas& map) const {
    TMapColumnas nuevo;
    for (const TMapColumna& entrada : map) {
        const int c = GetIndiceCol(entrada.Columna);
        if (c < 0) continue;
        nuevo.push_back(entrada);
        nuevo.back().Indice = c;
    }
    for (const TMapColumna& entrada : GetMapCols()) {
        const bool nombrada = std::any_of(nuevo.begin(), nuevo.end(),
                                          [&](const TMapColumna& e) { return e.Columna == entrada.Columna; });
        if (!nombrada) nuevo.push_back(entrada);
    }
    map = std::move(nuevo);
}

// ---------------------------------------------------------------------------------------------
// Sort orders

TOrdenAtomico* TMemoryTable::iOrdenActual() {
    // Null means that no order is active. An index past the end is read as the last order. The
    // pointer leads into m_Ordenes, so it must not be kept across an insertion or removal there.
    if (m_Ordenes.empty() || m_OrdenActual < 0) return nullptr;
    return &m_Ordenes[std::min<size_t>(size_t(m_OrdenActual), m_Ordenes.size() - 1)];
}

const TOrdenAtomico* TMemoryTable::iOrdenActual() const {
    return const_cast<TMemoryTable*>(this)->iOrdenActual();
}

// The empty order is made current first, because SetOrden writes into the current one. Without
// that step it would overwrite the order in use.
void TMemoryTable::AddOrden(const std::vector<std::string>& columnas) {
    m_Ordenes.emplace_back();
    m_OrdenActual = static_cast<int>(m_Ordenes.size()) - 1;
    SetOrden(columnas);
}

// Replaces the columns of the current order, creating an order if none exists. Unknown columns are
// dropped silently and the direction goes back to descending, so SetDescendente has to be called
// afterwards. The rows do not move until iAplicarOrden.
void TMemoryTable::SetOrden(const std::vector<std::string>& columnas) {
    std::vector<std::string> validas;
    for (const std::string& c : columnas)
        if (GetIndiceCol(c) >= 0) validas.push_back(c);
    if (m_Ordenes.empty()) m_Ordenes.emplace_back();
    if (m_OrdenActual < 0) m_OrdenActual = 0;
    TOrdenAtomico* orden = iOrdenActual();
    orden->Descendente = true;
    orden->Nombre.clear();
    // The name joins the accepted columns, each after an underscore: Fecha and Importe give
    // "_Fecha_Importe". It is built before the list is moved into the order, since the move
    // empties it.
    for (const std::string& c : validas) orden->Nombre += "_" + c;
    orden->Columnas = std::move(validas);
}

// Adds a lower-ranking key to the current order, or starts an order if there is none. A column
// already in the key is not added again, and an unknown one changes nothing and returns false.
bool TMemoryTable::AddToOrden(const std::string& columna) {
    if (GetIndiceCol(columna) < 0) return false;
    if (m_Ordenes.empty()) m_Ordenes.emplace_back();
    if (m_OrdenActual < 0) m_OrdenActual = 0;
    TOrdenAtomico* orden = iOrdenActual();
    if (std::find(orden->Columnas.begin(), orden->Columnas.end(), columna) == orden->Columnas.end())
        orden->Columnas.push_back(columna);
    if (orden->Nombre.empty()) orden->Nombre = columna;
    orden->Descripcion += "," + columna;
    return true;
}

void TMemoryTable::SetNameOrden(const std::string& nombre) {
    if (TOrdenAtomico* orden = iOrdenActual()) orden->Nombre = nombre;
}

void TMemoryTable::SetDescripcionOrden(const std::string& descripcion) {
    if (TOrdenAtomico* orden = iOrdenActual()) orden->Descripcion = descripcion;
}

void TMemoryTable::SetDescendente(bool descendente) {
    if (TOrdenAtomico* orden = iOrdenActual()) orden->Descendente = descendente;
}

bool TMemoryTable::GetOrdenada(const std::string& columna) const {
    const TOrdenAtomico* orden = iOrdenActual();
    return orden && std::find(orden->Columnas.begin(), orden->Columnas.end(), columna) != orden->Columnas.end();
}

// With no active order the answer is true, the same direction SetOrden starts with.
bool TMemoryTable::GetDescendente() const {
    const TOrdenAtomico* orden = iOrdenActual();
    return orden ? orden->Descendente : true;
}

// Each name ends with a line break, the last one too. The index returned is the stored one, so it
// is -1 when no order is active.
std::string TMemoryTable::iGetListaOrdenes(int& actual) const {
    std::string lista;
    for (const TOrdenAtomico& o : m_Ordenes) lista += o.Nombre + "\n";
    actual = m_OrdenActual;
    return lista;
}

// Sorts the visible rows by the current order. It returns false, leaving rows and header images
// alone, when there is no active order or no visible row.
bool TMemoryTable::iAplicarOrden() {
    if (m_Ordenes.empty() || m_OrdenActual < 0 || m_NumFilasVisibles == 0) return false;
    if (m_OrdenActual >= static_cast<int>(m_Ordenes.size())) m_OrdenActual = static_cast<int>(m_Ordenes.size()) - 1;
    const bool sumas = m_SumasActivadas;
    // Subtotal rows must be gone before the sort, or they would be sorted in among the data rows.
    // They are rebuilt afterwards because their groups follow the new order.
    if (sumas) iDesactivaSumasIntermedias();
    iAplicarOrden(m_Ordenes[m_OrdenActual]);
    iSetBitMapsOrden();
    if (sumas) iActivaSumasIntermedias();
    return true;
}

// Resolves the key names to indices once, leaving out columns that no longer exist, and sorts only
// the visible front part. The hidden rows stay behind it untouched.
void TMemoryTable::iAplicarOrden(const TOrdenAtomico& orden) {
    TBusyCursor cursor;
    std::vector<int> claves;
    for (const std::string& nombre : orden.Columnas) {
        const int c = GetIndiceCol(nombre);
        if (c >= 0) claves.push_back(c);
    }
    RutinasTable::OrdenarFilas(m_Filas.data(), m_NumFilasVisibles, claves, orden.Descendente);
}

// Clears the image of every column before marking those in the key, so a column that has left the
// order loses its arrow. One direction applies to the whole key.
void TMemoryTable::iSetBitMapsOrden() {
    for (TColumna* c : m_Columnas) c->SetImagenB(ImagenNinguna);
    TOrdenAtomico* orden = iOrdenActual();
    if (!orden) return;
    // Applying an order rewrites its description from the key columns, replacing any text set
    // through SetDescripcionOrden or AddToOrden.
    orden->Descripcion = Unir(orden->Columnas.begin(), orden->Columnas.end(), ",");
    for (const std::string& nombre : orden->Columnas) {
        const int c = GetIndiceCol(nombre);
        if (c >= 0) m_Columnas[c]->SetImagenB(orden->Descendente ? ImagenDescendente : ImagenAscendente);
    }
}

// Keeps the saved orders and leaves the rows as they are; only the choice of a current order and
// the header images go.
void TMemoryTable::DesactivarOrdenes() {
    m_OrdenActual = -1;
    for (TColumna* c : m_Columnas) c->SetImagenB(ImagenNinguna);
}

void TMemoryTable::EliminarOrdenes() {
    DesactivarOrdenes();
    m_Ordenes.clear();
}

void TMemoryTable::iEliminarOrden(const TOrdenAtomico& orden) {
    auto it = std::find(m_Ordenes.begin(), m_Ordenes.end(), orden);
    if (it != m_Ordenes.end()) m_Ordenes.erase(it);
}

// Removes the orders whose name starts with the prefix and keeps the current one selected if it
// survives. Without a current order nothing is removed.
void TMemoryTable::iEliminarOrdenes(const std::string& prefijo) {
    const TOrdenAtomico* actual = iOrdenActual();
    if (!actual) return;
    // A copy is needed because erasing shifts or destroys the element that actual points to. The
    // copy is then searched for to find its new index: if order 1 of 3 is removed while order 2 is
    // current, the index becomes 1. It becomes -1 if the current order was removed itself.
    const TOrdenAtomico recordado = *actual;
    std::erase_if(m_Ordenes, [&](const TOrdenAtomico& o) { return EmpiezaPor(o.Nombre, prefijo); });
    auto it = std::find(m_Ordenes.begin(), m_Ordenes.end(), recordado);
    m_OrdenActual = it == m_Ordenes.end() ? -1 : static_cast<int>(it - m_Ordenes.begin());
}

// ---------------------------------------------------------------------------------------------
// Filters

namespace {

// One relation ready to test cells of one column: its comparison cells are read once per
// application, before any row moves.
struct TRelacionLista {
    TRelacionAtomica Relacion;
    std::string Texto;       // the comparison text as the column's type writes it
    bool Vacio = false;      // empty comparison text: "no value"
    TCelda Comparacion;      // null for an empty text
    TCelda Superior;         // upper bound of "entre"
    int Tag = 0;             // tag relations
    int TagSuperior = 0;
    // A value relation that is decided by comparing the cell with Comparacion (and Superior):
    // it holds when the comparison's result is among those the masks accept (bit 0 less, 1
    // equal, 2 greater, 3 none).
    bool PorComparacion = false;
    RutinasTable::TComparador Como = RutinasTable::TComparador::General;
    uint8_t Acepta = 0;
    // Stays 0 for every relation but "entre", and Cumple reads 0 as "no second comparison".
    uint8_t AceptaSuperior = 0;

    explicit TRelacionLista(TEnumUserTypes tipo) : Comparacion(tipo), Superior(tipo) {}
};

// Gives each comparison result its own bit, so that a set of accepted results fits in one mask:
// cMenor gives 1, cIgual 2, cMayor 4 and cNinguna 8.
constexpr uint8_t Resultado(TComparacion c) { return uint8_t(1u << (int(c) + 1)); }
constexpr uint8_t AceptaMenor = Resultado(cMenor), AceptaIgual = Resultado(cIgual), AceptaMayor = Resultado(cMayor),
                  AceptaNinguna = Resultado(cNinguna);

// The results of the comparison under which a value relation holds: "menor o igual" is "not
// greater", "mayor o igual" "not less", "diferente" "not equal", "entre" "not less than the
// lower bound and not greater than the upper one". 0 for the relations decided otherwise.
void CompilarRelacion(TRelacionLista& r, TEnumUserTypes tipo) {
    // Tag relations and empty comparison texts cannot be decided by comparing two cell values, so
    // they stay with Evaluar.
    if (r.Relacion.Base != 0 || r.Vacio) return;
    // Negated relations start from all four results, which makes them accept "none" as well.
    // "Menor o igual" is 15 without 4, that is 11, so a comparison without a result passes it,
    // while plain "menor" accepts only 1.
    constexpr uint8_t Todas = AceptaMenor | AceptaIgual | AceptaMayor | AceptaNinguna;
    switch (r.Relacion.Relacion) {
    case rIgual: r.Acepta = AceptaIgual; break;
    case rDiferente: r.Acepta = Todas & ~AceptaIgual; break;
    case rMenor: r.Acepta = AceptaMenor; break;
    case rMenorIgual: r.Acepta = Todas & ~AceptaMayor; break;
    case rMayor: r.Acepta = AceptaMayor; break;
    case rMayorIgual: r.Acepta = Todas & ~AceptaMenor; break;
    case rEntre:
        r.Acepta = Todas & ~AceptaMenor;
        r.AceptaSuperior = Todas & ~AceptaMayor;
        break;
    default: return;
    }
    // Reached only by relations that received a mask. Those that left through the default case,
    // such as "contiene", keep the flag false and are decided by Evaluar.
    r.PorComparacion = true;
    r.Como = RutinasTable::ComparadorDe(tipo);
}

// Ties the prepared relations to a column index, which is valid only as long as the columns do not
// move.
struct TColumnaLista {
    int Indice = -1;
    std::vector<TRelacionLista> Relaciones;
};

// Reads a comparison text as the column's type; EConvertError names the column.
void LeerOperando(TCelda& celda, const std::string& texto, const std::string& columna) {
    if (texto.empty()) return; // no value
    if (!celda.Set(texto))
        throw EConvertError("'" + texto + "' no es un valor válido para la columna " + columna);
}

int LeerTag(const std::string& texto, const std::string& columna) {
    int32_t tag;
    if (!TryStrToInt(texto, tag))
        throw EConvertError("'" + texto + "' no es un valor entero válido para la columna " + columna);
    return tag;
}

// Converts each comparison text once, so that testing a row needs no parsing. Base 0 compares the
// value of the cell and base 1 its tag. A text that cannot be read throws here, before the callers
// in this class have moved a row.
std::vector<TRelacionLista> PrepararRelaciones(const TRelacionesAtomicas& relaciones, TEnumUserTypes tipo,
                                               const std::string& columna) {
    std::vector<TRelacionLista> lista;
    lista.reserve(relaciones.size());
    for (const auto& [texto, relacion] : relaciones) {
        TRelacionLista r(tipo);
        r.Relacion = relacion;
        if (relacion.Base == 0) {
            r.Vacio = texto.empty();
            LeerOperando(r.Comparacion, texto, columna);
            // The text is written back from the converted cell, so "contiene" looks for it in the
            // same form in which the other cells are written, not as it was typed.
            r.Texto = r.Comparacion.AsString(10, 2);
            if (relacion.Relacion == rEntre) LeerOperando(r.Superior, relacion.Superior, columna);
        } else if (relacion.Base == 1) {
            r.Tag = LeerTag(texto, columna);
            if (relacion.Relacion == rEntre) r.TagSuperior = LeerTag(relacion.Superior, columna);
        }
        CompilarRelacion(r, tipo);
        lista.push_back(std::move(r));
    }
    return lista;
}

// The result of one relation on one cell; false in `hay` when the relation gives none.
bool Evaluar(const TRelacionLista& r, const TCelda& celda, bool& hay) {
    // Decides the relations that CompilarRelacion left without masks. Its value cases for a text
    // that is not empty must give the same answers as those masks.
    hay = true;
    const TRelacion relacion = r.Relacion.Relacion;
    if (r.Relacion.Base == 1) {
        const int tag = celda.GetTag();
        switch (relacion) {
        case rIgual: return tag == r.Tag;
        case rDiferente: return tag != r.Tag;
        case rMenor: return tag < r.Tag;
        case rMenorIgual: return tag <= r.Tag;
        case rMayor: return tag > r.Tag;
        case rMayorIgual: return tag >= r.Tag;
        case rEntre: return tag >= r.Tag && tag <= r.TagSuperior;
        default: break;
        }
    } else if (r.Relacion.Base == 0) {
        switch (relacion) {
        // With an empty comparison text, equality asks whether the cell writes as an empty text,
        // and "diferente" below asks the opposite. "Contiene" with an empty text holds for no
        // cell.
        case rIgual: return r.Vacio ? celda.AsString(10, 2).empty() : celda == r.Comparacion;
        case rContiene: return !r.Vacio && celda.AsString(10, 2).find(r.Texto) != std::string::npos;
        case rDiferente: return r.Vacio ? !celda.AsString(10, 2).empty() : !(celda == r.Comparacion);
        case rMenor: return celda < r.Comparacion;
        case rMenorIgual: return !(celda > r.Comparacion);
        case rMayor: return celda > r.Comparacion;
        case rMayorIgual: return !(celda < r.Comparacion);
        case rEntre: return !(celda < r.Comparacion) && !(celda > r.Superior);
        default: break;
        }
    }
    // Relations that have no meaning for a single cell, such as rUnico, end here and are skipped
    // by Cumple.
    hay = false;
    return false;
}

// A cell passes a column's relations when one of them holds and every "diferente" holds; a
// column without relations passes every cell.
[[gnu::always_inline]] inline bool Cumple(const std::vector<TRelacionLista>& relaciones, const TCelda& celda) {
    // Relations on one column are alternatives, except that each "diferente" must hold. For "not
    // A" and "not B", a cell with A satisfies the second, so alguna becomes true, but the first
    // sets diferentes to false and the cell fails. With alternatives alone, the pair would let
    // every cell through.
    bool alguna = relaciones.empty(), diferentes = true;
    for (const TRelacionLista& r : relaciones) {
        bool hay = true;
        bool resultado;
        if (r.PorComparacion) {
            const TValorCelda& v = celda.Raw();
            resultado = (r.Acepta & Resultado(RutinasTable::Comparar(r.Como, v, r.Comparacion.Raw()))) != 0;
            // The upper bound is tested only when the lower one held. For "entre" 10 and 20, a
            // cell of 25 compares as greater than 10, which is accepted, and as greater than 20,
            // which the second mask refuses.
            if (resultado && r.AceptaSuperior)
                resultado = (r.AceptaSuperior & Resultado(RutinasTable::Comparar(r.Como, v, r.Superior.Raw()))) != 0;
        } else {
            resultado = Evaluar(r, celda, hay);
        }
        // A relation without a result neither passes nor bars the cell. If no relation in the list
        // gives one, the cell fails, because alguna starts true only for an empty list.
        if (!hay) continue;
        alguna = alguna || resultado;
        if (r.Relacion.Relacion == rDiferente) diferentes = diferentes && resultado;
    }
    return alguna && diferentes;
}

// The relations of every filter column the table has, read before any row moves; a column the
// table does not have passes every row.
std::vector<TColumnaLista> PrepararFiltro(const TMemoryTable& tabla, const TFiltros& filtros) {
    std::vector<TColumnaLista> columnas;
    for (const auto& [nombre, relaciones] : filtros) {
        const int c = tabla.GetIndiceCol(nombre);
        if (c >= 0) columnas.push_back({c, PrepararRelaciones(relaciones, tabla.GetTipo(unsigned(c)), nombre)});
    }
    return columnas;
}

// Moves the rows that pass every column to the front; returns how many pass.
unsigned Filtrar(TFilaDatos& filas, const std::vector<TColumnaLista>& columnas) {
    TBusyCursor cursor;
    // Lists the columns the test reads. Across columns all must pass: the first one that fails
    // hides the row.
    std::vector<int> leidas;
    for (const TColumnaLista& c : columnas) leidas.push_back(c.Indice);
    return static_cast<unsigned>(RutinasTable::ParticionEstable(filas.data(), filas.size(), leidas, [&](const TFila& f) {
        for (const TColumnaLista& c : columnas)
            if (!Cumple(c.Relaciones, *f.GetCelda(unsigned(c.Indice)))) return false;
        return true;
    }));
}

// Hash of the key texts of a row, for the unique filter.
struct THashTextos {
    size_t operator()(const std::vector<std::string>& textos) const {
        // Multiplying before each step makes the order of the texts count, so "a", "b" and "b",
        // "a" normally hash apart. A collision does no harm, because the set still compares the
        // full texts.
        size_t h = textos.size();
        for (const std::string& t : textos) h = h * 1000003u ^ std::hash<std::string>()(t);
        return h;
    }
};

} // namespace

TFiltroAplicado* TMemoryTable::iFiltroActual() {
    // Works as iOrdenActual does: null when no filter is active, the last filter for an index past
    // the end, and a pointer that changes to m_Filtros invalidate.
    if (m_Filtros.empty() || m_FiltroActual < 0) return nullptr;
    return &m_Filtros[std::min<size_t>(size_t(m_FiltroActual), m_Filtros.size() - 1)];
}

const TFiltroAplicado* TMemoryTable::iFiltroActual() const {
    return const_cast<TMemoryTable*>(this)->iFiltroActual();
}

bool TMemoryTable::AddToFiltro(const std::string& columna, const std::string& texto, TRelacion relacion,
                               bool nuevo) {
    // Edits a copy of a saved filter rather than the filter itself. The first change to "Cliente"
    // adds "*Cliente" and makes it current; since that name starts with the asterisk, later
    // changes go into the same copy.
    if (GetIndiceCol(columna) < 0) return false;
    TRelacionAtomica atomica;
    atomica.Relacion = relacion;
    if (nuevo || !iFiltroActual()) {
        m_Filtros.emplace_back(columna, TFiltros{{columna, {}}});
        m_FiltroActual = static_cast<int>(m_Filtros.size()) - 1;
    } else {
        // The index is used directly on m_Filtros below, so it must first be brought into range.
        if (m_FiltroActual >= static_cast<int>(m_Filtros.size())) m_FiltroActual = static_cast<int>(m_Filtros.size()) - 1;
        if (!EmpiezaPor(m_Filtros[m_FiltroActual].Nombre, "*")) {
            TFiltroAplicado copia = m_Filtros[m_FiltroActual];
            copia.Nombre = "*" + copia.Nombre;
            m_Filtros.push_back(std::move(copia));
            m_FiltroActual = static_cast<int>(m_Filtros.size()) - 1;
        }
    }
    // The filter to edit is current by now, so the other overload is told not to create one.
    // Called directly, that overload changes the current filter in place, without making a copy.
    return AddToFiltro(columna, texto, atomica, false);
}

bool TMemoryTable::AddToFiltro(const std::string& columna, const std::string& texto, TRelacionAtomica relacion,
                               bool nuevo) {
    if (GetIndiceCol(columna) < 0) return false;
    if (nuevo || !iFiltroActual()) {
        m_Filtros.emplace_back(columna, TFiltros{{columna, {}}});
        m_FiltroActual = static_cast<int>(m_Filtros.size()) - 1;
    }
    // Relations are keyed by comparison text within a column, so a second relation with the same
    // text replaces the first: "10" with "mayor" and then "10" with "menor" leaves only "menor".
    iFiltroActual()->Filtros[columna][texto] = std::move(relacion);
    return true;
}

// Returns true even if the column had no relations in the filter. Removing the last column leaves
// an empty filter, which iAplicarFiltro treats as no filter.
bool TMemoryTable::DeleteFiltro(const std::string& columna) {
    TFiltroAplicado* filtro = iFiltroActual();
    if (!filtro || GetIndiceCol(columna) < 0) return false;
    filtro->Filtros.erase(columna);
    return true;
}

std::string TMemoryTable::GetListaFiltros(int& actual) const {
    std::string lista;
    for (const TFiltroAplicado& f : m_Filtros) lista += f.Nombre + "\n";
    actual = m_FiltroActual;
    return lista;
}

void TMemoryTable::GetFiltros(TFiltrosAplicados& filtros, int& actual) const {
    filtros = m_Filtros;
    actual = m_FiltroActual;
}

// Stores the list and index as given and applies nothing. iFiltroActual copes with any index: a
// negative one means no filter, and one that is too large means the last.
void TMemoryTable::SetFiltros(const TFiltrosAplicados& filtros, int actual) {
    m_Filtros = filtros;
    m_FiltroActual = actual;
}

bool TMemoryTable::GetFiltrada(const std::string& columna) const {
    const TFiltroAplicado* filtro = iFiltroActual();
    return filtro && filtro->Filtros.count(columna) > 0;
}

bool TMemoryTable::iCumpleFiltros(const TRelacionesAtomicas& relaciones, const TCelda* celda) const {
    // Converts the comparison texts on every call, which suits a single cell; whole tables go
    // through PrepararFiltro, which does it once. A text the type cannot read throws
    // EConvertError, here with no column name.
    return Cumple(PrepararRelaciones(relaciones, celda->GetTipo(), ""), *celda);
}

void TMemoryTable::iAplicarFiltroNormal(const TFiltros& filtros) {
    // Preparing comes first, so an unreadable text throws while rows and visible count are still
    // as they were. Subtotals and sorting are left to the caller.
    const std::vector<TColumnaLista> columnas = PrepararFiltro(*this, filtros);
    m_NumFilasVisibles = Filtrar(m_Filas, columnas);
}

// Leaves visible one row for each distinct combination of key texts. Only the column names of the
// filter matter here; their relations are not evaluated.
void TMemoryTable::iAplicarFiltroUnico(const TFiltros& filtros) {
    TBusyCursor cursor;
    std::vector<int> claves;
    for (const auto& entrada : filtros) {
        const int c = GetIndiceCol(entrada.first);
        if (c >= 0) claves.push_back(c);
    }
    // The test remembers the keys it has seen: the first row with a key passes and later ones
    // fail. For rows with keys A, B, A tested in that order, the first two stay visible. Which row
    // represents a key therefore depends on the order of the calls.
    std::unordered_set<std::vector<std::string>, THashTextos> vistas;
    m_NumFilasVisibles = static_cast<unsigned>(RutinasTable::ParticionEstable(
        m_Filas.data(), m_Filas.size(), claves,
        [&](const TFila& f) { return vistas.insert(RutinasTable::TextosClave(f, claves)).second; }));
}

// Applies the current filter to all rows, including those hidden before, then sorts what passes
// and rebuilds the subtotals. With no filter, or an empty one, every row becomes visible.
bool TMemoryTable::iAplicarFiltro() {
    const TFiltroAplicado* filtro = iFiltroActual();
    const bool conFiltro = filtro && !filtro->Filtros.empty();
    // The kind comes from the first relation of the first column; a first column without
    // relations selects the relation filter.
    bool unico = false;
    if (conFiltro) {
        const TRelacionesAtomicas& primera = filtro->Filtros.begin()->second;
        unico = !primera.empty() && primera.begin()->second.Relacion == rUnico;
    }
    // The comparison texts are read before anything changes.
    const std::vector<TColumnaLista> columnas =
        conFiltro && !unico ? PrepararFiltro(*this, filtro->Filtros) : std::vector<TColumnaLista>();
    // The filter is copied, so the row changes below work from a list of their own.
    const TFiltros claves = conFiltro && unico ? filtro->Filtros : TFiltros();

    // The state is remembered here because removing the subtotals clears the flag. The later call
    // to iAplicarOrden then sees no subtotals and does not rebuild them, so they are built just
    // once, at the end.
    const bool sumas = m_SumasActivadas;
    if (sumas) iDesactivaSumasIntermedias();
    if (!conFiltro) {
        m_NumFilasVisibles = GetNumFilas();
    } else if (unico) {
        iAplicarFiltroUnico(claves);
    } else {
        m_NumFilasVisibles = Filtrar(m_Filas, columnas);
    }
    iSetBitmapsFiltro();
    // Its result is ignored on purpose: having no order, or no visible row to sort, is not an
    // error for a filter.
    iAplicarOrden();
    if (sumas) iActivaSumasIntermedias();
    return true;
}

// Makes all rows visible where they stand, so those that were hidden follow the others without
// being sorted in. The saved filters are kept.
void TMemoryTable::DesactivarFiltros() {
    m_FiltroActual = -1;
    m_NumFilasVisibles = GetNumFilas();
}

void TMemoryTable::EliminarFiltros() {
    DesactivarFiltros();
    m_Filtros.clear();
}

void TMemoryTable::iEliminarFiltros(const std::string& prefijo) {
    const TFiltroAplicado* actual = iFiltroActual();
    const bool habia = actual != nullptr;
    // The name is copied because actual points into the list that is about to be changed.
    const std::string nombre = habia ? actual->Nombre : std::string();
    std::erase_if(m_Filtros, [&](const TFiltroAplicado& f) { return EmpiezaPor(f.Nombre, prefijo); });
    // The last remaining filter is the fallback, or -1 if none is left; the current one is then
    // found again by name if it survived. With "a", "*a" and "b", "*a" current and prefix "*", the
    // list becomes "a", "b" and "b" is current. iEliminarOrdenes differs here, as it falls back to
    // no order.
    m_FiltroActual = static_cast<int>(m_Filtros.size()) - 1;
    if (habia) {
        auto it = std::find_if(m_Filtros.begin(), m_Filtros.end(),
                               [&](const TFiltroAplicado& f) { return f.Nombre == nombre; });
        if (it != m_Filtros.end()) m_FiltroActual = static_cast<int>(it - m_Filtros.begin());
    }
}

// ---------------------------------------------------------------------------------------------
// Subtotals

bool TMemoryTable::iActivaSumasIntermedias() {
    // Old subtotals go first, so this can be called whether or not they are active. It returns
    // false, with subtotals off, when there is no order to group by, no number column to add or no
    // visible row.
    iDesactivaSumasIntermedias();
    const TOrdenAtomico* orden = iOrdenActual();
    if (!orden || orden->Columnas.empty()) return false;
    m_ClavesSumas = orden->Columnas;
    std::vector<int> claves;
    for (const std::string& nombre : m_ClavesSumas)
        if (const int c = GetIndiceCol(nombre); c >= 0) claves.push_back(c); // a lost column leaves the key
    std::vector<unsigned> sumadas;
    for (unsigned c = 0; c < GetNumCols(); ++c)
        if (m_Columnas[c]->IsNumber()) sumadas.push_back(c);
    if (sumadas.empty() || m_NumFilasVisibles == 0) return false;

    // One pass over the visible rows (in their sorted order): the group of each row, the last row
    // of each group and the sums. Groups are equal key texts, compared column by column; rows whose
    // key cells hold the same values as the row before share its texts without writing them.
    struct TGrupo {
        // Each new row is listed in both m_Filas and m_FilasSumas; iDesactivaSumasIntermedias uses
        // the second list to remove and free it.
        TFila* Suma;
        // Index of the group's last row, counted before the subtotal rows are inserted.
        size_t Ultima;
        std::vector<double> Totales;
    };
    const size_t visibles = m_NumFilasVisibles;
    std::vector<TGrupo> grupos;
    // Leads from key texts to a position in grupos. A group whose rows are not all adjacent, or
    // whose differing values write the same text, still comes together here in one subtotal.
    std::map<std::vector<std::string>, size_t> porClave;
    RutinasTable::TBloque<uint32_t> grupoDe(visibles);
    std::vector<double> total(sumadas.size(), 0.0);
    std::vector<int> leidas(claves);
    leidas.insert(leidas.end(), sumadas.begin(), sumadas.end());
    const RutinasTable::TAnticipo anticipo(m_Filas.data(), visibles, leidas);
    for (size_t r = 0; r < visibles; ++r) {
        anticipo(r);
        const TFila* fila = m_Filas[r];
        // The first row has no predecessor, so the test starts at row 1. If every key column is
        // gone, all_of over the empty list is true and all rows fall into one group.
        const bool comoAnterior = r > 0 && std::all_of(claves.begin(), claves.end(), [&](int c) {
            return MismoValor(fila->GetCelda(unsigned(c))->Raw(), m_Filas[r - 1]->GetCelda(unsigned(c))->Raw());
        });
        size_t g;
        if (comoAnterior) {
            g = grupoDe[r - 1];
        } else {
            auto [it, nuevo] = porClave.try_emplace(RutinasTable::TextosClave(*fila, claves), grupos.size());
            if (nuevo) {
                auto* suma = TFila::CrearComo(*fila);
                suma->SetTipo(tfSuma);
                grupos.push_back({suma, r, std::vector<double>(sumadas.size(), 0.0)});
            }
            g = it->second;
        }
        grupoDe[r] = static_cast<uint32_t>(g);
        // Overwritten by each row of the group, so the last one visited remains.
        grupos[g].Ultima = r;
        for (size_t k = 0; k < sumadas.size(); ++k) {
            const double v = fila->GetCelda(sumadas[k])->AsDouble(); // no value counts as 0
            grupos[g].Totales[k] += v;
            total[k] += v;
        }
    }

    // Row 0 exists because the method has already returned if nothing is visible.
    auto* filaTotal = TFila::CrearComo(*m_Filas[0]);
    filaTotal->SetTipo(tfTotal);
    for (size_t k = 0; k < sumadas.size(); ++k) {
        filaTotal->GetCelda(sumadas[k])->SetTotal(total[k]);
        for (TGrupo& grupo : grupos) grupo.Suma->GetCelda(sumadas[k])->SetTotal(grupo.Totales[k]);
    }

    // Each subtotal row right after its group's last row, the total row after the last visible
    // row's subtotal, then the hidden rows: the rows move toward the end, so the vector is laid
    // out again in place from its end.
    const size_t anadidas = grupos.size() + 1;
    const size_t ocultas = m_Filas.size() - visibles;
    m_Filas.resize(m_Filas.size() + anadidas);
    // The hidden rows move to the very end of the enlarged vector. Source and target can overlap,
    // so they must be copied from the back.
    std::move_backward(m_Filas.begin() + visibles, m_Filas.begin() + visibles + ocultas, m_Filas.end());
    size_t destino = visibles + anadidas;
    m_Filas[--destino] = filaTotal;
    // Filling from the end never overwrites a visible row not yet moved, because destino stays at
    // or above r. With A1 A2 B1 visible and H hidden, the vector grows from 4 to 7: H goes to 6,
    // the total to 5, then B's subtotal to 4, B1 to 3, A's subtotal to 2, A2 to 1 and A1 to 0.
    for (size_t r = visibles; r-- > 0;) {
        const TGrupo& grupo = grupos[grupoDe[r]];
        if (grupo.Ultima == r) m_Filas[--destino] = grupo.Suma;
        m_Filas[--destino] = m_Filas[r];
    }

    // Going through the map lists the subtotals in order of their key texts, with the total row
    // last, whatever their places in the table.
    for (const auto& entrada : porClave) m_FilasSumas.push_back(grupos[entrada.second].Suma);
    m_FilasSumas.push_back(filaTotal);
    // Subtotal and total rows count as visible: three data rows in two groups become six visible
    // rows.
    m_NumFilasVisibles += static_cast<unsigned>(m_FilasSumas.size());
    m_SumasActivadas = true;
    return true;
}

// Takes the subtotal and total rows out of the table and frees them; calling it without any is
// harmless. The set lets one pass over m_Filas find them all, and they leave m_Filas before they
// are deleted, so no freed pointer stays in the table.
void TMemoryTable::iDesactivaSumasIntermedias() {
    if (!m_FilasSumas.empty()) {
        const std::unordered_set<TFila*> sumas(m_FilasSumas.begin(), m_FilasSumas.end());
        std::erase_if(m_Filas, [&](TFila* f) { return sumas.count(f) > 0; });
        for (TFila* f : m_FilasSumas) delete f;
        const unsigned n = static_cast<unsigned>(m_FilasSumas.size());
        // Every subtotal row was counted as visible when inserted, so all are subtracted, stopping
        // at 0 because the count is unsigned.
        m_NumFilasVisibles = m_NumFilasVisibles > n ? m_NumFilasVisibles - n : 0;
        m_FilasSumas.clear();
    }
    m_SumasActivadas = false;
}

// ---------------------------------------------------------------------------------------------
// Values over a range of rows

namespace {

// Calls f(row) for the rows first .. last that exist; f reads the cells in `columnas`.
template <class F>
void Recorrer(const TFilaDatos& filas, unsigned first, unsigned last, const std::vector<int>& columnas, F f) {
    // The range includes last. Widening before adding 1 keeps the largest unsigned value, usable
    // as "to the end", from wrapping to 0 where size_t is 64 bits. Rows are not told apart by
    // kind, so hidden or subtotal rows within the range reach f too.
    const size_t fin = std::min<size_t>(size_t(last) + 1, filas.size());
    if (first >= fin) return;
    // The helper is given the rows starting at first, so it is called with the offset r - first
    // and not with the table index.
    const RutinasTable::TAnticipo anticipo(filas.data() + first, fin - first, columnas);
    for (size_t r = first; r < fin; ++r) {
        anticipo(r - first);
        f(*filas[r]);
    }
}

std::vector<int> Indices(const std::vector<unsigned>& columnas) {
    return std::vector<int>(columnas.begin(), columnas.end());
}

// Works on its own copy of the keys: the value column is added to the columns read but must not
// become part of the group key.
std::vector<int> Leidas(std::vector<int> claves, unsigned valor) {
    claves.push_back(int(valor));
    return claves;
}

std::string TextoNumero(double v) {
    return FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0);
}

} // namespace

double TMemoryTable::GetSumaValores(unsigned col, unsigned first, unsigned last) const {
    // A column that is not numeric sums to 0. Cells without a value are skipped.
    if (!m_Columnas[col]->IsNumeric()) return 0.0;
    double suma = 0.0;
    Recorrer(m_Filas, first, last, {int(col)}, [&](const TFila& f) {
        const TCelda* c = f.GetCelda(col);
        if (c->TieneValor()) suma += c->AsDouble();
    });
    return suma;
}

std::string TMemoryTable::TextoSumaValores(unsigned col, double suma) const {
    // Hours and durations are written by a cell of their own type, so a total looks like the
    // values of its column. Anything else, an invalid column included, gets two fixed decimals.
    const TEnumUserTypes tipo = iIndiceColOk(int(col)) ? m_Columnas[col]->GetTipo() : utDouble;
    if (tipo == utHora || tipo == utDuracion) {
        TCelda total(tipo);
        total.SetTotal(suma);
        return total.AsString(10, 2);
    }
    return FloatToStrF(suma, TFloatFormat::ffFixed, 14, 2);
}

bool TMemoryTable::GetMinMax(unsigned col, unsigned first, unsigned last, double& minimo, double& maximo) const {
    if (!m_Columnas[col]->IsNumeric()) return false;
    // The bounds start crossed, so the first value replaces both. If no cell has a value they stay
    // crossed and the method still returns true, so a caller can recognise an empty range by
    // minimo being greater than maximo.
    double menor = IntervaloInfinito, mayor = -IntervaloInfinito;
    Recorrer(m_Filas, first, last, {int(col)}, [&](const TFila& f) {
        const TCelda* c = f.GetCelda(col);
        if (!c->TieneValor()) return;
        const double v = c->AsDouble();
        if (v < menor) menor = v;
        if (v > mayor) mayor = v;
    });
    minimo = menor;
    maximo = mayor;
    return true;
}

TMapStringDouble TMemoryTable::GetCountValores(const std::vector<unsigned>& claves, unsigned first,
                                               unsigned last) const {
    const std::vector<int> indices = Indices(claves);
    TMapStringDouble cuenta;
    // Counts rows, with or without values, so the keys here can outnumber those of GetSumaValores,
    // which creates a key only when a row has a value to add.
    Recorrer(m_Filas, first, last, indices,
             [&](const TFila& f) { cuenta[RutinasTable::TextoClave(f, indices)] += 1.0; });
    return cuenta;
}

TMapStringDouble TMemoryTable::GetSumaValores(const std::vector<unsigned>& claves, unsigned valor, unsigned first,
                                              unsigned last) const {
    TMapStringDouble sumas;
    if (!m_Columnas[valor]->IsNumeric() || claves.empty()) return sumas;
    const std::vector<int> indices = Indices(claves);
    Recorrer(m_Filas, first, last, Leidas(indices, valor), [&](const TFila& f) {
        const TCelda* c = f.GetCelda(valor);
        if (c->TieneValor()) sumas[RutinasTable::TextoClave(f, indices)] += c->AsDouble();
    });
    return sumas;
}

TMultimapStringDouble TMemoryTable::GetListaValores(const std::vector<unsigned>& claves, unsigned valor,
                                                    unsigned first, unsigned last) const {
    // Keeps one entry for each row that has a value instead of adding them up, and does not
    // require the value column to be numeric.
    const std::vector<int> indices = Indices(claves);
    TMultimapStringDouble lista;
    Recorrer(m_Filas, first, last, Leidas(indices, valor), [&](const TFila& f) {
        const TCelda* c = f.GetCelda(valor);
        if (c->TieneValor()) lista.emplace(RutinasTable::TextoClave(f, indices), c->AsDouble());
    });
    return lista;
}

void TMemoryTable::ActivaListaValores(int col, bool porOrden) {
    if (!iIndiceColOk(col)) return;
    TMapStringInteger& lista = m_Columnas[col]->GetListaValores();
    lista.clear();
    // With porOrden the numbers fall from row to row, and a repeated text keeps the number of its
    // last row: A, B, A leaves B at 99998 and A at 99997. Otherwise each text maps to the tag of
    // its last row. Hidden rows take part.
    int numero = 99999;
    for (const TFila* f : m_Filas) {
        if (f->EsSuma()) continue;
        const TCelda* c = f->GetCelda(unsigned(col));
        lista[c->AsString(10, 2)] = porOrden ? numero-- : c->GetTag();
    }
    m_Columnas[col]->SetImagenA(ImagenListaValores);
    // Remembers the mode so that RenuevaListaValores can rebuild the list in the same way after
    // the data changes.
    m_Columnas[col]->SetListaPorOrden(porOrden);
}

void TMemoryTable::RenuevaListaValores(int col) {
    if (iIndiceColOk(col) && m_Columnas[col]->GetListaActiva())
        ActivaListaValores(col, m_Columnas[col]->GetListaPorOrden());
}

// Searches for a value from one row to another and then wraps around. The text is converted to the
// column's type first, so cells are matched by the rule of TCelda, not by their written text.
unsigned TMemoryTable::FindValor(unsigned col, unsigned from, unsigned to, const std::string& texto,
                                 bool backwards) const {
    if (!iIndiceColOk(static_cast<int>(col))) return NoEncontrado;
    TCelda probe(m_Columnas[col]->GetTipo());
    if (!probe.Set(texto)) return NoEncontrado; // a text the column cannot hold matches nothing
    // Signed 64-bit positions let the backward loops step below 0 and end, which an unsigned
    // counter could not do.
    const int64_t n = static_cast<int64_t>(m_Filas.size());
    auto coincide = [&](int64_t p) { return p >= 0 && p < n && (*m_Filas[size_t(p)]->GetCelda(col) && probe); };
    const int64_t desde = from, hasta = to;
    if (!backwards) {
        for (int64_t p = desde; p <= hasta && p < n; ++p)
            if (coincide(p)) return unsigned(p);
        // The wrapped part covers the rows before the start: with 10 rows, from 6 to 9, rows 6 to
        // 9 are tried and then 0 to 5.
        for (int64_t p = 0; p < desde && p < n; ++p)
            if (coincide(p)) return unsigned(p);
    } else {
        for (int64_t p = std::min(desde, n - 1); p >= hasta && p >= 0; --p)
            if (coincide(p)) return unsigned(p);
        // Backward, the wrap starts at the last visible row and comes down to the starting row:
        // with 8 visible rows, from 3 to 0, it tries 3 to 0 and then 7 to 3.
        for (int64_t p = int64_t(m_NumFilasVisibles) - 1; p >= desde && p >= 0; --p)
            if (coincide(p)) return unsigned(p);
    }
    return NoEncontrado;
}

// Compares the written text exactly and looks only at visible rows.
unsigned TMemoryTable::FindTexto(unsigned col, const std::string& texto) const {
    if (!iIndiceColOk(static_cast<int>(col))) return NoEncontrado;
    for (unsigned r = 0; r < m_NumFilasVisibles; ++r)
        if (GetDato(r, col) == texto) return r;
    return NoEncontrado;
}

void TMemoryTable::iGetIntervalosCalculo(TDefCalculoIntervalos& def, unsigned first, unsigned last) const {
    constexpr double MaximoIntervalos = 1000000.0;
    double minimo = def.Minimo, maximo = def.Maximo, paso = def.Paso;
    // The range is taken from the data only if asked for and if the column is numeric; otherwise
    // GetMinMax leaves the given bounds untouched and they are used as they are.
    if (def.RangoAutomatico && iIndiceColOk(static_cast<int>(def.Columna)) &&
        GetMinMax(def.Columna, first, last, minimo, maximo)) {
        const double rango = maximo - minimo;
        // The step grows with the range: a range of 5 gives 1, 45 gives 10, 450 gives 100 and
        // anything from 1000 up gives 1000.
        paso = rango < 10 ? 1.0 : rango < 100 ? 10.0 : rango < 1000 ? 100.0 : 1000.0;
    }
    if (minimo < maximo) {
        // Makes sure the loop below ends. A step can be positive and still vanish when added to a
        // large bound: 1e17 + 1 is 1e17 in a double. Both ends are tried because the spacing
        // between doubles grows with their size. The negated tests also catch NaN.
        if (!(paso > 0.0) || !std::isfinite(paso) || !(minimo + paso > minimo) || !(maximo + paso > maximo))
            throw Exception("El paso de los intervalos (" + TextoNumero(paso) +
                            ") debe ser un número mayor que 0 que avance del mínimo (" + TextoNumero(minimo) +
                            ") al máximo (" + TextoNumero(maximo) + ")");
        if ((maximo - minimo) / paso > MaximoIntervalos)
            throw Exception("Demasiados intervalos: con el paso " + TextoNumero(paso) + " entre " +
                            TextoNumero(minimo) + " y " + TextoNumero(maximo) +
                            " saldrían más de un millón; elija un paso mayor");
    }
    TIntervalosCalculados intervalos;
    // An open interval goes below the minimum and another above the last step. For 12 to 40 with
    // step 10 the limits are 12, 22, 32 and 42, which makes five intervals in all. The final one
    // starts at the cursor, 42, rather than at 40, so it does not overlap the one before.
    intervalos.push_back({-IntervaloInfinito, minimo, 0.0});
    double cursor = minimo;
    while (cursor < maximo) {
        intervalos.push_back({cursor, cursor + paso, 0.0});
        cursor += paso;
    }
    intervalos.push_back({cursor, IntervaloInfinito, 0.0});
    // The definition is written only after all checks, so an exception leaves it unchanged.
    def.Minimo = minimo;
    def.Maximo = maximo;
    def.Paso = paso;
    def.Intervalos = std::move(intervalos);
}

void TMemoryTable::GetSumaIntervalos(TDefCalculoIntervalos& def, unsigned first, unsigned last) const {
    if (!iIndiceColOk(static_cast<int>(def.Columna)) || !m_Columnas[def.Columna]->IsNumeric()) return;
    // The work is done on a copy that replaces def at the end, so an exception on the way leaves
    // the caller's definition as it was. Without Recalcular the given intervals are used, and the
    // amounts are added to the values they already hold.
    TDefCalculoIntervalos calculo = def;
    if (calculo.Recalcular) iGetIntervalosCalculo(calculo, first, last);
    TIntervalosCalculados& intervalos = calculo.Intervalos;
    if (intervalos.empty()) return; // nothing to add to
    // Intervals one after another (as built here) are searched by halves; others in list order.
    bool seguidos = true;
    // Intervals qualify if each is the right way round and starts no earlier than the previous one
    // ends; gaps are allowed. The negated comparisons make a NaN limit fail, which leads to the
    // linear search.
    for (size_t i = 0; i < intervalos.size(); ++i)
        if (!(intervalos[i].Inferior <= intervalos[i].Superior) ||
            (i > 0 && !(intervalos[i - 1].Superior <= intervalos[i].Inferior)))
            seguidos = false;
    const unsigned columna = def.Columna;
    const int peso = def.ColumnaValor;
    Recorrer(m_Filas, first, last, {int(columna), peso}, [&](const TFila& f) {
        const TCelda* c = f.GetCelda(columna);
        if (!c->TieneValor()) return;
        const double v = c->AsDouble();
        // Without a value column, marked by a negative index, each row weighs 1 and the result is
        // a count of rows per interval.
        const double w = peso >= 0 ? f.GetCelda(unsigned(peso))->AsDouble() : 1.0;
        size_t i = intervalos.size();
        if (seguidos) {
            // Finds the first interval that starts after v, so the one before it is the only
            // candidate. Lower limits are included and upper ones excluded: 22 falls in 22 to 32,
            // not in 12 to 22.
            auto it = std::upper_bound(intervalos.begin(), intervalos.end(), v,
                                       [](double x, const IntervalosCalculados& iv) { return x < iv.Inferior; });
            if (it != intervalos.begin() && v < std::prev(it)->Superior) i = size_t(std::prev(it) - intervalos.begin());
        } else {
            for (size_t k = 0; k < intervalos.size(); ++k)
                if (intervalos[k].Inferior <= v && v < intervalos[k].Superior) {
                    i = k;
                    break;
                }
        }
        // A value that no interval holds is still counted: in the first interval if it lies below
        // that one's upper limit, otherwise in the last. With 0 to 10 and 10 to 20, -5 goes to the
        // first and 35 to the second.
        if (i == intervalos.size()) i = v < intervalos.front().Superior ? 0 : intervalos.size() - 1;
        intervalos[i].Valor += w;
    });
    def = std::move(calculo);
}
