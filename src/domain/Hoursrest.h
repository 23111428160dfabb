// The hour limits of one employee: over which period they count (scope), whether they are in
// force, the minimum and maximum hours of that period and the extra hours allowed.
//
// Every employee embeds one, shown and edited as his HOURSRESTRICTIONS property and stored in his
// row as the generic object text of class 20 (TAutomaticObject::GetAsString / SetFromString):
//   TYPE=2||ACTIVE=1||MINHOURS=1500||MAXHOURS=1800||MAXEXTRAHOURS=40
// (the defaults). The yearly counters of the planning windows read the maximum hours.
#pragma once

#include <string>
#include <vector>

#include "Automaticobject.h"

// Values of TYPE: 1 monthly, 2 yearly, any other value weekly.
enum THoursRestScope : short { hsSemanal = 0, hsMensual = 1, hsAnual = 2 };

class THoursRest : public TAutomaticObject {
public:
    static constexpr TBasicClass Class = bcRestriccionHoras;

    // Active, yearly, 1500 to 1800 hours with 40 extra hours. Registers the properties of class
    // 20 when they are not registered yet.
    THoursRest();
    THoursRest(const THoursRest& other) = default;
    THoursRest& operator=(const THoursRest& other) = default;
    ~THoursRest() override;

    TAutomaticObject* InstanceOf() override; // a new object with the defaults
    std::string ClassName() const override;
    std::string ClassDescription() const override;
    std::string ObjectLabel() const override;

    // Copies the five write properties of class 20 in registration order through their setters
    // (the scope included, although editors show it read-only). False when a property could not
    // be set or class 20 has no registered properties.
    bool CopyFrom(const THoursRest* source);
    // The same from any reflective object: false, nothing copied, unless it is a THoursRest.
    bool CopyFrom(const TAutomaticObject* source);

    short GetType() const { return m_Type; }
    void SetType(const short& type) { m_Type = type; }
    bool GetActive() const { return m_Active; }
    void SetActive(const bool& active) { m_Active = active; }
    double GetMinHours() const { return m_MinHours; }
    void SetMinHours(const double& hours) { m_MinHours = hours; }
    double GetMaxHours() const { return m_MaxHours; }
    void SetMaxHours(const double& hours) { m_MaxHours = hours; }
    double GetMaxExtraHours() const { return m_MaxExtraHours; }
    void SetMaxExtraHours(const double& hours) { m_MaxExtraHours = hours; }

    // "mensual", "anual" or "semanal" (translated).
    std::string GetTypeStr() const;
    // "Sí" or "No".
    std::string GetActiveStr() const;

    // Each of the minimum, maximum and extra hours lies between 0 and the hours of a leap
    // year, whatever the scope: no period holds more.
    static constexpr double MostHours = 8784.0;
    // What is wrong with giving the property `key` (MINHOURS, MAXHOURS or MAXEXTRAHOURS) the
    // value `hours`, the other values staying as they are: outside 0..MostHours, or a minimum
    // above the maximum held (a maximum below the minimum held). The refusal names the field
    // and, for the order, the field beside it and its value; "" when the value fits.
    std::string Refusal(const std::string& key, double hours) const;
    // What is wrong with the values held, one text for each finding: every value outside
    // 0..MostHours, and a minimum above the maximum when both lie inside. Empty when sound.
    std::vector<std::string> Findings() const;
    // A typed number of hours, judged by Refusal. A text that is no number is left to the
    // property's own reading.
    std::string TypedRefusal(AutomaticPropertyBase* prop, const std::string& text) override;

protected:
    void iStartAutomatization() override;

private:
    bool m_Active = true;
    short m_Type = hsAnual;
    double m_MinHours = 1500.0;
    double m_MaxHours = 1800.0;
    double m_MaxExtraHours = 40.0;
};

// The text of a scope: 1 "mensual", 2 "anual", any other value "semanal" (translated).
std::string GetHoursRestScopeStr(short scope);
