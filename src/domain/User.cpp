/*
 * Holds a user's password, permissions and settings, and remembers the client's last log-in
 * password. A password is in one of three states: none, plain text typed in this session, or a
 * salted PBKDF2 hash; SetPassWord decides which from the form of the text, and the reading and
 * checking methods branch on it. The property USRPASS reads through GetPassWord, so generic code
 * receives a hash and never the plain text. LoginSetting works with the packed form instead, kept
 * in a secret store or, failing that, in memory, under one mutex.
 */
#include "User.h"

#include <atomic>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include "Encoding.h"
#include "Globalmgr.h"
#include "Inifile.h"
#include "Rutinastext.h"
#include "Smartobject.h"
#include "Sysutils.h"
#include "Tbase64.h"
#include "Tinflaterdeflater.h"
#include "Translate.h"

namespace {

const std::string HashPrefix = TUser::HashPrefix;
constexpr size_t SaltBytes = 16;
constexpr size_t KeyBytes = 32;
// What a stored hash shows instead of the password.
const char* const HashToShow = "********";

// Atomic, so that they can be changed while other threads hash or check. A new count affects new
// hashes only, as each stored hash carries its own.
std::atomic<uint32_t> HashIterations{TUser::DefaultHashIterations};
std::atomic<uint32_t> MaxHashIterations{TUser::DefaultMaxHashIterations};

using TBytes = std::vector<uint8_t>;

std::string ToBase64(const TBytes& bytes) {
    const TBytes text = TBase64().Encode(bytes.data(), static_cast<int>(bytes.size()));
    return std::string(text.begin(), text.end());
}

// The bytes of a Base64 text of exactly `size` bytes written as ToBase64 writes them; false for
// any other text.
bool FromBase64(const std::string& text, size_t size, TBytes& bytes) {
    bytes = TBase64().Decode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    // Encoding the bytes again and comparing refuses texts that decode to the same bytes but are
    // written differently, so each salt or key has one accepted form. A 16-byte salt takes 24
    // characters, padding included.
    return bytes.size() == size && ToBase64(bytes) == text;
}

// The cost grows in proportion to iterations. The same password, salt and count always give the
// same 32 bytes, which is what makes a later check possible.
TBytes DeriveKey(const std::string& plain, const TBytes& salt, uint32_t iterations) {
    TBytes key(KeyBytes);
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    kdf.DeriveKey(key.data(), key.size(), 0, reinterpret_cast<const CryptoPP::byte*>(plain.data()), plain.size(),
                  salt.data(), salt.size(), iterations);
    return key;
}

// The parts of a stored hash; false when the text is none.
bool ParseHash(const std::string& text, uint32_t& iterations, TBytes& salt, TBytes& key) {
    // The expected text is the prefix, the count, "$", the salt, "$" and the key, the last three
    // as HashPassWord writes them.
    if (text.compare(0, HashPrefix.size(), HashPrefix) != 0) return false;
    const size_t countEnd = text.find('$', HashPrefix.size());
    if (countEnd == std::string::npos) return false;
    const size_t saltEnd = text.find('$', countEnd + 1);
    if (saltEnd == std::string::npos) return false;
    const char* first = text.data() + HashPrefix.size();
    const char* last = text.data() + countEnd;
    // Digits only, no leading zero: one text per count.
    if (first == last || *first == '0') return false;
    for (const char* c = first; c != last; ++c)
        if (*c < '0' || *c > '9') return false;
    // Also catches overflow: 4294967296 is all digits but does not fit in 32 bits, and from_chars
    // reports it as out of range.
    const auto [end, error] = std::from_chars(first, last, iterations);
    if (error != std::errc() || end != last) return false;
    // The upper limit bounds the work that a stored text can ask for. Lowering it below the count
    // of existing hashes makes them unrecognised, and their users can no longer log in with them.
    if (iterations < 1 || iterations > MaxHashIterations.load()) return false;
    return FromBase64(text.substr(countEnd + 1, saltEnd - countEnd - 1), SaltBytes, salt) &&
           FromBase64(text.substr(saltEnd + 1), KeyBytes, key);
}

// Equality of two texts in a time that does not depend on where they differ or on their
// lengths: their digests are compared.
bool SameSecret(const std::string& a, const std::string& b) {
    CryptoPP::byte da[CryptoPP::SHA256::DIGESTSIZE];
    CryptoPP::byte db[CryptoPP::SHA256::DIGESTSIZE];
    // Both digests have 32 bytes whatever the length of the texts, so the comparison covers the
    // same amount of data each time.
    CryptoPP::SHA256().CalculateDigest(da, reinterpret_cast<const CryptoPP::byte*>(a.data()), a.size());
    CryptoPP::SHA256().CalculateDigest(db, reinterpret_cast<const CryptoPP::byte*>(b.data()), b.size());
    return CryptoPP::VerifyBufsEqual(da, db, sizeof da);
}

} // namespace

std::string GetUserTypeAsStr(short type) {
    switch (static_cast<uint8_t>(type & 0xFF)) {
    case utAdministrador:
        return Transport::Translate("Administrador");
    case utPlanificador:
        return Transport::Translate("Planificador");
    case utConsultor:
        return Transport::Translate("Consultor");
    case utDesarrollador:
        return Transport::Translate("Desarrollador");
    default:
        return "<N/A>";
    }
}

// Construction -----------------------------------------------------------------------------------

TUser::TUser() {
    StartAutomatization();
    Reset();
    m_UserType = utConsultor;
    // Puts the password in the state psNone, in which CheckPassWord refuses every text.
    SetPassWord(NotAvailable);
    m_Config = NotAvailable;
    m_Propaux = NotAvailable;
    m_AllowedClass.Clear();
    m_Group = 0;
}

TUser::TUser(const TUser& other) : TBasicObject(other) {}

TUser& TUser::operator=(const TUser& other) {
    TBasicObject::operator=(other);
    return *this;
}

TUser::~TUser() {
    // The string's own destructor would free the memory without overwriting the plain text.
    WipeText(m_PassPlain);
}

TAutomaticObject* TUser::InstanceOf() {
    return new TUser();
}

// Passwords ----------------------------------------------------------------------------------------

std::string TUser::GetPassWord() const {
    switch (m_PassState) {
    case psNone:
        return NotAvailable;
    case psPlain:
        // Made on first demand and kept, because the salt is random: hashing on every call would
        // return a different text each time for an unchanged password, and would repeat the costly
        // derivation.
        if (m_PassHash.empty()) m_PassHash = HashPassWord(m_PassPlain);
        return m_PassHash;
    case psHash:
        break;
    }
    return m_PassHash;
}

void TUser::SetPassWord(const std::string& text) {
    // Works on local variables until the text has been understood, so an exception from the
    // decoding leaves the previous password untouched. The order of the tests matters: a hash is
    // longer than a typed password may be, and has to be recognised before the length sends it to
    // DesencryptPassWord.
    std::string plain;
    TPassState state = psPlain;
    if (text == NotAvailable) {
        state = psNone;
    } else if (IsPassWordHash(text)) {
        state = psHash;
    } else if (Utf8Length(text) <= MaxPlainLength) {
        plain = text;
    } else {
        try {
            plain = DesencryptPassWord(text);
        } catch (const std::exception&) {
            // The text may be a password typed in the wrong place: it is not quoted.
            throw EConvertError(Transport::Translate("La contraseña no puede tener más de 20 caracteres"));
        }
    }
    // Overwrites the old plain text before the new one is moved in; the assignment alone could
    // leave it behind in freed memory.
    WipeText(m_PassPlain);
    m_PassState = state;
    m_PassPlain = std::move(plain);
    // Left empty for a plain password, which tells GetPassWord that the hash has still to be made.
    m_PassHash = state == psHash ? text : std::string();
    m_StoredOlderForm = false;
}

std::string TUser::GetPassToShow() const {
    switch (m_PassState) {
    case psNone:
        return "";
    case psPlain:
        // Counts characters, not bytes: "año" takes four bytes in UTF-8 and shows three asterisks.
        return std::string(Utf8Length(m_PassPlain), '*');
    case psHash:
        break;
    }
    return HashToShow;
}

std::string TUser::GetGivenPassWord() const {
    // Only a password set in plain form can be given back; a hash cannot be reversed, so the
    // answer is then empty.
    return m_PassState == psPlain ? EncryptPassWord(m_PassPlain) : std::string();
}

bool TUser::CheckPassWord(const std::string& plain) const {
    switch (m_PassState) {
    case psNone:
        return false;
    case psPlain:
        // No hash is derived here, so checking against a password still in plain form costs far
        // less than the hash branch below.
        return SameSecret(plain, m_PassPlain);
    case psHash:
        break;
    }
    return CheckPassWordHash(plain, m_PassHash);
}

std::string TUser::EncryptPassWord(const std::string& text) {
    // Packing, not hashing: DesencryptPassWord turns the text back without a key.
    return RutinasText::ZipAndCode64(text);
}

std::string TUser::DesencryptPassWord(const std::string& text) {
    return RutinasText::Decode64AndUnzip(text);
}

std::string TUser::HashPassWord(const std::string& plain) {
    // Read once, so that the count written in the text is the one used for the key even if another
    // thread changes the setting meanwhile.
    const uint32_t iterations = HashIterations.load();
    TBytes salt(SaltBytes);
    CryptoPP::AutoSeededRandomPool random;
    // A fresh salt for each hash, so the same password hashed twice gives two different texts;
    // equality has to be tested with CheckPassWordHash, not by comparing hashes.
    random.GenerateBlock(salt.data(), salt.size());
    return HashPrefix + std::to_string(iterations) + "$" + ToBase64(salt) + "$" +
           ToBase64(DeriveKey(plain, salt, iterations));
}

bool TUser::IsPassWordHash(const std::string& text) {
    uint32_t iterations = 0;
    TBytes salt;
    TBytes key;
    return ParseHash(text, iterations, salt, key);
}

bool TUser::CheckPassWordHash(const std::string& plain, const std::string& hash) {
    uint32_t iterations = 0;
    TBytes salt;
    TBytes key;
    if (!ParseHash(hash, iterations, salt, key)) return false;
    // Uses the salt and count taken from the stored text, not the current setting, so hashes made
    // under an earlier count still match.
    const TBytes derived = DeriveKey(plain, salt, iterations);
    return CryptoPP::VerifyBufsEqual(derived.data(), key.data(), KeyBytes);
}

void TUser::SetHashIterations(uint32_t iterations) {
    // Zero is raised to 1, because ParseHash refuses a count of 0. Keep the value within
    // MaxHashIterations too: hashes made with a higher count are not recognised as such.
    HashIterations = iterations < 1 ? 1 : iterations;
}

uint32_t TUser::GetHashIterations() {
    return HashIterations.load();
}

void TUser::SetMaxHashIterations(uint32_t iterations) {
    MaxHashIterations = iterations < 1 ? 1 : iterations;
}

uint32_t TUser::GetMaxHashIterations() {
    return MaxHashIterations.load();
}

void TUser::WipeText(std::string& text) {
    // SecureWipeBuffer is used because a plain overwrite just before clear() may be removed by the
    // optimiser. It covers the current size of the text, so it has to run before the text is
    // shortened.
    if (!text.empty()) CryptoPP::SecureWipeBuffer(reinterpret_cast<CryptoPP::byte*>(text.data()), text.size());
    text.clear();
}

// Allowed classes, settings and group ----------------------------------------------------------

std::string TUser::GetAllowedClassStr() const {
    std::string names;
    for (int cls = 2; cls <= 29; ++cls) {
        if (!m_AllowedClass.Contains(cls)) continue;
        if (!names.empty()) names += ", ";
        names += GetClassAsStringToShowP(static_cast<TBasicClass>(cls));
    }
    // An empty set gives "[<N/A>]"; otherwise the names are joined with ", " in the order of the
    // class numbers.
    return "[" + (m_AllowedClass.Empty() ? std::string("<N/A>") : names) + "]";
}

std::string TUser::GetConfigValue(const std::string& key) const {
    return RutinasText::TBlobStream(m_Config).GetValue(key);
}

void TUser::SetConfigValue(const std::string& key, const std::string& value) {
    RutinasText::TBlobStream text(m_Config);
    text.SetValue(key, value);
    // The stream edits its own text, so the change takes effect only when it is written back; the
    // other keys are kept.
    m_Config = text.GetString();
}

std::vector<int32_t> TUser::GetColors() const {
    std::vector<int32_t> colors;
    RutinasText::GetNumbers(GetConfigValue(KeyColors), ";", colors);
    // A list counts only when it has exactly ColorCount numbers. A missing or incomplete setting
    // falls back to the global colours as a whole, without mixing the two.
    if (colors.size() == ColorCount) return colors;
    const TColorList global = TGlobalMgr::Instance().GetColors();
    return std::vector<int32_t>(global.begin(), global.end());
}

void TUser::SetColors(const std::vector<int32_t>& colors) {
    if (colors.size() != ColorCount) return;
    SetConfigValue(KeyColors, RutinasText::ToString(";", colors));
    // Besides the user's own setting this changes the colours of the whole process, which are also
    // the fallback of GetColors for other users.
    TGlobalMgr::Instance().SetColors(TColorList(colors.begin(), colors.end()));
}

std::string TUser::GetGroupName() const {
    SmartObject node(bcClasificacion, m_Group);
    return node.GetCode();
}

// Reflective properties ----------------------------------------------------------------------------

void TUser::iStartAutomatization() {
    if (IsAutomatizationInited(bcUsuario)) return;
    TBasicObject::iStartAutomatization();
    using Transport::Translate;
    auto add = [](AutomaticPropertyBase* prop, const char* label, const char* description) {
        // Translated when registered, which happens once per process, so a later change of
        // language does not reach these texts.
        prop->m_Label = Translate(label);
        prop->m_Description = Translate(description);
        AddAutomaticProperty(bcUsuario, prop);
    };

    auto* pass =
        new AutomaticProperty<std::string>(utString, "USRPASS", &TUser::GetPassWord, &TUser::SetPassWord);
    // Separates the two readings of the property: the value is the hash, the text on display only
    // asterisks.
    pass->SetGetDatoStr(&TUser::GetPassToShow);
    pass->m_PasswordChar = '*';
    add(pass, "Contraseña", "Contraseña de acceso para el usuario");

    auto* type = new AutomaticProperty<short>(utEnumerado, "USERTYPE", &TUser::GetUserType, &TUser::SetUserType);
    type->SetGetDatoStr(&TUser::GetUserTypeStr);
    type->m_Flags << opBrowser;
    type->SetEnumLimits(utAdministrador, utDesarrollador, GetUserTypeAsStr);
    type->SetNumberLimits(INT8_MIN, INT8_MAX); // held in a signed byte
    add(type, "Tipo usuario", "Tipo (perfil) asignado al usuario");

    auto* allowed = new AutomaticProperty<int32_t>(utLong, "ALLOWEDCLASS", &TUser::GetAllowedClass,
                                                   &TUser::SetAllowedClass);
    allowed->m_Flags << opReadOnly;
    allowed->SetNumberLimits(0, INT32_MAX); // a set of classes: no sign bit
    allowed->SetGetDatoStr(&TUser::GetAllowedClassStr);
    add(allowed, "Clases permitidas", "Lista de clases que son visibles para el usuario");

    auto* config =
        new AutomaticProperty<std::string>(utStringMemo, "CONFIGURATION", &TUser::GetConfig, &TUser::SetConfig);
    config->m_Flags >> opVisible;
    add(config, "Configuración", "Configuración específica para el usuario");

    auto* propaux =
        new AutomaticProperty<std::string>(utStringMemo, "PROPAUX", &TUser::GetPropaux, &TUser::SetPropaux);
    propaux->m_Flags >> opVisible;
    add(propaux, "Auxiliares", "Propiedades auxiliares específicas para el usuario");

    auto* group = new AutomaticProperty<int32_t>(utReferencia, "ID_GROUP", &TUser::GetGroup, &TUser::SetGroup);
    group->m_Class = bcClasificacion;
    group->SetGetDatoStr(&TUser::GetGroupName);
    group->m_Flags >> opDatoStr << opRequired << opBrowser;
    add(group, "Estructura",
        "Estructura visible para el empleado (pasillo, planta, etc.) dentro de la organización");
}

// The client's log-in setting ------------------------------------------------------------------

namespace LoginSetting {

namespace {
std::string SettingsPath() {
    // The parts are joined as they are, so the working directory has to end with its separator.
    return TGlobalMgr::GetWorkingDir() + FileName;
}

std::string Read(const char* key, const std::string& def) {
    const std::string path = SettingsPath();
    if (!FileExists(path)) return def;
    return TIniFile(path).ReadString(Section, key, def);
}

// The secret store in use, and the passwords kept in memory where none answers.
struct TSecrets {
    // Guards both Store and Memory. It is not recursive: code that holds it must not call Remember
    // or the store accessors.
    std::mutex Mutex;
    ISecretStore* Store = nullptr;
    std::map<std::string, std::string> Memory;
};

TSecrets& Secrets() {
    // Built on first use, which C++ makes thread-safe, so it does not depend on the initialisation
    // order of other globals.
    static TSecrets secrets;
    return secrets;
}

void Remember(const std::string& key, const std::string& packed) {
    TSecrets& secrets = Secrets();
    std::lock_guard<std::mutex> lock(secrets.Mutex);
    if (secrets.Store && secrets.Store->Write(key, packed)) {
        // GetPassWord looks in Memory first, so an older copy left there would hide the password
        // just stored.
        secrets.Memory.erase(key);
        return;
    }
    // With no store, or one that refuses the write, the password lasts until the process ends.
    secrets.Memory[key] = packed;
}
} // namespace

std::string GetUserName() {
    return Read(UserKey, InitialUser);
}

std::string SecretKey(const std::string& user) {
    // The database name is part of the key, so one user name can have a different password in each
    // database. Without GlobalMgr that part is empty.
    const std::string database = GlobalMgr ? GlobalMgr->GetValueEnv("DataBase", "dbName") : std::string();
    return "Vardex/" + database + "/" + user;
}

std::string GetPassWord() {
    const std::string key = SecretKey(GetUserName());
    {
        // The braces release the mutex before the settings file is read: Remember, called further
        // down, locks it again and would deadlock.
        TSecrets& secrets = Secrets();
        std::lock_guard<std::mutex> lock(secrets.Mutex);
        auto kept = secrets.Memory.find(key);
        if (kept != secrets.Memory.end()) return kept->second;
        std::string stored;
        // An empty stored text counts as no password, and the search goes on to the settings file.
        if (secrets.Store && secrets.Store->Read(key, stored) && !stored.empty()) return stored;
    }
    // An older settings file kept the packed password itself: it leaves the file.
    const std::string path = SettingsPath();
    if (FileExists(path)) {
        TIniFile ini(path);
        if (ini.ValueExists(Section, PassKey)) {
            const std::string packed = ini.ReadString(Section, PassKey, "");
            // Deleted even when the value is empty, and before it is handed to Remember, so this
            // step finds something once per file at most.
            ini.DeleteKey(Section, PassKey);
            if (!packed.empty()) {
                Remember(key, packed);
                return packed;
            }
        }
    }
    // Packed like the other results, so callers can unpack whatever they receive in the same way.
    return TUser::EncryptPassWord(InitialPassWord);
}

void SetPassWord(const std::string& packed) {
    // Filed under the user name that the settings file gives at this moment, so a new name has to
    // be written there before its password is set.
    Remember(SecretKey(GetUserName()), packed);
}

void SetSecretStore(ISecretStore* store) {
    TSecrets& secrets = Secrets();
    std::lock_guard<std::mutex> lock(secrets.Mutex);
    // Ownership stays with the caller, who has to keep the store alive while it is set; null takes
    // it away. Passwords already in Memory are not moved to the new store and still come first.
    secrets.Store = store;
}

ISecretStore* GetSecretStore() {
    TSecrets& secrets = Secrets();
    std::lock_guard<std::mutex> lock(secrets.Mutex);
    return secrets.Store;
}

} // namespace LoginSetting
