// Translation of the user interface texts through a dictionary file.
// The dictionary is process-wide: InitTRANS loads it from a localisation INI file,
// EndTRANS writes it back (when texts were collected) and frees it.
// Every operation here may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Translation switch, set at start-up before InitTRANS; off at load.
extern std::atomic<bool> bTransActivated;

// Placeholder translation of a text not translated yet.
inline const std::string TRANS_NOT_AVAILABLE = "<N/A>";

// A component whose text properties can be translated (the forms adapt their widgets to it).
class TTranslatableComponent {
public:
    virtual ~TTranslatableComponent() = default;
    // The components it owns directly, in their order.
    virtual std::vector<TTranslatableComponent*> OwnedComponents() { return {}; }
    // False when the component has no text property of that name.
    virtual bool GetTextProperty(const std::string& name, std::string& value) = 0;
    virtual void SetTextProperty(const std::string& name, const std::string& value) = 0;
};

// The translation of one entry.
class TTransData {
public:
    enum : uint8_t { tsFromFile = 0, tsAdded = 2 };
    TTransData(const std::string& translation, uint8_t state) : Translation(translation), State(state) {}
    std::string Translation;
    uint8_t State;
};

// The dictionary. Its state is guarded by its own lock.
class TTranslate {
public:
    // Loads the dictionary named by the localisation file `locFile` (nothing when it is missing).
    explicit TTranslate(const std::string& locFile);
    ~TTranslate();
    TTranslate(const TTranslate&) = delete;
    TTranslate& operator=(const TTranslate&) = delete;

    // Forgets property names and entries and loads them again from `locFile`; the dictionary
    // file is looked for beside the localisation file given at construction.
    void ReLoad(const std::string& locFile);
    // The translation of `text`, or `text` itself; an unknown text is collected as "<N/A>".
    std::string TranslateText(const std::string& text);
    // Writes the dictionary file when texts were collected (throws EInOutError on failure).
    void SaveIfChanged();

    int32_t Loaded() const;
    bool Changed() const;
    std::string DictionaryPath() const;
    std::string LocalizationPath() const;
    std::vector<std::string> PropertyNames() const;
    size_t Count() const;
    // The entry of `text` (without regard to case); false when absent.
    bool Find(const std::string& text, TTransData& data) const;

    // Where the dictionary named `dictionary` lies for the localisation file `locFile`:
    // beside it, unless `dictionary` is an absolute path. Empty when `dictionary` is empty.
    static std::string DictionaryPathFor(const std::string& locFile, const std::string& dictionary);

private:
    struct CaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    void iLoad(const std::string& locFile);
    void iSave();

    mutable std::mutex m_Mutex;
    int32_t m_Loaded = 0;
    uint8_t m_Changed = 0;
    std::string m_DictionaryPath;
    std::string m_LocalizationPath;
    std::vector<std::string> m_PropNames;
    std::map<std::string, std::unique_ptr<TTransData>, CaseLess> m_Entries;
};

// The process's dictionary (null until InitTRANS with translation on). Read it only for
// inspection; the functions below guard its creation and destruction.
TTranslate* GetTranslateDictionary();

void InitTRANS(const std::string& locFile);
void EndTRANS();
void ReLoadDictionary(const std::string& locFile);

namespace Transport {
std::string Translate(const std::string& text);
// Translates the text properties of `component` and of the components it owns; always true.
bool TranslateForm(TTranslatableComponent* component);
} // namespace Transport
