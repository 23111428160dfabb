// What the whole process shares: the settings INI file, the working INI file, the environment
// XML file, the host's name and address, the client's session and user group, the maximum date
// of the planning horizon, the colour of each kind of time point, and the one process-wide
// multi-reader single-writer lock.
//
// The process's manager (GlobalMgr) is built when Belcaro is loaded and lives until it is
// unloaded; it creates MessagesMgr and CallBacksMgr. Every operation may be called from any
// thread: the manager guards its own state.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Basicdefines.h"
#include "Fecha.h"
#include "Graphics.h"
#include "Xmldoc.h"

class TIniFile;
class TMessagesMgr;
class TCallBacksMgr;

// Colours are 0x00BBGGRR values, indexed by TTimePointType.
using TColorList = std::vector<TColor>;

class TGlobalMgr {
public:
    TGlobalMgr();
    ~TGlobalMgr();
    TGlobalMgr(const TGlobalMgr&) = delete;
    TGlobalMgr& operator=(const TGlobalMgr&) = delete;

    // The process's manager; built on first use at the latest.
    static TGlobalMgr& Instance();

    // Deletes the message and callback managers this object created; drops the environment.
    void Reset();
    // Drops the loaded environment document: the next access reads the file again.
    void Restart();

    // The program's folder, or the folder named by VARDEX_WORKDIR; always ends in "/".
    static std::string GetWorkingDir();

    // Settings INI file: working folder + configuration file name. Every call opens the file.
    void SetConfigFile(const std::string& fileName); // creates it empty when missing
    std::string GetConfigFile() const;
    std::unique_ptr<TIniFile> GetConfigINI() const;
    std::string GetConfigValue(const std::string& section, const std::string& key, std::string def) const;
    void SetConfigValue(const std::string& section, const std::string& key, std::string value);
    void SetConfigValue(const std::string& section, const std::string& key, int value);

    // Working INI file: working folder + working file name. Setting it reads GENERAL/MAXDATE.
    void SetWorkingFile(const std::string& fileName);
    std::string GetWorkingFile() const;
    std::unique_ptr<TIniFile> GetWorkingINI() const;
    std::string GetWorkingValue(const std::string& section, const std::string& key, std::string def) const;

    // Environment XML file: root DATAPACKET, node elements, key elements holding the values.
    // Node and key names are matched without regard to case; the first match is used.
    void SetFileEnv(const std::string& path);
    std::string GetFileEnv() const;
    bool LoadEnviroment();
    bool SaveEnviroment();
    // Reads come from the document loaded at first use, as this program found the file.
    //
    // Another program (the database wizard, a second copy of this one) may write the file
    // meanwhile: a write changes in the file only what it sets. It reads the file afresh, under a
    // lock that every writer of the file takes, sets its keys or node there and saves it, every
    // other node and key kept as the file holds them; in memory, only what it set changes, so that
    // what this program started with (the database it is connected to) stays as it read it until
    // the document is dropped (Restart, SetFileEnv). A change is on disk when the call returns
    // (false when it could not be written: it is written again with the next write or save).
    // Setting what the file holds already leaves its contents untouched and narrows it to its
    // owner alone, as a save does. SaveEnviroment writes the changes not written yet.
    std::string GetNodeEnv(const std::string& node);
    std::string GetValueEnv(const std::string& node, const std::string& key);
    // Throws EXMLDocError when `xml` does not parse.
    bool SetNodeEnv(const std::string& node, const std::string& xml);
    bool SetValueEnv(const std::string& node, const std::string& key, const std::string& value);
    // Several keys of one node, in one save: none is written unless all are.
    bool SetValuesEnv(const std::string& node,
                      const std::vector<std::pair<std::string, std::string>>& values);

    // The process-wide lock (see Rwlock.h): re-entrant; every Begin matched by its End on the
    // same thread.
    static void BeginRead();
    static void EndRead();
    static void BeginWrite();
    static void EndWrite();

    void RestartColors();
    TColorList GetColors() const {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        return m_Colors;
    }
    void SetColors(TColorList colors) {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        m_Colors = std::move(colors);
    }
    // From now on, a box stored in the colour its type had in `before` shows its type's colour of
    // the table (the user changed a colour: the boxes made in the old one follow at once). Boxes
    // given a colour of their own keep it.
    void FollowColors(const TColorList& before);
    // The colour a box of the type stored as `stored` shows (see FollowColors).
    TColor ShownColor(TTimePointType type, TColor stored) const;
    // The colour of the type; a type outside the table gets the colour of no type (index 0),
    // and `none` when the table is empty.
    TColor GetColor(TTimePointType type, TColor none = 0) const {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        if (static_cast<size_t>(type) < m_Colors.size()) return m_Colors[type];
        return m_Colors.empty() ? none : m_Colors[0];
    }
    std::string GetSessionID() const {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        return m_SessionID;
    }
    void SetSessionID(const std::string& id) {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        m_SessionID = id;
    }
    int32_t GetUserGroup() const {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        return m_UserGroup;
    }
    void SetUserGroup(const int32_t& group) {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        m_UserGroup = group;
    }
    std::string GetHostName() const {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        return m_HostName;
    }
    std::string GetHostAddress() const {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        return m_HostAddress;
    }

    // Bytes of memory still available to be committed (free memory and swap).
    uint64_t GetFreeMemory() const;
    // Bytes of private memory of the process; all bits set when it cannot be read.
    uint32_t GetUsedMemory() const;
    // There is no registry on this platform: always the empty text.
    std::string GetRegistryValue(uintptr_t rootKey, const std::string& keyPath,
                                 const std::string& valueName) const;
    // Fills the host name and its first IPv4 address (empty texts when they cannot be read).
    void iGetThisComputer();

    // 31 December 00:00 of the fourth year after the clock's current year.
    static TFecha DefaultMaxDate();

    // Latest date of the planning horizon: GENERAL/MAXDATE of the working file when it holds a
    // date, DefaultMaxDate otherwise.
    TFecha MaxDate;

private:
    // A change of the environment: keys of a node set, or a node's keys replaced by these.
    struct TEnvEdit {
        std::string Node;
        std::vector<std::pair<std::string, std::string>> Values;
        bool WholeNode = false;
    };
    // True when it changed the document.
    static bool iApply(pugi::xml_document& doc, const TEnvEdit& edit);
    // Applies the edit to the loaded document and writes it, with the others not written yet.
    bool iWriteEnv(TEnvEdit edit);
    // Writes the changes not written yet into the file as it is on disk now.
    bool iFlushEnv();
    bool iLoadEnviroment();
    // Pushes the text of a failure to load the environment file, unless it was the last told.
    void iReportEnvFailure(const std::string& failure);
    // A set that changes nothing does not write the file, but still leaves it to its owner
    // alone, as every save does; false when it cannot be narrowed.
    bool iKeepEnvOwnerOnly();
    pugi::xml_node iFindNode(const std::string& node) const;

    mutable std::recursive_mutex m_Mutex;
    std::string m_HostName;
    std::string m_HostAddress;
    std::string m_SessionID;
    std::string m_WorkingFile = "<>";
    std::string m_ConfigFile = "VardexSrv.ini";
    std::string m_EnvFile = "Enviroment.xml";
    int32_t m_UserGroup = 0;
    TColorList m_Colors;
    // By type, the colours it had before the user changed them (see FollowColors).
    std::vector<TColorList> m_FormerColors;
    std::atomic<bool> m_ColorsFollowed{false};
    TXMLDocumentPtr m_Enviroment; // null when not loaded
    std::vector<TEnvEdit> m_EnvPending; // changes in the document its file does not hold yet
    std::string m_EnvFailure;     // the last failure to load the file told to the user
    // The managers this object created (the process's manager creates MessagesMgr and
    // CallBacksMgr; another instance, as in tests, creates its own and publishes none).
    std::unique_ptr<TMessagesMgr> m_MessagesMgr;
    std::unique_ptr<TCallBacksMgr> m_CallBacksMgr;
};

// The environment file's folder held by one writer at a time: every writer of the file (in any
// process) reads it, changes it and puts the new file in its place under this lock, so that none
// writes over what another wrote meanwhile. The folder is locked, not the file, since each save
// puts a new file in its place. A writer that cannot lock it (a folder it may not read) writes as
// it would alone; one that never lets go is not waited for beyond a few seconds.
class TEnvWriteLock {
public:
    explicit TEnvWriteLock(const std::string& file);
    ~TEnvWriteLock();
    TEnvWriteLock(const TEnvWriteLock&) = delete;
    TEnvWriteLock& operator=(const TEnvWriteLock&) = delete;

private:
    int m_Fd = -1;
};

// The process's manager: set while Belcaro is loaded.
extern TGlobalMgr* GlobalMgr;

// Scoped holds of the process-wide lock.
class TGlobalReadLock {
public:
    TGlobalReadLock() { TGlobalMgr::BeginRead(); }
    ~TGlobalReadLock() { TGlobalMgr::EndRead(); }
    TGlobalReadLock(const TGlobalReadLock&) = delete;
    TGlobalReadLock& operator=(const TGlobalReadLock&) = delete;
};

class TGlobalWriteLock {
public:
    TGlobalWriteLock() { TGlobalMgr::BeginWrite(); }
    ~TGlobalWriteLock() { TGlobalMgr::EndWrite(); }
    TGlobalWriteLock(const TGlobalWriteLock&) = delete;
    TGlobalWriteLock& operator=(const TGlobalWriteLock&) = delete;
};
