// Text encoding: the system's texts are UTF-8; a file that is not valid UTF-8 is
// read as Windows-1252, so older settings and dictionary files still load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool IsValidUtf8(const std::string& bytes);
std::string Cp1252ToUtf8(const std::string& bytes);
// Characters outside Windows-1252 become "?".
std::string Utf8ToCp1252(const std::string& text);
// Decoding: an invalid byte is taken as its Windows-1252 character.
std::vector<char32_t> Utf8ToCodePoints(const std::string& text);
std::string CodePointsToUtf8(const std::vector<char32_t>& cps);
void AppendUtf8(std::string& out, char32_t cp);

// Counting in characters (code points), not bytes.
size_t Utf8Length(const std::string& text);
std::string Utf8Left(const std::string& text, size_t chars);
std::string Utf8Mid(const std::string& text, size_t start, size_t chars);

// Whole files. ReadTextFile returns UTF-8 (converting Windows-1252 when needed, dropping a BOM)
// and throws EInOutError when the file cannot be read.
bool FileExists(const std::string& path);
bool TryReadTextFile(const std::string& path, std::string& out);
std::string ReadTextFile(const std::string& path);
// Writes through a temporary file renamed over the old one; throws EInOutError.
// `ownerOnly` makes the file readable and writable by its owner alone; otherwise a file that is
// there keeps its permissions and a new one gets 0644 (less the process's mask).
void WriteFileAtomic(const std::string& path, const std::string& bytes, bool ownerOnly = false);
// Narrows a file that is there to its owner alone (its group and others lose every right),
// without writing it. True when the file is so afterwards, or is not there.
bool MakeOwnerOnly(const std::string& path);
// The files this process has written (and synced) through WriteFileAtomic so far.
uint64_t AtomicWriteCount();
// For tests: `probe` is called with the name of each temporary file WriteFileAtomic creates, once
// it is open and before a byte of the new contents is written (nullptr, the default: none).
void SetAtomicWriteProbe(void (*probe)(const std::string& tmpPath));
// Splits at CR LF, lone CR and lone LF; a final line break gives no empty last line.
std::vector<std::string> SplitLines(const std::string& text);
