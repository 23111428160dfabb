#include "Rutinastable.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <utility>

#include <sys/mman.h>

using RutinasTable::Comparar;
using RutinasTable::ComparadorDe;
using RutinasTable::TComparador;

namespace {

std::atomic<TBusyCursorHook> BusyHook{nullptr};
std::atomic<int> BusyDepth{0};

// A row with copies of the plain parts of its first K key cells, so that the sort compares
// contiguous memory instead of following each row to its cells.
template <size_t K> struct TEntrada {
    TFila* Fila;
    TValorCelda Claves[K];
};

template <size_t K> class TMenor {
public:
    TMenor(const std::vector<int>& claves, const std::vector<TComparador>& como)
        : m_Claves(claves), m_Como(como) {}

    bool operator()(const TEntrada<K>& a, const TEntrada<K>& b) const {
        for (size_t k = 0; k < K; ++k) {
            const TComparacion r = Comparar(m_Como[k], a.Claves[k], b.Claves[k]);
            if (r == cMenor) return true;
            if (r == cMayor) return false;
        }
        for (size_t k = K; k < m_Claves.size(); ++k) {
            const unsigned c = unsigned(m_Claves[k]);
            const TComparacion r = Comparar(m_Como[k], a.Fila->GetCelda(c)->Raw(), b.Fila->GetCelda(c)->Raw());
            if (r == cMenor) return true;
            if (r == cMayor) return false;
        }
        return false;
    }

private:
    const std::vector<int>& m_Claves;
    const std::vector<TComparador>& m_Como;
};

// Bottom-up merge sort: runs sorted by insertion, then merged pairwise through a buffer. Every
// loop is bounded by its range, so a comparison that is not a strict weak order (the tolerant
// comparison of doubles) can only give an odd order, never a read outside the range.
template <class T, class Less> void MergeSortEstable(T* a, size_t n, const Less& less) {
    constexpr size_t Run = 24;
    for (size_t lo = 0; lo < n; lo += Run) {
        const size_t hi = std::min(lo + Run, n);
        for (size_t i = lo + 1; i < hi; ++i) {
            T x = a[i];
            size_t j = i;
            while (j > lo && less(x, a[j - 1])) {
                a[j] = a[j - 1];
                --j;
            }
            a[j] = x;
        }
    }
    if (n <= Run) return;
    RutinasTable::TBloque<T> buffer(n);
    T* src = a;
    T* dst = buffer.get();
    for (size_t ancho = Run; ancho < n; ancho *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * ancho) {
            const size_t mid = std::min(lo + ancho, n);
            const size_t hi = std::min(lo + 2 * ancho, n);
            size_t i = lo, j = mid, k = lo;
            if (mid < hi && less(src[mid], src[mid - 1])) {
                while (i < mid && j < hi) dst[k++] = less(src[j], src[i]) ? src[j++] : src[i++];
            }
            while (i < mid) dst[k++] = src[i++];
            while (j < hi) dst[k++] = src[j++];
        }
        std::swap(src, dst);
    }
    if (src != a) std::copy(src, src + n, a);
}

template <size_t K>
void Ordenar(TFila** filas, size_t n, const std::vector<int>& claves, const std::vector<TComparador>& como) {
    RutinasTable::TBloque<TEntrada<K>> entradas(n);
    const RutinasTable::TAnticipo anticipo(filas, n, claves);
    for (size_t i = 0; i < n; ++i) {
        anticipo(i);
        entradas[i].Fila = filas[i];
        for (size_t k = 0; k < K; ++k) entradas[i].Claves[k] = filas[i]->GetCelda(unsigned(claves[k]))->Raw();
    }
    MergeSortEstable(entradas.get(), n, TMenor<K>(claves, como));
    for (size_t i = 0; i < n; ++i) filas[i] = entradas[i].Fila;
}

// Keys of integer types sort by counting (a stable radix sort), which gives the merge sort's
// result without comparing rows. Each key becomes one unsigned number in the order of TCelda's
// comparison: a 16- or 32-bit key holds "has a value" above the value and a cell without one
// ranks by its tag, below every value; a 64-bit key is used only when every cell has a value.
template <size_t K> struct TEntradaNumerica {
    uint64_t Claves[K];
    TFila* Fila;
};

bool CuentaPosible(TComparador como) {
    return como == TComparador::Corto || como == TComparador::Entero || como == TComparador::Largo;
}

// The key of one cell; false when the cell is not like the first row's (another type, a total,
// or a 64-bit key without a value), which the general sort handles.
inline bool ClaveNumerica(const TValorCelda& v, TEnumUserTypes tipo, TComparador como, uint64_t& clave) {
    if (v.Tipo != tipo || (v.Flags & TValorCelda::FlagTotal)) return false;
    const bool valor = v.Tag > TCelda::TagNulo;
    constexpr uint32_t Signo32 = 0x80000000u;
    switch (como) {
    case TComparador::Corto:
    case TComparador::Entero: {
        const int32_t x = valor ? (como == TComparador::Corto ? int32_t(v.s) : v.i) : v.Tag;
        clave = (uint64_t(valor) << 32) | (uint32_t(x) ^ Signo32);
        return true;
    }
    case TComparador::Largo:
        if (!valor) return false;
        clave = uint64_t(v.l) ^ (uint64_t(1) << 63);
        return true;
    default: return false;
    }
}

template <size_t K>
bool OrdenarPorCuenta(TFila** filas, size_t n, const std::vector<int>& claves, const std::vector<TComparador>& como) {
    TEnumUserTypes tipos[K];
    for (size_t k = 0; k < K; ++k) tipos[k] = filas[0]->GetCelda(unsigned(claves[k]))->GetTipo();
    RutinasTable::TBloque<TEntradaNumerica<K>> a(n);
    uint64_t minimo[K], maximo[K];
    std::fill_n(minimo, K, ~uint64_t(0));
    std::fill_n(maximo, K, uint64_t(0));
    const RutinasTable::TAnticipo anticipo(filas, n, claves);
    for (size_t i = 0; i < n; ++i) {
        anticipo(i);
        TEntradaNumerica<K>& e = a[i];
        e.Fila = filas[i];
        for (size_t k = 0; k < K; ++k) {
            if (!ClaveNumerica(filas[i]->GetCelda(unsigned(claves[k]))->Raw(), tipos[k], como[k], e.Claves[k]))
                return false;
            minimo[k] = std::min(minimo[k], e.Claves[k]);
            maximo[k] = std::max(maximo[k], e.Claves[k]);
        }
    }
    // Least significant key first, each in digits of 11 bits from its lowest; a digit that is
    // the same in every row takes no pass. The last pass lays the rows out in place.
    constexpr unsigned Bits = 11;
    constexpr size_t Cubos = size_t(1) << Bits;
    struct TPasada {
        size_t Clave;
        unsigned Desde;
    };
    std::vector<TPasada> pasadas;
    for (size_t k = K; k-- > 0;)
        for (unsigned desde = 0; desde < 64 && ((maximo[k] - minimo[k]) >> desde) != 0; desde += Bits)
            pasadas.push_back({k, desde});
    if (pasadas.empty()) return true; // every key the same: the order stays
    std::unique_ptr<RutinasTable::TBloque<TEntradaNumerica<K>>> b;
    if (pasadas.size() > 1) b = std::make_unique<RutinasTable::TBloque<TEntradaNumerica<K>>>(n);
    TEntradaNumerica<K>* src = a.get();
    TEntradaNumerica<K>* dst = b ? b->get() : nullptr;
    std::vector<size_t> cuenta(Cubos);
    for (size_t p = 0; p < pasadas.size(); ++p) {
        const size_t k = pasadas[p].Clave;
        const unsigned desde = pasadas[p].Desde;
        const uint64_t base = minimo[k];
        auto digito = [&](const TEntradaNumerica<K>& e) { return size_t(((e.Claves[k] - base) >> desde) & (Cubos - 1)); };
        std::fill(cuenta.begin(), cuenta.end(), 0);
        for (size_t i = 0; i < n; ++i) ++cuenta[digito(src[i])];
        size_t suma = 0;
        for (size_t& c : cuenta) suma += std::exchange(c, suma);
        if (p + 1 == pasadas.size()) {
            for (size_t i = 0; i < n; ++i) filas[cuenta[digito(src[i])]++] = src[i].Fila;
        } else {
            for (size_t i = 0; i < n; ++i) dst[cuenta[digito(src[i])]++] = src[i];
            std::swap(src, dst);
        }
    }
    return true;
}

} // namespace

void SetBusyCursorHook(TBusyCursorHook hook) {
    BusyHook.store(hook);
}

TBusyCursorHook GetBusyCursorHook() {
    return BusyHook.load();
}

TBusyCursor::TBusyCursor() {
    if (BusyDepth.fetch_add(1) == 0)
        if (TBusyCursorHook hook = BusyHook.load()) hook(true);
}

TBusyCursor::~TBusyCursor() {
    if (BusyDepth.fetch_sub(1) == 1)
        if (TBusyCursorHook hook = BusyHook.load()) hook(false);
}

namespace RutinasTable {

void* ReservarBloque(size_t bytes, bool& mapeado) {
    mapeado = false;
    if (bytes >= (size_t(4) << 20)) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            madvise(p, bytes, MADV_HUGEPAGE);
            mapeado = true;
            return p;
        }
    }
    return ::operator new(bytes);
}

void LiberarBloque(void* datos, size_t bytes, bool mapeado) {
    if (mapeado)
        munmap(datos, bytes);
    else
        ::operator delete(datos);
}

TComparador ComparadorDe(TEnumUserTypes tipo) {
    switch (tipo) {
    case utString: return TComparador::Texto;
    case utShort: return TComparador::Corto;
    case utInteger:
    case utLong:
    case utColor: return TComparador::Entero;
    case utDuracion:
    case utReferencia:
    case utReferenciaMultiple:
    case utNodoClasificacion:
    case utTFecha: return TComparador::Largo;
    case utFechaHora:
    case utFecha:
    case utHora: return TComparador::Dia;
    case utDouble:
    case utMoneda: return TComparador::Doble;
    default: return TComparador::General;
    }
}

void OrdenarFilas(TFila** filas, size_t n, const std::vector<int>& claves, bool descendente) {
    if (n < 2 || claves.empty()) {
        if (descendente) std::reverse(filas, filas + n);
        return;
    }
    // The comparison of each key, from the type of the first row's cell.
    std::vector<TComparador> como;
    for (int c : claves) como.push_back(ComparadorDe(filas[0]->GetCelda(unsigned(c))->GetTipo()));
    // Counting pays off past a few hundred rows.
    constexpr size_t MinimoCuenta = 256;
    bool ordenadas = false;
    if (n >= MinimoCuenta && claves.size() <= 2 && std::all_of(como.begin(), como.end(), CuentaPosible))
        ordenadas = claves.size() == 1 ? OrdenarPorCuenta<1>(filas, n, claves, como)
                                       : OrdenarPorCuenta<2>(filas, n, claves, como);
    if (!ordenadas) {
        switch (claves.size()) {
        case 1: Ordenar<1>(filas, n, claves, como); break;
        case 2: Ordenar<2>(filas, n, claves, como); break;
        default: Ordenar<3>(filas, n, claves, como); break;
        }
    }
    if (descendente) std::reverse(filas, filas + n);
}

std::vector<std::string> TextosClave(const TFila& fila, const std::vector<int>& claves) {
    std::vector<std::string> textos;
    textos.reserve(claves.size());
    for (int c : claves)
        if (c >= 0) textos.push_back(fila.GetCelda(unsigned(c))->AsString(10, 2));
    return textos;
}

std::string TextoClave(const TFila& fila, const std::vector<int>& claves) {
    std::string texto;
    for (int c : claves)
        if (c >= 0) texto += fila.GetCelda(unsigned(c))->AsString(10, 2);
    return texto;
}

} // namespace RutinasTable
