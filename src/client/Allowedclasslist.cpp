/*
 * Bind turns the user's stored class set into rows, and SetChecked changes one class in that set
 * and stores it again. Both read through iRead, which uses the user without testing it, so they
 * rule out a null user first.
 */
#include "Allowedclasslist.h"

#include "Clasifynode.h"
#include "User.h"

int32_t TAllowedClassList::iRead() const {
    if (m_Property) return static_cast<int32_t>(m_Property->GetValue<int64_t>(m_User));
    return m_User->GetAllowedClass();
}

void TAllowedClassList::Bind(TUser* user, AutomaticPropertyBase* property, bool editable,
                             TPropertyNotify onChange) {
    m_User = user;
    m_Property = property;
    m_Editable = editable;
    m_OnChange = editable ? std::move(onChange) : TPropertyNotify();
    if (property) m_Name = property->m_Name;
    // Emptied before the null test, so binding no user leaves a list without rows.
    m_Items.clear();
    if (!user) return;
    TClassSet allowed;
    LongToClassSet(allowed, iRead());
    for (int cls = 2; cls <= 29; ++cls) {
        std::string text = GetClassAsStringToShowP(static_cast<TBasicClass>(cls));
        if (text == "<N/A>") continue;
        m_Items.push_back({static_cast<TBasicClass>(cls), std::move(text), allowed.Contains(cls)});
    }
}

bool TAllowedClassList::SetChecked(size_t index, bool checked) {
    if (!m_Editable || !m_User || index >= m_Items.size()) return false;
    TClassSet allowed;
    // Starts from the set stored now, not from the ticks, so a change made elsewhere since Bind is
    // not overwritten by old rows.
    LongToClassSet(allowed, iRead());
    if (checked)
        allowed.Include(m_Items[index].Class);
    else
        allowed.Exclude(m_Items[index].Class);
    if (m_Property)
        m_Property->SetValue<int64_t>(m_User, ClassSetToLong(allowed));
    else
        m_User->SetAllowedClass(ClassSetToLong(allowed));
    m_Items[index].Checked = checked;
    if (m_OnChange) m_OnChange(this);
    return true;
}
