#include "Callbacksmgr.h"
#include "Datetime.h"
#include "Encoding.h"
#include "Globalmgr.h"
#include "Inifile.h"
#include "Messagesmgr.h"
#include "Testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A manager of our own on a fresh working folder, with the clock fixed on 10/03/2024.
class GlobalMgrTest : public ::testing::Test {
protected:
    GlobalMgrTest() : clock(EncodeDateTime(2024, 3, 10, 9, 30, 0, 0)) {}
    void SetUp() override {
        mgr = std::make_unique<TGlobalMgr>();
        mgr->SetFileEnv(work.File("Enviroment.xml"));
    }
    std::string EnvText() { return ReadTextFile(work.File("Enviroment.xml")); }
    void WriteEnv(const std::string& text) { WriteFileAtomic(work.File("Enviroment.xml"), text); }

    ScopedWorkDir work;
    FixedClock clock;
    std::unique_ptr<TGlobalMgr> mgr;
};

const char* const kDataBase = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
                              "<DATAPACKET><General><LOCALIZATION>1</LOCALIZATION></General>"
                              "<DataBase><ServerName>srv</ServerName><dbName>vardex.db</dbName></DataBase>"
                              "<DATABASE><dbName>second</dbName></DATABASE></DATAPACKET>";

// "K" + number (written so that GCC 12 at -O3 does not warn about its own string code).
std::string Key(const char* prefix, int n) {
    return std::string(prefix).append(std::to_string(n));
}

} // namespace

TEST(Xmldoc, FactoryGivesTheStandardDeclaration) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
    TXMLDocumentPtr doc = CreateXMLDocument();
    EXPECT_EQ(XMLToString(*doc), decl);
    pugi::xml_node root = doc->append_child("DATAPACKET");
    root.append_child("A").text().set("x & y");
    EXPECT_EQ(XMLToString(*doc), decl + "<DATAPACKET><A>x &amp; y</A></DATAPACKET>");
    EXPECT_EQ(XMLToString(root), "<DATAPACKET><A>x &amp; y</A></DATAPACKET>");
    // An absent attribute reads as empty.
    EXPECT_EQ(GetAttributeText(root, "nada"), "");
    EXPECT_FALSE(HasAttribute(root, "nada"));

    // A text without a declaration gets the standard one; a text with its own keeps it.
    LoadXMLText(*doc, "<R a=\"1\"/>");
    EXPECT_EQ(GetAttributeText(doc->document_element(), "a"), "1");
    EXPECT_EQ(XMLToString(*doc).rfind(decl, 0), 0u);
    LoadXMLText(*doc, "<?xml version=\"1.0\"?><R/>");
    EXPECT_EQ(XMLToString(*doc).rfind("<?xml version=\"1.0\"?>", 0), 0u);

    try {
        LoadXMLText(*doc, "<R><S></R>");
        ADD_FAILURE() << "no exception";
    } catch (const EXMLDocError& e) {
        EXPECT_NE(e.Message().find("posición"), std::string::npos);
    }
    EXPECT_EQ(XMLToString(*doc), decl); // left holding only the declaration

    for (const char* good : {"DataBase", "SECTION_Plaza", "_x", "a-b.c", "Año"})
        EXPECT_TRUE(IsValidXMLName(good));
    for (const char* bad : {"", "1a", "a b", "<a>", "a/b", "\xF1o"})
        EXPECT_FALSE(IsValidXMLName(bad)) << bad;
}

// A character reference that XML does not admit, to NUL (which would end the value there, unsaid)
// or to no character (a surrogate, or past U+10FFFF, which the parser would read as another
// character or as NUL), is refused where it stands, whatever comes before it.
TEST(Xmldoc, CharacterReferencesToNoCharacterOfXMLAreRefused) {
    const std::string nul = "referencia al carácter nulo";
    const std::string none = "referencia a un carácter que no existe";
    const struct {
        std::string text, fault, where;
    } refused[] = {
        {"<R a=\"C0&#0;x\"/>", nul, "línea 1, columna 9, posición 8"},
        {"<R>\n  ab&#x000;cd</R>", nul, "línea 2, columna 5, posición 8"},
        {"<R a=\"&#00;\"/>", nul, "línea 1, columna 7, posición 6"},
        {"<R a=\"Año&#x0000;\"/>", nul, "línea 1, columna 10, posición 10"},
        {"<R a=\"&#x" + std::string(4000, '0') + ";\"/>", nul, "línea 1, columna 7, posición 6"},
        // Past 32 bits the parser reads NUL (or the number's low bits): the card would be "C0".
        {"<R a=\"C0&#x100000000;9\"/>", none, "línea 1, columna 9, posición 8"},
        {"<R a=\"&#4294967296;\"/>", none, "línea 1, columna 7, posición 6"},
        {"<R a=\"&#x100000041;\"/>", none, "línea 1, columna 7, posición 6"},
        {"<R a=\"&#" + std::string(4000, '9') + ";\"/>", none, "línea 1, columna 7, posición 6"},
        {"<R a=\"&#xD800;\"/>", none, "línea 1, columna 7, posición 6"},
        {"<R>x&#xdfff;</R>", none, "línea 1, columna 5, posición 4"},
        {"<R a=\"&#x110000;\"/>", none, "línea 1, columna 7, posición 6"},
        {"<R a=\"&#1114112;\"/>", none, "línea 1, columna 7, posición 6"},
        // What opens a comment, a CDATA section or an instruction inside a value opens none.
        {"<R a=\"<!--\" b=\"&#0;\"/>", nul, "línea 1, columna 16, posición 15"},
        {"<R a=\"<![CDATA[\">x&#0;</R>", nul, "línea 1, columna 19, posición 18"},
        {"<R a=\"<?\">&#x0;</R>", nul, "línea 1, columna 11, posición 10"},
        // The parser turns a line end CR LF of a value into one character: the place is the
        // text's own.
        {"<R a=\"&amp;\r\n&lt;&#0;\"/>", nul, "línea 2, columna 5, posición 17"},
        {"<R>\r\n<S a=\"x\"/>\r\n<T>a\r\nb &amp; &#xD800;</T></R>", none, "línea 4, columna 9, posición 31"},
        // The first one is told; so is a declaration's.
        {"<R a=\"&#xD800;\">&#0;</R>", none, "línea 1, columna 7, posición 6"},
        {"<?xml version=\"1.0\" encoding=\"&#0;\"?><R/>", nul, "línea 1, columna 31, posición 30"},
    };
    TXMLDocumentPtr doc = CreateXMLDocument();
    const std::string decl = XMLToString(*doc);
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string error;
        LoadXMLText(*doc, "<Antes/>");
        EXPECT_FALSE(TryLoadXMLText(*doc, c.text, &error));
        EXPECT_EQ(error, "El texto XML no es válido: " + c.fault + " (" + c.where + ")");
        EXPECT_EQ(XMLToString(*doc), decl); // left holding only the declaration
    }
    // A text that is no XML past such a reference is told by its own fault.
    std::string error;
    EXPECT_FALSE(TryLoadXMLText(*doc, "<R a=\"&#0;\"><S></R>", &error));
    EXPECT_NE(error.find("la etiqueta de cierre no corresponde"), std::string::npos) << error;

    // Read: the highest character, control characters (as the writers refer to them, with a
    // leading zero), leading zeros, the entities, and what is no reference: in a comment, a CDATA
    // section or an instruction, or only looking like one.
    const struct {
        std::string text, a, content;
    } read[] = {
        {"<R a=\"&#x10FFFF;&#9;&#10;&#x0000000041;\">&#01;&#xFFFD;</R>", "\xF4\x8F\xBF\xBF\t\nA",
         "\x01\xEF\xBF\xBD"},
        {"<R a=\"&#10;&#x20;&#0A;\">&lt;&amp;#0;&gt;</R>", "\n &#0A;", "<&#0;>"},
        {"<R a=\"&#;&#x;&#X0;&#12a;\"><!-- &#0; --><![CDATA[&#0;]]><?pi &#0;?></R>", "&#;&#x;&#X0;&#12a;",
         "&#0;"},
        {"<R a=\"C0&#x" + std::string(4000, '0') + "39;\"/>", "C09", ""},
    };
    for (const auto& c : read) {
        SCOPED_TRACE(c.text.substr(0, 60));
        ASSERT_TRUE(TryLoadXMLText(*doc, c.text, &error)) << error;
        EXPECT_EQ(GetAttributeText(doc->document_element(), "a"), c.a);
        EXPECT_EQ(doc->document_element().text().get(), c.content);
    }
    // The comment and the section are kept as written (an instruction is not kept).
    LoadXMLText(*doc, "<R><!-- &#0; --><![CDATA[&#0;]]><?pi &#0;?></R>");
    EXPECT_EQ(XMLToString(doc->document_element()), "<R><!-- &#0; --><![CDATA[&#0;]]></R>");
}

// Whatever the system's writers write, its reader reads as it was: blanks of every kind, control
// characters, accents and the characters XML marks up, in attributes and in texts.
TEST(Xmldoc, WhatTheWritersWriteReadsBack) {
    const std::string values[] = {
        "a\tb\nc\r\nd\re",
        " \t dos  espacios \n",
        "\x01\x08\x0B\x1F",
        "Año: ñandú, €",
        "<&>\"'",
        "&#0; &amp; &#x100000000;",
        "]]> -- ?>",
    };
    TXMLDocumentPtr doc = CreateXMLDocument();
    pugi::xml_node root = doc->append_child("DATAPACKET");
    for (const std::string& value : values) {
        pugi::xml_node row = root.append_child("ROW");
        row.append_attribute("V") = value.c_str();
        row.text().set(value.c_str());
    }
    for (const std::string& markup : {XMLToString(*doc), XMLToIndentedString(*doc)}) {
        TXMLDocumentPtr again = CreateXMLDocument();
        std::string error;
        ASSERT_TRUE(TryLoadXMLText(*again, markup, &error)) << error << "\n" << markup;
        pugi::xml_node row = FirstElement(again->document_element());
        for (const std::string& value : values) {
            ASSERT_TRUE(row);
            EXPECT_EQ(GetAttributeText(row, "V"), value);
            EXPECT_EQ(row.text().get(), value);
            row = NextElement(row);
        }
        EXPECT_FALSE(row);
    }
}

TEST(GlobalMgrProcess, IsBuiltAtLoadWithItsManagers) {
    ASSERT_NE(GlobalMgr, nullptr);
    EXPECT_EQ(GlobalMgr, &TGlobalMgr::Instance());
    ASSERT_NE(MessagesMgr, nullptr);
    ASSERT_NE(CallBacksMgr, nullptr);
    // Another manager (as in tests) neither replaces nor deletes the process's managers.
    TMessagesMgr* messages = MessagesMgr;
    TCallBacksMgr* callbacks = CallBacksMgr;
    { TGlobalMgr other; }
    EXPECT_EQ(MessagesMgr, messages);
    EXPECT_EQ(CallBacksMgr, callbacks);
    MessagesMgr->PushMessage("still alive");
    EXPECT_EQ(MessagesMgr->PopLastMessage(), "still alive");
}

TEST(GlobalMgrProcess, WorkingDirIsTheProgramFolderOrTheOverride) {
    ::unsetenv("VARDEX_WORKDIR");
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    ASSERT_GT(n, 0);
    std::string exe(buf, static_cast<size_t>(n));
    EXPECT_EQ(TGlobalMgr::GetWorkingDir(), exe.substr(0, exe.rfind('/') + 1));

    ::setenv("VARDEX_WORKDIR", "/tmp/somewhere", 1);
    EXPECT_EQ(TGlobalMgr::GetWorkingDir(), "/tmp/somewhere/");
    ::setenv("VARDEX_WORKDIR", "/tmp/other/", 1);
    EXPECT_EQ(TGlobalMgr::GetWorkingDir(), "/tmp/other/");
    ::unsetenv("VARDEX_WORKDIR");
}

TEST_F(GlobalMgrTest, SettingsFileIsCreatedAndWrittenAtOnce) {
    mgr->SetConfigFile("Vardex.ini");
    EXPECT_EQ(mgr->GetConfigFile(), work.File("Vardex.ini"));
    EXPECT_TRUE(FileExists(work.File("Vardex.ini")));
    EXPECT_EQ(mgr->GetConfigValue("Conexion", "UserName", "nadie"), "nadie");

    mgr->SetConfigValue("Conexion", "UserName", "Ñandú");
    mgr->SetConfigValue("General", "Conectar", 1);
    // Names without regard to case; the value is on disk for another reader at once.
    EXPECT_EQ(mgr->GetConfigValue("CONEXION", "username", ""), "Ñandú");
    TGlobalMgr other;
    other.SetConfigFile("Vardex.ini");
    EXPECT_EQ(other.GetConfigValue("general", "CONECTAR", ""), "1");
    EXPECT_NE(ReadTextFile(work.File("Vardex.ini")).find("UserName=Ñandú"), std::string::npos);
    EXPECT_EQ(mgr->GetConfigINI()->ReadInteger("General", "Conectar", 0), 1);
}

TEST_F(GlobalMgrTest, MaxDateComesFromTheWorkingFileOrLiesFourYearsAhead) {
    // The default horizon: 31 December of the fourth year after the current one.
    EXPECT_EQ(mgr->MaxDate, TFecha(EncodeDate(2028, 12, 31)));
    EXPECT_EQ(TGlobalMgr::DefaultMaxDate(), TFecha(EncodeDate(2028, 12, 31)));

    struct Case {
        const char* content; // null: no working file
        TFecha expected;
    };
    const Case cases[] = {
        {nullptr, TFecha(EncodeDate(2028, 12, 31))},
        {"[GENERAL]\r\nMAXDATE=15/06/2031\r\n", TFecha(EncodeDate(2031, 6, 15))},
        {"[general]\r\nmaxdate=31/12/2010\r\n", TFecha(EncodeDate(2010, 12, 31))},
        {"[GENERAL]\r\nMAXDATE=no es una fecha\r\n", TFecha(EncodeDate(2028, 12, 31))},
        {"[OTRA]\r\nX=1\r\n", TFecha(EncodeDate(2028, 12, 31))},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string name = "work" + std::to_string(i++) + ".ini";
        if (c.content) WriteFileAtomic(work.File(name), c.content);
        mgr->MaxDate = TFecha();
        mgr->SetWorkingFile(name);
        EXPECT_EQ(mgr->MaxDate, c.expected) << name;
        EXPECT_TRUE(FileExists(work.File(name)));
        EXPECT_EQ(mgr->GetWorkingFile(), work.File(name));
    }
    EXPECT_EQ(mgr->GetWorkingValue("GENERAL", "MAXDATE", "x"), "x");
}

TEST_F(GlobalMgrTest, MissingEnvironmentFileIsCreatedWithAnEmptyRoot) {
    EXPECT_EQ(mgr->GetValueEnv("General", "LOCALIZATION"), "");
    pugi::xml_document doc;
    LoadXMLText(doc, EnvText());
    EXPECT_STREQ(doc.document_element().name(), "DATAPACKET");
    EXPECT_FALSE(doc.document_element().first_child());
    // Kept readable by its owner only: it may hold the database password.
    struct stat st {};
    ASSERT_EQ(::stat(work.File("Enviroment.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(GlobalMgrTest, EnvironmentNamesIgnoreCaseAndUseTheFirstMatch) {
    WriteEnv(kDataBase);
    EXPECT_EQ(mgr->GetValueEnv("database", "DBNAME"), "vardex.db");
    EXPECT_EQ(mgr->GetValueEnv("GENERAL", "localization"), "1");
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "Nada"), "");
    EXPECT_EQ(mgr->GetValueEnv("Nada", "dbName"), "");
    EXPECT_EQ(mgr->GetNodeEnv("database"),
              "<DataBase><ServerName>srv</ServerName><dbName>vardex.db</dbName></DataBase>");
    EXPECT_EQ(mgr->GetNodeEnv("Nada"), "");

    // The existing element changes its text and keeps its name; the second node is untouched.
    ASSERT_TRUE(mgr->SetValueEnv("database", "dbname", "otra.db"));
    std::string text = EnvText();
    EXPECT_NE(text.find("<dbName>otra.db</dbName>"), std::string::npos);
    EXPECT_NE(text.find("<dbName>second</dbName>"), std::string::npos);
    EXPECT_EQ(text.find("dbname"), std::string::npos);

    // A new key goes at the end of the first node; a new node at the end of the root.
    ASSERT_TRUE(mgr->SetValueEnv("DATABASE", "User", "ana"));
    ASSERT_TRUE(mgr->SetValueEnv("CONTROL_PRESENCIA", "ACTIVE", "1"));
    mgr->Restart();
    EXPECT_EQ(mgr->GetNodeEnv("DataBase"), "<DataBase><ServerName>srv</ServerName><dbName>otra.db</dbName>"
                                           "<User>ana</User></DataBase>");
    pugi::xml_document doc;
    LoadXMLText(doc, EnvText());
    EXPECT_STREQ(doc.document_element().last_child().name(), "CONTROL_PRESENCIA");
}

TEST_F(GlobalMgrTest, NewNodesAreNamedAsTheCallerWroteThem) {
    ASSERT_TRUE(mgr->SetValueEnv("database", "dbname", "x.db"));
    EXPECT_NE(EnvText().find("<database>"), std::string::npos);
    EXPECT_NE(EnvText().find("<dbname>x.db</dbname>"), std::string::npos);
    // A name that cannot name an element is refused instead of damaging the file.
    EXPECT_FALSE(mgr->SetValueEnv("mal nombre", "k", "v"));
    EXPECT_FALSE(mgr->SetValueEnv("Nodo", "<k>", "v"));
    mgr->Restart();
    EXPECT_EQ(mgr->GetValueEnv("DATABASE", "DBNAME"), "x.db");
}

TEST_F(GlobalMgrTest, ValuesSurviveARoundTrip) {
    const std::string values[] = {"a < b && c > \"d\" 'e'", "  con blancos  ", " ", "Año Ñ ü €", "",
                                  "línea1\nlínea2"};
    int i = 0;
    for (const std::string& v : values)
        ASSERT_TRUE(mgr->SetValueEnv("General", Key("K", i++), v));
    TGlobalMgr other;
    other.SetFileEnv(work.File("Enviroment.xml"));
    i = 0;
    for (const std::string& v : values)
        EXPECT_EQ(other.GetValueEnv("general", Key("k", i++)), v);
}

// A Windows-1252 value is stored as UTF-8, so the other values of the file keep their letters.
TEST_F(GlobalMgrTest, OlderWindows1252ValuesAreStoredAsUtf8) {
    ASSERT_TRUE(mgr->SetValueEnv("General", "Nombre", "Ñandú"));
    ASSERT_TRUE(mgr->SetValueEnv("General", "Viejo", "A\xF1o"));
    EXPECT_TRUE(IsValidUtf8(EnvText()));
    mgr->Restart();
    EXPECT_EQ(mgr->GetValueEnv("General", "Nombre"), "Ñandú");
    EXPECT_EQ(mgr->GetValueEnv("General", "Viejo"), "Año");
}

TEST_F(GlobalMgrTest, SetNodeEnvReplacesTheChildren) {
    WriteEnv(kDataBase);
    ASSERT_TRUE(mgr->SetNodeEnv("DATABASE", "<X><A>1</A><B attr=\"no\">dos<deep>z</deep></B><!-- c --></X>"));
    mgr->Restart();
    EXPECT_EQ(mgr->GetNodeEnv("database"), "<DataBase><A>1</A><B>dos</B></DataBase>");
    EXPECT_NE(EnvText().find("<dbName>second</dbName>"), std::string::npos);

    ASSERT_TRUE(mgr->SetNodeEnv("Nuevo", "<Nuevo><K>v</K></Nuevo>"));
    EXPECT_EQ(mgr->GetValueEnv("NUEVO", "k"), "v");

    // A text that does not parse raises and changes nothing.
    std::string before = EnvText();
    EXPECT_THROW(mgr->SetNodeEnv("DataBase", "<X><A>1</X>"), EXMLDocError);
    EXPECT_THROW(mgr->SetNodeEnv("DataBase", ""), EXMLDocError);
    EXPECT_EQ(EnvText(), before);
    EXPECT_EQ(mgr->GetNodeEnv("database"), "<DataBase><A>1</A><B>dos</B></DataBase>");
}

TEST_F(GlobalMgrTest, SetFileEnvReadsTheNewFile) {
    WriteEnv(kDataBase);
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "ServerName"), "srv");
    WriteFileAtomic(work.File("otro.xml"),
                    "<DATAPACKET><DataBase><ServerName>otro</ServerName></DataBase></DATAPACKET>");
    mgr->SetFileEnv(work.File("otro.xml"));
    EXPECT_EQ(mgr->GetFileEnv(), work.File("otro.xml"));
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "ServerName"), "otro");
    // Restart drops the loaded document: a change on disk is seen.
    WriteFileAtomic(work.File("otro.xml"),
                    "<DATAPACKET><DataBase><ServerName>nuevo</ServerName></DataBase></DATAPACKET>");
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "ServerName"), "otro");
    mgr->Restart();
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "ServerName"), "nuevo");
}

TEST_F(GlobalMgrTest, DamagedEnvironmentFileIsLeftUntouched) {
    const std::string damaged = "<DATAPACKET><DataBase><dbName>a.db</dbName></DataBase";
    WriteEnv(damaged);
    EXPECT_FALSE(mgr->LoadEnviroment());
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "dbName"), "");
    EXPECT_EQ(mgr->GetNodeEnv("DataBase"), "");
    EXPECT_FALSE(mgr->SetValueEnv("DataBase", "dbName", "b.db"));
    EXPECT_FALSE(mgr->SetNodeEnv("DataBase", "<X/>"));
    EXPECT_FALSE(mgr->SaveEnviroment());
    EXPECT_EQ(EnvText(), damaged);
    // The next access tries again.
    WriteEnv(damaged + ">" + "</DATAPACKET>");
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "dbName"), "a.db");
}

// The user is told which file is damaged and where, once per fault, and nothing is written.
TEST_F(GlobalMgrTest, DamagedEnvironmentFileIsNamedWithWhereItFails) {
    MessagesMgr->PopMessages();
    const std::string damaged = "<?xml version=\"1.0\"?>\n<DATAPACKET>\n  <DataBase><dbName>a.db</dbNme>\n";
    WriteEnv(damaged);
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "dbName"), "");
    EXPECT_FALSE(mgr->SetValueEnv("DataBase", "dbName", "b.db"));
    const std::string told = MessagesMgr->PopMessages();
    EXPECT_NE(told.find(work.File("Enviroment.xml")), std::string::npos) << told;
    EXPECT_NE(told.find("línea 3, columna 27"), std::string::npos) << told;
    EXPECT_EQ(told.find("\r\n"), std::string::npos) << "told more than once: " << told;
    EXPECT_EQ(EnvText(), damaged);
    WriteEnv("<DATAPACKET/>");
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "dbName"), "");
    EXPECT_EQ(MessagesMgr->PopMessages(), "");
}

TEST_F(GlobalMgrTest, EmptyEnvironmentFileStartsANewDocument) {
    for (const char* left : {"", "  \r\n"}) {
        WriteEnv(left);
        mgr->Restart();
        ASSERT_TRUE(mgr->SetValueEnv("General", "LOCALIZATION", "0"));
        EXPECT_EQ(mgr->GetValueEnv("general", "localization"), "0");
    }
}

TEST_F(GlobalMgrTest, OlderEnvironmentFilesInWindows1252AreRead) {
    WriteEnv("<?xml version=\"1.0\" "
             "encoding=\"ISO-8859-1\"?><DATAPACKET><General><N>A\xF1o</N></General></DATAPACKET>");
    EXPECT_EQ(mgr->GetValueEnv("General", "N"), "Año");
}

TEST_F(GlobalMgrTest, SavingLeavesNoTemporaryFileBehind) {
    ASSERT_TRUE(mgr->SetValueEnv("General", "A", "1"));
    ASSERT_TRUE(mgr->SetValueEnv("General", "B", "2"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work.Path())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "Enviroment.xml");
    }
    EXPECT_EQ(files, 1);
}

// The presence control reads the environment from its thread while the main thread writes.
TEST_F(GlobalMgrTest, EnvironmentIsSafeFromSeveralThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i) {
                const std::string key = Key("K", t);
                EXPECT_TRUE(mgr->SetValueEnv("Hilos", key, std::to_string(i)));
                EXPECT_EQ(mgr->GetValueEnv("hilos", key), std::to_string(i));
                if (i % 10 == 0) mgr->Restart();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    mgr->Restart();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(mgr->GetValueEnv("Hilos", Key("K", t)), "49");
}

TEST_F(GlobalMgrTest, ColoursSessionAndHost) {
    EXPECT_EQ(mgr->GetColor(tpIncidencia), 0x0000FFu);
    EXPECT_EQ(mgr->GetColor(tpTarea), 0xF0CAA6u);
    EXPECT_EQ(mgr->GetColors().size(), 14u);
    EXPECT_EQ(mgr->GetColors().back(), 0x808000u);
    mgr->SetColors({1, 2, 3});
    EXPECT_EQ(mgr->GetColor(tpTarea), 1u); // outside the table: the colour of no type
    mgr->SetColors({});
    EXPECT_EQ(mgr->GetColor(tpTarea, 7), 7u);
    mgr->SetColors({1, 2, 3});
    EXPECT_EQ(mgr->GetColor(tpHorario), 3u);
    mgr->RestartColors();
    EXPECT_EQ(mgr->GetColor(tpCobertura), 0xFF0000u);

    // A colour changed by the user: what was shown in the type's colour shows the new one; a
    // colour of its own, or of another type, stays. Colours set without following change nothing
    // shown, and a restart forgets what was followed.
    const TColor task = mgr->GetColor(tpTarea);
    EXPECT_EQ(mgr->ShownColor(tpTarea, task), task);
    TColorList colors = mgr->GetColors();
    colors[tpTarea] = 0x00FFFF;
    mgr->SetColors(colors);
    EXPECT_EQ(mgr->ShownColor(tpTarea, task), task);
    TColorList before = mgr->GetColors();
    before[tpTarea] = task;
    mgr->FollowColors(before);
    EXPECT_EQ(mgr->ShownColor(tpTarea, task), 0x00FFFFu);
    EXPECT_EQ(mgr->ShownColor(tpTarea, 0x123456), 0x123456u);
    EXPECT_EQ(mgr->ShownColor(tpIncidencia, task), task);
    // Changed again: both earlier colours follow.
    before = mgr->GetColors();
    colors[tpTarea] = 0xFF00FF;
    mgr->SetColors(colors);
    mgr->FollowColors(before);
    EXPECT_EQ(mgr->ShownColor(tpTarea, task), 0xFF00FFu);
    EXPECT_EQ(mgr->ShownColor(tpTarea, 0x00FFFF), 0xFF00FFu);
    mgr->RestartColors();
    EXPECT_EQ(mgr->ShownColor(tpTarea, 0x00FFFF), 0x00FFFFu);

    mgr->SetSessionID("S-1");
    mgr->SetUserGroup(7);
    EXPECT_EQ(mgr->GetSessionID(), "S-1");
    EXPECT_EQ(mgr->GetUserGroup(), 7);

    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(mgr->GetHostName(), host);
    EXPECT_EQ(mgr->GetRegistryValue(0, "Software", "x"), "");
    EXPECT_GT(mgr->GetFreeMemory(), 0u);
    EXPECT_GT(mgr->GetUsedMemory(), 0u);
}

// A value or node already stored leaves the environment file as it was (each manager writes its
// template on teardown); a change is on disk when the call returns.
TEST_F(GlobalMgrTest, SettingWhatIsStoredLeavesTheEnvironmentFileAlone) {
    WriteEnv(kDataBase);
    const std::string path = work.File("Enviroment.xml");
    ASSERT_EQ(mgr->GetValueEnv("DataBase", "ServerName"), "srv");
    ASSERT_TRUE(mgr->SetNodeEnv("Plantillas", "<X><DefaultTemplate>Base</DefaultTemplate><Vacia/></X>"));
    TFileStamp::Age(path);
    const TFileStamp before = TFileStamp::Of(path);
    const uint64_t writes = AtomicWriteCount();
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(mgr->SetValueEnv("database", "SERVERNAME", "srv"));
        EXPECT_TRUE(mgr->SetNodeEnv("Plantillas", "<Y><DefaultTemplate>Base</DefaultTemplate><Vacia></Vacia></Y>"));
    }
    mgr->Restart(); // as read back from the file
    EXPECT_TRUE(mgr->SetNodeEnv("Plantillas", "<Y><DefaultTemplate>Base</DefaultTemplate><Vacia/></Y>"));
    EXPECT_TRUE(mgr->SetValueEnv("Plantillas", "DefaultTemplate", "Base"));
    EXPECT_EQ(TFileStamp::Of(path), before);
    EXPECT_EQ(AtomicWriteCount(), writes);

    struct Case {
        const char* what;
        std::function<bool()> set;
        const char* written;
    };
    for (const Case& c : std::vector<Case>{
             {"a value", [&] { return mgr->SetValueEnv("DataBase", "ServerName", "otro"); }, "<ServerName>otro<"},
             {"a new key", [&] { return mgr->SetValueEnv("DataBase", "Port", "5432"); }, "<Port>5432<"},
             {"one child fewer", [&] { return mgr->SetNodeEnv("Plantillas", "<X><DefaultTemplate>Base</DefaultTemplate></X>"); },
              "<DefaultTemplate>Base</DefaultTemplate>\n  </Plantillas>"},
             {"a child's text", [&] { return mgr->SetNodeEnv("Plantillas", "<X><DefaultTemplate>Otra</DefaultTemplate></X>"); },
              "<DefaultTemplate>Otra<"},
         }) {
        const uint64_t n = AtomicWriteCount();
        EXPECT_TRUE(c.set()) << c.what;
        EXPECT_EQ(AtomicWriteCount(), n + 1) << c.what;
        EXPECT_NE(EnvText().find(c.written), std::string::npos) << c.what << "\n" << EnvText();
    }
}

// Two programs on one environment file, each with the document it read: the database wizard
// chooses another database while the program runs, then the program writes its presence
// settings and a key of the wizard's node. Each write keeps what the other wrote; the program
// keeps reading the database it started with until it reads the file again. A write that finds
// the file damaged leaves it alone and is written with the next write once the file reads again.
TEST_F(GlobalMgrTest, AProgramWritingTheEnvironmentKeepsWhatAnotherWroteMeanwhile) {
    WriteEnv(kDataBase);
    ASSERT_EQ(mgr->GetValueEnv("DataBase", "dbName"), "vardex.db");
    TGlobalMgr wizard;
    wizard.SetFileEnv(work.File("Enviroment.xml"));
    ASSERT_TRUE(wizard.SetValuesEnv("DataBase",
                                    {{"ServerName", ""}, {"dbName", "Otra.db"}, {"ConnectionType", "4"}}));

    ASSERT_TRUE(mgr->SetNodeEnv("CONTROL_PRESENCIA", "<X><ACTIVE>1</ACTIVE><FREQUENCE>1min</FREQUENCE></X>"));
    ASSERT_TRUE(mgr->SetValueEnv("DataBase", "Password", "clave"));
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "dbName"), "vardex.db");
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "Password"), "clave");
    TGlobalMgr reader;
    reader.SetFileEnv(work.File("Enviroment.xml"));
    EXPECT_EQ(reader.GetNodeEnv("DataBase"),
              "<DataBase><ServerName/><dbName>Otra.db</dbName>"
              "<ConnectionType>4</ConnectionType><Password>clave</Password></DataBase>");
    EXPECT_EQ(reader.GetNodeEnv("CONTROL_PRESENCIA"),
              "<CONTROL_PRESENCIA><ACTIVE>1</ACTIVE><FREQUENCE>1min</FREQUENCE></CONTROL_PRESENCIA>");
    EXPECT_EQ(reader.GetValueEnv("General", "LOCALIZATION"), "1");
    mgr->Restart();
    EXPECT_EQ(mgr->GetValueEnv("DataBase", "dbName"), "Otra.db");

    // The wizard's next write keeps the program's.
    ASSERT_TRUE(wizard.SetValuesEnv("DataBase", {{"dbName", "Tercera.db"}}));
    reader.Restart();
    EXPECT_EQ(reader.GetValueEnv("CONTROL_PRESENCIA", "FREQUENCE"), "1min");
    EXPECT_EQ(reader.GetValueEnv("DataBase", "Password"), "clave");

    const std::string damaged = "<DATAPACKET><General>";
    WriteEnv(damaged);
    EXPECT_FALSE(mgr->SetValueEnv("General", "A", "1"));
    EXPECT_EQ(mgr->GetValueEnv("General", "A"), "1");
    EXPECT_EQ(EnvText(), damaged);
    EXPECT_NE(MessagesMgr->PopMessages().find("no se ha cargado ni modificado"), std::string::npos);
    WriteEnv("<DATAPACKET><Otro><K>v</K></Otro></DATAPACKET>");
    ASSERT_TRUE(mgr->SetValueEnv("General", "B", "2"));
    reader.Restart();
    EXPECT_EQ(reader.GetValueEnv("General", "A"), "1");
    EXPECT_EQ(reader.GetValueEnv("General", "B"), "2");
    EXPECT_EQ(reader.GetValueEnv("Otro", "K"), "v");
}

// Programs writing the file at the same moment, each its own keys: every key of each is there at
// the end, none lost to a save made over a file read before another's save.
TEST_F(GlobalMgrTest, ProgramsWritingTheEnvironmentAtOnceLoseNoKey) {
    const std::string path = work.File("Enviroment.xml");
    ASSERT_TRUE(mgr->SetValueEnv("General", "LOCALIZATION", "0"));
    constexpr int kPrograms = 3, kKeys = 30;
    std::vector<pid_t> programs;
    for (int p = 0; p < kPrograms; ++p) {
        const pid_t child = ::fork();
        if (child == 0) {
            bool all = true;
            {
                TGlobalMgr program;
                program.SetFileEnv(path);
                for (int k = 0; k < kKeys; ++k)
                    all = program.SetValueEnv(Key("Programa", p), Key("K", k), std::to_string(k)) && all;
            }
            ::_exit(all ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        programs.push_back(child);
    }
    for (int k = 0; k < kKeys; ++k)
        EXPECT_TRUE(mgr->SetValueEnv("Este", Key("K", k), std::to_string(k)));
    for (pid_t child : programs) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TGlobalMgr reader;
    reader.SetFileEnv(path);
    for (int k = 0; k < kKeys; ++k) {
        EXPECT_EQ(reader.GetValueEnv("Este", Key("K", k)), std::to_string(k)) << k;
        for (int p = 0; p < kPrograms; ++p)
            EXPECT_EQ(reader.GetValueEnv(Key("Programa", p), Key("K", k)), std::to_string(k))
                << p << " " << k;
    }
}
