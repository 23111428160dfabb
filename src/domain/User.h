// An account of the application (class 13): its CODEX is the user name. A user carries a
// password, a profile (USERTYPE), the object classes it may see (ALLOWEDCLASS), its own client
// settings as key=value lines (CONFIGURATION: the keys COLORS and STARTVIEWDATE), auxiliary
// properties (PROPAUX) and the classification node whose structure it sees (ID_GROUP).
//
// Passwords are never kept in a form that gives them back. USRPASS reads as a salted slow hash,
//   "$pbkdf2-sha256$" + iterations + "$" + salt + "$" + key   (salt and key in Base64),
// so the row, the XML form and every other reader of the property carry the hash. Its setter
// takes
//   - a hash, kept as it is;
//   - "<N/A>": no password at all (such a user cannot log in);
//   - a plain password of up to 20 characters;
//   - a longer text in the packed form (EncryptPassWord), which is unpacked;
// and refuses any other text with a conversion error that does not quote it. A password given
// in plain or packed form is hashed when the property is first read. The packed form is what
// the client hands to the log-in and what the older databases stored (see TUserMgr::Login).
//
// A user is used by one thread at a time (users live on the main thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Basicobject.h"
#include "Clasifynode.h"

// The profiles of the users.
enum TUserType : int8_t { utAdministrador = 0, utPlanificador = 1, utConsultor = 2, utDesarrollador = 3 };

// The text of a profile (translated): the low byte of the value, "<N/A>" outside 0..3.
std::string GetUserTypeAsStr(short type);

class TUser : public TBasicObject {
public:
    // The value of USRPASS, CONFIGURATION and PROPAUX of a user made by the constructor alone;
    // in USRPASS it stands for no password.
    static constexpr const char* NotAvailable = "<N/A>";
    // The longest text that the setter takes as a plain password, in characters.
    static constexpr size_t MaxPlainLength = 20;
    // The iteration count of new hashes unless SetHashIterations says otherwise.
    static constexpr uint32_t DefaultHashIterations = 600000;
    // The highest iteration count that a stored hash may carry unless SetMaxHashIterations says
    // otherwise: a larger count makes the value no hash, so that a damaged row cannot hold the
    // log-in for hours.
    static constexpr uint32_t DefaultMaxHashIterations = 50000000;

    // The inherited reset, then USERTYPE 2, no password, "<N/A>" in CONFIGURATION and PROPAUX,
    // no allowed class and no group.
    TUser();
    // Copies the base object's part only; the user's own fields take the constructor's values.
    TUser(const TUser& other);
    // Copies every write property (the password as its hash) and the state.
    TUser& operator=(const TUser& other);
    ~TUser() override;

    TAutomaticObject* InstanceOf() override;
    TBasicClass GetClass() const override { return bcUsuario; }

    // USRPASS --------------------------------------------------------------------------------
    // The hash of the password ("<N/A>" when there is none).
    std::string GetPassWord() const;
    // See the head of this file. Raises EConvertError for a text it cannot take.
    void SetPassWord(const std::string& text);
    // One "*" per character of a password given in plain or packed form, eight for a stored
    // hash, nothing when there is no password.
    std::string GetPassToShow() const;
    // Whether the password is `plain` (unpacked). Takes the same time whatever the texts hold.
    bool CheckPassWord(const std::string& plain) const;
    bool HasPassWord() const { return m_PassState != psNone; }
    // The packed form (EncryptPassWord) of a password given in plain or packed form, for the
    // log-in to remember once it is stored; empty for a stored hash or no password.
    std::string GetGivenPassWord() const;
    // Whether the password came as a hash (rather than in plain or packed form).
    bool HoldsHash() const { return m_PassState == psHash; }

    // The packed form of a text (gzip, then Base64) and back. DesencryptPassWord raises when the
    // text is not a packed form.
    static std::string EncryptPassWord(const std::string& text);
    static std::string DesencryptPassWord(const std::string& text);

    // Hashes of passwords.
    // The start of every hash.
    static constexpr const char* HashPrefix = "$pbkdf2-sha256$";
    // A new hash of the password with a fresh random salt and the current iteration count.
    static std::string HashPassWord(const std::string& plain);
    // Whether the text is a hash in the stored form (with a count from 1 to the maximum).
    static bool IsPassWordHash(const std::string& text);
    // Whether the hash is one of `plain`; false for a text that is no hash.
    static bool CheckPassWordHash(const std::string& plain, const std::string& hash);
    // The iteration count of new hashes (at least 1) and the highest count a hash may carry.
    static void SetHashIterations(uint32_t iterations);
    static uint32_t GetHashIterations();
    static void SetMaxHashIterations(uint32_t iterations);
    static uint32_t GetMaxHashIterations();
    // Overwrites a text that held a password, then empties it.
    static void WipeText(std::string& text);

    // Whether the row this user was read from holds the password in a form older than the hash;
    // the user manager sets it when it reads the row and clears it when it writes the hash.
    bool GetStoredOlderForm() const { return m_StoredOlderForm; }
    void SetStoredOlderForm(bool older) { m_StoredOlderForm = older; }

    // USERTYPE -------------------------------------------------------------------------------
    short GetUserType() const { return m_UserType; }
    void SetUserType(const short& type) { m_UserType = static_cast<int8_t>(type); }
    std::string GetUserTypeStr() const { return GetUserTypeAsStr(m_UserType); }

    // ALLOWEDCLASS ---------------------------------------------------------------------------
    int32_t GetAllowedClass() const { return ClassSetToLong(m_AllowedClass); }
    // Replaces the whole set.
    void SetAllowedClass(const int32_t& value) { LongToClassSet(m_AllowedClass, value); }
    // "[" + the plural names of the classes 2..29 of the set joined by ", " + "]"; "[<N/A>]"
    // for an empty set.
    std::string GetAllowedClassStr() const;

    // CONFIGURATION and PROPAUX --------------------------------------------------------------
    std::string GetConfig() const { return m_Config; }
    void SetConfig(const std::string& text) { m_Config = text; }
    std::string GetPropaux() const { return m_Propaux; }
    void SetPropaux(const std::string& text) { m_Propaux = text; }
    // One key of CONFIGURATION ("" when absent); setting one keeps the other keys.
    std::string GetConfigValue(const std::string& key) const;
    void SetConfigValue(const std::string& key, const std::string& value);
    // The user's 14 colours (key COLORS); the global colour list when the key does not hold
    // exactly 14 numbers.
    std::vector<int32_t> GetColors() const;
    // Stores exactly 14 colours under COLORS and makes them the global colour list; any other
    // number of colours changes nothing.
    void SetColors(const std::vector<int32_t>& colors);

    // ID_GROUP -------------------------------------------------------------------------------
    int32_t GetGroup() const { return m_Group; }
    void SetGroup(const int32_t& id) { m_Group = id; }
    // The node's CODEX, "<N/A>" when it cannot be loaded (no group included).
    std::string GetGroupName() const;

    // The keys of CONFIGURATION that the client uses.
    static constexpr const char* KeyColors = "COLORS";
    static constexpr const char* KeyStartViewDate = "STARTVIEWDATE";
    // The number of colours of a user.
    static constexpr size_t ColorCount = 14;

protected:
    // Registers the base properties and USRPASS, USERTYPE, ALLOWEDCLASS, CONFIGURATION,
    // PROPAUX and ID_GROUP under class 13, once.
    void iStartAutomatization() override;

private:
    enum TPassState : uint8_t {
        psNone,  // no password
        psPlain, // given in plain or packed form: m_PassPlain holds it, m_PassHash once hashed
        psHash   // a stored hash in m_PassHash
    };

    TPassState m_PassState = psNone;
    std::string m_PassPlain;
    mutable std::string m_PassHash;
    bool m_StoredOlderForm = false;
    int8_t m_UserType = utConsultor;
    TClassSet m_AllowedClass;
    std::string m_Config = NotAvailable;
    std::string m_Propaux = NotAvailable;
    int32_t m_Group = 0;
};

// Where a remembered log-in password is kept: the desktop's secret store, which the program
// installs. Keys name the database file and the user.
class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // False when the store does not answer or holds nothing under the key.
    virtual bool Read(const std::string& key, std::string& secret) = 0;
    // False when the store does not answer: the secret is not kept.
    virtual bool Write(const std::string& key, const std::string& secret) = 0;
    virtual bool Remove(const std::string& key) = 0;
};

// The client's log-in setting: the settings file "Vardex.ini", section "Conexion", key
// "UserName", and the packed password the log-in hands to TUserMgr::Login, remembered in the
// secret store (never in the settings file; where no store answers it lasts as long as the
// program). Until they are written, their defaults are the initial account of a new database:
// the user "Administrador" with the password InitialPassWord, whose hash alone the table scripts
// hold. Change that password after the first log-in.
namespace LoginSetting {
inline constexpr const char* FileName = "Vardex.ini";
inline constexpr const char* Section = "Conexion";
inline constexpr const char* UserKey = "UserName";
inline constexpr const char* PassKey = "PassWord";
inline constexpr const char* InitialUser = "Administrador";
inline constexpr const char* InitialPassWord = "Cambiar.Vardex";

// The user name of the settings file (section Conexion of the current settings file of
// GlobalMgr), or InitialUser.
std::string GetUserName();
// The remembered packed password of that user on the current database, or the packed
// InitialPassWord. A "PassWord" key of an older settings file is used, moved to the secret store
// when one answers, and taken out of the file.
std::string GetPassWord();
// Remembers the packed password of the settings file's user on the current database.
void SetPassWord(const std::string& packed);
// The store the program uses (null: none; the passwords then last while the program runs).
void SetSecretStore(ISecretStore* store);
ISecretStore* GetSecretStore();
// The store's key of a user's password on the current database (DataBase/dbName).
std::string SecretKey(const std::string& user);
} // namespace LoginSetting
