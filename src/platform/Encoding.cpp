/*
 * Converts text between UTF-8, Windows-1252 and code points, and reads and replaces whole files.
 * Decoding rests on one strict sequence decoder: the validity check stops at its first refusal,
 * while the conversion, counting and slicing routines take the refused byte as one character and
 * go on. Reading uses the validity check to decide whether a file's bytes need converting. Writing
 * fills a temporary file, syncs it and renames it over the target, in that order. The write
 * counter and the test probe are process-wide and atomic.
 */
#include "Encoding.h"

#include "Sysutils.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined positions (kept as C1 controls).
const char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t Cp1252ToCodePoint(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) {
        char32_t cp = kCp1252High[b - 0x80];
        return cp ? cp : b;
    }
    return b;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is not valid.
size_t DecodeOne(const std::string& text, size_t i, char32_t& cp) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    unsigned char c = s[i];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t len;
    // The smallest code point that needs this length; a lower result is an overlong form, such as
    // C0 80 for 0, and is refused below.
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte (0x80..0xBF) cannot start a sequence, nor can 0xF8 and above.
        return 0;
    }
    if (i + len > n) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts with 0x02, becomes 0x82, then
        // 0x20AC.
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Surrogates and values above 0x10FFFF fit the bit pattern but are not characters in UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

} // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsValidUtf8(const std::string& bytes) {
    char32_t cp;
    for (size_t i = 0; i < bytes.size();) {
        size_t len = DecodeOne(bytes, i, cp);
        if (!len) return false;
        i += len;
    }
    return true;
}

std::string Cp1252ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    // The unsigned loop variable matters: with a signed char, bytes from 0x80 up would turn
    // negative and miss the table's range test.
    for (unsigned char b : bytes) AppendUtf8(out, Cp1252ToCodePoint(b));
    return out;
}

std::string Utf8ToCp1252(const std::string& text) {
    std::string out;
    for (char32_t cp : Utf8ToCodePoints(text)) {
        // In these ranges the Windows-1252 byte equals the code point; the rest is searched for in
        // the table, where the index gives the byte: 0x2019 stands at 18, so it becomes 0x92.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == cp) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

std::vector<char32_t> Utf8ToCodePoints(const std::string& text) {
    std::vector<char32_t> cps;
    // A code point takes at least one byte, so this reserve is always enough.
    cps.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t len = DecodeOne(text, i, cp);
        if (!len) {
            // Only one byte is consumed, so decoding picks up again at the very next one: E9 61
            // gives 0xE9 and then 'a'.
            cps.push_back(Cp1252ToCodePoint(static_cast<unsigned char>(text[i])));
            ++i;
        } else {
            cps.push_back(cp);
            i += len;
        }
    }
    return cps;
}

std::string CodePointsToUtf8(const std::vector<char32_t>& cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) AppendUtf8(out, cp);
    return out;
}

size_t Utf8Length(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t len = DecodeOne(text, i, cp);
        // Steps exactly as Utf8ToCodePoints does, so the count equals the number of code points it
        // returns.
        i += len ? len : 1;
        ++n;
    }
    return n;
}

std::string Utf8Mid(const std::string& text, size_t start, size_t chars) {
    size_t i = 0, count = 0, from = std::string::npos;
    while (i < text.size()) {
        if (count == start) from = i;
        if (count == start + chars) return text.substr(from, i - from);
        char32_t cp;
        size_t len = DecodeOne(text, i, cp);
        i += len ? len : 1;
        ++count;
    }
    // Reached when the text ends before the requested characters do: what is left from start is
    // returned, or an empty string when start was never reached.
    return from == std::string::npos ? std::string() : text.substr(from);
}

std::string Utf8Left(const std::string& text, size_t chars) { return Utf8Mid(text, 0, chars); }

bool FileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool TryReadTextFile(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    // Zero bytes read means either end of file or an error; the stream must be asked before it is
    // closed.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return false;
    // The mark is removed before the encoding is decided, and out is assigned only on success, so
    // a failed read leaves the caller's string alone.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    out = IsValidUtf8(bytes) ? std::move(bytes) : Cp1252ToUtf8(bytes);
    return true;
}

std::string ReadTextFile(const std::string& path) {
    std::string out;
    if (!TryReadTextFile(path, out)) throw EInOutError("No se puede leer el fichero \"" + path + "\"");
    return out;
}

namespace {
std::atomic<uint64_t> g_AtomicWrites{0};
std::atomic<void (*)(const std::string&)> g_AtomicWriteProbe{nullptr};
} // namespace

uint64_t AtomicWriteCount() {
    return g_AtomicWrites.load();
}

void SetAtomicWriteProbe(void (*probe)(const std::string& tmpPath)) {
    g_AtomicWriteProbe = probe;
}

void WriteFileAtomic(const std::string& path, const std::string& bytes, bool ownerOnly) {
    static std::atomic<unsigned> counter{0};
    // Process number and counter keep concurrent writes apart, and the shared directory keeps the
    // rename within one file system.
    std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // A file that is there keeps its permissions; a new one is readable by all (0644, less the
    // process's mask), or by its owner only. The temporary file has them from its creation on,
    // so contents kept from others are never readable by them, not even for a moment.
    struct stat existing;
    const bool keepMode = !ownerOnly && ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const mode_t mode = ownerOnly ? 0600 : keepMode ? existing.st_mode & 07777 : 0644;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 0777);
    if (fd < 0) throw EInOutError("No se puede escribir el fichero \"" + path + "\": " + std::strerror(errno));
    // The mask only narrows the mode given at creation (a kept 0664 stays 0664), and a temporary
    // file left by an earlier process of the same number keeps its own: both are set here, before
    // anything is written.
    if (ownerOnly || keepMode) (void)::fchmod(fd, mode);
    if (auto probe = g_AtomicWriteProbe.load()) probe(tmp);
    size_t done = 0;
    // A write may take fewer bytes than asked, so the loop goes on from done; an interrupted call
    // is simply repeated.
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close and unlink may change errno before the message is built.
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            throw EInOutError("No se puede escribir el fichero \"" + path + "\": " + std::strerror(err));
        }
        done += static_cast<size_t>(w);
    }
    // Flushed before the rename, so that the new name never points at an empty file.
    const bool synced = ::fsync(fd) == 0;
    // The close comes first in the test so that the descriptor is released even when the sync
    // failed.
    if (::close(fd) != 0 || !synced) {
        ::unlink(tmp.c_str());
        throw EInOutError("No se puede escribir el fichero \"" + path + "\"");
    }
    // Readers of path see the old contents or the new, never a mixture; until this succeeds the
    // old file is untouched.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw EInOutError("No se puede escribir el fichero \"" + path + "\": " + std::strerror(err));
    }
    // Counted only after the rename, so failed writes do not show.
    ++g_AtomicWrites;
}

bool MakeOwnerOnly(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    if ((st.st_mode & 077) == 0) return true;
    // Keeps the owner's own bits and clears the rest: 0644 becomes 0600, 0755 becomes 0700.
    return ::chmod(path.c_str(), st.st_mode & 07700) == 0;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            pending = false;
            // Skips the LF of a CR LF pair, which would otherwise add an empty line: "a\r\n\r\nb"
            // gives "a", "" and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
            pending = true;
        }
    }
    if (pending) lines.push_back(cur);
    return lines;
}
