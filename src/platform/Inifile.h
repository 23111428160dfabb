// INI files: sections and keys compared without regard to case, every write saved at once
// (atomically). Two objects opened on the same path share one document.
//
// A write gives back the file as it was but for what was written: comments, blank lines and the
// lines before the first section stay, and the file keeps its permissions. A file that exists
// but cannot be read reads as empty and refuses every write with EInOutError, so that its other
// keys are never lost.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TIniDocument;

class TIniFile {
public:
    explicit TIniFile(const std::string& path);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return m_Path; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    double ReadFloat(const std::string& section, const std::string& key, double def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteFloat(const std::string& section, const std::string& key, double value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(const std::string& section) const;        // keys, in file order
    std::vector<std::string> ReadSectionValues(const std::string& section) const;  // "key=value" lines
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    // Re-reads the file from disk (drops what was loaded).
    void Reload();

private:
    std::string m_Path;
    std::shared_ptr<TIniDocument> m_Doc;
};
