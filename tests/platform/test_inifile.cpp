#include "Encoding.h"
#include "Inifile.h"
#include "Sysutils.h"
#include "Testsupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

TEST(IniFile, KeepsUsualSemantics) {
    TempDir dir;
    std::string path = dir.File("a.ini");
    WriteFileAtomic(path, "; comment\r\n[Conexion]\r\nUserName = pepe\r\nPort=x12\r\n[General]\nFlag=1\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("CONEXION", "username", "?"), "pepe");
    EXPECT_EQ(ini.ReadInteger("Conexion", "Port", 5), 5);  // not a number: the default
    EXPECT_TRUE(ini.ReadBool("general", "FLAG", false));
    EXPECT_EQ(ini.ReadString("Nada", "x", "def"), "def");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Conexion", "General"}));
    EXPECT_EQ(ini.ReadSectionValues("Conexion"), (std::vector<std::string>{"UserName=pepe", "Port=x12"}));

    ini.WriteString("conexion", "USERNAME", "ana");
    ini.WriteInteger("Nueva", "N", -3);
    ini.DeleteKey("Conexion", "Port");
    // Every write is on disk at once.
    TIniFile other(dir.File("b.ini"));
    std::string text = ReadTextFile(path);
    EXPECT_NE(text.find("UserName=ana"), std::string::npos);
    EXPECT_NE(text.find("[Nueva]\r\nN=-3"), std::string::npos);
    EXPECT_EQ(text.find("Port"), std::string::npos);
    ini.EraseSection("NUEVA");
    EXPECT_FALSE(ini.SectionExists("Nueva"));
}

TEST(IniFile, ObjectsOnOnePathShareTheirDocument) {
    TempDir dir;
    std::string path = dir.File("shared.ini");
    TIniFile a(path);
    TIniFile b(path);
    a.WriteString("S", "A", "1");
    b.WriteString("S", "B", "2");
    EXPECT_EQ(a.ReadString("S", "B", ""), "2");
    TIniFile c(path);
    EXPECT_EQ(c.ReadSection("S"), (std::vector<std::string>{"A", "B"}));
}

TEST(IniFile, ReadsWindows1252Files) {
    TempDir dir;
    std::string path = dir.File("old.ini");
    WriteFileAtomic(path, "[Sec]\r\nNombre=Pe\xF1" "a\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("sec", "nombre", ""), "Peña");
}

TEST(Encoding, AtomicWritesReplaceTheFileAndCanBePrivate) {
    TempDir dir;
    std::string path = dir.File("secret.txt");
    WriteFileAtomic(path, "uno");
    WriteFileAtomic(path, "dos", true);
    EXPECT_EQ(ReadTextFile(path), "dos");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THROW(WriteFileAtomic(dir.File("no/such/dir.txt"), "x"), EInOutError);
    EXPECT_THROW(ReadTextFile(dir.File("missing")), EInOutError);
}

// A write gives back the file as it was, comments and lines before the first section included,
// and writing again adds nothing of its own.
TEST(IniFile, WritesKeepCommentsAndTheLinesBeforeTheFirstSection) {
    TempDir dir;
    std::string path = dir.File("kept.ini");
    const std::string original = "; Vardex\r\n# generado a mano\r\n\r\n[Conexion]\r\n; el servidor\r\nServer=uno\r\n"
                                 "\r\nPuerto=1\r\n\r\n[General]\r\nFlag=1\r\n\r\n";
    WriteFileAtomic(path, original);
    TIniFile ini(path);
    ini.WriteString("Conexion", "Server", "dos");
    const std::string expected = StringReplace(original, "Server=uno", "Server=dos", false);
    EXPECT_EQ(ReadTextFile(path), expected);
    ini.WriteString("Conexion", "Server", "dos");
    EXPECT_EQ(ReadTextFile(path), expected);
    EXPECT_EQ(ini.ReadSection("Conexion"), (std::vector<std::string>{"Server", "Puerto"}));
    ini.DeleteKey("Conexion", "Puerto");
    EXPECT_EQ(ini.ReadSectionValues("Conexion"), (std::vector<std::string>{"Server=dos"}));
    EXPECT_NE(ReadTextFile(path).find("; el servidor\r\nServer=dos"), std::string::npos);
}

// A file keeps its permissions through a write; a new one is readable by all.
TEST(IniFile, WritesKeepTheFilesPermissions) {
    TempDir dir;
    auto mode = [](const std::string& p) {
        struct stat st;
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::string fresh = dir.File("nuevo.ini");
    TIniFile(fresh).WriteString("S", "K", "1");
    EXPECT_EQ(mode(fresh), 0644u & ~mask);

    std::string secret = dir.File("secreto.ini");
    WriteFileAtomic(secret, "[S]\r\nK=1\r\n", true);
    TIniFile(secret).WriteString("S", "K", "2");
    EXPECT_EQ(mode(secret), 0600u);
    ::chmod(secret.c_str(), 0640);
    WriteFileAtomic(secret, "[S]\r\nK=3\r\n");
    EXPECT_EQ(mode(secret), 0640u);
}

// A file that is there but cannot be read reads as empty and is never written over. The check
// runs in a child process that gives up root, for whom every file is readable.
TEST(IniFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0777);
    const std::string path = dir.File("cerrado.ini");
    const std::string original = "[Conexion]\r\nUserName=pepe\r\nPassword=x\r\n";
    WriteFileAtomic(path, original);
    ::chmod(path.c_str(), 0);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            TIniFile ini(path);
            if (ini.ReadString("Conexion", "UserName", "?") != "?") std::_Exit(4);
            try {
                ini.WriteString("General", "Flag", "1");
                std::_Exit(5); // written over
            } catch (const EInOutError& e) {
                if (std::string(e.what()).find("cerrado.ini") == std::string::npos) std::_Exit(6);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadTextFile(path), original);
}

// A write that changes nothing leaves the file as it was; a change is on disk at once.
TEST(IniFile, AWriteThatChangesNothingLeavesTheFileAlone) {
    TempDir dir;
    std::string path = dir.File("same.ini");
    WriteFileAtomic(path, "[Ventana]\r\nLeft=10\r\nVisible=1\r\nTitulo=Plan\r\nPeso=1.5\r\n\r\n");
    TFileStamp::Age(path);
    const TFileStamp before = TFileStamp::Of(path);
    const uint64_t writes = AtomicWriteCount();
    TIniFile ini(path);
    ini.WriteInteger("ventana", "LEFT", 10);
    ini.WriteBool("Ventana", "Visible", true);
    ini.WriteString("Ventana", "Titulo", "Plan");
    ini.WriteFloat("Ventana", "Peso", 1.5);
    ini.DeleteKey("Ventana", "NoEsta");
    ini.EraseSection("NoEsta");
    EXPECT_EQ(TFileStamp::Of(path), before);
    EXPECT_EQ(AtomicWriteCount(), writes);

    ini.WriteString("Ventana", "Titulo", "plan"); // case counts in values
    EXPECT_NE(ReadTextFile(path).find("Titulo=plan"), std::string::npos);
    EXPECT_EQ(AtomicWriteCount(), writes + 1);
}

// A batch writes each file it changed once, when it ends: also when an exception leaves its
// scope; objects on one path share the batch of their document.
TEST(IniFile, ABatchWritesEachChangedFileOnce) {
    struct Case {
        const char* what;
        bool everyFile; // this thread's batch of every file, or the batch of one file
        bool thrown;
    };
    for (const Case c : {Case{"one file", false, false}, Case{"one file, exception", false, true},
                         Case{"every file", true, false}, Case{"every file, exception", true, true}}) {
        TempDir dir;
        const std::string a = dir.File("a.ini"), b = dir.File("b.ini");
        TIniFile ini(a), same(a), other(b);
        ini.WriteString("S", "Uno", "0");
        other.WriteString("S", "Uno", "0");
        const uint64_t writes = AtomicWriteCount();
        try {
            std::unique_ptr<TIniFile::TBatch> batch =
                c.everyFile ? std::make_unique<TIniFile::TBatch>() : std::make_unique<TIniFile::TBatch>(ini);
            for (int i = 0; i < 20; ++i) ini.WriteInteger("S", "N" + std::to_string(i), i);
            same.WriteString("S", "Uno", "1");
            same.DeleteKey("S", "N0");
            other.WriteString("S", "Uno", "1"); // another file: in the batch of every file only
            EXPECT_EQ(ReadTextFile(a).find("N1="), std::string::npos) << c.what;
            EXPECT_EQ(ReadTextFile(b).find("Uno=1") == std::string::npos, c.everyFile) << c.what;
            if (c.thrown) throw EInOutError("interrumpido");
            batch->End();
            EXPECT_EQ(AtomicWriteCount(), writes + 2) << c.what;
            batch.reset();
        } catch (const EInOutError&) {
        }
        EXPECT_EQ(AtomicWriteCount(), writes + 2) << c.what; // each file once
        ini.Reload();
        EXPECT_EQ(ini.ReadString("S", "N19", ""), "19") << c.what;
        EXPECT_EQ(ini.ReadString("S", "Uno", ""), "1") << c.what;
        EXPECT_FALSE(ini.ValueExists("S", "N0")) << c.what;
        EXPECT_EQ(TIniFile(b).ReadString("S", "Uno", ""), "1") << c.what;
    }
}

// A change that could not be written is written by the next write of the file, even when that
// one changes nothing.
TEST(IniFile, AChangeThatFailedToBeWrittenIsWrittenNextTime) {
    TempDir dir;
    const std::string folder = dir.File("sub/");
    std::filesystem::create_directories(folder);
    TIniFile ini(folder + "c.ini");
    ini.WriteString("S", "K", "0");
    {
        TIniFile::TBatch batch(ini);
        ini.WriteString("S", "K", "1");
        std::filesystem::remove_all(folder);
        EXPECT_THROW(batch.End(), EInOutError);
    }
    std::filesystem::create_directories(folder);
    ini.WriteString("S", "K", "1");
    EXPECT_NE(ReadTextFile(folder + "c.ini").find("K=1"), std::string::npos);
}

// A value reads back as it was written, blanks at its ends included, also from the file in a
// later session; values of older files, written without quotes, read as they always did.
TEST(IniFile, ValuesWithBlanksOrQuotesReadBackAsWritten) {
    TempDir dir;
    const std::string path = dir.File("blancos.ini");
    const std::vector<std::string> valores = {"  Informe de marzo  ", " a", "b\t", "\"citado\"", "\"", "\" x",
                                              "sin blancos", "", "  "};
    {
        TIniFile ini(path);
        for (size_t i = 0; i < valores.size(); ++i) ini.WriteString("S", "K" + std::to_string(i), valores[i]);
    }
    const std::string texto = ReadTextFile(path);
    EXPECT_NE(texto.find("K0=\"  Informe de marzo  \"\r\n"), std::string::npos);
    EXPECT_NE(texto.find("K6=sin blancos\r\n"), std::string::npos);
    TIniFile leido(path); // a new document, read from the file
    for (size_t i = 0; i < valores.size(); ++i)
        EXPECT_EQ(leido.ReadString("S", "K" + std::to_string(i), "?"), valores[i]) << i;

    WriteFileAtomic(path, "[S]\r\nViejo=  dato con blancos  \r\nCitado=\"dato\"\r\n");
    leido.Reload();
    EXPECT_EQ(leido.ReadString("S", "Viejo", ""), "dato con blancos");
    EXPECT_EQ(leido.ReadString("S", "Citado", ""), "dato");
}
