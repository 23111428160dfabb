/*
 * Translates interface texts through one process-wide dictionary and collects the texts it doesn't
 * know. A localisation INI names the properties to translate and the dictionary file, whose lines
 * hold a source text, a tab and its translation. InitTRANS creates the dictionary, Translate and
 * TranslateForm look texts up, and EndTRANS saves and frees it. Two locks are taken in a fixed
 * order: g_DictMutex for the pointer, then the dictionary's own m_Mutex for its contents. Neither
 * is recursive, so code holding one must not call a function that takes it again.
 */
#include "Translate.h"

#include <filesystem>

#include "Encoding.h"
#include "Inifile.h"
#include "Sysutils.h"

std::atomic<bool> bTransActivated{false};

namespace {

// Guards the process's dictionary pointer: creation, use and destruction.
std::mutex g_DictMutex;
std::unique_ptr<TTranslate> g_Dict;

const std::string kSection = "Localization";
const std::string kPropPrefix = "TransFormProp";

} // namespace

bool TTranslate::CaseLess::operator()(const std::string& a, const std::string& b) const {
    return CompareText(a, b) < 0;
}

TTranslate::TTranslate(const std::string& locFile) : m_LocalizationPath(locFile) {
    // iLoad and iSave take no lock themselves and expect the caller to hold m_Mutex.
    std::lock_guard<std::mutex> lock(m_Mutex);
    iLoad(locFile);
}

// Destruction saves nothing; collected texts are kept only if SaveIfChanged ran before.
TTranslate::~TTranslate() = default;

std::string TTranslate::DictionaryPathFor(const std::string& locFile, const std::string& dictionary) {
    if (dictionary.empty()) return "";
    std::filesystem::path dict(dictionary);
    if (dict.is_absolute()) return dictionary;
    std::filesystem::path folder = std::filesystem::path(locFile).parent_path();
    // A file name without a folder gives an empty parent, and the dictionary name is then used as
    // it stands. "conf/app.ini" with "es.dic" gives es.dic inside conf.
    return folder.empty() ? dictionary : (folder / dict).string();
}

// Takes in the property names and the entries named by `locFile`; the dictionary file lies
// beside the stored localisation file.
void TTranslate::iLoad(const std::string& locFile) {
    if (!FileExists(locFile)) return;
    TIniFile ini(locFile);
    // Resolved against the path given at construction, not against `locFile`, which may lie
    // elsewhere on a reload.
    m_DictionaryPath = DictionaryPathFor(m_LocalizationPath, ini.ReadString(kSection, "Dictionary", ""));
    for (const auto& line : ini.ReadSectionValues(kSection)) {
        if (line.compare(0, kPropPrefix.size(), kPropPrefix) != 0) continue;
        size_t eq = line.find('=');
        m_PropNames.push_back(eq == std::string::npos ? std::string() : line.substr(eq + 1));
    }
    if (m_DictionaryPath.empty() || !FileExists(m_DictionaryPath)) return;
    for (const auto& line : SplitLines(ReadTextFile(m_DictionaryPath))) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        // The line is cut at its first tab, so a translation may itself contain tabs. When source
        // texts repeat, ignoring case, try_emplace keeps the first one.
        m_Entries.try_emplace(line.substr(0, tab),
                              std::make_unique<TTransData>(line.substr(tab + 1), TTransData::tsFromFile));
        // Set only once an entry has been read: a missing or empty dictionary doesn't count as
        // loaded.
        m_Loaded = 1;
    }
}

void TTranslate::ReLoad(const std::string& locFile) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PropNames.clear();
    m_Entries.clear();
    iLoad(locFile);
}

std::string TTranslate::TranslateText(const std::string& text) {
    if (text.empty()) return text;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Until a dictionary has been loaded texts pass through and are not collected, so nothing gets
    // marked for saving either.
    if (m_Loaded == 0) return text;
    auto it = m_Entries.find(text);
    if (it == m_Entries.end()) {
        // The placeholder entry makes the next lookup succeed, so a text is collected once, in the
        // spelling first met. This call and later ones return the source text until a real
        // translation is there.
        m_Entries.emplace(text, std::make_unique<TTransData>(TRANS_NOT_AVAILABLE, TTransData::tsAdded));
        m_Changed = 1;
        return text;
    }
    const std::string& translation = it->second->Translation;
    return translation.empty() || translation == TRANS_NOT_AVAILABLE ? text : translation;
}

void TTranslate::iSave() {
    if (m_Changed != 1) return;
    std::string content;
    // The whole file is rewritten from the map, loaded and collected entries alike, in the map's
    // order. Collected ones are written with "<N/A>", ready to be filled in.
    for (const auto& [source, data] : m_Entries)
        content += source + "\t" + data->Translation + "\r\n";
    WriteFileAtomic(m_DictionaryPath, content);
}

void TTranslate::SaveIfChanged() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    iSave();
}

int32_t TTranslate::Loaded() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Loaded;
}

bool TTranslate::Changed() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Changed == 1;
}

std::string TTranslate::DictionaryPath() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_DictionaryPath;
}

std::string TTranslate::LocalizationPath() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LocalizationPath;
}

std::vector<std::string> TTranslate::PropertyNames() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PropNames;
}

size_t TTranslate::Count() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
}

bool TTranslate::Find(const std::string& text, TTransData& data) const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Entries.find(text);
    if (it == m_Entries.end()) return false;
    data = *it->second;
    return true;
}

TTranslate* GetTranslateDictionary() {
    // The lock covers just the reading of the pointer. The dictionary remains owned by g_Dict, so
    // the result must not be used after EndTRANS.
    std::lock_guard<std::mutex> lock(g_DictMutex);
    return g_Dict.get();
}

void InitTRANS(const std::string& locFile) {
    if (!bTransActivated) return;
    std::lock_guard<std::mutex> lock(g_DictMutex);
    // An existing dictionary is kept and `locFile` ignored; ReLoadDictionary is the way to load
    // another one.
    if (!g_Dict) g_Dict = std::make_unique<TTranslate>(locFile);
}

void EndTRANS() {
    if (!bTransActivated) return;
    std::lock_guard<std::mutex> lock(g_DictMutex);
    if (!g_Dict) return;
    g_Dict->SaveIfChanged(); // on a write failure the dictionary stays, with what it collected
    g_Dict.reset();
}

void ReLoadDictionary(const std::string& locFile) {
    if (!bTransActivated) return;
    std::lock_guard<std::mutex> lock(g_DictMutex);
    if (g_Dict) g_Dict->ReLoad(locFile);
}

namespace Transport {

std::string Translate(const std::string& text) {
    if (!bTransActivated || text.empty()) return text;
    // Held during the lookup too, so that EndTRANS in another thread can't destroy the dictionary
    // in the middle of it.
    std::lock_guard<std::mutex> lock(g_DictMutex);
    return g_Dict ? g_Dict->TranslateText(text) : text;
}

namespace {
void TranslateProperties(TTranslatableComponent* component, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        std::string value;
        if (component->GetTextProperty(name, value)) component->SetTextProperty(name, Translate(value));
    }
}
} // namespace

bool TranslateForm(TTranslatableComponent* component) {
    if (!bTransActivated || component == nullptr) return true;
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(g_DictMutex);
        if (!g_Dict || g_Dict->Loaded() == 0) return true;
        // The names are copied so that the lock can be released at the end of this block:
        // Translate takes the same mutex for each property, and holding it here would deadlock.
        // The component's own methods also run unlocked this way.
        names = g_Dict->PropertyNames();
    }
    TranslateProperties(component, names);
    // Just one level is visited: components owned by these are not translated.
    for (TTranslatableComponent* owned : component->OwnedComponents())
        if (owned) TranslateProperties(owned, names);
    std::lock_guard<std::mutex> lock(g_DictMutex);
    // Tested again because another thread may have ended the translation while the lock was free.
    if (g_Dict) g_Dict->SaveIfChanged();
    return true;
}

} // namespace Transport
