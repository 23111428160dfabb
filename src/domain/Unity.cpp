/*
 * Gives a physical unit its validity check, its display texts and the reflective properties that
 * expose its five fields. AutoControl applies the cheap rules on the unit's own fields first and
 * looks up the base unit only for simple units that are not a base. That lookup asks the
 * TUnitBatch scopes of the current thread before it goes through a SmartObject, since units saved
 * together may name a base that has no row yet. A batch therefore has to be open around the checks
 * of such a save.
 */
#include "Unity.h"

#include "Messagesmgr.h"
#include "Smartobject.h"
#include "Translate.h"

namespace {

// Head of a chain linked through m_Outer. Being thread_local it needs no lock, and a check never
// sees units that another thread is saving.
thread_local const TUnitBatch* InnermostBatch = nullptr;

std::string Code(TBasicClass cls, int32_t id) {
    SmartObject object(cls, id);
    return object.GetCode();
}

// The constant false lets each rule end with "return Fail(...)". Without a MessagesMgr the check
// still fails, only silently.
bool Fail(const char* message) {
    if (MessagesMgr) MessagesMgr->PushMessage(Transport::Translate(message));
    return false;
}

} // namespace

std::string GetUnityTypeAsStr(short value) {
    // Only the low byte decides: 257 narrows to 1 and reads "Compleja".
    switch (static_cast<int8_t>(value)) {
    case utySimple:
        return "Simple";
    case utyCompleja:
        return "Compleja";
    default:
        return "<N/A>";
    }
}

// Units ----------------------------------------------------------------------------------------

TUnity::TUnity() {
    StartAutomatization();
    Reset();
}

TAutomaticObject* TUnity::InstanceOf() {
    return new TUnity();
}

std::string TUnity::GetIsBaseStr() const {
    return GetBooleanAsStr(m_IsBase ? 1 : 0);
}

std::string TUnity::GetTypeStr() const {
    return GetUnityTypeAsStr(m_Type);
}

std::string TUnity::GetBaseName() const {
    return Code(bcUnidadFisica, m_Base);
}

std::string TUnity::GetFamilyName() const {
    return Code(bcClasificacion, m_Family);
}

bool TUnity::AutoControl() {
    if (m_IsBase && m_Base != 0) return Fail("La unidad base no puede tener unidad base");
    if (m_IsBase && m_Factor != 1.0) return Fail("La unidad básica debe tener como factor de conversión 1.0");
    // Written as a negated >= so that NaN is refused too, as are negative factors; "factor <
    // 1e-07" would let NaN through.
    if (!(m_Factor >= 1e-07)) return Fail("El factor de conversión NO puede ser 0.0");
    if (!m_IsBase && m_Base == 0) return Fail("La unidad física debe tener una unidad base");
    if (!m_IsBase && m_Family == 0) return Fail("La unidad no puede existir sin familia");
    // Complex units leave here, so their base and family are not compared with those of a stored
    // base unit.
    if (m_Type == utyCompleja || m_IsBase) return true;

    // The base unit: one being saved with this unit, else the stored one (held for the check).
    SmartObject held(bcUnidadFisica);
    const TUnity* base = TUnitBatch::Find(m_Base);
    if (!base) {
        // The pointer in base comes from held, which is declared outside this block so that the
        // unit stays referenced while the last two rules read it.
        held = m_Base;
        if (held.Load()) base = dynamic_cast<const TUnity*>(held.GetPointer());
    }
    if (!base || !base->GetIsBase()) return Fail("La unidad física debe tener como base una unidad base");
    // A factor has meaning only within one family: an hour whose base were "euro" would pass the
    // previous rule and stop here.
    if (m_Family != base->GetFamily()) return Fail("La unidad física debe tener la misma familia que la unidad base");
    return true;
}

void TUnity::iStartAutomatization() {
    // The registry is kept per class, not per object, and every constructor comes through here;
    // without this test each new unit would add the properties again.
    if (IsAutomatizationInited(bcUnidadFisica)) return;
    TBasicObject::iStartAutomatization();
    auto add = [](AutomaticPropertyBase* prop, const char* label, const char* description) {
        prop->m_Label = label;
        prop->m_Description = description;
        AddAutomaticProperty(bcUnidadFisica, prop);
    };

    auto* isBase = new AutomaticProperty<bool>(utBoolean, "ISBASE", &TUnity::GetIsBase, &TUnity::SetIsBase);
    isBase->SetGetDatoStr(&TUnity::GetIsBaseStr);
    isBase->SetEnumLimits(0, 1, GetBooleanAsStr);
    add(isBase, "Es base", "Indica si la unidad física es la básica de su grupo.");

    auto* type = new AutomaticProperty<short>(utEnumerado, "TYPEX", &TUnity::GetType, &TUnity::SetType);
    type->SetGetDatoStr(&TUnity::GetTypeStr);
    type->SetEnumLimits(0, 1, GetUnityTypeAsStr);
    type->SetNumberLimits(INT8_MIN, INT8_MAX); // held in a signed byte
    add(type, "Tipo de unidad", "El tipo de la unidad física");

    // The codes of the referenced objects are shown, but the descriptors do not announce them.
    auto* base = new AutomaticProperty<int32_t>(utReferencia, "BASE", &TUnity::GetBase, &TUnity::SetBase);
    base->m_Class = bcUnidadFisica;
    base->SetGetDatoStr(&TUnity::GetBaseName);
    base->m_Flags >> opDatoStr;
    add(base, "Unidad base", "Unidad básica del grupo (familia)");

    auto* family = new AutomaticProperty<int32_t>(utReferencia, "FAMILY", &TUnity::GetFamily, &TUnity::SetFamily);
    family->m_Class = bcClasificacion;
    family->SetGetDatoStr(&TUnity::GetFamilyName);
    family->m_Flags >> opDatoStr;
    add(family, "Familia", "Familia a la que la unidad física pertenece");

    add(new AutomaticProperty<double>(utDouble, "FACTOR", &TUnity::GetFactor, &TUnity::SetFactor),
        "Factor conversión", "Factor de conversión hacia la unidad base (multiplicativo)");
}

// Units saved together -------------------------------------------------------------------------

TUnitBatch::TUnitBatch(const std::vector<TBasicObject*>& units) : m_Units(&units), m_Outer(InnermostBatch) {
    InnermostBatch = this;
}

TUnitBatch::~TUnitBatch() {
    // Scopes have to end in the reverse order of their creation, as local variables do; otherwise
    // the head could point at a batch already destroyed.
    InnermostBatch = m_Outer;
}

// Null entries and objects of other classes are passed over, and the search goes on outward after
// them. AutoControl never asks for 0, because a unit without a base has failed before.
const TUnity* TUnitBatch::Find(int32_t id) {
    for (const TUnitBatch* batch = InnermostBatch; batch; batch = batch->m_Outer)
        for (const TBasicObject* object : *batch->m_Units)
            if (object && object->GetRef() == id)
                if (const auto* unit = dynamic_cast<const TUnity*>(object)) return unit;
    return nullptr;
}
