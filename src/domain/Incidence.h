// Incidence types (class 10): the catalogue of absences and similar events put on an employee's
// time. An employee's incidence is a time point of type 6 that carries the identifier of its type.
//
// What the rest of the system reads of a type: its COLOR (incidences are drawn in it) and its
// SUBTYPE (the planning engine does not reassign the post an incidence frees unless the type is
// an absence, 0; the counter views add up durations per SUBTYPE). ISBLOCKED, WHENACCOUNT,
// WHATGENER and PROPAUX are stored, imported and shown only.
#pragma once

#include <cstdint>
#include <string>

#include "Basicobject.h"
#include "Graphics.h"

enum TIncidenceSubtype : uint8_t { isAusencia = 0, isLibranza = 1, isPresencia = 2 };
enum TIncidenceAccount : uint8_t { iaNunca = 1, iaSiempre = 2 };
enum TIncidenceGenerates : uint8_t { igHorasLibres = 1, igSalario = 2, igVacaciones = 3 }; // 0: not set

// 0 "Ausencia", 1 "Libranza", 2 "Presencia"; "<N/A>" otherwise. Translated.
std::string GetIncidenceSubtypeAsStr(short value);
// 1 "Nunca", 2 "Siempre"; "<N/A>" otherwise (0 included). Translated.
std::string GetIncidenceAccountAsStr(short value);
// 1 "Horas libres", 2 "Salario", 3 "Vacaciones"; "<N/A>" otherwise (0 included). Translated.
std::string GetIncidenceGeneratesAsStr(short value);

class TIncidence : public TBasicObject {
public:
    // Red absences that always count.
    static constexpr TColor DefaultColor = 255;

    // Reset (the defaults below).
    TIncidence();

    TAutomaticObject* InstanceOf() override;
    TBasicClass GetClass() const override { return bcIncidencia; }
    // No check: any incidence type may be saved, an empty code included.
    bool AutoControl() override;
    // The base reset, then SUBTYPE 0, WHENACCOUNT 2, WHATGENER 0, not blocked, COLOR 255,
    // PROPAUX empty.
    void Reset() override;

    bool GetIsBlocked() const { return m_IsBlocked != 0; }
    void SetIsBlocked(const bool& blocked) { m_IsBlocked = blocked ? 1 : 0; }
    std::string GetIsBlockedStr() const;

    // The byte fields read back sign-extended; the setters keep the low byte.
    short GetSubtype() const { return static_cast<int8_t>(m_Subtype); }
    void SetSubtype(const short& value) { m_Subtype = static_cast<uint8_t>(value); }
    std::string GetSubtypeStr() const;
    short GetWhenAccount() const { return static_cast<int8_t>(m_WhenAccount); }
    void SetWhenAccount(const short& value) { m_WhenAccount = static_cast<uint8_t>(value); }
    std::string GetWhenAccountName() const;
    short GetWhatGener() const { return static_cast<int8_t>(m_WhatGener); }
    void SetWhatGener(const short& value) { m_WhatGener = static_cast<uint8_t>(value); }
    std::string GetWhatGenerName() const;

    TColor GetColor() const { return m_Color; }
    void SetColor(const TColor& color) { m_Color = color; }
    std::string GetPropaux() const { return m_Propaux; }
    void SetPropaux(const std::string& text) { m_Propaux = text; }

protected:
    // Registers the base properties, then ISBLOCKED, SUBTYPE, WHENACCOUNT, WHATGENER, COLOR and
    // PROPAUX under class 10, once.
    void iStartAutomatization() override;

private:
    uint8_t m_Subtype = isAusencia;
    uint8_t m_WhenAccount = iaSiempre;
    uint8_t m_WhatGener = 0;
    int16_t m_IsBlocked = 0;
    TColor m_Color = DefaultColor;
    std::string m_Propaux;
};
