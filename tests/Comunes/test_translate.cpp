/*
 * Drives the translation dictionary from loading to writing back, using real files in a temporary
 * directory and fake components in place of forms. InitTRANS reads a localisation file that names
 * the dictionary and the properties to translate; Translate and TranslateForm then look texts up
 * and collect the unknown ones, and EndTRANS writes the dictionary if it changed and releases it.
 * The dictionary and the bTransActivated switch are global, so the fixture sets the switch before
 * each test and clears both afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "Sysutils.h"
#include "Translate.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF and LF distinct, which the comparisons of whole files depend on. A file
// that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next call reads it. Missing directories are not created; tests make them first.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A component with named text properties and owned children.
class FakeComponent : public TTranslatableComponent {
public:
    std::map<std::string, std::string> props;
    std::vector<TTranslatableComponent*> owned;
    // Counts the calls to SetTextProperty, so a test can tell a property left alone from one
    // rewritten with the same text.
    int writes = 0;

    // The pointers are borrowed from the test, and the list may hold null entries.
    std::vector<TTranslatableComponent*> OwnedComponents() override { return owned; }
    bool GetTextProperty(const std::string& name, std::string& value) override {
        auto it = props.find(name);
        // A missing property returns false and leaves value as it was.
        if (it == props.end()) return false;
        value = it->second;
        return true;
    }
    void SetTextProperty(const std::string& name, const std::string& value) override {
        props[name] = value;
        ++writes;
    }
};

class TranslateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs in parallel out of each other's directory.
        m_Dir = fs::temp_directory_path() / ("vardex_translate_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        // Must be on before InitTRANS, which creates no dictionary while the switch is off.
        bTransActivated = true;
    }
    void TearDown() override {
        // EndTRANS can throw when the dictionary cannot be written, and the switch and the
        // directory must be cleaned up all the same. It runs before the directory is removed
        // because it may still have to write there.
        try {
            EndTRANS();
        } catch (...) {
        }
        bTransActivated = false;
        fs::remove_all(m_Dir);
    }
    // Writes the localisation file (naming dict.txt) and the dictionary, returns the former's path.
    std::string WriteLocalization(const std::string& dictionary,
                      const std::string& extraKeys = "TransFormProp1=Caption\n") {
        WriteBytes(m_Dir / "dict.txt", dictionary);
        // The extra keys land inside the [Localization] section, so they need no header but each
        // needs its own line end.
        WriteBytes(m_Dir / "loc.ini", "[Localization]\nDictionary=dict.txt\n" + extraKeys);
        return (m_Dir / "loc.ini").string();
    }
    std::string DictFile() const { return ReadBytes(m_Dir / "dict.txt"); }
    fs::path m_Dir;
};

} // namespace

TEST_F(TranslateTest, OffLeavesEverythingAlone) {
    std::string loc = WriteLocalization("Aceptar\tAccept\r\n");
    // Switched off after the fixture turned it on: the calls then return their input,
    // TranslateForm still reports true, and the file stays byte for byte the same.
    bTransActivated = false;
    InitTRANS(loc);
    EXPECT_EQ(GetTranslateDictionary(), nullptr);
    EXPECT_EQ(Transport::Translate("Aceptar"), "Aceptar");
    FakeComponent form;
    form.props["Caption"] = "Aceptar";
    EXPECT_TRUE(Transport::TranslateForm(&form));
    EXPECT_EQ(form.props["Caption"], "Aceptar");
    EXPECT_EQ(form.writes, 0);
    EndTRANS();
    EXPECT_EQ(DictFile(), "Aceptar\tAccept\r\n");
}

// The input mixes CR, LF and CR LF, and all three end a line. "Sólo texto" has no TAB and gives no
// entry, and "SALIR" is a duplicate of "Salir", so five entries remain.
TEST_F(TranslateTest, LooksUpWithoutRegardToCaseAndCollectsUnknownTexts) {
    InitTRANS(
        WriteLocalization("Aceptar\tAccept\r\nVacío\t<N/A>\nSólo texto\nSalir\tExit\rSALIR\tLeave\nMás\tMore\tand more\n"
              "Cancelar\t\n"));
    TTranslate* dict = GetTranslateDictionary();
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->Loaded(), 1);
    EXPECT_FALSE(dict->Changed());

    EXPECT_EQ(Transport::Translate("Aceptar"), "Accept");
    EXPECT_EQ(Transport::Translate("aceptar"), "Accept");
    EXPECT_EQ(Transport::Translate("ACEPTAR"), "Accept");
    EXPECT_EQ(Transport::Translate("vacío"), "vacío");        // placeholder translation
    EXPECT_EQ(Transport::Translate("Cancelar"), "Cancelar");  // empty translation
    EXPECT_EQ(Transport::Translate("salir"), "Exit");         // first of the duplicates
    EXPECT_EQ(Transport::Translate("Más"), "More\tand more"); // split at the first TAB
    EXPECT_EQ(Transport::Translate(""), "");
    // A placeholder, an empty translation and the empty text all return the input without marking
    // the dictionary as changed.
    EXPECT_FALSE(dict->Changed());

    EXPECT_EQ(Transport::Translate("Nuevo texto"), "Nuevo texto");
    // The second spelling finds the entry made by the first, so one line is written, in the first
    // spelling, while each caller gets its own text back.
    EXPECT_EQ(Transport::Translate("nuevo TEXTO"), "nuevo TEXTO");
    EXPECT_TRUE(dict->Changed());
    // Only a receiver for Find, which fills in the translation and the state.
    TTransData data("", 0);
    ASSERT_TRUE(dict->Find("NUEVO texto", data));
    EXPECT_EQ(data.Translation, "<N/A>");
    EXPECT_EQ(data.State, TTransData::tsAdded);

    EndTRANS();
    EXPECT_EQ(GetTranslateDictionary(), nullptr);
    // Sorted without regard to case, CR LF lines, one line per entry, lines without TAB dropped.
    EXPECT_EQ(DictFile(), "Aceptar\tAccept\r\nCancelar\t\r\nMás\tMore\tand more\r\nNuevo texto\t<N/A>\r\n"
                          "Salir\tExit\r\nVacío\t<N/A>\r\n");
}

TEST_F(TranslateTest, NothingChangedNothingWritten) {
    InitTRANS(WriteLocalization("Aceptar\tAccept\n"));
    EXPECT_EQ(Transport::Translate("Aceptar"), "Accept");
    EndTRANS();
    // The bare LF is the evidence: a rewrite would have turned it into CR LF.
    EXPECT_EQ(DictFile(), "Aceptar\tAccept\n"); // left as it was
}

TEST_F(TranslateTest, DictionaryWithoutTabsIsNotLoaded) {
    InitTRANS(WriteLocalization("Aceptar Accept\r\nSalir\r\n"));
    ASSERT_NE(GetTranslateDictionary(), nullptr);
    EXPECT_EQ(GetTranslateDictionary()->Loaded(), 0);
    EXPECT_EQ(Transport::Translate("Aceptar"), "Aceptar");
    // With nothing loaded, unknown texts are not collected either. That keeps EndTRANS from
    // replacing a file that was not understood with a list of new texts.
    EXPECT_EQ(GetTranslateDictionary()->Count(), 0u);
    EndTRANS();
    EXPECT_EQ(DictFile(), "Aceptar Accept\r\nSalir\r\n");
}

TEST_F(TranslateTest, MissingFilesAreNotAnError) {
    InitTRANS((m_Dir / "no-existe.ini").string());
    // The dictionary object exists even without a localisation file; Loaded tells whether it has
    // entries from a file.
    ASSERT_NE(GetTranslateDictionary(), nullptr);
    EXPECT_EQ(GetTranslateDictionary()->Loaded(), 0);
    EXPECT_EQ(Transport::Translate("Aceptar"), "Aceptar");
    EndTRANS();

    WriteBytes(m_Dir / "loc.ini", "[Localization]\nDictionary=falta.txt\n");
    InitTRANS((m_Dir / "loc.ini").string());
    EXPECT_EQ(Transport::Translate("Aceptar"), "Aceptar");
    EndTRANS();
    // A dictionary that was named but not found is not created at the end, since the lookup
    // collected nothing.
    EXPECT_FALSE(fs::exists(m_Dir / "falta.txt"));
}

TEST_F(TranslateTest, DictionaryLiesBesideTheLocalisationFile) {
    fs::create_directories(m_Dir / "idiomas");
    WriteBytes(m_Dir / "idiomas" / "en.txt", "Salir\tExit\n");
    WriteBytes(m_Dir / "loc.ini", "[Localization]\nDictionary=idiomas/en.txt\n");
    InitTRANS((m_Dir / "loc.ini").string());
    EXPECT_EQ(GetTranslateDictionary()->DictionaryPath(), (m_Dir / "idiomas" / "en.txt").string());
    EXPECT_EQ(Transport::Translate("Salir"), "Exit");
    EndTRANS();

    // A relative name is joined to the directory of the localisation file, an absolute one is
    // taken as it is, and an empty one stays empty instead of becoming the directory.
    EXPECT_EQ(TTranslate::DictionaryPathFor("/x/loc.ini", "Dict.txt"), "/x/Dict.txt");
    EXPECT_EQ(TTranslate::DictionaryPathFor("/x/loc.ini", "/otra/Dict.txt"), "/otra/Dict.txt");
    EXPECT_EQ(TTranslate::DictionaryPathFor("loc.ini", "Dict.txt"), "Dict.txt");
    EXPECT_EQ(TTranslate::DictionaryPathFor("/x/loc.ini", ""), "");
}

TEST_F(TranslateTest, OlderWindows1252DictionaryIsReadAndRewrittenAsUtf8) {
    // The byte 0xF1 followed by "o" is not valid UTF-8, which sets this text apart from a UTF-8
    // dictionary.
    InitTRANS(WriteLocalization(std::string("A\xf1o\tYear\r\nSalir\tExit\r\n"))); // "Año" in Windows-1252
    EXPECT_EQ(Transport::Translate("año"), "Year");
    EXPECT_EQ(Transport::Translate("AÑO"), "Year");
    // This unknown text marks the dictionary as changed; without it EndTRANS would leave the file
    // in its old encoding.
    EXPECT_EQ(Transport::Translate("Opción"), "Opción");
    EndTRANS();
    EXPECT_EQ(DictFile(), "Año\tYear\r\nOpción\t<N/A>\r\nSalir\tExit\r\n");
}

TEST_F(TranslateTest, TranslateFormTranslatesTheNamedPropertiesOfTheFormAndItsComponents) {
    std::string loc = WriteLocalization("Aceptar\tAccept\nAyuda\tHelp\nVentana\tWindow\nPulse aquí\tClick here\n",
                            "TransFormProp2=Hint\nOtra=Text\nTransFormProp1=Caption\n");
    InitTRANS(loc);
    // Names come from the keys starting with TransFormProp, in the order of the file and not of
    // their numbers; "Otra" is ignored.
    EXPECT_EQ(GetTranslateDictionary()->PropertyNames(), (std::vector<std::string>{"Hint", "Caption"}));

    FakeComponent form, button, grandChild;
    form.props = {{"Caption", "Ventana"}, {"Text", "Aceptar"}};
    button.props = {{"Caption", "Aceptar"}, {"Hint", "Pulse aquí"}};
    grandChild.props = {{"Caption", "Ayuda"}};
    button.owned = {&grandChild};
    // The null entry has to be skipped without stopping the walk over the owned components.
    form.owned = {&button, nullptr};

    EXPECT_TRUE(Transport::TranslateForm(&form));
    EXPECT_EQ(form.props["Caption"], "Window");
    EXPECT_EQ(form.props["Text"], "Aceptar"); // not a property to translate
    EXPECT_EQ(button.props["Caption"], "Accept");
    EXPECT_EQ(button.props["Hint"], "Click here");
    EXPECT_EQ(grandChild.props["Caption"], "Ayuda"); // only directly owned components
    EXPECT_TRUE(Transport::TranslateForm(nullptr));

    // A new text is collected and the file written right after the form.
    FakeComponent dialog;
    dialog.props = {{"Caption", "Diálogo"}};
    Transport::TranslateForm(&dialog);
    EXPECT_EQ(dialog.props["Caption"], "Diálogo");
    // EndTRANS has not run yet, so the line can only have been written by TranslateForm.
    EXPECT_NE(DictFile().find("Diálogo\t<N/A>\r\n"), std::string::npos);
}

TEST_F(TranslateTest, TranslateFormWithNothingLoadedChangesNothing) {
    InitTRANS(WriteLocalization("sin tabulador\n"));
    FakeComponent form;
    form.props = {{"Caption", "Ventana"}};
    EXPECT_TRUE(Transport::TranslateForm(&form));
    EXPECT_EQ(form.writes, 0);
}

TEST_F(TranslateTest, ReLoadReplacesEntriesAndKeepsFlags) {
    InitTRANS(WriteLocalization("Salir\tExit\n"));
    // Collecting this text sets the changed flag, which outlives the reload although the entry
    // itself is dropped.
    Transport::Translate("Nuevo");
    fs::create_directories(m_Dir / "otro");
    WriteBytes(m_Dir / "fr.txt", "Salir\tSortir\n");
    // The dictionary is looked for beside the first localisation file, not beside the new one.
    WriteBytes(m_Dir / "otro" / "loc2.ini", "[Localization]\nDictionary=fr.txt\nTransFormProp1=Hint\n");
    ReLoadDictionary((m_Dir / "otro" / "loc2.ini").string());
    TTranslate* dict = GetTranslateDictionary();
    EXPECT_EQ(dict->DictionaryPath(), (m_Dir / "fr.txt").string());
    EXPECT_EQ(dict->PropertyNames(), std::vector<std::string>{"Hint"});
    EXPECT_EQ(Transport::Translate("salir"), "Sortir");
    EXPECT_TRUE(dict->Changed());
    TTransData data("", 0);
    EXPECT_FALSE(dict->Find("Nuevo", data));
    EndTRANS();
    // The entries of fr.txt were not altered, yet the flag kept from before makes EndTRANS write
    // them, which shows in LF becoming CR LF.
    EXPECT_EQ(ReadBytes(m_Dir / "fr.txt"), "Salir\tSortir\r\n");
}

TEST_F(TranslateTest, WriteFailureReachesTheCallerAndKeepsTheCollectedTexts) {
    fs::create_directories(m_Dir / "sub");
    WriteBytes(m_Dir / "sub" / "dict.txt", "Salir\tExit\n");
    WriteBytes(m_Dir / "loc.ini", "[Localization]\nDictionary=sub/dict.txt\n");
    InitTRANS((m_Dir / "loc.ini").string());
    Transport::Translate("Nuevo");
    // Without its directory the dictionary file cannot be opened for writing.
    fs::remove_all(m_Dir / "sub");
    EXPECT_THROW(EndTRANS(), EInOutError);
    // After a failed write the dictionary stays loaded with its collected texts, so calling
    // EndTRANS again once the directory is back saves them.
    ASSERT_NE(GetTranslateDictionary(), nullptr);
    fs::create_directories(m_Dir / "sub");
    EndTRANS();
    EXPECT_EQ(ReadBytes(m_Dir / "sub" / "dict.txt"), "Nuevo\t<N/A>\r\nSalir\tExit\r\n");
}

TEST_F(TranslateTest, BackgroundThreadsAddWhileTheMainThreadTranslates) {
    InitTRANS(WriteLocalization("Aceptar\tAccept\n"));
    constexpr int kThreads = 4, kTexts = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kTexts; ++i) {
                // The thread and message numbers make every text distinct, so an insertion lost
                // between threads would lower the final count.
                std::string text = "Hilo " + std::to_string(t) + " mensaje " + std::to_string(i);
                EXPECT_EQ(Transport::Translate(text), text);
            }
        });
    // Looks up a loaded entry while the other threads insert, so reads and additions overlap.
    for (int i = 0; i < kTexts; ++i)
        EXPECT_EQ(Transport::Translate("aceptar"), "Accept");
    for (auto& th : threads)
        th.join();
    // Counted after the joins: the loaded entry plus 4 * 500 collected ones gives 2001.
    EXPECT_EQ(GetTranslateDictionary()->Count(), size_t(1 + kThreads * kTexts));
}
