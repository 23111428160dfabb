// A reference to one persistent object by class and identifier, loaded lazily through the
// manager of its class. A loaded reference holds one use of the object in its manager; freeing
// the reference gives that use back. The manager's cache owns the object, never the reference.
//
// Every loaded reference, copies included, holds exactly one use of its own: copying a loaded
// reference takes a use for the copy, so that freeing each copy never gives back more uses than
// were taken (an object whose counter dropped below its real uses could be deleted by its
// manager while still referenced).
#pragma once

#include <cstdint>
#include <string>

#include "Basicdefines.h"

class TBasicObject;
class TBasicObjectMgr;

class SmartObject {
public:
    // Empty reference without a class.
    SmartObject() = default;
    // Empty reference to an object of the class.
    explicit SmartObject(TBasicClass cls);
    // Unresolved reference to the object of the class with that identifier.
    SmartObject(TBasicClass cls, int32_t id);
    SmartObject(const SmartObject& other);
    // Moves the reference and its use; the other is left empty.
    SmartObject(SmartObject&& other) noexcept;
    ~SmartObject();

    // Gives the use back when loaded; forgets the object and the identifier.
    void Free();
    // Clears identifier, object and manager without giving anything back.
    void Null();

    int32_t GetRef() const { return m_ID; }
    operator int32_t() const { return m_ID; }
    // The loaded object, without loading it.
    TBasicObject* GetPointer() const { return m_Object; }
    TBasicObjectMgr* GetManager() const { return m_Mgr; }
    // The referenced class (0 for a reference made without a class).
    TBasicClass GetClass() const { return m_Class; }

    // Loads the object when needed (identifiers of 1 or more only); true when one is loaded.
    bool Load();
    // True when loaded, or when the identifier is 1 or more and the manager caches it.
    bool Exists() const;
    // Frees the reference, then refers to the object with that code (taking a use) when found.
    bool Exists(const std::string& code);
    // The object's CODEX, or "<N/A>" when it cannot be loaded.
    std::string GetCode();
    // The object's GetShowCode(mode), or "<N/A>" when it cannot be loaded.
    std::string GetShowCode(short mode);
    // Loads the object and locks it for editing in its manager.
    bool Lock();
    // Unlocks the loaded object in its manager.
    bool Unlock();

    // The object, loading it; throws Exception when a positive identifier cannot be loaded.
    TBasicObject* operator->();

    // Frees the reference and takes the new identifier (class and manager kept, not loaded).
    SmartObject& operator=(const int32_t& id);
    // Frees the reference, takes the other's identifier, class and manager and loads the
    // object (taking a use of its own); throws Exception when a positive identifier cannot be
    // loaded.
    SmartObject& operator=(const SmartObject& other);
    SmartObject& operator=(SmartObject&& other) noexcept;

private:
    // The manager to ask: the one found when the reference was made, or the class's manager
    // when there was none then. Null when the class has no manager.
    TBasicObjectMgr* iManager();
    [[noreturn]] void iNotFound() const;

    int32_t m_ID = 0;
    TBasicObject* m_Object = nullptr;
    TBasicObjectMgr* m_Mgr = nullptr;
    TBasicClass m_Class = static_cast<TBasicClass>(0);
};
