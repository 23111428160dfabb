#include "Inifile.h"

#include "Encoding.h"
#include "Sysutils.h"

#include <algorithm>
#include <map>
#include <mutex>

// The parsed file, shared by every TIniFile open on the same path. Lines that are neither a
// section nor a key (comments, blank lines, anything else) are kept where they stand, and so are
// the lines before the first section, so that a write gives back the file as it was but for the
// key written.
class TIniDocument {
public:
    struct Key {
        std::string name;
        std::string value;
        std::string raw; // a line kept as it is when name is empty
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;
    };

    explicit TIniDocument(std::string path) : m_Path(std::move(path)) { Load(); }

    // Values are trimmed when read, so a value with blanks at either end is written between
    // double quotes, and so is one that is quoted itself; one pair of quotes around a value is
    // taken off when read. Every other value is written as it is, and older files read as before.
    static std::string Quoted(const std::string& value) {
        if (value.empty()) return value;
        const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
        if (blank(value.front()) || blank(value.back()) || IsQuoted(value)) return '"' + value + '"';
        return value;
    }
    static std::string Unquoted(const std::string& value) {
        return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
    }
    static bool IsQuoted(const std::string& value) {
        return value.size() >= 2 && value.front() == '"' && value.back() == '"';
    }

    void Load() {
        m_Sections.clear();
        m_Preamble.clear();
        m_Unreadable = false;
        m_Dirty = false;
        m_FileText.clear();
        std::string text;
        if (!TryReadTextFile(m_Path, text)) {
            // A missing file is an empty one; a file that is there but cannot be read must not
            // be replaced by what little this object knows of it.
            m_Unreadable = FileExists(m_Path);
            return;
        }
        m_FileText = text;
        Section* current = nullptr;
        for (const std::string& raw : SplitLines(text)) {
            std::string line = Trim(raw);
            if (!line.empty() && line[0] == '[') {
                size_t close = line.find(']');
                std::string name = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
                current = FindSection(name);
                if (!current) {
                    m_Sections.push_back({name, {}});
                    current = &m_Sections.back();
                }
                continue;
            }
            if (!current) {
                m_Preamble.push_back(raw);
                continue;
            }
            if (line.empty() || line[0] == ';' || line[0] == '#') {
                current->keys.push_back({"", "", raw});
                continue;
            }
            size_t eq = line.find('=');
            std::string name = Trim(eq == std::string::npos ? line : line.substr(0, eq));
            std::string value = eq == std::string::npos ? std::string() : Unquoted(Trim(line.substr(eq + 1)));
            if (name.empty() || FindKey(*current, name))
                current->keys.push_back({"", "", raw});
            else
                current->keys.push_back({name, value, ""});
        }
        // The blank lines that close a section are the ones Save writes itself.
        for (Section& s : m_Sections)
            while (!s.keys.empty() && s.keys.back().name.empty() && Trim(s.keys.back().raw).empty())
                s.keys.pop_back();
    }

    // A file that is there but could not be read is never written over: EInOutError.
    void RequireWritable() const {
        if (m_Unreadable)
            throw EInOutError("No se puede escribir el fichero \"" + m_Path +
                              "\": no se pudo leer y se perderían los valores que guarda");
    }

    // Throws EInOutError. The file keeps its permissions.
    void Save() {
        RequireWritable();
        std::string out;
        for (const std::string& line : m_Preamble)
            out += line + "\r\n";
        for (const Section& s : m_Sections) {
            out += "[" + s.name + "]\r\n";
            for (const Key& k : s.keys)
                out += (k.name.empty() ? k.raw : k.name + "=" + Quoted(k.value)) + "\r\n";
            out += "\r\n";
        }
        // Changes that undid each other (a key deleted and written again) leave the file alone.
        if (out != m_FileText) WriteFileAtomic(m_Path, out);
        m_FileText = std::move(out);
        m_Dirty = false;
    }

    Section* FindSection(const std::string& name) {
        for (Section& s : m_Sections)
            if (SameText(s.name, name)) return &s;
        return nullptr;
    }
    static Key* FindKey(Section& s, const std::string& name) {
        for (Key& k : s.keys)
            if (!k.name.empty() && SameText(k.name, name)) return &k;
        return nullptr;
    }

    std::mutex m_Mutex;
    std::string m_Path;
    std::vector<std::string> m_Preamble;
    std::vector<Section> m_Sections;
    bool m_Unreadable = false;
    bool m_Dirty = false;   // changed since the file was read or written
    std::string m_FileText; // the file's text as last read or written
    int m_BatchDepth = 0;   // batches open on this file
};

namespace {

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::weak_ptr<TIniDocument>>& Registry() {
    static std::map<std::string, std::weak_ptr<TIniDocument>> r;
    return r;
}

std::string CanonicalKey(const std::string& path) {
    char buf[4096];
    if (::realpath(path.c_str(), buf)) return buf;
    return path;
}

// This thread's batch of every file: its depth and the files changed inside it.
thread_local int t_BatchDepth = 0;
thread_local std::vector<std::shared_ptr<TIniDocument>> t_Batched;

// Writes the document if it changed and no batch holds it; under its mutex.
void SaveIfDue(const std::shared_ptr<TIniDocument>& doc) {
    if (!doc->m_Dirty || doc->m_BatchDepth > 0) return;
    if (t_BatchDepth > 0) {
        if (std::find(t_Batched.begin(), t_Batched.end(), doc) == t_Batched.end()) t_Batched.push_back(doc);
        return;
    }
    doc->Save();
}

} // namespace

TIniFile::TIniFile(const std::string& path) : m_Path(path) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    std::string key = CanonicalKey(path);
    auto& reg = Registry();
    auto it = reg.find(key);
    if (it != reg.end()) m_Doc = it->second.lock();
    if (!m_Doc) {
        m_Doc = std::make_shared<TIniDocument>(path);
        reg[key] = m_Doc;
    }
    for (auto i = reg.begin(); i != reg.end();) i = i->second.expired() ? reg.erase(i) : std::next(i);
}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    auto* s = m_Doc->FindSection(section);
    if (!s) return def;
    auto* k = TIniDocument::FindKey(*s, key);
    return k ? k->value : def;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    return StrToIntDef(ReadString(section, key, ""), def);
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    return StrToFloatDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    m_Doc->RequireWritable();
    auto* s = m_Doc->FindSection(section);
    if (!s) {
        m_Doc->m_Sections.push_back({section, {}});
        s = &m_Doc->m_Sections.back();
    }
    auto* k = TIniDocument::FindKey(*s, key);
    if (k && k->value == value) {
        // Nothing changes: the file is written only when an earlier write failed.
        SaveIfDue(m_Doc);
        return;
    }
    if (k)
        k->value = value;
    else
        s->keys.push_back({key, value, ""});
    iChanged();
}

void TIniFile::iChanged() {
    m_Doc->m_Dirty = true;
    SaveIfDue(m_Doc);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, FloatToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    return m_Doc->FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    auto* s = m_Doc->FindSection(section);
    return s && TIniDocument::FindKey(*s, key);
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    std::vector<std::string> out;
    for (auto& s : m_Doc->m_Sections) out.push_back(s.name);
    return out;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    std::vector<std::string> out;
    if (auto* s = m_Doc->FindSection(section))
        for (auto& k : s->keys)
            if (!k.name.empty()) out.push_back(k.name);
    return out;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    std::vector<std::string> out;
    if (auto* s = m_Doc->FindSection(section))
        for (auto& k : s->keys)
            if (!k.name.empty()) out.push_back(k.name + "=" + k.value);
    return out;
}

void TIniFile::EraseSection(const std::string& section) {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    m_Doc->RequireWritable();
    auto& secs = m_Doc->m_Sections;
    for (auto it = secs.begin(); it != secs.end(); ++it) {
        if (SameText(it->name, section)) {
            secs.erase(it);
            iChanged();
            return;
        }
    }
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    m_Doc->RequireWritable();
    auto* s = m_Doc->FindSection(section);
    if (!s) return;
    for (auto it = s->keys.begin(); it != s->keys.end(); ++it) {
        if (!it->name.empty() && SameText(it->name, key)) {
            s->keys.erase(it);
            iChanged();
            return;
        }
    }
}

void TIniFile::Reload() {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    m_Doc->Load();
}

// --- Batches -----------------------------------------------------------------------------------

TIniFile::TBatch::TBatch() {
    ++t_BatchDepth;
}

TIniFile::TBatch::TBatch(TIniFile& ini) : m_Doc(ini.m_Doc) {
    std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
    ++m_Doc->m_BatchDepth;
}

TIniFile::TBatch::~TBatch() {
    try {
        End();
    } catch (const std::exception&) {
        // The document stays changed: the next write of the file writes it.
    }
}

void TIniFile::TBatch::End() {
    if (m_Ended) return;
    m_Ended = true;
    if (m_Doc) {
        std::lock_guard<std::mutex> lock(m_Doc->m_Mutex);
        --m_Doc->m_BatchDepth;
        SaveIfDue(m_Doc);
        return;
    }
    if (--t_BatchDepth > 0) return;
    std::vector<std::shared_ptr<TIniDocument>> batched;
    batched.swap(t_Batched);
    // Every file is tried; the first failure is told.
    std::exception_ptr failure;
    for (const std::shared_ptr<TIniDocument>& doc : batched) {
        std::lock_guard<std::mutex> lock(doc->m_Mutex);
        try {
            SaveIfDue(doc);
        } catch (const std::exception&) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}
