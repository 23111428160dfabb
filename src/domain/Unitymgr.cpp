/*
 * Keeps the table of physical units, fills it when it has none, and maintains the four standard
 * units shared through static references of TBasicObjectMgr. The constructor binds the mix-in,
 * registers the properties and checks the table, but leaves the references empty; LoadObjects and
 * Reset fill them through ActualizeDefault. Saves pass through a TUnitBatch, so new units can name
 * each other as base, which both the default rows and MakeCombinations depend on. Whatever
 * replaces the cached units has to release the references and look them up again.
 */
#include "Unitymgr.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Clasifymgr.h"
#include "Clasifynode.h"
#include "Controlmgrs.h"
#include "Dbconnectionmgr.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Sysutils.h"
#include "Translate.h"
#include "Unity.h"

TUnityMgr* UnityMgr = nullptr;

namespace {

// One of the four standard units.
struct TStandardUnit {
    // Points at a static member of TBasicObjectMgr, so a change made through this table is seen by
    // everything that uses the standard units.
    SmartObject* Reference;
    const char* Key;     // under General in the environment
    const char* Code;    // when the environment names none
    bool MustBeBase;
    const char* Missing; // pushed untranslated
};

const TStandardUnit StandardUnits[] = {
    {&TBasicObjectMgr::m_UnityTime, "TimeUnityName", "s", true, "No se encontró la unidad de tiempo 'segundos'"},
    {&TBasicObjectMgr::m_UnityHour, "HourUnityName", "h", false, "No se encontró la unidad de tiempo 'horas'"},
    {&TBasicObjectMgr::m_UnityDay, "DayUnityName", "día", false, "No se encontró la unidad de tiempo 'día'"},
    {&TBasicObjectMgr::m_UnityMoney, "MoneyUnityName", "euro", true, "No se encontró la unidad monetaria por defecto"},
};

using TOwnedObjects = std::vector<std::unique_ptr<TBasicObject>>;

} // namespace

// Construction ------------------------------------------------------------------------------------

TUnityMgr::TUnityMgr() {
    // The mix-in works on the owner's cache through m_Units, so both pointers are bound before
    // anything can ask for a new unit or its family.
    m_Mgr = this;
    m_Units = &m_Cache;
    m_MainTableName = MainTable;
    TUnityMgrCom::iStartAutomatization();
    iReinit(false);
    // Runs this class's version, as the call is made inside its own constructor. An exception here
    // leaves the manager unbuilt.
    iVerifyTables();
    for (const TStandardUnit& standard : StandardUnits)
        *standard.Reference = SmartObject(bcUnidadFisica);
}

TUnityMgr::~TUnityMgr() {
    // Released while the manager and its cache still stand, since the references outlive both.
    iReleaseStandard();
    // The global is cleared only when it still names this manager; one published later stays in
    // place.
    if (UnityMgr == this) UnityMgr = nullptr;
}

TBasicObject* TUnityMgr::iGetNewObject() {
    return GetNewObjectCom();
}

void TUnityMgr::iReleaseStandard() {
    for (const TStandardUnit& standard : StandardUnits)
        standard.Reference->Free();
}

// Table check and default rows --------------------------------------------------------------------

void TUnityMgr::iVerifyTables() {
    try {
        if (ConnectionMgr) ConnectionMgr->ControlTable(MainTable, "FACTOR");
        TBasicObjectMgrS::iVerifyTables();
        // Has to come before iMakeDefaults: the default base units have BASE 0, which must reach a
        // foreign key column as NULL.
        iStoreNoReferenceAsNull("BASE");
        iStoreNoReferenceAsNull("FAMILY");
        if (!iHasStoredRows()) iMakeDefaults();
    } catch (const std::exception& e) {
        throw Exception(std::string("TUnityMgr::iVerifyInities") + CRLF + e.what());
    }
}

void TUnityMgr::iMakeDefaults() {
    if (!ClasifyMgr) return;

    // The families: found by code, or made as fixed nodes under the node of the unit class.
    const std::string familyCodes[] = {Transport::Translate("Tiempo"), Transport::Translate("Dinero")};
    int32_t families[2] = {0, 0};
    // Owns the new nodes on every way out, early return and exception included; newNodes only
    // lists them for the save. Families that were found are not owned here.
    TOwnedObjects ownedNodes;
    TBasicObjectList newNodes;
    for (size_t i = 0; i < 2; ++i) {
        const std::string& code = familyCodes[i];
        TBasicObject* family = ClasifyMgr->GetObjectS(code, false);
        if (!family) {
            auto* node = static_cast<TClasifyNode*>(ClasifyMgr->GetNewObject(bsGenerico, true));
            // Ownership is taken before the setters run, so an exception in one of them does not
            // leak the node.
            ownedNodes.emplace_back(node);
            node->SetCode(code);
            node->SetDescription(code);
            node->SetIsFixed(true);
            node->SetOwner(bcUnidadFisica);
            node->SetAllowedClass(0);
            node->m_NodeState.Include(nsNew);
            newNodes.push_back(node);
            family = node;
        }
        // The identifier is known before the node is stored, because GetNewObject was asked for a
        // definitive one.
        families[i] = family->GetRef();
    }
    // Units only once every family is stored.
    if (!newNodes.empty() && ClasifyMgr->SaveObjects(newNodes) != static_cast<int>(newNodes.size())) return;

    struct TDefaultUnit {
        const char* Code;
        bool IsBase;
        bool OverSeconds; // its base is "s"
        size_t Family;    // index into families
        double Factor;    // seconds (or euros) per unit
    };
    // "s" has to stay first: the loop takes its identifier as the base of "h" and "día", and a
    // unit placed before it would be taken instead.
    static const TDefaultUnit units[] = {
        {"s", true, false, 0, 1.0},
        {"h", false, true, 0, 3600.0},
        {"euro", true, false, 1, 1.0},
        {"día", false, true, 0, 86400.0},
    };
    TOwnedObjects owned;
    // Saved by this class's SaveObjects, whose batch lets the check of "h" find "s" in this same
    // list, although no row of it is stored yet.
    TBasicObjectList list;
    int32_t second = 0;
    for (const TDefaultUnit& made : units) {
        auto* unit = static_cast<TUnity*>(GetNewObject(bsGenerico, true));
        owned.emplace_back(unit);
        list.push_back(unit);
        unit->SetCode(Transport::Translate(made.Code));
        unit->SetIsBase(made.IsBase);
        unit->SetFamily(families[made.Family]);
        unit->SetFactor(made.Factor);
        // Base units keep the BASE they were created with. GetNewObjectCom fills it only when
        // m_UnityTime is known, so the defaults have to be made before the standard units are
        // looked up.
        if (made.OverSeconds) unit->SetBase(second);
        // Set in the first round only. If "s" gets identifier 5, "h" and "día" get BASE 5, while
        // "euro" names none.
        if (second == 0) second = unit->GetRef();
    }
    // Not kept in the cache: LoadObjects reads them like any other row.
    SaveObjects(list);
}

// Loading and saving ------------------------------------------------------------------------------

int TUnityMgr::LoadObjects() {
    const int count = TBasicObjectMgrS::LoadObjects();
    // The references may still hold units from before the load; they are dropped and then looked
    // up by code among the current ones.
    iReleaseStandard();
    ActualizeDefault();
    return count;
}

void TUnityMgr::Reset() {
    // Given back before the base class resets, so that no standard unit is still held while the
    // cache is being emptied.
    iReleaseStandard();
    TBasicObjectMgrS::Reset();
    ActualizeDefault();
}

int TUnityMgr::SaveObjects(TBasicObjectList& objects) {
    // Lives until the base save has returned, which covers the validity check of every unit in the
    // list. The list must not be replaced or destroyed meanwhile.
    TUnitBatch batch(objects);
    return TBasicObjectMgrS::SaveObjects(objects);
}

// Standard units ----------------------------------------------------------------------------------

void TUnityMgr::ActualizeDefault() {
    for (const TStandardUnit& standard : StandardUnits) {
        std::string code = TGlobalMgr::Instance().GetValueEnv("General", standard.Key);
        if (code.empty()) code = standard.Code;
        SmartObject& reference = *standard.Reference;
        // A reference of the unit class, bound to the unit manager of the moment.
        reference = SmartObject(bcUnidadFisica);
        // Also binds the reference to the unit found, which is why GetPointer can be read right
        // after it.
        bool found = reference.Exists(code);
        if (found && standard.MustBeBase) {
            const auto* unit = dynamic_cast<const TUnity*>(reference.GetPointer());
            found = unit && unit->GetIsBase();
        }
        if (!found) {
            if (MessagesMgr) MessagesMgr->PushMessage(standard.Missing);
            // Drops a unit that exists but is not a base where one is required, so that the
            // reference names either a suitable unit or none.
            reference = SmartObject(bcUnidadFisica);
        }
    }
}

// Units of a complex family -----------------------------------------------------------------------

uint16_t TUnityMgr::MakeCombinations(int32_t family, TBasicObjectList& units) {
    // Emptied without deleting, and before the try: the clean-up paths below delete what the list
    // holds, which must be only units created here.
    units.clear();
    try {
        int32_t numerator = 0;
        int32_t denominator = 0;
        {
            // The braces end the hold on the family node as soon as its two identifiers are copied
            // out.
            SmartObject node(bcClasificacion, family);
            const auto* loaded = node.Load() ? dynamic_cast<const TClasifyNode*>(node.GetPointer()) : nullptr;
            if (!loaded || !loaded->GetIsComplex()) return 0;
            numerator = loaded->GetNumerator();
            denominator = loaded->GetDenominator();
        }
        if (numerator <= 0 || denominator <= 0 || numerator == denominator) return 0;

        TBasicObjectList numerators;
        TBasicObjectList denominators;
        // Both lists borrow units from the cache, so they must not be deleted here. A family
        // without cached units gives no pairs, and the function answers 0.
        GetObjectsF(numerator, numerators);
        GetObjectsF(denominator, denominators);
        int32_t base = 0;
        for (TBasicObject* n : numerators) {
            const auto* over = static_cast<const TUnity*>(n);
            for (TBasicObject* d : denominators) {
                const auto* under = static_cast<const TUnity*>(d);
                auto* unit = static_cast<TUnity*>(GetCopyObject(n, true));
                // Listed at once, so that the catch block also frees this unit when a later step
                // throws.
                units.push_back(unit);
                unit->m_State = TBasicObject::StateNew; // a new row, whatever the original's state
                unit->SetFamily(family);
                unit->SetCode(over->GetCode() + "/" + under->GetCode());
                unit->SetIsBase(over->GetIsBase() && under->GetIsBase());
                unit->SetType(utyCompleja);
                // A numerator of factor 1000 over "h" (3600) gives 1000 / 3600, about 0.278 base
                // units.
                unit->SetFactor(over->GetFactor() / under->GetFactor());
                if (unit->GetIsBase()) base = unit->GetRef();
            }
        }
        // Needs a second pass, because the pair of two base units can turn up after other pairs
        // have been made.
        if (base != 0)
            for (TBasicObject* unit : units)
                if (!static_cast<TUnity*>(unit)->GetIsBase()) static_cast<TUnity*>(unit)->SetBase(base);

        const int count = static_cast<int>(units.size());
        if (count > 0 && SaveObjects(units) == count) {
            // Registering hands the units to the cache; without a base pair they stay with the
            // caller, who has to delete them.
            if (base != 0)
                for (TBasicObject* unit : units)
                    RegisterObject(unit);
            return static_cast<uint16_t>(count);
        }
        // Nothing was stored: none of the new units is kept.
        for (TBasicObject* unit : units)
            delete unit;
        units.clear();
        return 0;
    } catch (const std::exception& e) {
        if (MessagesMgr)
            MessagesMgr->PushException(std::string("EXP - Excepción al crear las combinaciones de unidades físicas") +
                                       CRLF + e.what());
        for (TBasicObject* unit : units)
            delete unit;
        units.clear();
        return 0;
    }
}

void RegisterUnityMgr() {
    ControlMgrs::TMgrFactory factory;
    // The cast picks the TBasicObjectMgr part of a class with two bases, the type that the factory
    // works with.
    factory.Create = [] { return static_cast<TBasicObjectMgr*>(new TUnityMgr()); };
    // A null manager passes through dynamic_cast as null, so publishing null clears the global.
    factory.Publish = [](TBasicObjectMgr* mgr) { UnityMgr = dynamic_cast<TUnityMgr*>(mgr); };
    ControlMgrs::RegisterFactory(ControlMgrs::msUnity, std::move(factory));
}
