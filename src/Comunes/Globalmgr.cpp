/*
 * Keeps what the whole process shares: two INI files, an environment XML file, a read-write lock,
 * the colours of the point types, and host and memory figures. One instance is built when the
 * library loads and is reached through GlobalMgr or Instance(). The environment is read once into
 * memory and questions are answered from there. A change goes into that copy and a queue, and the
 * queue is then replayed on a fresh reading of the file, so that entries written by other
 * processes stay. m_Mutex guards the file names, the environment and the colours; it is recursive
 * because locked methods call others that lock.
 */
#include "Globalmgr.h"

#include <algorithm>

#include "Callbacksmgr.h"
#include "Datetime.h"
#include "Encoding.h"
#include "Inifile.h"
#include "Messagesmgr.h"
#include "Rwlock.h"
#include "Sysutils.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>
#include <unistd.h>

TGlobalMgr* GlobalMgr = nullptr;

namespace {

// The process-wide lock. Built before the process's manager and never destroyed, so that a
// thread still ending while the process exits finds it.
TRwLock& ProcessLock() {
    static TRwLock* lock = new TRwLock();
    return *lock;
}

// The member is built before the constructor's body runs, so GlobalMgr is still null while
// TGlobalMgr's own constructor works. At exit the pointer is nulled first and the manager
// destroyed after it.
struct TGlobalMgrHolder {
    TGlobalMgrHolder() { GlobalMgr = &mgr; }
    ~TGlobalMgrHolder() { GlobalMgr = nullptr; }
    TGlobalMgr mgr;
};

// The first call builds the manager, be it the one from g_Loaded or an earlier Instance() from
// another static initialiser; later calls give the same one.
TGlobalMgrHolder& Holder() {
    static TGlobalMgrHolder holder;
    return holder;
}

// Loading the library builds the process's manager.
[[maybe_unused]] const bool g_Loaded = (Holder(), true);

// Indexed by point type, as m_Colors is after RestartColors copies the table.
const uint32_t kDefaultColors[14] = {0x808000, 0x00FF00, 0xFFFF00, 0xF0CAA6, 0x000080, 0x800080, 0x0000FF,
                                     0x808080, 0xFF0000, 0x008080, 0x00FFFF, 0xF0CAA6, 0xF0CAA6, 0x808000};

// Given only to a document that has no root yet. A file with another root name keeps it, since
// lookups start at whatever root element there is.
const char* const kRoot = "DATAPACKET";

// Texts go into the file as UTF-8: a text that is not (an older Windows-1252 text) is converted,
// since one invalid byte would make the whole file read as Windows-1252.
std::string AsUtf8(const std::string& text) {
    return IsValidUtf8(text) ? text : Cp1252ToUtf8(text);
}

} // namespace

TGlobalMgr::TGlobalMgr() {
    ProcessLock();
    // The decimal separator of every number text is "." already: our format settings are fixed.
    iGetThisComputer();
    RestartColors();
    MaxDate = DefaultMaxDate();
    // The two helper managers are made only where none is installed yet. The unique_ptr marks the
    // ones made here, and Reset deletes no others.
    if (!MessagesMgr) {
        m_MessagesMgr = std::make_unique<TMessagesMgr>(GetWorkingDir());
        MessagesMgr = m_MessagesMgr.get();
    }
    if (!CallBacksMgr) {
        m_CallBacksMgr = std::make_unique<TCallBacksMgr>();
        CallBacksMgr = m_CallBacksMgr.get();
    }
}

TGlobalMgr::~TGlobalMgr() {
    Reset();
}

TGlobalMgr& TGlobalMgr::Instance() {
    return Holder().mgr;
}

// Takes the helpers down in the reverse order of their making. Each global pointer is nulled
// before its object goes, and only while it still points to ours, so a manager installed later by
// someone else stays in place.
void TGlobalMgr::Reset() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_CallBacksMgr) {
        if (CallBacksMgr == m_CallBacksMgr.get()) CallBacksMgr = nullptr;
        m_CallBacksMgr.reset();
    }
    if (m_MessagesMgr) {
        if (MessagesMgr == m_MessagesMgr.get()) MessagesMgr = nullptr;
        m_MessagesMgr.reset();
    }
    m_Enviroment.reset();
}

// Drops the copy in memory together with the edits not yet written; the next access reads the file
// again.
void TGlobalMgr::Restart() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Enviroment.reset();
    m_EnvPending.clear();
}

// The environment variable wins, then the folder of the running executable, then "./". The result
// ends in a slash, so callers append a file name directly: an executable /opt/app/server gives
// /opt/app/.
std::string TGlobalMgr::GetWorkingDir() {
    std::string dir;
    if (const char* env = std::getenv("VARDEX_WORKDIR"); env && *env) {
        dir = env;
    } else {
        char buf[PATH_MAX];
        // readlink writes no terminating zero, so the text is built from the length it returns.
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) {
            std::string exe(buf, static_cast<size_t>(n));
            size_t slash = exe.rfind('/');
            if (slash != std::string::npos) dir = exe.substr(0, slash + 1);
        }
        if (dir.empty()) dir = "./";
    }
    if (dir.back() != '/') dir.append(1, '/');
    return dir;
}

// Settings INI file --------------------------------------------------------------------------

void TGlobalMgr::SetConfigFile(const std::string& fileName) {
    std::string path;
    {
        // The name and the path made from it are taken under one lock; the disk is touched after
        // it is released.
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        m_ConfigFile = fileName;
        path = GetConfigFile();
    }
    if (!FileExists(path)) {
        try {
            WriteFileAtomic(path, "");
        } catch (const Exception&) {
            // Reads give their defaults; the first write tries again.
        }
    }
}

std::string TGlobalMgr::GetConfigFile() const {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return GetWorkingDir() + m_ConfigFile;
}

// The mutex is held only while the path is built. Reading and writing through the returned object
// happen outside it.
std::unique_ptr<TIniFile> TGlobalMgr::GetConfigINI() const {
    return std::make_unique<TIniFile>(GetConfigFile());
}

std::string TGlobalMgr::GetConfigValue(const std::string& section, const std::string& key,
                                       std::string def) const {
    return GetConfigINI()->ReadString(section, key, def);
}

void TGlobalMgr::SetConfigValue(const std::string& section, const std::string& key, std::string value) {
    GetConfigINI()->WriteString(section, key, value);
}

void TGlobalMgr::SetConfigValue(const std::string& section, const std::string& key, int value) {
    GetConfigINI()->WriteInteger(section, key, value);
}

// Working INI file ---------------------------------------------------------------------------

TFecha TGlobalMgr::DefaultMaxDate() {
    // 00:00 of 31 December four years on, not the end of that day: any moment of 2030 gives
    // 31/12/2034 00:00.
    return TFecha(EncodeDate(YearOf(Now()) + 4, 12, 31));
}

void TGlobalMgr::SetWorkingFile(const std::string& fileName) {
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        m_WorkingFile = fileName;
        path = GetWorkingFile();
    }
    if (!FileExists(path)) {
        try {
            WriteFileAtomic(path, "");
        } catch (const Exception&) {
        }
    }
    // MaxDate is set again at every call: a missing, empty or unreadable MAXDATE puts the default
    // back instead of keeping the former value.
    std::string text = TIniFile(path).ReadString("GENERAL", "MAXDATE", "");
    TDateTime date;
    MaxDate = !text.empty() && TryStrToDateTime(text, date) ? TFecha(date) : DefaultMaxDate();
}

std::string TGlobalMgr::GetWorkingFile() const {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return GetWorkingDir() + m_WorkingFile;
}

std::unique_ptr<TIniFile> TGlobalMgr::GetWorkingINI() const {
    return std::make_unique<TIniFile>(GetWorkingFile());
}

std::string TGlobalMgr::GetWorkingValue(const std::string& section, const std::string& key,
                                        std::string def) const {
    return GetWorkingINI()->ReadString(section, key, def);
}

// Environment XML file -----------------------------------------------------------------------

void TGlobalMgr::SetFileEnv(const std::string& path) {
    // The document and the queued edits belong to the former path and must go with it, or they
    // would be written into the new file. Nothing is read here; the first access loads.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Enviroment.reset();
    m_EnvPending.clear();
    m_EnvFile = path;
}

std::string TGlobalMgr::GetFileEnv() const {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_EnvFile;
}

bool TGlobalMgr::LoadEnviroment() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return iLoadEnviroment();
}

void TGlobalMgr::iReportEnvFailure(const std::string& failure) {
    // Told once: a file left as it is fails the same way at every access.
    if (failure == m_EnvFailure) return;
    m_EnvFailure = failure;
    if (MessagesMgr) MessagesMgr->PushMessage(failure);
}

// The caller holds m_Mutex. The document is built aside and becomes m_Enviroment only at the end,
// so a failed load leaves none and the next access tries again.
bool TGlobalMgr::iLoadEnviroment() {
    if (m_Enviroment) return true;
    TXMLDocumentPtr doc = CreateXMLDocument();
    std::string text;
    bool exists = FileExists(m_EnvFile);
    if (exists && !TryReadTextFile(m_EnvFile, text)) {
        iReportEnvFailure("ERR - No se puede leer el fichero de entorno \"" + m_EnvFile + "\"");
        return false;
    }
    // A missing file, or one left empty by a write that never finished, starts a new document;
    // a file with anything else in it is never overwritten unless it reads as XML.
    if (!exists || Trim(text).empty()) {
        doc->append_child(kRoot);
        try {
            SaveXMLFile(*doc, m_EnvFile, true);
        } catch (const Exception&) {
            return false;
        }
    } else {
        std::string error;
        if (!TryLoadXMLText(*doc, text, &error)) {
            iReportEnvFailure("ERR - El fichero de entorno \"" + m_EnvFile +
                              "\" no se ha cargado ni modificado. " + error);
            return false;
        }
    }
    m_Enviroment = doc;
    // The queue holds edits already made to the copy in memory; one just read has none.
    m_EnvPending.clear();
    // Forgetting the last failure lets the same one be told again if it comes back after a good
    // load.
    m_EnvFailure.clear();
    return true;
}

// Writes the queued edits, such as those left by a failed write, not the whole copy in memory.
// False when nothing has been loaded.
bool TGlobalMgr::SaveEnviroment() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Enviroment && iFlushEnv();
}

bool TGlobalMgr::iKeepEnvOwnerOnly() {
    // A file that was readable by all before it was first saved here holds the password too.
    return MakeOwnerOnly(m_EnvFile);
}

pugi::xml_node TGlobalMgr::iFindNode(const std::string& node) const {
    if (!m_Enviroment) return {};
    return FindElement(m_Enviroment->document_element(), node);
}

// Answers from the copy in memory: what another process writes to the file is not seen until
// Restart or SetFileEnv drops that copy.
std::string TGlobalMgr::GetNodeEnv(const std::string& node) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!iLoadEnviroment()) return {};
    pugi::xml_node found = iFindNode(node);
    return found ? XMLToString(found) : std::string();
}

// A failed load, a missing node, a missing key and an empty value all give the same empty text.
std::string TGlobalMgr::GetValueEnv(const std::string& node, const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!iLoadEnviroment()) return {};
    pugi::xml_node found = iFindNode(node);
    if (!found) return {};
    pugi::xml_node value = FindElement(found, key);
    return value ? std::string(value.text().get()) : std::string();
}

namespace {

// True when the node holds exactly these elements, in this order, each with only its text.
bool HoldsExactly(const pugi::xml_node& node, const std::vector<std::pair<std::string, std::string>>& children) {
    size_t i = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling(), ++i) {
        if (i >= children.size() || child.type() != pugi::node_element || child.first_attribute() ||
            children[i].first != child.name() || children[i].second != child.text().get())
            return false;
        // text() reads only the first text child, so an element with text followed by another
        // element would pass the comparison above; its children are checked too. No child at all
        // is an empty text.
        pugi::xml_node inner = child.first_child();
        if (inner && (inner.type() != pugi::node_pcdata || inner.next_sibling())) return false;
    }
    // Fewer children than expected also differ: one matching element against two expected leaves i
    // at 1.
    return i == children.size();
}

} // namespace

// Locks the folder, not the file, so that it works before the file exists and still holds if the
// file is replaced by a new one. The lock is advisory: it holds back only those who also take it,
// and files in the same folder share it.
TEnvWriteLock::TEnvWriteLock(const std::string& file) {
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty()) folder = ".";
    m_Fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_Fd < 0) return;
    // The wait is bounded, 250 tries 20 ms apart or about 5 seconds, so a holder that hangs cannot
    // stop the caller for good. The constructor then returns without the lock.
    for (int wait = 0; wait < 250; ++wait) {
        if (::flock(m_Fd, LOCK_EX | LOCK_NB) == 0) return;
        // Only a lock held elsewhere or an interrupting signal is worth another try; other errors
        // would repeat.
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEnvWriteLock::~TEnvWriteLock() {
    // Closing the descriptor releases the lock; O_CLOEXEC keeps a program started meanwhile from
    // holding it on.
    if (m_Fd >= 0) ::close(m_Fd);
}

// Makes one edit on a document and tells whether anything changed. It runs on the copy in memory
// and again on the file's document, where the answer decides if the file must be written.
bool TGlobalMgr::iApply(pugi::xml_document& doc, const TEnvEdit& edit) {
    bool changed = false;
    pugi::xml_node root = doc.document_element();
    if (!root) {
        root = doc.append_child(kRoot);
        changed = true;
    }
    pugi::xml_node node = FindElement(root, edit.Node);
    if (edit.WholeNode) {
        // Equal contents are left alone, or every repeated edit would rewrite the file.
        if (node && HoldsExactly(node, edit.Values)) return changed;
        if (node)
            node.remove_children();
        else
            node = root.append_child(edit.Node.c_str());
        // Children are appended as given, so order and repeated names are kept. The node's own
        // attributes also stay, since only its children were removed.
        for (const auto& [name, text] : edit.Values)
            node.append_child(name.c_str()).text().set(text.c_str());
        return true;
    }
    for (const auto& [key, value] : edit.Values) {
        pugi::xml_node element = node ? FindElement(node, key) : pugi::xml_node();
        if (element && value == element.text().get()) continue;
        // The node is made only once a value needs it, so an edit without values creates nothing.
        // A missing key with an empty text is still created, because only an existing element is
        // compared.
        if (!node) node = root.append_child(edit.Node.c_str());
        if (!element) element = node.append_child(key.c_str());
        element.text().set(value.c_str());
        changed = true;
    }
    return changed;
}

// The copy in memory changes before the file does. If the write fails the result is false, yet
// reads already give the new value and the edit stays queued; the next write sends both, the older
// first.
bool TGlobalMgr::iWriteEnv(TEnvEdit edit) {
    if (!iLoadEnviroment()) return false;
    iApply(*m_Enviroment, edit);
    m_EnvPending.push_back(std::move(edit));
    return iFlushEnv();
}

bool TGlobalMgr::iFlushEnv() {
    // Taken before the file is read and held until return: another writer's change between our
    // reading and our saving would otherwise be lost.
    TEnvWriteLock lock(m_EnvFile);
    TXMLDocumentPtr disk = CreateXMLDocument();
    std::string text;
    const bool exists = FileExists(m_EnvFile);
    if (exists && !TryReadTextFile(m_EnvFile, text)) {
        iReportEnvFailure("ERR - No se puede leer el fichero de entorno \"" + m_EnvFile + "\"");
        return false;
    }
    // A file emptied by a write that never finished starts again; one with anything else in it is
    // never written over unless it reads as XML.
    bool changed = !exists || Trim(text).empty();
    if (!changed) {
        std::string error;
        if (!TryLoadXMLText(*disk, text, &error)) {
            iReportEnvFailure("ERR - El fichero de entorno \"" + m_EnvFile +
                              "\" no se ha cargado ni modificado. " + error);
            return false;
        }
    }
    // Replayed in the order they were made, so that of two edits to the same key the later one
    // stands.
    for (const TEnvEdit& edit : m_EnvPending)
        if (iApply(*disk, edit)) changed = true;
    // The file already says all the edits ask for, so they are done with. Its permissions are
    // still narrowed, and a failure there gives false.
    if (!changed) {
        m_EnvPending.clear();
        return iKeepEnvOwnerOnly();
    }
    try {
        // The file may hold the database password: it is kept readable by its owner only.
        SaveXMLFile(*disk, m_EnvFile, true);
    } catch (const std::exception&) {
        return false;
    }
    // Emptied only after a good save; the failure paths above keep the edits for the next try.
    m_EnvPending.clear();
    return true;
}

bool TGlobalMgr::SetValueEnv(const std::string& node, const std::string& key, const std::string& value) {
    return SetValuesEnv(node, {{key, value}});
}

bool TGlobalMgr::SetValuesEnv(const std::string& node,
                              const std::vector<std::pair<std::string, std::string>>& values) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!IsValidXMLName(node)) return false;
    TEnvEdit edit{node, {}, false};
    // All names are checked before anything is applied, so one invalid key refuses the whole set.
    for (const auto& [key, value] : values) {
        if (!IsValidXMLName(key)) return false;
        edit.Values.emplace_back(key, AsUtf8(value));
    }
    return iWriteEnv(std::move(edit));
}

bool TGlobalMgr::SetNodeEnv(const std::string& node, const std::string& xml) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!iLoadEnviroment()) return false;
    TXMLDocumentPtr parsed = CreateXMLDocument();
    // A text that does not parse leaves the copy in memory, the queue and the file as they were.
    LoadXMLText(*parsed, xml); // throws before anything changes
    if (!IsValidXMLName(node)) return false;
    TEnvEdit edit{node, {}, true};
    // Only the root's element children are taken, each as a name and its text. The root's own name
    // is ignored, and attributes and deeper elements are dropped.
    for (pugi::xml_node child = parsed->document_element().first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            edit.Values.emplace_back(AsUtf8(child.name()), AsUtf8(child.text().get()));
    return iWriteEnv(std::move(edit));
}

// The process-wide lock ----------------------------------------------------------------------

void TGlobalMgr::BeginRead() {
    // Callers put these around their own work and must pair each begin with its end. This lock is
    // separate from m_Mutex, and the methods here do not take it for themselves.
    ProcessLock().BeginRead();
}
void TGlobalMgr::EndRead() {
    ProcessLock().EndRead();
}
void TGlobalMgr::BeginWrite() {
    ProcessLock().BeginWrite();
}
void TGlobalMgr::EndWrite() {
    ProcessLock().EndWrite();
}

// Colours, host and memory -------------------------------------------------------------------

void TGlobalMgr::RestartColors() {
    // Former colours are forgotten too, so ShownColor gives back stored colours unchanged again.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Colors.assign(std::begin(kDefaultColors), std::end(kDefaultColors));
    m_FormerColors.clear();
    m_ColorsFollowed.store(false, std::memory_order_release);
}

// Takes the table as it was before m_Colors changed and remembers each replaced colour under its
// type. If type 2 goes from 0xFFFF00 to 0x112233 and then to 0x445566, both older colours are on
// its list, and ShownColor turns either into 0x445566.
void TGlobalMgr::FollowColors(const TColorList& before) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_FormerColors.size() < m_Colors.size()) m_FormerColors.resize(m_Colors.size());
    for (size_t type = 0; type < before.size() && type < m_Colors.size(); ++type) {
        if (before[type] == m_Colors[type]) continue;
        TColorList& former = m_FormerColors[type];
        if (std::find(former.begin(), former.end(), before[type]) == former.end()) former.push_back(before[type]);
        // A type given back a colour it had is shown in it as it is now.
        std::erase(former, m_Colors[type]);
        m_ColorsFollowed.store(true, std::memory_order_release);
    }
}

TColor TGlobalMgr::ShownColor(TTimePointType type, TColor stored) const {
    // While no colour has ever been replaced, the answer comes without taking the mutex. The
    // acquire pairs with the release in FollowColors.
    if (!m_ColorsFollowed.load(std::memory_order_acquire)) return stored;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const size_t at = static_cast<size_t>(type);
    // A type outside the tables keeps its stored colour; a negative one becomes a huge index and
    // ends here too.
    if (at >= m_FormerColors.size() || at >= m_Colors.size()) return stored;
    const TColorList& former = m_FormerColors[at];
    return std::find(former.begin(), former.end(), stored) != former.end() ? m_Colors[at] : stored;
}

void TGlobalMgr::iGetThisComputer() {
    std::string name, address;
    char host[256] = {};
    // One byte less than the zeroed buffer is offered, so a name cut short still ends in a zero.
    if (::gethostname(host, sizeof host - 1) == 0) {
        name = host;
        // The first IPv4 address of an interface that is up, one other than loopback if there is one.
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) == 0) {
            std::string loopback;
            for (ifaddrs* i = list; i; i = i->ifa_next) {
                // An interface without an address has a null ifa_addr, which must be tested before
                // its family is read.
                if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
                char text[INET_ADDRSTRLEN] = {};
                auto* in = reinterpret_cast<sockaddr_in*>(i->ifa_addr);
                if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
                if (i->ifa_flags & IFF_LOOPBACK) {
                    if (loopback.empty()) loopback = text;
                } else {
                    address = text;
                    break;
                }
            }
            if (address.empty()) address = loopback;
            ::freeifaddrs(list);
        }
    }
    // The system was asked without the lock; it is taken only to store both results together. A
    // host name that cannot be read leaves both empty.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_HostName = name;
    m_HostAddress = address;
}

namespace {

// The value in kB of `field` in a /proc text file; false when it is not there.
bool ReadProcField(const char* path, const std::string& field, uint64_t& kb) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The colon must follow at once, so that "Swap" does not match a line "SwapPss:". From
        // "MemFree:  1234 kB" the number 1234 is read and the unit ignored.
        if (line.compare(0, field.size(), field) == 0 && line.size() > field.size() &&
            line[field.size()] == ':') {
            std::istringstream value(line.substr(field.size() + 1));
            return static_cast<bool>(value >> kb);
        }
    }
    return false;
}

} // namespace

uint64_t TGlobalMgr::GetFreeMemory() const {
    uint64_t available = 0, swap = 0;
    // Kernels that do not report MemAvailable are answered with MemFree. A field found nowhere
    // counts as 0.
    if (!ReadProcField("/proc/meminfo", "MemAvailable", available))
        ReadProcField("/proc/meminfo", "MemFree", available);
    ReadProcField("/proc/meminfo", "SwapFree", swap);
    // From kB to bytes: 2000 available and 500 of swap give 2500 * 1024 = 2560000.
    return (available + swap) * 1024;
}

// Counts the pages private to this process, in memory or swapped out. UINT32_MAX means the figure
// could not be read, so a real amount is capped one below it: 5 GB in use gives 4294967294.
uint32_t TGlobalMgr::GetUsedMemory() const {
    uint64_t clean = 0, dirty = 0, swap = 0;
    const char* path = "/proc/self/smaps_rollup";
    if (!ReadProcField(path, "Private_Clean", clean) || !ReadProcField(path, "Private_Dirty", dirty))
        return UINT32_MAX;
    ReadProcField(path, "Swap", swap);
    uint64_t bytes = (clean + dirty + swap) * 1024;
    return bytes >= UINT32_MAX ? UINT32_MAX - 1 : static_cast<uint32_t>(bytes);
}

// There is no registry on this platform: the arguments are ignored and the answer is an empty
// text.
std::string TGlobalMgr::GetRegistryValue(uintptr_t, const std::string&, const std::string&) const {
    return {};
}
