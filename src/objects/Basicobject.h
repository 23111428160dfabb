// The persistent entity base: identity (class, ID, code), state, names, creation and change
// dates, and the bookkeeping that the object managers keep on every cached object.
#pragma once

#include <atomic>
#include <cstdint>
#include <climits>
#include <string>

#include "Automaticobject.h"

class TBasicObject : public TAutomaticObject {
public:
    static constexpr char StateNew = 'N';
    static constexpr char StateStored = 'S';
    // Sequence numbers of CREATED and LASTCHANGE: above any number the descriptor counter
    // hands out, so the two dates come last in every property list of every class.
    static constexpr uint32_t OrderCreated = UINT32_MAX - 1;
    static constexpr uint32_t OrderLastChange = UINT32_MAX;

    TBasicObject();
    // Copies the base fields and the state; counters start at 0. A concrete class copies its
    // own properties in its own copy constructor.
    TBasicObject(const TBasicObject& other);
    // Copies every write property of the other's class (when both objects are of that class,
    // else the base fields) and the state; counters untouched.
    TBasicObject& operator=(const TBasicObject& other);
    ~TBasicObject() override;

    // Orders by class number, then by ID.
    bool operator<(const TBasicObject& other) const;

    virtual TBasicClass GetClass() const; // 1 here; each concrete class answers its number
    virtual std::string GetShowCode(short mode) const;
    virtual void CopyFrom(const TBasicObject& source, bool all);
    using TAutomaticObject::Compare;
    virtual bool Compare(const TBasicObject& other, bool all) const;
    // Pushes one message per empty mandatory property; false when any was empty.
    virtual bool AutoControl();
    virtual bool ControlPlanify();
    // Empties every write property; active, both dates now, counters 0, state 'N'.
    virtual void Reset();
    virtual void Prepare();
    virtual void Fix();
    virtual void Cancel();
    // Rebuilds the prepared data and leaves the preparation count as it was.
    void RePrepare();
    bool Prepared() const { return m_PrepareCount > 0; }
    int16_t PrepareCount() const { return m_PrepareCount; }

    int32_t GetRef() const { return m_ID; }
    void SetRef(const int32_t& id) { m_ID = id; }
    short GetActivity() const { return m_Activity; }
    void SetActivity(const short& activity) { m_Activity = static_cast<int8_t>(activity); }
    bool IsActive() const { return m_Activity == 1; }
    std::string GetCode() const { return m_Code; }
    void SetCode(const std::string& code) {
        if (std::atomic<uint64_t>* watch = m_CodeWatch.load(std::memory_order_acquire)) {
            if (m_Code == code) return;
            m_Code = code;
            watch->fetch_add(1, std::memory_order_acq_rel);
        } else {
            m_Code = code;
        }
    }
    std::string GetExtName() const { return m_ExtName; }
    void SetExtName(const std::string& name) { m_ExtName = name; }
    std::string GetDescription() const { return m_Description; }
    void SetDescription(const std::string& description) { m_Description = description; }
    TDateTime GetCreated() const { return m_Created; }
    void SetCreated(const TDateTime& created) { m_Created = created; }
    TDateTime GetLastChange() const { return m_LastChange; }
    void SetLastChange(const TDateTime& lastChange) { m_LastChange = lastChange; }
    std::string GetClassStr() const;
    std::string GetActivityAsStr() const;

    // A subclass's AutoControl may consult it to relax its checks; nothing changes it.
    static bool m_bRelaxedControl;

    // Made by a loader around the construction of an object whose columns it reads next from a
    // database row (TBDStream::ReadObject). The first object constructed on the thread while the
    // scope lives is the one the row fills: when it is of the scope's class, its first Reset
    // leaves alone what that read sets whatever the row holds (the plain write properties, the
    // two dates among them). Everything else of the reset, and of the class's own Reset, runs
    // as always; any other object, of whatever class, is reset in full.
    class TRowFillScope {
    public:
        explicit TRowFillScope(TBasicClass cls);
        ~TRowFillScope();
        TRowFillScope(const TRowFillScope&) = delete;
        TRowFillScope& operator=(const TRowFillScope&) = delete;
        // Called by the constructors.
        static void Constructed(const TBasicObject* object);
        // Whether this Reset of the object is the one the scope was made for (answered once).
        static bool Take(const TBasicObject* object, TBasicClass cls);

    private:
        struct TState {
            int Class = -1;                      // the scope's class; -1 with no scope
            const TBasicObject* First = nullptr; // the first object constructed in the scope
            bool Taken = false;
        };
        TState m_Outer;
        static thread_local TState t_State;
    };

    // Kept by the object managers.
    int16_t m_UseCount = 0;  // uses handed out minus uses given back
    uint16_t m_LockWord = 0; // 0 unlocked, 0xFFFF locked for editing
    char m_State = StateNew; // 'N' new, 'S' stored

protected:
    void iStartAutomatization() override;

    // Nesting count of Prepare, Fix and Cancel in classes that build derived data.
    int16_t m_PrepareCount = 0;

private:
    friend class TBasicObjectMgr;
    void iCopyBase(const TBasicObject& source);

    // While the object is cached: the counter of code changes of its manager (see
    // TBasicObjectMgr::GetObjectS), raised whenever the code changes. Not copied.
    std::atomic<std::atomic<uint64_t>*> m_CodeWatch{nullptr};

    int32_t m_ID = 0;
    std::string m_Code;
    int8_t m_Activity = 1;
    std::string m_ExtName;
    std::string m_Description;
    TDateTime m_Created;
    TDateTime m_LastChange;
};
