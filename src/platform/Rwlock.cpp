#include "Rwlock.h"

void TRwLock::BeginRead() {
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_Mutex);
    auto it = m_Readers.find(me);
    if (m_Writer == me || it != m_Readers.end()) {
        // Re-entry: the writer reads inside its own hold, a reader nests its reads.
        ++m_Readers[me];
        return;
    }
    m_Changed.wait(lock, [this] { return m_WriteDepth == 0 && m_WaitingWriters == 0; });
    m_Readers[me] = 1;
}

void TRwLock::EndRead() {
    const std::thread::id me = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Readers.find(me);
    if (it == m_Readers.end()) {
        // A reader that asked for writing may leave its read hold before its write hold: the
        // hold it gave up to write is then not given back.
        if (m_Writer == me && m_WriterSavedReads > 0) --m_WriterSavedReads;
        return;
    }
    if (--it->second == 0) {
        m_Readers.erase(it);
        m_Changed.notify_all();
    }
}

void TRwLock::BeginWrite() {
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Writer == me) {
        ++m_WriteDepth;
        return;
    }
    // A reader gives up its read holds while it waits for the write hold.
    int savedReads = 0;
    auto it = m_Readers.find(me);
    if (it != m_Readers.end()) {
        savedReads = it->second;
        m_Readers.erase(it);
        m_Changed.notify_all();
    }
    ++m_WaitingWriters;
    m_Changed.wait(lock, [this] { return m_WriteDepth == 0 && m_Readers.empty(); });
    --m_WaitingWriters;
    m_Writer = me;
    m_WriteDepth = 1;
    m_WriterSavedReads = savedReads;
}

void TRwLock::EndWrite() {
    const std::thread::id me = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Writer != me || m_WriteDepth == 0) return;
    if (--m_WriteDepth > 0) return;
    m_Writer = std::thread::id();
    // The read holds given up to write come back at once, before anyone else can write.
    if (m_WriterSavedReads > 0) m_Readers[me] += m_WriterSavedReads;
    m_WriterSavedReads = 0;
    m_Changed.notify_all();
}

bool TRwLock::IsWriter() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Writer == std::this_thread::get_id() && m_WriteDepth > 0;
}

int TRwLock::ReadDepth() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Readers.find(std::this_thread::get_id());
    return it == m_Readers.end() ? 0 : it->second;
}
