#include "Encoding.h"
#include "Inifile.h"
#include "Sysutils.h"
#include "Testsupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
