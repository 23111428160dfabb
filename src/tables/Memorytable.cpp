#include "Memorytable.h"

#include <algorithm>

#include "Rutinastable.h"
#include "Sysutils.h"

namespace {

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

TMemoryTable::~TMemoryTable() {
    for (TFila* f : m_Filas) delete f;
    for (TColumna* c : m_Columnas) delete c;
}

// ---------------------------------------------------------------------------------------------
// Columns

int TMemoryTable::AddColumna(const std::string& nombre, TEnumUserTypes tipo, const std::string& display,
                             const std::string& descripcion) {
    auto* columna = new TColumna(nombre, tipo, display, descripcion);
    columna->GetProperties().Ancho = 55;
    m_Columnas.push_back(columna);
    for (TFila* f : m_Filas) f->AddCelda(columna);
    if (tipo != utReferenciaObjeto) ++m_NumColsVisibles;
    return static_cast<int>(m_Columnas.size()) - 1;
}

unsigned TMemoryTable::DelColumnas(unsigned first, unsigned last) {
    if (first > last || last >= m_Columnas.size()) return 0;
    for (TFila* f : m_Filas) {
        TCeldas& celdas = f->GetCeldas();
        celdas.erase(celdas.begin() + first, celdas.begin() + last + 1);
    }
    for (unsigned c = first; c <= last; ++c) delete m_Columnas[c];
    m_Columnas.erase(m_Columnas.begin() + first, m_Columnas.begin() + last + 1);
    if (m_NumColsVisibles > static_cast<int>(m_Columnas.size())) m_NumColsVisibles = static_cast<int>(m_Columnas.size());
    while (m_NumColsVisibles > 0 && m_Columnas[m_NumColsVisibles - 1]->GetTipo() == utReferenciaObjeto)
        --m_NumColsVisibles;
    return last - first + 1;
}

unsigned TMemoryTable::DelColumna(const std::string& nombre) {
    const int c = GetIndiceCol(nombre);
    return c < 0 ? 0 : DelColumnas(unsigned(c), unsigned(c));
}

void TMemoryTable::MoveCol(int from, int to) {
    if (!iIndiceColOk(from) || !iIndiceColOk(to) || from == to) return;
    auto mover = [from, to](auto& v) {
        if (from < to)
            std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
        else
            std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    };
    mover(m_Columnas);
    for (TFila* f : m_Filas) mover(f->GetCeldas());
}

int TMemoryTable::GetIndiceCol(const std::string& nombre) const {
    for (size_t c = 0; c < m_Columnas.size(); ++c)
        if (SameText(m_Columnas[c]->GetNombre(), nombre)) return static_cast<int>(c);
    return -1;
}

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

THyperlinkHandler TMemoryTable::iGetHyperenlace(int col) const {
    return iIndiceColOk(col) ? m_Columnas[col]->GetHyperlink() : THyperlinkHandler();
}

bool TMemoryTable::iIndiceColOk(int col) const { return col >= 0 && col < static_cast<int>(m_Columnas.size()); }

// ---------------------------------------------------------------------------------------------
// Rows and cells

unsigned TMemoryTable::AddFila() {
    m_Filas.push_back(new TFila(m_Columnas));
    if (m_FiltroActual < 0) m_NumFilasVisibles = GetNumFilas();
    return GetNumFilas() - 1;
}

unsigned TMemoryTable::AddFilaVisible() {
    if (m_FiltroActual < 0) return AddFila();
    const unsigned pos = std::min(m_NumFilasVisibles, GetNumFilas());
    m_Filas.insert(m_Filas.begin() + pos, new TFila(m_Columnas));
    m_NumFilasVisibles = pos + 1;
    return pos;
}

void TMemoryTable::DelFilas(int first, int last) {
    if (first < 0) first = 0;
    if (last >= static_cast<int>(m_Filas.size())) last = static_cast<int>(m_Filas.size()) - 1;
    if (first > last) return;
    const int visibles = static_cast<int>(m_NumFilasVisibles);
    const int borradasVisibles = first < visibles ? std::min(last, visibles - 1) - first + 1 : 0;
    for (int r = first; r <= last; ++r) delete m_Filas[r];
    m_Filas.erase(m_Filas.begin() + first, m_Filas.begin() + last + 1);
    m_NumFilasVisibles = std::min<unsigned>(m_NumFilasVisibles - unsigned(borradasVisibles), GetNumFilas());
    if (m_Filas.empty()) m_SumasActivadas = false;
}

void TMemoryTable::AutoControlLinesCount(unsigned n) {
    while (GetNumFilas() < n) AddFila();
    if (GetNumFilas() > n) DelFilas(static_cast<int>(n), static_cast<int>(GetNumFilas()) - 1);
    m_NumFilasVisibles = GetNumFilas();
}

TFila* TMemoryTable::GetFila(unsigned fila) const { return fila < m_Filas.size() ? m_Filas[fila] : nullptr; }

void TMemoryTable::GetFilas(std::vector<unsigned>& filas, bool visibles) const {
    filas.clear();
    const unsigned k = visibles ? m_NumFilasVisibles : GetNumFilas();
    filas.reserve(k);
    for (unsigned r = 0; r < k; ++r) filas.push_back(r);
}

void TMemoryTable::GetFilas(TFilaDatos& filas, bool visibles) const {
    const unsigned k = visibles ? m_NumFilasVisibles : GetNumFilas();
    filas.assign(m_Filas.begin(), m_Filas.begin() + k);
}

TFilaDatos::const_iterator TMemoryTable::iGetLastIterator(int n) const {
    if (n < -1) n = -1;
    if (static_cast<size_t>(n) + 1 >= m_Filas.size()) return m_Filas.end();
    return m_Filas.begin() + (n + 1);
}

TCelda* TMemoryTable::GetCelda(unsigned fila, unsigned col) const { return m_Filas[fila]->GetCelda(col); }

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

std::string TMemoryTable::GetFilaAsString(unsigned fila) {
    std::string texto;
    const TFila* f = m_Filas[fila];
    for (unsigned c = 0; c < f->GetNumCeldas(); ++c) {
        if (c) texto += '\n';
        texto += f->GetCelda(c)->AsString(10, 2);
    }
    return texto;
}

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
        map.back().Indice = static_cast<int>(c);
    }
    return map;
}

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
    if (m_Ordenes.empty() || m_OrdenActual < 0) return nullptr;
    return &m_Ordenes[std::min<size_t>(size_t(m_OrdenActual), m_Ordenes.size() - 1)];
}

const TOrdenAtomico* TMemoryTable::iOrdenActual() const {
    return const_cast<TMemoryTable*>(this)->iOrdenActual();
}

void TMemoryTable::AddOrden(const std::vector<std::string>& columnas) {
    m_Ordenes.emplace_back();
    m_OrdenActual = static_cast<int>(m_Ordenes.size()) - 1;
    SetOrden(columnas);
}

void TMemoryTable::SetOrden(const std::vector<std::string>& columnas) {
    std::vector<std::string> validas;
    for (const std::string& c : columnas)
        if (GetIndiceCol(c) >= 0) validas.push_back(c);
    if (m_Ordenes.empty()) m_Ordenes.emplace_back();
    if (m_OrdenActual < 0) m_OrdenActual = 0;
    TOrdenAtomico* orden = iOrdenActual();
    orden->Descendente = true;
    orden->Nombre.clear();
    for (const std::string& c : validas) orden->Nombre += "_" + c;
    orden->Columnas = std::move(validas);
}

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

bool TMemoryTable::GetDescendente() const {
    const TOrdenAtomico* orden = iOrdenActual();
    return orden ? orden->Descendente : true;
}

std::string TMemoryTable::iGetListaOrdenes(int& actual) const {
    std::string lista;
    for (const TOrdenAtomico& o : m_Ordenes) lista += o.Nombre + "\n";
    actual = m_OrdenActual;
    return lista;
}

bool TMemoryTable::iAplicarOrden() {
    if (m_Ordenes.empty() || m_OrdenActual < 0 || m_NumFilasVisibles == 0) return false;
    if (m_OrdenActual >= static_cast<int>(m_Ordenes.size())) m_OrdenActual = static_cast<int>(m_Ordenes.size()) - 1;
    iAplicarOrden(m_Ordenes[m_OrdenActual]);
    iSetBitMapsOrden();
    return true;
}

void TMemoryTable::iAplicarOrden(const TOrdenAtomico& orden) {
    TBusyCursor cursor;
    std::vector<int> claves;
    for (const std::string& nombre : orden.Columnas) {
        const int c = GetIndiceCol(nombre);
        if (c >= 0) claves.push_back(c);
    }
    RutinasTable::OrdenarFilas(m_Filas.data(), m_NumFilasVisibles, claves, orden.Descendente);
}

void TMemoryTable::iSetBitMapsOrden() {
    for (TColumna* c : m_Columnas) c->SetImagenB(ImagenNinguna);
    TOrdenAtomico* orden = iOrdenActual();
    if (!orden) return;
    orden->Descripcion = Unir(orden->Columnas.begin(), orden->Columnas.end(), ",");
    for (const std::string& nombre : orden->Columnas) {
        const int c = GetIndiceCol(nombre);
        if (c >= 0) m_Columnas[c]->SetImagenB(orden->Descendente ? ImagenDescendente : ImagenAscendente);
    }
}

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

void TMemoryTable::iEliminarOrdenes(const std::string& prefijo) {
    const TOrdenAtomico* actual = iOrdenActual();
    if (!actual) return;
    const TOrdenAtomico recordado = *actual;
    std::erase_if(m_Ordenes, [&](const TOrdenAtomico& o) { return EmpiezaPor(o.Nombre, prefijo); });
    auto it = std::find(m_Ordenes.begin(), m_Ordenes.end(), recordado);
    m_OrdenActual = it == m_Ordenes.end() ? -1 : static_cast<int>(it - m_Ordenes.begin());
}
