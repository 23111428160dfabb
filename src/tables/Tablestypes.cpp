/*
 * Gives filter relations their translated text and makes copies of TProperties own separate fonts.
 */
#include "Tablestypes.h"

#include "Translate.h"

std::string GetRelacionAsString(TRelacion relacion) {
    // Indexed by the relation's value, so the order must follow TRelacion.
    static const char* const Textos[] = {"igual a",       "que contenga", "diferente",
                                         "menor que",     "menor o igual", "mayor que",
                                         "mayor o igual", "entre",         "unico"};
    const int valor = static_cast<int8_t>(relacion);
    // A value of 255 reads as -1 and takes entry 0.
    return Transport::Translate(Textos[(valor >= 1 && valor <= 8) ? valor : 0]);
}

TProperties::TProperties(const TFont* modelo) {
    if (modelo) {
        FontTitulo = std::make_unique<TFont>(*modelo);
        FontDatos = std::make_unique<TFont>(*modelo);
    }
}

// The unique_ptr fonts cannot be copied, so each one present is cloned.
TProperties::TProperties(const TProperties& other)
    : Ancho(other.Ancho), Alineacion(other.Alineacion), Orden(other.Orden), Visible(other.Visible),
      Congelada(other.Congelada),
      FontTitulo(other.FontTitulo ? std::make_unique<TFont>(*other.FontTitulo) : nullptr),
      FontDatos(other.FontDatos ? std::make_unique<TFont>(*other.FontDatos) : nullptr), Fondo(other.Fondo),
      FondoTitulo(other.FondoTitulo), Extra(other.Extra) {}

TProperties& TProperties::operator=(const TProperties& other) {
    if (this != &other) {
        // Copying first means a throwing allocation leaves this object unchanged; the noexcept
        // move then takes over the fonts.
        TProperties copia(other);
        *this = std::move(copia);
    }
    return *this;
}
