#include "Encoding.h"
#include "Testsupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

namespace {

// The permissions of the temporary file as the write found them before writing the contents.
mode_t s_TmpMode = 0;

void RecordTmpMode(const std::string& tmpPath) {
    struct stat st;
    s_TmpMode = ::stat(tmpPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

} // namespace

// The new contents of a file never lie in a file more open than the one they replace: the
// temporary file has the kept (or owner-only) permissions from its creation, whatever the mask.
TEST(Encoding, AtomicWritesNeverOpenTheContentsWiderThanTheFile) {
    const mode_t mask = ::umask(022);
    struct Case {
        const char* what;
        std::optional<mode_t> before; // the file's mode before the write, none: a new file
        bool ownerOnly;
        mode_t expected;
    };
    const Case cases[] = {
        {"an owner-only file rewritten", 0600, false, 0600},
        {"a file readable by its group", 0640, false, 0640},
        {"a kept mode wider than the mask", 0664, false, 0664},
        {"made owner-only", 0644, true, 0600},
        {"a new owner-only file", std::nullopt, true, 0600},
        {"a new file", std::nullopt, false, 0644},
    };
    SetAtomicWriteProbe(RecordTmpMode);
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("datos.txt");
        if (c.before) {
            WriteFileAtomic(path, "antes");
            ASSERT_EQ(::chmod(path.c_str(), *c.before), 0);
        }
        s_TmpMode = 07777;
        WriteFileAtomic(path, "secreto", c.ownerOnly);
        EXPECT_EQ(s_TmpMode, c.expected) << c.what;
        EXPECT_EQ(ModeOf(path), c.expected) << c.what;
        EXPECT_EQ(ReadTextFile(path), "secreto") << c.what;
    }
    SetAtomicWriteProbe(nullptr);
    ::umask(mask);
}
