// INI files: sections and keys compared without regard to case, every write of a change saved
// at once (atomically); a write that changes nothing leaves the file alone. Two objects opened on
// the same path share one document. Inside a batch (TIniFile::TBatch) writes change the document
// only, and each file changed is written once when the batch ends.
//
// A write gives back the file as it was but for what was written: comments, blank lines and the
// lines before the first section stay, and the file keeps its permissions. A file that exists
// but cannot be read reads as empty and refuses every write with EInOutError, so that its other
// keys are never lost.
//
// A value reads back as it was written, blanks at its ends included: such a value (and one
// that begins and ends with a double quote) is stored between double quotes, and one pair of
// quotes around a stored value is taken off when it is read.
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
    // Re-reads the file from disk (drops what was loaded, and what a batch has not written yet).
    void Reload();

    // A scoped batch of writes. On one file (TBatch(ini)): the writes to that file from any
    // object and thread; without a file (TBatch()): the writes of this thread to every file.
    // The files changed meanwhile are written, once each, when the outermost batch ends: at
    // End(), which throws EInOutError, or else at the destructor, also when an exception leaves
    // the scope; a failure there is not thrown, and the file is written again at its next write.
    class TBatch {
    public:
        TBatch();
        explicit TBatch(TIniFile& ini);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;
        void End();

    private:
        std::shared_ptr<TIniDocument> m_Doc; // null for this thread's batch of every file
        bool m_Ended = false;
    };

private:
    // The document was changed: written now, or noted for the batch that holds it.
    void iChanged();

    std::string m_Path;
    std::shared_ptr<TIniDocument> m_Doc;
};
