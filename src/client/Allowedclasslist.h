// The check list of the object classes a user may use, as the user editor shows it: one item per
// class from 2 to 29 that has a display name, ticked when the user's ALLOWEDCLASS holds the class.
// The window layer draws it (a check list box filling its parent); ticking an item writes the new
// set into ALLOWEDCLASS through the property's setter, then calls the editor's change closure.
// A list bound read-only refuses every tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Automaticobject.h"

class TUser;

struct TAllowedClassItem {
    TBasicClass Class;
    std::string Text; // the plural display name of the class
    bool Checked;
};

class TAllowedClassList {
public:
    // The look of the list: money green, its hint, and the property's key as its name.
    static constexpr uint32_t Color = 12639424;
    static constexpr const char* Hint = "Lista de clases permitidas para el usuario";

    // Shows the user's classes (the property is ALLOWEDCLASS's descriptor; null reads and writes
    // the user directly).
    void Bind(TUser* user, AutomaticPropertyBase* property, bool editable, TPropertyNotify onChange);
    const std::vector<TAllowedClassItem>& Items() const { return m_Items; }
    bool Editable() const { return m_Editable; }
    const std::string& Name() const { return m_Name; }
    TUser* User() const { return m_User; }
    // Ticks or unticks the item; false, nothing changed, when read-only or out of range.
    bool SetChecked(size_t index, bool checked);

private:
    int32_t iRead() const;

    TUser* m_User = nullptr;
    AutomaticPropertyBase* m_Property = nullptr;
    bool m_Editable = false;
    TPropertyNotify m_OnChange;
    std::string m_Name = "ALLOWEDCLASS";
    std::vector<TAllowedClassItem> m_Items;
};
