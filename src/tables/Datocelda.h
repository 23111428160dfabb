// TCelda: one typed value of a table (a cell).
//
// A cell knows its value type (TEnumUserTypes, fixed at construction), converts texts and numbers
// into that type, renders itself as text, converts itself to a double and compares itself with a
// cell of the same type. Besides the value it carries an integer tag, which doubles as the marker
// of a missing value (a cell holds a value when its tag is above -32768), and an image index that
// the grid draws.
//
// The value lives inside the cell (16 bytes in all); a text of up to 8 bytes too, and only a
// longer text is kept in a block of its own.
// Cells are held by value in their row, so a pointer to a cell stays valid only until the row's
// cells change (a column added, moved or deleted).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Basicdefines.h"

// The plain part of a cell: the routines of the table compare and copy it without owning the
// text it may point to.
struct TValorCelda {
    union {
        bool b;
        int16_t s;
        int32_t i;
        double d;          // doubles and currency; dates and times as days since 30/12/1899
        int64_t l;         // durations and TFecha as seconds, references, totals of integer columns
        std::string* t;    // texts longer than 8 bytes; null stands for the empty text
        char c[8];         // texts of up to 8 bytes (FlagCorto), zero-padded, their length in the high 4 bits of Flags
    };
    int32_t Tag;
    int16_t Image;
    TEnumUserTypes Tipo;
    uint8_t Flags;

    static constexpr uint8_t FlagTotal = 1; // a total of a sum row (TCelda::SetTotal)
    static constexpr uint8_t FlagCorto = 2; // the text is held in c

    // The text of a text type (empty for other types); valid while the value is unchanged.
    std::string_view Texto() const;
};

namespace DetalleCelda {

// How a type keeps its value.
enum class TAlmacen : uint8_t { Bool, Short, Int, Double, Dia, Int64, Texto };

inline TAlmacen AlmacenDe(TEnumUserTypes tipo) {
    switch (tipo) {
    case utBoolean: return TAlmacen::Bool;
    case utShort: return TAlmacen::Short;
    case utInteger:
    case utLong:
    case utColor: return TAlmacen::Int;
    case utDouble:
    case utMoneda: return TAlmacen::Double;
    case utFechaHora:
    case utFecha:
    case utHora: return TAlmacen::Dia;
    case utDuracion:
    case utReferencia:
    case utReferenciaMultiple:
    case utNodoClasificacion:
    case utTFecha: return TAlmacen::Int64;
    default: return TAlmacen::Texto;
    }
}

// The number held by a cell that is not a text.
inline double NumeroDe(const TValorCelda& v) {
    const bool total = (v.Flags & TValorCelda::FlagTotal) != 0;
    switch (AlmacenDe(v.Tipo)) {
    case TAlmacen::Bool: return v.b ? 1.0 : 0.0;
    case TAlmacen::Short: return total ? static_cast<double>(v.l) : v.s;
    case TAlmacen::Int: return total ? static_cast<double>(v.l) : v.i;
    case TAlmacen::Double:
    case TAlmacen::Dia: return v.d;
    case TAlmacen::Int64: return static_cast<double>(v.l);
    case TAlmacen::Texto: break;
    }
    return 0.0;
}

} // namespace DetalleCelda

// Result of comparing two cells: less, equal, greater, or none of the three (uncomparable types,
// or a value that is not a number).
enum TComparacion : int8_t { cMenor = -1, cIgual = 0, cMayor = 1, cNinguna = 2 };

class TCelda {
public:
    static constexpr int32_t TagNulo = -32768;   // the tag of a cell without a value
    static constexpr int32_t TagValor = -1;      // the tag a successful Set gives

    // A cell without a value, of the type; image -1.
    explicit TCelda(TEnumUserTypes tipo = utString);
    // Same type and tag, a copy of the value; the image index is not copied (-1).
    TCelda(const TCelda& other);
    // A cell of the model's type and tag whose value is read from the text by the rules of
    // Set(text); image -1. Throws EConvertError when the text cannot be read.
    TCelda(const TCelda& modelo, const std::string& texto);
    // Moves keep everything (rows move their cells when a column is added or moved).
    TCelda(TCelda&& other) noexcept;
    TCelda& operator=(TCelda&& other) noexcept;
    TCelda& operator=(const TCelda&) = delete;
    ~TCelda();

    TEnumUserTypes GetTipo() const { return m_V.Tipo; }
    int GetTag() const { return m_V.Tag; }
    // -32768 makes the cell null; any other tag on a null cell makes it hold the value it has.
    void SetTag(const int& tag) { m_V.Tag = tag; }
    short GetImageIndex() const { return m_V.Image; }
    void SetImageIndex(const short& image) { m_V.Image = image; }
    bool TieneValor() const { return m_V.Tag > TagNulo; }
    // Makes the cell null; the value is kept.
    void Clear() { m_V.Tag = TagNulo; }

    // Convert and store. On success the tag becomes -1 and the result is true; when the value
    // cannot be converted the result is false and the cell is unchanged.
    //   Text: booleans are false for an empty text or one starting with "N"/"n"; numbers are read
    //   strictly; a short keeps the low 16 bits. Every form that AsString writes for the type
    //   reads back: currency "1,234.50 €", dates "dd/mm/yyyy hh:mm" and "dd/mm/yyyy" (an empty
    //   text is the date 0), hours "hh:mm" (also totals past 24 hours), the smart text of a
    //   duration ("1 d 2 h 30 min ", empty for 0), a TFecha as "dd/mm/yyyy hh:mm"; plain numbers
    //   still read (seconds of durations and TFecha, references in 64 bits).
    //   Numbers: integers of a narrower type keep their low bits; a double is first truncated to
    //   64 bits (saturating), then its low bits are kept; dates take whole days; texts take the
    //   decimal text (a double with 12 significant digits and 4 decimals).
    bool Set(const std::string& texto);
    bool Set(const int& valor);
    bool Set(const int64_t& valor);
    bool Set(const double& valor);

    // Stores a total of a sum row: integer types keep the whole 64-bit total (a short column's
    // total may pass 32,767), an hour total shows its hours past 24 ("30:00"). Other types as
    // Set(double).
    void SetTotal(double valor);
    bool EsTotal() const { return (m_V.Flags & TValorCelda::FlagTotal) != 0; }

    // The text of the value: empty when null. Booleans "Sí"/"No"; integers in decimal; doubles
    // fixed-point with `precision` significant digits and `digits` decimals; currency the same
    // with a thousands separator and " €"; 7 "dd/mm/yyyy hh:mm" and 8 "dd/mm/yyyy" (empty when
    // not after 30/12/1899); 9 "hh:mm"; durations their smart text; TFecha "dd/mm/yyyy hh:mm";
    // texts as stored. Display, filters, keys and export use AsString(10, 2).
    std::string AsString(short precision = 10, short digits = 2) const;
    // The value as a double: 0 when null; dates in days, durations and TFecha in seconds; a text
    // is read as a number (EConvertError when it is not one).
    double AsDouble() const {
        if (!TieneValor()) return 0.0;
        if (DetalleCelda::AlmacenDe(m_V.Tipo) == DetalleCelda::TAlmacen::Texto) return iTextoComoNumero();
        return DetalleCelda::NumeroDe(m_V);
    }
    // The stored text of a text cell (empty for other types), without a copy; valid until the
    // cell changes.
    std::string_view GetTexto() const { return m_V.Texto(); }

    // Comparisons of cells of one type. A null cell compares by its tag, so nulls come first and
    // two nulls are equal. Doubles and currency are equal within a relative difference of 0.0001
    // when of the same sign (0 and -0 are equal). Texts compare byte-wise. Enumerations, memos,
    // lists and complex types are never equal, less or greater.
    static TComparacion Comparar(const TCelda& a, const TCelda& b);
    bool operator==(const TCelda& other) const { return Comparar(*this, other) == cIgual; }
    bool operator<(const TCelda& other) const { return Comparar(*this, other) == cMenor; }
    bool operator>(const TCelda& other) const { return Comparar(*this, other) == cMayor; }
    // Prefix test of the table search: this cell's AsString(10, 2) starts with the other's
    // AsString(10, 0). A number 12 matches 12.5 and 120.
    bool operator&&(const TCelda& other) const;

    const TValorCelda& Raw() const { return m_V; }

private:
    double iTextoComoNumero() const;
    void iLimpiarValor();
    void iGuardarTexto(std::string_view texto);

    TValorCelda m_V;
};

// Comparison of the plain parts of two cells (as TCelda::Comparar), for the table's routines.
TComparacion CompararValores(const TValorCelda& a, const TValorCelda& b);
// True when both plain parts hold the same value (so that they render the same text).
bool MismoValor(const TValorCelda& a, const TValorCelda& b);
// True for the types whose three comparisons always fail.
bool EsTipoIncomparable(TEnumUserTypes tipo);
