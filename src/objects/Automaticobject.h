// Reflective objects: property descriptors, the per-class descriptor lists and the generic
// operations (reset, compare, copy, text forms) that work on any object through them.
//
// A reflective class files one descriptor per property once (its iStartAutomatization);
// from then on every service reaches the object's data only through those descriptors.
//
// Descriptors form a small hierarchy:
//   AutomaticPropertyBase    the fields every descriptor has (type, name, label, flags, order ...)
//   TPropertyAccess<V>       typed get, set and validate over one canonical value type V
//   AutomaticProperty<T>     the descriptor a class registers, over its own value type T
//                            (bool, short, TBasicClass ... all read and written as int64_t)
// Code that handles a property by data type asks for the canonical value with GetValue<V>,
// SetValue<V> and ValidateValue<V>; a request for the wrong value type raises an Exception.
//
// Threads: the descriptor lists are filled once per class (StartAutomatization serialises
// registration) and can be read from any thread afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Basicdefines.h"
#include "Datetime.h"
#include "Fecha.h"
#include "Sysutils.h"

class TAutomaticObject;
class TComplexProperty;
class TPhysicalProperty;
class SmartObject;
class TSmartRef;

using TObjectRefList = std::vector<int32_t>;
using TAutomaticObjectList = std::vector<TAutomaticObject*>;

// An object that another one refers to: its class and identifier.
struct TObjectReference {
    TBasicClass Class;
    int32_t ID;
    bool operator==(const TObjectReference&) const = default;
};
using TObjectReferences = std::vector<TObjectReference>;

// Flags of a property descriptor; the same values select the property lists of a class.
enum TypeObjProperty : uint8_t {
    opRead = 0,     // readable: filed in the read list
    opWrite = 1,    // writable: filed in the write list
    opEdit = 2,     // editable (edit list, with opVisible)
    opBrowser = 3,  // browser column (browser list, with opVisible)
    opRequired = 4, // must not be empty for the entity check
    opDatoStr = 5,  // has a display-text getter
    opReadOnly = 6, // read-only for editors
    opVisible = 7,  // shown by editors and browsers
    opCompare = 8   // takes part in the generic comparison
};

// A set over the flag values 0..8; values outside that range are ignored.
class TPropertyFlags {
public:
    bool Contains(int flag) const { return flag >= 0 && flag <= 8 && (m_Bits & (1u << flag)) != 0; }
    TPropertyFlags& Include(int flag) {
        if (flag >= 0 && flag <= 8) m_Bits = static_cast<uint16_t>(m_Bits | (1u << flag));
        return *this;
    }
    TPropertyFlags& Exclude(int flag) {
        if (flag >= 0 && flag <= 8) m_Bits = static_cast<uint16_t>(m_Bits & ~(1u << flag));
        return *this;
    }
    TPropertyFlags& operator<<(int flag) { return Include(flag); }
    TPropertyFlags& operator>>(int flag) { return Exclude(flag); }
    void Clear() { m_Bits = 0; }
    bool Empty() const { return m_Bits == 0; }
    uint16_t Bits() const { return m_Bits; }
    bool operator==(const TPropertyFlags& other) const = default;

private:
    uint16_t m_Bits = 0;
};

// How a value is read and written through a descriptor.
enum class TValueFamily : uint8_t {
    None,
    Integer,  // int64_t: data types 0, 1, 2, 3, 4, 11, 13, 24
    Real,     // double: 5, 6
    DateTime, // TDateTime: 7, 8, 9
    Duration, // TDuration: 10
    SmartRef, // TSmartRef: 12
    Text,     // std::string: 14, 15
    Object,   // TAutomaticObject*: 16
    Complex,  // TComplexProperty*: 17
    Physical, // TPhysicalProperty*: 18
    Fecha,    // TFecha: 19
    SmartObj, // SmartObject: 20
    IdList,   // TObjectRefList: 21
    RealList, // std::vector<double>: 22
    TextList  // std::vector<std::string>: 23
};

// A value read from text (typed, or from a file) that its property could not take. what() is
// the full text of the routine that refused it; Plain() says it in a user's words.
class EPropertyValue : public Exception {
public:
    EPropertyValue(const std::string& message, std::string label, std::string value, TEnumUserTypes type,
                   std::string plain = std::string())
        : Exception(message), m_Label(std::move(label)), m_Value(std::move(value)), m_Type(type),
          m_Plain(std::move(plain)) {}
    const std::string& Label() const { return m_Label; }
    // The value as read ("(oculto)" for a secret one).
    const std::string& Value() const { return m_Value; }
    TEnumUserTypes Type() const { return m_Type; }
    // The refusal in a user's words: the text it was given ("El valor de "# días" debe ser un
    // número entero sin letras ni decimales, entre 1 y 32767." for a whole number), or else «Label»
    // and what the value is not, then the value: "«Inicio empleo» no es una fecha válida:
    // 31/02/2026".
    std::string Plain() const;

private:
    std::string m_Label, m_Value;
    TEnumUserTypes m_Type;
    std::string m_Plain;
};

// The value family that a data type expects (None for data types outside 0..24).
TValueFamily ValueFamilyOf(TEnumUserTypes type);

// Maps a registering class's value type T to its canonical value type and family.
template <class T, class Enable = void> struct TPropertyValueTraits {
    static constexpr TValueFamily family = TValueFamily::None;
};
template <class T>
struct TPropertyValueTraits<T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>> {
    using value_type = int64_t;
    static constexpr TValueFamily family = TValueFamily::Integer;
    static value_type ToValue(const T& v) { return static_cast<int64_t>(v); }
    static T FromValue(const value_type& v) {
        if constexpr (std::is_same_v<T, bool>)
            return v != 0;
        else if constexpr (std::is_enum_v<T>)
            return static_cast<T>(static_cast<std::underlying_type_t<T>>(v));
        else
            return static_cast<T>(v);
    }
};
template <class T> struct TIdentityValueTraits {
    using value_type = T;
    static const T& ToValue(const T& v) { return v; }
    static const T& FromValue(const T& v) { return v; }
};
template <class T> struct TPropertyValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    using value_type = double;
    static constexpr TValueFamily family = TValueFamily::Real;
    static double ToValue(const T& v) { return static_cast<double>(v); }
    static T FromValue(const double& v) { return static_cast<T>(v); }
};
template <> struct TPropertyValueTraits<TDateTime> : TIdentityValueTraits<TDateTime> {
    static constexpr TValueFamily family = TValueFamily::DateTime;
};
template <> struct TPropertyValueTraits<TDuration> : TIdentityValueTraits<TDuration> {
    static constexpr TValueFamily family = TValueFamily::Duration;
};
template <> struct TPropertyValueTraits<TSmartRef> : TIdentityValueTraits<TSmartRef> {
    static constexpr TValueFamily family = TValueFamily::SmartRef;
};
template <> struct TPropertyValueTraits<std::string> : TIdentityValueTraits<std::string> {
    static constexpr TValueFamily family = TValueFamily::Text;
};
template <> struct TPropertyValueTraits<TFecha> : TIdentityValueTraits<TFecha> {
    static constexpr TValueFamily family = TValueFamily::Fecha;
};
template <> struct TPropertyValueTraits<SmartObject> : TIdentityValueTraits<SmartObject> {
    static constexpr TValueFamily family = TValueFamily::SmartObj;
};
template <> struct TPropertyValueTraits<TObjectRefList> : TIdentityValueTraits<TObjectRefList> {
    static constexpr TValueFamily family = TValueFamily::IdList;
};
template <> struct TPropertyValueTraits<std::vector<double>> : TIdentityValueTraits<std::vector<double>> {
    static constexpr TValueFamily family = TValueFamily::RealList;
};
template <>
struct TPropertyValueTraits<std::vector<std::string>> : TIdentityValueTraits<std::vector<std::string>> {
    static constexpr TValueFamily family = TValueFamily::TextList;
};
template <> struct TPropertyValueTraits<TComplexProperty*> : TIdentityValueTraits<TComplexProperty*> {
    static constexpr TValueFamily family = TValueFamily::Complex;
};
template <> struct TPropertyValueTraits<TPhysicalProperty*> : TIdentityValueTraits<TPhysicalProperty*> {
    static constexpr TValueFamily family = TValueFamily::Physical;
};
// Any other pointer: a nested reflective object of a class derived from TAutomaticObject.
template <class T>
struct TPropertyValueTraits<
    T*, std::enable_if_t<!std::is_same_v<T, TComplexProperty> && !std::is_same_v<T, TPhysicalProperty>>> {
    using value_type = TAutomaticObject*;
    static constexpr TValueFamily family = TValueFamily::Object;
    static TAutomaticObject* ToValue(T* v) { return v; }
    static T* FromValue(TAutomaticObject* v) { return static_cast<T*>(v); }
};

// Client-layer hooks (the client managers attach them; the control arguments are widgets).
//   reference picker: the referenced class, the ID of the object being edited, the value in and
//                     out; 1 when it changed the value;
//   object picker:    reads and writes the value itself through the descriptor; 1 when changed;
//   embedded view:    builds or rebinds its control in the container (a null object releases it).
using TPropertyNotify = std::function<void(void* sender)>;
class AutomaticPropertyBase;
using TChangeRefHook = short (*)(void* control, TBasicClass cls, int32_t editedId, int32_t& value);
using TChangePropHook = short (*)(void* control, TAutomaticObject* object, AutomaticPropertyBase* property,
                                  TPropertyNotify onChange);
using TShowControlHook = void (*)(void* container, TAutomaticObject* object, AutomaticPropertyBase* property,
                                  bool editable, TPropertyNotify onChange);
using TEnumToStrFunction = std::string (*)(short value);

// The class of a reference property that names no class: its entries are not objects of a known class.
constexpr TBasicClass NoReferencedClass = static_cast<TBasicClass>(1);

// What every descriptor holds, whatever its value type.
class AutomaticPropertyBase {
public:
    virtual ~AutomaticPropertyBase() = default;
    AutomaticPropertyBase(const AutomaticPropertyBase&) = delete;
    AutomaticPropertyBase& operator=(const AutomaticPropertyBase&) = delete;

    TEnumUserTypes m_Type;
    std::string m_Name;        // database column, XML name, ":p" parameter suffix, key of GetProperty
    std::string m_Label;       // caption for editors, browsers and messages
    std::string m_Description; // hint
    TBasicClass m_Class;       // referenced class (pickers; nested object class of types 16 and 20)
    TPropertyFlags m_Flags;
    uint32_t m_Order; // sequence number; lists are sorted by it
    char m_PasswordChar = 0;
    TChangeRefHook m_ChangeRef = nullptr;
    TChangePropHook m_ChangeProp = nullptr;
    TShowControlHook m_ShowControl = nullptr;
    short m_EnumMin = 0;
    short m_EnumMax = 0;
    TEnumToStrFunction m_EnumToStr = nullptr;

    // Resets the fields other than type, name, order and member functions and derives the flags.
    void iResetProperties();

    // The display-text getter: a member function of the registering class answering a text.
    // A null getter removes flag 5.
    template <class G> void SetGetDatoStr(G getter);
    bool HasGetDatoStr() const { return static_cast<bool>(m_GetDatoStr); }
    std::string GetDatoStr(TAutomaticObject* object) const; // throws when there is none

    void SetEnumLimits(short min, short max, TEnumToStrFunction toStr);
    std::string GetTypeList() const; // enumeration texts, one per line

    // The whole numbers a text may give the property (SetProperty from text, the XML readers):
    // those its data type holds (16 bits for shorts and enumerations, 32 for the other whole
    // numbers, references of every kind and durations, 64 for TFecha seconds) that the
    // registering class's value type holds too,
    // narrowed by SetNumberLimits. False for a property that holds no whole number (booleans,
    // reals, texts ...). A number outside them is refused, never cut to fit.
    // A colour takes its 32 bits in either form, signed or unsigned; an enumeration with texts
    // (SetEnumLimits) only its values, from m_EnumMin to m_EnumMax, and its refusal names them.
    bool NumberLimits(int64_t& least, int64_t& most) const;
    // A whole number of a set of values with texts: data type 2 with its limits and text function.
    bool IsEnumeration() const;
    // Narrows the whole numbers a text may give the property; values set otherwise (stored,
    // copied, computed) are not checked.
    void SetNumberLimits(int64_t least, int64_t most);
    // The whole number a text gives the property: a number in decimal that NumberLimits holds.
    // Anything else (letters, decimals, a number outside them) raises an EPropertyValue whose
    // message names the text and the range, and whose Plain() is the refusal a user is shown
    // (WholeNumberRefusal). Every reader of a typed or outside value keeps to this one rule.
    int64_t WholeNumber(const std::string& text) const;
    // The same as an answer: false (`value` untouched) where WholeNumber refuses.
    bool TryWholeNumber(const std::string& text, int64_t& value) const;
    // A number already read that the property must hold: refused as WholeNumber refuses,
    // `text` being how it was written.
    void CheckWholeNumber(int64_t value, const std::string& text) const;
    // Raises the refusal of WholeNumber with another message (what was wrong with `text`).
    [[noreturn]] void RefuseWholeNumber(const std::string& message, const std::string& text) const;

    bool NeedDatePicker() const;
    bool NeedEditText() const;
    bool NeedComboBox() const;
    bool NeedButtonEdit() const;
    bool HayHyperLink() const;

    // A plain value: a number, boolean, enumeration, reference, colour, date, time, duration or
    // text (data types 0 to 15, 19 and 24) held as a value of the data type's own family. The
    // others (nested objects, typed values, physical quantities, lists) are compound.
    bool IsPlain() const;

    bool HasGetter() const { return m_HasGetter; }
    bool HasSetter() const { return m_HasSetter; }
    bool HasValidator() const { return m_HasValidator; }
    TValueFamily Family() const { return m_Family; }

    // Typed access over the canonical value type of the descriptor's family (int64_t, double,
    // TDateTime, TDuration, TSmartRef, std::string, TAutomaticObject*, TComplexProperty*,
    // TPhysicalProperty*, TFecha, SmartObject, TObjectRefList, std::vector<double>,
    // std::vector<std::string>). Raise an Exception for another type or a missing member function.
    template <class V> V GetValue(TAutomaticObject* object) const;
    template <class V> void SetValue(TAutomaticObject* object, const V& value) const;
    template <class V>
    bool ValidateValue(TAutomaticObject* object, const V& value) const; // true without validator

protected:
    AutomaticPropertyBase(TEnumUserTypes type, const std::string& name, TValueFamily family);
    [[noreturn]] void iWrongAccess() const;
    [[noreturn]] void iMissing(const char* what) const;
    // The range of the registering class's value type, when it is a whole number other than bool.
    virtual bool iValueTypeLimits(int64_t& least, int64_t& most) const {
        (void)least;
        (void)most;
        return false;
    }

    bool m_HasGetter = false;
    bool m_HasSetter = false;
    bool m_HasValidator = false;
    TValueFamily m_Family;
    std::function<std::string(TAutomaticObject*)> m_GetDatoStr;
    int64_t m_LeastNumber = INT64_MIN;
    int64_t m_MostNumber = INT64_MAX;
};

// Typed getter, setter and validator over the canonical value type V.
template <class V> class TPropertyAccess : public AutomaticPropertyBase {
public:
    virtual V Get(TAutomaticObject* object) const = 0;
    virtual void Set(TAutomaticObject* object, const V& value) const = 0;
    virtual bool Validate(TAutomaticObject* object, const V& value) const = 0;

protected:
    TPropertyAccess(TEnumUserTypes type, const std::string& name)
        : AutomaticPropertyBase(type, name, TPropertyValueTraits<V>::family) {}
};

namespace AutomaticDetail {
template <class M> struct TMemberClass;
template <class R, class C, class... A> struct TMemberClass<R (C::*)(A...)> { using type = C; };
template <class R, class C, class... A> struct TMemberClass<R (C::*)(A...) const> { using type = C; };
template <class R, class C, class... A> struct TMemberClass<R (C::*)(A...) noexcept> { using type = C; };
template <class R, class C, class... A> struct TMemberClass<R (C::*)(A...) const noexcept> {
    using type = C;
};

// Splits a list text at ";": empty pieces between separators are kept, an empty rest is not.
std::vector<std::string> SplitList(const std::string& text);

template <class M> bool IsNull(const M& member) {
    if constexpr (std::is_null_pointer_v<M>)
        return true;
    else
        return member == nullptr;
}

// Room for a member function pointer of any class, kept by value and called through a plain
// function made for its class and type (no allocation, one call less than a std::function).
struct TMemberSlot {
    alignas(std::max_align_t) unsigned char Bytes[2 * sizeof(void*)];
};
template <class M> void Keep(TMemberSlot& slot, M member) {
    static_assert(sizeof(M) <= sizeof(slot.Bytes) && std::is_trivially_copyable_v<M>);
    std::memcpy(slot.Bytes, &member, sizeof(M));
}
template <class M> M Take(const TMemberSlot& slot) {
    M member;
    std::memcpy(&member, slot.Bytes, sizeof(M));
    return member;
}
} // namespace AutomaticDetail

// The descriptor of one property of value type T. The getter, setter and validator are member
// functions of the registering class (null or nullptr for an absent one): getter T (), setter
// void (const T&) (or (T&) for the pointer types 16, 17, 18), validator bool (const T&).
template <class T>
class AutomaticProperty : public TPropertyAccess<typename TPropertyValueTraits<T>::value_type> {
public:
    using Traits = TPropertyValueTraits<T>;
    using V = typename Traits::value_type;

    template <class G, class S = std::nullptr_t, class W = std::nullptr_t>
    AutomaticProperty(TEnumUserTypes type, const std::string& name, G getter, S setter = nullptr,
                      W validator = nullptr)
        : TPropertyAccess<V>(type, name) {
        using namespace AutomaticDetail;
        if (!IsNull(getter)) {
            if constexpr (!std::is_null_pointer_v<G>) {
                using C = typename TMemberClass<G>::type;
                Keep(m_Getter, getter);
                m_Get = [](const TMemberSlot& slot, TAutomaticObject* o) -> T {
                    return static_cast<T>((static_cast<C*>(o)->*Take<G>(slot))());
                };
            }
        }
        if (!IsNull(setter)) {
            if constexpr (!std::is_null_pointer_v<S>) {
                using C = typename TMemberClass<S>::type;
                Keep(m_Setter, setter);
                m_Set = [](const TMemberSlot& slot, TAutomaticObject* o, const T& v) {
                    C* c = static_cast<C*>(o);
                    if constexpr (std::is_invocable_v<S, C*, const T&>) {
                        (c->*Take<S>(slot))(v);
                    } else {
                        T copy = v;
                        (c->*Take<S>(slot))(copy);
                    }
                };
            }
        }
        if (!IsNull(validator)) {
            if constexpr (!std::is_null_pointer_v<W>) {
                using C = typename TMemberClass<W>::type;
                Keep(m_Validator, validator);
                m_Validate = [](const TMemberSlot& slot, TAutomaticObject* o, const T& v) -> bool {
                    C* c = static_cast<C*>(o);
                    if constexpr (std::is_invocable_v<W, C*, const T&>) {
                        return (c->*Take<W>(slot))(v);
                    } else {
                        T copy = v;
                        return (c->*Take<W>(slot))(copy);
                    }
                };
            }
        }
        this->m_HasGetter = m_Get != nullptr;
        this->m_HasSetter = m_Set != nullptr;
        this->m_HasValidator = m_Validate != nullptr;
        this->iResetProperties();
    }

    V Get(TAutomaticObject* object) const override {
        if (!m_Get) this->iMissing("lectura");
        // A getter's value of the canonical type is handed on as it is: a text is not copied twice.
        if constexpr (std::is_same_v<T, V>)
            return m_Get(m_Getter, object);
        else
            return Traits::ToValue(m_Get(m_Getter, object));
    }
    void Set(TAutomaticObject* object, const V& value) const override {
        if (!m_Set) this->iMissing("escritura");
        m_Set(m_Setter, object, Traits::FromValue(value));
    }
    bool Validate(TAutomaticObject* object, const V& value) const override {
        return !m_Validate || m_Validate(m_Validator, object, Traits::FromValue(value));
    }

protected:
    bool iValueTypeLimits(int64_t& least, int64_t& most) const override {
        if constexpr (std::is_same_v<T, bool>) {
            return false;
        } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
            using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                                  std::type_identity<T>>::type;
            least = static_cast<int64_t>(std::numeric_limits<I>::min());
            if constexpr (std::numeric_limits<I>::digits > 63)
                most = INT64_MAX;
            else
                most = static_cast<int64_t>(std::numeric_limits<I>::max());
            return true;
        } else {
            (void)least;
            (void)most;
            return false;
        }
    }

private:
    using TSlot = AutomaticDetail::TMemberSlot;
    T (*m_Get)(const TSlot&, TAutomaticObject*) = nullptr;
    void (*m_Set)(const TSlot&, TAutomaticObject*, const T&) = nullptr;
    bool (*m_Validate)(const TSlot&, TAutomaticObject*, const T&) = nullptr;
    TSlot m_Getter{};
    TSlot m_Setter{};
    TSlot m_Validator{};
};

template <class G> void AutomaticPropertyBase::SetGetDatoStr(G getter) {
    m_GetDatoStr = nullptr;
    if (!AutomaticDetail::IsNull(getter)) {
        if constexpr (!std::is_null_pointer_v<G>) {
            using C = typename AutomaticDetail::TMemberClass<G>::type;
            m_GetDatoStr = [getter](TAutomaticObject* o) -> std::string {
                return (static_cast<C*>(o)->*getter)();
            };
        }
    }
    if (m_GetDatoStr)
        m_Flags.Include(opDatoStr);
    else
        m_Flags.Exclude(opDatoStr);
}

template <class V> V AutomaticPropertyBase::GetValue(TAutomaticObject* object) const {
    if (m_Family != TPropertyValueTraits<V>::family) iWrongAccess();
    return static_cast<const TPropertyAccess<V>*>(this)->Get(object);
}
template <class V> void AutomaticPropertyBase::SetValue(TAutomaticObject* object, const V& value) const {
    if (m_Family != TPropertyValueTraits<V>::family) iWrongAccess();
    static_cast<const TPropertyAccess<V>*>(this)->Set(object, value);
}
template <class V> bool AutomaticPropertyBase::ValidateValue(TAutomaticObject* object, const V& value) const {
    if (m_Family != TPropertyValueTraits<V>::family) iWrongAccess();
    return static_cast<const TPropertyAccess<V>*>(this)->Validate(object, value);
}

// A list of descriptors, sorted by sequence number. The caller owns the list, not the
// descriptors: they stay owned by the registry until their class is reset.
using TPropertyList = std::vector<AutomaticPropertyBase*>;

// The descriptor lists of one class, sorted by sequence number. They are filled once, when first
// asked for, and stay as they are until a descriptor is added to the class or the class is reset:
// then the next request fills new lists (with a new serial), and the lists handed out before stay
// readable until the class is reset.
struct TClassProperties {
    uint64_t Serial = 0; // unique in the process for every filling
    TPropertyList Read;
    TPropertyList Write;
    TPropertyList Edit;
    TPropertyList Browser;
    TPropertyList Compound; // the write properties whose values are not plain
};

// The generic operations of the data types whose value classes live with the object managers
// (18 physical quantity, 20 object reference). Their units install a handler at start-up;
// until then those data types raise the unsupported-type error.
class TPropertyTypeHandler {
public:
    enum TTextForm { tfPlain, tfDisplay, tfSummary }; // the text columns of the generic operations
    virtual ~TPropertyTypeHandler() = default;
    // The property goes back to the empty value of its data type.
    virtual void Reset(TAutomaticObject* object, AutomaticPropertyBase* prop) const = 0;
    // Equality of the generic comparison.
    virtual bool Equal(TAutomaticObject* object, TAutomaticObject* other,
                       AutomaticPropertyBase* prop) const = 0;
    // Setting from a value: `value` as SetProperty (value form) receives it; validated.
    virtual bool SetFromValue(TAutomaticObject* object, AutomaticPropertyBase* prop,
                              const void* value) const = 0;
    // Copying the property of `source` into `object` (validated); answers whether it was set.
    virtual bool CopyFrom(TAutomaticObject* object, AutomaticPropertyBase* prop,
                          TAutomaticObject* source) const = 0;
    virtual std::string AsText(TAutomaticObject* object, AutomaticPropertyBase* prop,
                               TTextForm form) const = 0;
    virtual bool SetFromText(TAutomaticObject* object, AutomaticPropertyBase* prop,
                             const std::string& text) const = 0;
};

// The polymorphic root of every reflective class.
class TAutomaticObject {
public:
    TAutomaticObject() = default;
    TAutomaticObject(const TAutomaticObject&) = default;
    TAutomaticObject& operator=(const TAutomaticObject&) = default;
    virtual ~TAutomaticObject() = default;

    // Registry --------------------------------------------------------------------------
    // Files `prop` under `cls`; the lists own it from now on.
    static void AddAutomaticProperty(TBasicClass cls, AutomaticPropertyBase* prop);
    static bool IsAutomatizationInited(TBasicClass cls);
    // Registers the object's class once (serialised across threads). The first class number
    // that iStartAutomatization asks about is the object's own: the class whose start files its
    // first descriptor owns the number until the number is reset.
    void StartAutomatization();
    // Empty when `object` may use the descriptors filed under `cls`: nothing is filed there, they
    // were filed outside a start, or the class whose start filed them is the object's class, one
    // of its bases or one derived from it. Otherwise the text that names both classes. Debug
    // builds check every start this way and write that text on the error output: the
    // descriptors of one class called on an object of another reach memory the object does not
    // have.
    static std::string RegistrationConflict(TBasicClass cls, const TAutomaticObject* object);
    static AutomaticPropertyBase* GetProperty(TBasicClass cls, const std::string& name);
    static TPropertyList GetProperties(TBasicClass cls, TypeObjProperty flag);
    static TPropertyList GetProperties(TBasicClass cls, TEnumUserTypes type);
    static TPropertyList GetReadProperties(TBasicClass cls);
    static TPropertyList GetWriteProperties(TBasicClass cls);
    static TPropertyList GetEditProperties(TBasicClass cls);
    static TPropertyList GetBrowserProperties(TBasicClass cls);
    // The class's own lists, without copying them (see TClassProperties).
    static const TClassProperties& GetClassProperties(TBasicClass cls);
    static void ResetList(TBasicClass cls);
    static void ResetLists();
    // The next descriptor sequence number (the counter is never reset).
    static uint32_t NextPropertyOrder();

    // Handlers of data types 18 and 20 (null removes one); other data types are refused.
    static void SetTypeHandler(TEnumUserTypes type, const TPropertyTypeHandler* handler);
    static const TPropertyTypeHandler* GetTypeHandler(TEnumUserTypes type);

    // Generic operations ------------------------------------------------------------------
    void ResetProperty(AutomaticPropertyBase* prop);
    void iInitialize(TBasicClass cls);
    // ResetProperty for each listed property, as iInitialize does.
    void iInitialize(const TPropertyList& props);
    bool iCompare(TBasicClass cls, TAutomaticObject* other);
    bool Compare(TBasicClass cls, TAutomaticObject* other);
    bool iSetProperty(AutomaticPropertyBase* prop, TAutomaticObject* source);
    // Sets from a value: `value` points to the canonical value of the descriptor's family
    // (see AutomaticPropertyBase::GetValue); for data types 16, 17 and 18 it is itself the
    // source object, typed value or physical quantity.
    bool SetProperty(AutomaticPropertyBase* prop, const void* value);
    // Converts the text by data type, validates and sets.
    bool SetProperty(AutomaticPropertyBase* prop, const std::string& text);
    bool SetProperty(AutomaticPropertyBase* prop, const char* text) {
        return SetProperty(prop, std::string(text));
    }
    std::string GetAsString(AutomaticPropertyBase* prop, bool useDatoStr);
    std::string GetSmartString(AutomaticPropertyBase* prop);

    // The object text: NAME=value items of the write properties joined by "||".
    static std::string GetAsString(TBasicClass cls, TAutomaticObject* object);
    static bool SetFromString(TBasicClass cls, TAutomaticObject* object, const std::string& text);
    // The summary: label=value items joined by two spaces, after "ObjectLabel: " when asked.
    static std::string AsSmartString(TBasicClass cls, TAutomaticObject* object, bool withLabel);

    // Differences and SQL texts ----------------------------------------------------------
    // The write properties of the class whose values differ between this object and `other`,
    // compared exactly (no tolerance, flags not consulted); sub-objects (data types 16, 17 and
    // 18) differ whenever they are distinct objects.
    TPropertyList GetDiferencias(TBasicClass cls, TAutomaticObject* other);
    // Copies from `other` the values of the listed properties into the write property of the
    // class with a setter, the same data type and the same name; the number of values copied.
    // The entries may be descriptors of another class.
    int AplicaDiferencias(TBasicClass cls, TAutomaticObject* other, const TPropertyList& differences);
    // "UPDATE <table> SET A=:pA,B=:pB WHERE ID=:pID" over the write properties but "ID".
    static std::string GetTextQueryForUpdate(TBasicClass cls, TAutomaticObject* object,
                                             const std::string& table);
    // "INSERT INTO <table> (ID,A) VALUES (:pID,:pA)" over all write properties.
    static std::string GetTextQueryForInsert(TBasicClass cls, TAutomaticObject* object,
                                             const std::string& table);

    // References ---------------------------------------------------------------------------
    // Appends the objects the object refers to through the readable properties of the class: data
    // types 11 and 21 name objects of the descriptor's referenced class, 12 an object of that
    // class (a catalogue entry, 11, when it names none) or, negative, a classification node, 13
    // a classification node; a nested object
    // (16) answers with its own references. Then what the object keeps in a form of its own
    // (iAddReferences). Identifiers of 0 and below name nothing, and nor does a reference
    // property without a referenced class.
    static void GetReferences(TBasicClass cls, TAutomaticObject* object, TObjectReferences& refs);

    // Virtual interface -------------------------------------------------------------------
    virtual bool iCopy(TBasicClass cls, TAutomaticObject* source);
    virtual TAutomaticObject* InstanceOf(); // a new object of the same class; null here
    virtual std::string ClassName() const;
    virtual std::string ClassDescription() const;
    virtual std::string ObjectLabel() const;
    // What is wrong with `text` typed for one of the object's properties, beyond what its data
    // type refuses: a rule of the class over the value and the values beside it, told in the
    // user's words; "" to take it (always here). Property editors ask it before they set a typed
    // value; values set otherwise (stored, imported, copied) are left to the object's own check.
    virtual std::string TypedRefusal(AutomaticPropertyBase* prop, const std::string& text);

protected:
    virtual void iStartAutomatization() = 0;
    // The references the object keeps beyond its reference properties (lists of entries held as
    // text, identifiers that are no property); none here.
    virtual void iAddReferences(TObjectReferences& refs);

private:
    static void iCollectReferences(TBasicClass cls, TAutomaticObject* object, TObjectReferences& refs,
                                   int depth);
    std::string iText(AutomaticPropertyBase* prop, TPropertyTypeHandler::TTextForm form);
    bool iSetValue(AutomaticPropertyBase* prop, const void* value);
    bool iCopyByHandler(AutomaticPropertyBase* prop, TAutomaticObject* source);
    bool iSetText(AutomaticPropertyBase* prop, const std::string& text);
    bool iEqual(AutomaticPropertyBase* prop, TAutomaticObject* other);
};
