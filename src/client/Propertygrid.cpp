#include "Propertygrid.h"

#include <algorithm>

#include "Basicobjectmgrc.h"
#include "Callbacksmgr.h"
#include "Complexproperty.h"
#include "Propertyhooks.h"
#include "Smartobject.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Worker.h"

namespace {

struct TDatePair {
    TBasicClass Class;
    const char* Start;
    const char* End;
    bool Strict; // the end must come after the start's day
};
constexpr TDatePair kDatePairs[] = {
    {bcEmpleado, "INITWORK", "ENDWORK", false},
    {bcPlaza, "INITACTIVITY", "ENDACTIVITY", true},
};

} // namespace

void NarrowByPairedDate(TBasicClass cls, TAutomaticObject* object, const AutomaticPropertyBase& property,
                        RutinasFecha::TDateRange& range) {
    if (!object) return;
    // An employee's employment holds his restriction rows: it reaches every day they cover.
    if (const auto* worker = dynamic_cast<const TWorker*>(object))
        worker->NarrowByRestrictions(property, range);
    for (const TDatePair& pair : kDatePairs) {
        if (pair.Class != cls) continue;
        const bool start = property.m_Name == pair.Start;
        if (!start && property.m_Name != pair.End) continue;
        const AutomaticPropertyBase* other =
            TAutomaticObject::GetProperty(cls, start ? pair.End : pair.Start);
        if (!other || other->m_Type != utFecha) return;
        const RutinasFecha::TDateLimit limit{other->GetValue<TDateTime>(object), other->m_Label, pair.Strict};
        if (limit.Day.Val() == 0) return;
        if (start)
            range.NarrowLast(limit);
        else
            range.NarrowFirst(limit);
        return;
    }
}

TCellEditor CellEditorFor(const AutomaticPropertyBase& property) {
    if (property.NeedDatePicker()) return TCellEditor::DatePicker;
    if (property.NeedButtonEdit()) {
        if (property.m_Type == utTFecha || property.m_Type == utColor) return TCellEditor::ButtonOnly;
        return TCellEditor::ButtonEdit;
    }
    if (property.NeedEditText()) return TCellEditor::Text;
    if (property.NeedComboBox()) return TCellEditor::List;
    return TCellEditor::None;
}

TGridColumns PropertyGridColumns(int charWidth, const std::vector<std::string>& labelTexts, int clientWidth,
                                 int widestLabel) {
    // Characters, not bytes: accented letters take two bytes in UTF-8.
    auto length = [](const std::string& text) {
        return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    size_t longest = 4;
    for (const std::string& text : labelTexts) longest = std::max(longest, length(text));
    TGridColumns columns;
    columns.Labels = std::max(charWidth * int(longest), widestLabel > 0 ? widestLabel + 6 : 0);
    columns.Values = clientWidth - columns.Labels - 1;
    columns.MinValues = charWidth * 24;
    return columns;
}

TValueLook ValueLookFor(const AutomaticPropertyBase& property, bool selected) {
    TValueLook look;
    if (property.m_Type == utColor) {
        look.Custom = true;
        look.Swatch = true;
        return look;
    }
    if (property.m_Flags.Contains(opReadOnly)) {
        look.Custom = true;
        look.TextColor = 0x808080;
    } else if (property.NeedButtonEdit()) {
        look.Custom = true;
        look.TextColor = 0xFF0000;
        look.Underline = property.HayHyperLink();
    }
    look.OwnColor = look.Custom && !selected;
    return look;
}

bool LabelIsBold(const AutomaticPropertyBase& property) {
    return property.m_Flags.Contains(opRequired);
}

bool DeleteClears(const AutomaticPropertyBase& property) {
    return property.m_Type == utReferencia || property.m_Type == utReferenciaMultiple ||
           property.m_Type == utFechaHora;
}

std::string RefusedValueText(const AutomaticPropertyBase& property, const std::string& failure) {
    const std::string label = Trim(property.m_Label);
    int64_t least = 0;
    int64_t most = 0;
    switch (property.m_Type) {
    case utShort:
    case utInteger:
    case utLong:
        // One that does not fit is refused like one with letters: the range tells which fit.
        property.NumberLimits(least, most);
        return WholeNumberRefusal(label, least, most);
    case utDouble:
    case utMoneda:
    case utFechaHora:
    case utFecha:
    case utHora:
        return ValueRefusal(label, property.m_Type);
    default:
        break;
    }
    // The refusal's own words are its last line: the lines before it name the routines it
    // passed through.
    const size_t cut = failure.find_last_of("\r\n");
    const std::string last = Trim(cut == std::string::npos ? failure : failure.substr(cut + 1));
    if (last.empty() || last.rfind("Excepción en ", 0) == 0)
        return Transport::Translate("No se puede dar ese valor a") + " \"" + label + "\".";
    return last;
}

std::string RefusedValueText(const AutomaticPropertyBase& property, const std::exception& failure) {
    if (const auto* refused = dynamic_cast<const EPropertyValue*>(&failure)) return refused->Plain();
    return RefusedValueText(property, failure.what());
}

std::string CellValueText(TAutomaticObject& object, AutomaticPropertyBase& property) {
    const std::string text = object.GetSmartString(&property);
    if (!property.m_PasswordChar) return text;
    return text.empty() ? std::string() : std::string(kPasswordMask);
}

namespace {

// A reference that points to no object: its text ("<N/A>") is no code the user gave.
bool LinksNothing(TAutomaticObject& object, AutomaticPropertyBase& property) {
    switch (property.m_Type) {
    case utReferencia:
        return property.GetValue<int64_t>(&object) == 0;
    case utReferenciaMultiple:
        return property.GetValue<TSmartRef>(&object).Value() == 0;
    default:
        return false;
    }
}

} // namespace

std::string CellEditText(TAutomaticObject& object, AutomaticPropertyBase& property) {
    if (property.m_PasswordChar) return "";
    if (property.HayHyperLink() && LinksNothing(object, property)) return "";
    return object.GetAsString(&property, true);
}

std::string LinkText(const AutomaticPropertyBase& property, const std::string& code) {
    const std::string typed = Trim(code);
    // The simple catalogues share one class: a code is looked up in the property's own list (a
    // task's code is no turn), and the refusal names that list by the property's caption.
    const bool simple = property.m_Class == bcObjetoAuxiliar;
    if (simple) {
        TBasicObjectList entries;
        if (TBasicObjectMgrC* mgr = TBasicObjectMgrC::GetMgrC(bcObjetoAuxiliar))
            mgr->GetVisibles(entries, SimpleSubclassOf(property), 2, false);
        for (TBasicObject* entry : entries)
            if (entry && entry->GetCode() == typed) return std::to_string(entry->GetRef());
    } else if (SmartObject link(property.m_Class, 0); link.Exists(typed)) {
        return std::to_string(link.GetRef());
    }
    // Refused in the words of every code field, naming the row or column it was typed in.
    const std::string list = simple ? GetSubclassAsStringP(SimpleSubclassOf(property))
                                    : GetClassAsStringToShowP(property.m_Class);
    throw Exception(UnknownCodeText(Trim(property.m_Label), list, typed));
}

void TPropertyWriter::Changed(AutomaticPropertyBase* property, void* sender) {
    if (OnChange) OnChange(sender);
    if (CallBacksMgr && property)
        CallBacksMgr->Call(property, ctObjectChanged, static_cast<int16_t>(30 + property->m_Order), 0);
}

bool TPropertyWriter::WriteText(TAutomaticObject* object, AutomaticPropertyBase* property, std::string text,
                                void* sender) {
    if (!object || !property) return false;
    bool changed = false;
    if (property->HayHyperLink()) {
        // The text the cell opened with, left as it was, is no change: nothing for an empty link,
        // the code of the object it names, "<N/A>" for an object that is gone.
        if (Trim(text) == Trim(CellEditText(*object, *property))) return false;
        if (Trim(text).empty()) {
            object->ResetProperty(property);
            Changed(property, sender);
            return true;
        }
        text = LinkText(*property, text);
    }
    if (property->m_PasswordChar) {
        // The cell shows stars, never the password: any text typed is a new one.
        if (text.empty()) return false;
        changed = object->SetProperty(property, text);
    } else if (text != object->GetAsString(property, true)) {
        const std::string refusal = object->TypedRefusal(property, text);
        if (!refusal.empty())
            throw EPropertyValue(refusal, property->m_Label, text, property->m_Type, refusal);
        changed = object->SetProperty(property, text);
    }
    if (changed) Changed(property, sender);
    return changed;
}

bool TPropertyWriter::ClearValue(TAutomaticObject* object, AutomaticPropertyBase* property, void* sender) {
    if (!object || !property || !DeleteClears(*property)) return false;
    bool changed = false;
    if (property->m_Type == utReferencia) {
        if (property->GetValue<int64_t>(object) != 0) {
            const int64_t none = 0;
            changed = object->SetProperty(property, &none);
        }
    } else if (property->m_Type == utReferenciaMultiple) {
        if (property->GetValue<TSmartRef>(object).Value() != 0) {
            const TSmartRef none;
            changed = object->SetProperty(property, &none);
        }
    } else if (property->GetValue<TDateTime>(object).Val() != 0) {
        // Day 0, the date-time epoch, stands for no date.
        const TDateTime none;
        changed = object->SetProperty(property, &none);
    }
    if (changed) Changed(property, sender);
    return changed;
}
