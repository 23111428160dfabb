// The board through which windows learn that objects changed elsewhere: closures registered
// by group (as a rule a class number) and called with the sender, the kind of change, the
// group and the object's identifier.
// Every operation may be called from any thread: the manager guards its own state.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <type_traits>

// Kind of change announced. Receivers treat 0 and 2 as an update and 3 as a deletion.
enum TCallbackType : uint8_t {
    ctObjectSaved = 0,
    ctObjectChanged = 2,
    ctObjectDeleted = 3,
    ctResourceRemoved = 4
};

// A method bound to its object. Two closures are equal when they bind the same method of the
// same object.
class TCallBack {
public:
    TCallBack() = default;
    template <class T> TCallBack(T* object, void (T::*method)(void*, TCallbackType, int16_t, int64_t)) {
        using Method = void (T::*)(void*, TCallbackType, int16_t, int64_t);
        static_assert(sizeof(Method) <= sizeof(m_Method), "method pointer too large");
        static_assert(std::is_trivially_copyable_v<Method>);
        m_Object = object;
        std::memcpy(m_Method, &method, sizeof(Method));
        m_Thunk = &Thunk<T>;
    }

    bool Assigned() const { return m_Thunk != nullptr && m_Object != nullptr; }
    const void* Object() const { return m_Object; }
    void operator()(void* sender, TCallbackType kind, int16_t group, int64_t value) const {
        if (Assigned()) m_Thunk(m_Object, m_Method, sender, kind, group, value);
    }
    bool operator==(const TCallBack& other) const {
        return m_Object == other.m_Object && m_Thunk == other.m_Thunk &&
               std::memcmp(m_Method, other.m_Method, sizeof(m_Method)) == 0;
    }

private:
    using ThunkFn = void (*)(void*, const unsigned char*, void*, TCallbackType, int16_t, int64_t);
    template <class T>
    static void Thunk(void* object, const unsigned char* code, void* sender, TCallbackType kind,
                      int16_t group, int64_t value) {
        void (T::*method)(void*, TCallbackType, int16_t, int64_t);
        std::memcpy(&method, code, sizeof(method));
        (static_cast<T*>(object)->*method)(sender, kind, group, value);
    }

    void* m_Object = nullptr;
    unsigned char m_Method[2 * sizeof(void*)] = {};
    ThunkFn m_Thunk = nullptr;
};

template <class T>
TCallBack MakeCallBack(T* object, void (T::*method)(void*, TCallbackType, int16_t, int64_t)) {
    return TCallBack(object, method);
}

class TCallBacksMgr {
public:
    TCallBacksMgr();
    virtual ~TCallBacksMgr();
    TCallBacksMgr(const TCallBacksMgr&) = delete;
    TCallBacksMgr& operator=(const TCallBacksMgr&) = delete;

    // False when the closure is already registered under the group.
    bool Add(int16_t group, const TCallBack& callback);
    // Removes the first registration of the closure (lowest group first); false when none.
    bool Free(const TCallBack& callback);
    // Calls the group's closures in registration order. A closure that throws ends the walk;
    // nothing reaches the caller. Closures added during the walk are called from the next Call
    // on; closures removed during the walk are not called any more. While a walk runs, Add and
    // Free from other threads wait for it, so a closure freed by its owner is never called
    // after Free has returned.
    void Call(void* sender, TCallbackType kind, int16_t group, int64_t value);

    size_t Count() const;

private:
    struct Registration {
        TCallBack callback;
        uint64_t serial;
    };
    bool IsRegistered(int16_t group, uint64_t serial) const;

    mutable std::recursive_mutex m_Mutex;
    std::multimap<int16_t, Registration> m_Registrations;
    uint64_t m_NextSerial = 1;
    bool m_Active = true;
};

// The process's callback manager, created with GlobalMgr when Belcaro is loaded.
extern TCallBacksMgr* CallBacksMgr;
