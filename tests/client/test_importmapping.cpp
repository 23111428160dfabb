// File import without windows: the settings file's name, the mapping the dialog edits and stores,
// the column map and the XML of a run, and whole runs into a database.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "../objects/test_dbmgrsupport.h"
#include "Basicobjectmgrc.h"
#include "Importmapping.h"
#include "Tablefiles.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace test_importmapping {

using namespace ImportMapping;
using namespace dbmgrtest;
// Other sources bring names of the same spelling into view; these are the ones meant here.
using dbmgrtest::TWorkerMgr;

namespace {

TEST(ImportSettingsName, IsTheProgramNameUpToItsFirstDot) {
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/vardex/VardexApp", "VardexAppCfgImport.ini"},
        {"/opt/vardex/VardexApp.bin.old", "VardexAppCfgImport.ini"},
        {"/opt/v.2/Prog", "ProgCfgImport.ini"},
        {"Prog.exe", "ProgCfgImport.ini"},
    };
    for (const auto& [program, name] : cases) EXPECT_EQ(SettingsFileName(program), name) << program;
}

TEST(ImportCommaText, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(CommaText({}), "");
    EXPECT_EQ(CommaText({"CODEX", "Fecha alta", "a,b", "di\"jo", ""}),
              "CODEX,\"Fecha alta\",\"a,b\",\"di\"\"jo\",\"\"");
}

// The test employees (class 14: code, description, a calendar by code, hours...) in a database,
// a settings file in a fresh working folder and a table the tests fill.
class ImportTest : public TDbMgrTest {
protected:
    void SetUp() override {
        TDbMgrTest::SetUp();
        Calendars = std::make_unique<TPlainMgr<bcCalendario>>("TESTCALENDARS_TB");
        AddPlain("TESTCALENDARS_TB", 21, "CAL-A");
        AddPlain("TESTCALENDARS_TB", 22, "CAL B");
        Workers = std::make_unique<TWorkerMgr>();
        Ini = std::make_unique<TIniFile>(Work.File("CfgImport.ini"));
        MessagesMgr->PopMessages();
    }
    void TearDown() override {
        Workers.reset();
        Calendars.reset();
        MessagesMgr->PopMessages();
        TDbMgrTest::TearDown();
    }
    std::string Sec() const { return Section(bcEmpleado); }
    void Configure(std::initializer_list<std::pair<std::string, std::string>> keys) {
        for (const auto& [property, column] : keys) Ini->WriteString(Sec(), "imp" + property, column);
        Ini->WriteBool(Sec(), "WASCONFIGURED", true);
    }
    void LoadText(const std::string& text) {
        ASSERT_TRUE(TablaFicheros::CargarTextoTXT(Table, text)) << MessagesMgr->PopMessages();
    }
    std::string Column(const std::string& column, const std::string& code) {
        return Db->Text("SELECT " + column + " FROM TESTWORKERS_TB WHERE CODEX='" + code + "'");
    }

    ScopedWorkDir Work;
    std::unique_ptr<TPlainMgr<bcCalendario>> Calendars;
    std::unique_ptr<TWorkerMgr> Workers;
    std::unique_ptr<TIniFile> Ini;
    TMemoryTable Table;
};

TEST_F(ImportTest, TheDialogsMappingShowsEditsAndStores) {
    TImportMapping mapping;
    mapping.Load(*Ini, bcEmpleado);
    ASSERT_FALSE(mapping.Rows().empty());
    EXPECT_FALSE(mapping.WasConfigured());
    // Never configured: every column empty even where the file has the property's name; without
    // file columns the labels are offered.
    for (const TMappingRow& row : mapping.Rows()) EXPECT_EQ(row.Column, "") << row.Property;
    ASSERT_EQ(mapping.Offered().size(), mapping.Rows().size());
    EXPECT_EQ(mapping.Offered()[0], mapping.Rows()[0].Label);

    mapping.SetFileColumns({"Código", "Horas", "Cal"});
    mapping.AllToLeft(); // by position
    EXPECT_EQ(mapping.Rows()[0].Column, "Código");
    EXPECT_EQ(mapping.Rows()[2].Column, "Cal");
    EXPECT_EQ(mapping.Rows()[3].Column, "");
    mapping.ToLeft(3, 1);
    EXPECT_EQ(mapping.Rows()[3].Column, "Horas"); // a column may feed several properties
    mapping.SetColumn(4, "Extra");
    mapping.ToRight(4); // not listed: back into the list, once
    mapping.ToRight(3); // listed already: only cleared
    EXPECT_EQ(mapping.Offered(), (std::vector<std::string>{"Código", "Horas", "Cal", "Extra"}));
    EXPECT_EQ(mapping.Rows()[3].Column, "");
    EXPECT_EQ(mapping.Rows()[4].Column, "");
    mapping.ToLeft(99, 0); // out of range: nothing
    mapping.ToLeft(0, 99);
    EXPECT_EQ(mapping.Rows()[0].Column, "Código");

    mapping.Save(*Ini);
    EXPECT_TRUE(Ini->ReadBool(Sec(), "WASCONFIGURED", false));
    EXPECT_EQ(Ini->ReadString(Sec(), "ImportedColumns", "?"), "Código,Horas,Cal");
    EXPECT_EQ(Ini->ReadString(Sec(), "imp" + mapping.Rows()[0].Property, "?"), "Código");
    EXPECT_EQ(Ini->ReadString(Sec(), "imp" + mapping.Rows()[3].Property, "?"), ""); // empty stored

    TImportMapping again;
    again.Load(*Ini, bcEmpleado);
    EXPECT_TRUE(again.WasConfigured());
    EXPECT_EQ(again.Rows()[0].Column, "Código");
    EXPECT_EQ(again.Rows()[2].Column, "Cal");

    mapping.AllToRight();
    for (const TMappingRow& row : mapping.Rows()) EXPECT_EQ(row.Column, "");
}

TEST_F(ImportTest, TheColumnMapTakesNamesByDefaultLeavesEmptyKeysOutAndMarksMissingColumns) {
    LoadText("CODEX\tHoras\tDESCRIPTION\n");
    Configure({{"HOURS", "Horas"}, {"DESCRIPTION", ""}, {"CALENDAR", "Calendario"}});
    const TMapColumnas map = BuildColumnMap(*Ini, bcEmpleado, Table);
    auto find = [&map](const std::string& property) -> const TMapColumna* {
        for (const TMapColumna& e : map)
            if (e.Exportado == property) return &e;
        return nullptr;
    };
    ASSERT_NE(find("CODEX"), nullptr); // never configured: its own name
    EXPECT_EQ(find("CODEX")->Columna, "CODEX");
    EXPECT_EQ(find("CODEX")->Indice, Table.GetIndiceCol("CODEX"));
    ASSERT_NE(find("HOURS"), nullptr);
    EXPECT_EQ(find("HOURS")->Indice, Table.GetIndiceCol("Horas"));
    EXPECT_EQ(find("DESCRIPTION"), nullptr); // empty key: left out though the file has the column
    ASSERT_NE(find("CALENDAR"), nullptr);
    EXPECT_EQ(find("CALENDAR")->Indice, -1); // the file lacks it
}

TEST_F(ImportTest, RenderingWritesOnlyMappedCellsInTheStreamsTextForm) {
    Table.AddColumna("Código", utString);
    Table.AddColumna("Fecha alta", utFecha);
    Table.AddColumna("HOURS", utDouble);
    Table.AddColumna("Activo", utBoolean);
    Table.AddColumna("DESCRIPTION", utString);
    const unsigned row = Table.AddFilaVisible();
    Table.SetDato(row, 0, std::string("E1"));
    Table.SetDato(row, 1, std::string("15/03/1960"));
    Table.SetDato(row, 2, 1234.125);
    Table.SetDato(row, 3, std::string("Sí"));
    Table.SetDato(row, 4, std::string("no mapeada"));
    TMapColumnas map{{"Código", "CODEX"}, {"Fecha alta", "CREATED"}, {"HOURS", "EXTNAME"}, {"Activo", "ACTIVITY"}};
    for (TMapColumna& e : map) e.Indice = Table.GetIndiceCol(e.Columna);
    std::vector<std::pair<int, int>> steps;
    std::string xml;
    ASSERT_TRUE(RenderImportXML(Table, map, xml, [&steps](int a, int b) { steps.emplace_back(a, b); }));
    EXPECT_NE(xml.find("CODEX=\"E1\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("CREATED=\"15/03/1960 00:00:00\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("EXTNAME=\"1234.125\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("ACTIVITY=\"1\""), std::string::npos) << xml;
    // Unmapped columns stay home, even one named after a property.
    EXPECT_EQ(xml.find("no mapeada"), std::string::npos) << xml;
    EXPECT_EQ(xml.find(" HOURS=\""), std::string::npos) << xml;
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 1}}));

    // Without a map every column goes under its own name: a blank in a name fails, `out` kept.
    std::string kept = "antes";
    EXPECT_FALSE(RenderImportXML(Table, {}, kept));
    EXPECT_EQ(kept, "antes");
}

TEST_F(ImportTest, ARunNeedsTheConfigurationAndSaysWhenTheTableCannotBeRendered) {
    LoadText("CODEX\tHOURS\nA1\t2\n");
    std::vector<std::string> status;
    TImportHooks hooks;
    hooks.Status = [&status](const std::string& text) { status.push_back(text); };
    EXPECT_EQ(RunImport(*Ini, bcEmpleado, bsGenerico, Table, hooks).Outcome, TImportOutcome::NotConfigured);
    EXPECT_EQ(status, std::vector<std::string>{"Comprobando configuración"});
    EXPECT_EQ(Count(WorkerTable), 0);

    // Every property left out: nothing imported, nothing said.
    Configure({});
    for (AutomaticPropertyBase* p : TAutomaticObject::GetWriteProperties(bcEmpleado))
        Ini->WriteString(Sec(), "imp" + p->m_Name, "");
    EXPECT_EQ(RunImport(*Ini, bcEmpleado, bsGenerico, Table).Outcome, TImportOutcome::NothingMapped);
    EXPECT_TRUE(MessagesMgr->GetMessages().empty());

    // A mapped-to name XML cannot take stops the run with a message.
    Configure({{"CODEX", "CODEX"}});
    TMapColumnas bad{{"CODEX", "1 mal"}};
    std::string xml;
    EXPECT_FALSE(RenderImportXML(Table, bad, xml));
    EXPECT_EQ(Count(WorkerTable), 0);
}

// The client schedules manager, counting its reloads.
class TSchedulesC : public TBasicObjectMgrC {
public:
    TSchedulesC() { iReinit(false); }
    TBasicObject* iGetNewObject() override { return nullptr; }
    TBasicClass GetClass() const override { return bcHorarios; }
    int LoadSecondaryObjects(TBasicClass) override { return ++Reloads; }
    int Reloads = 0;
};

TEST_F(ImportTest, AfterSchedulesTheClientReloadsItsList) {
    TSchedulesC schedules;
    TPlain<bcHorarios> schedule; // files the class's properties
    LoadText("CODEX\nH1\n");
    const std::string section = Section(bcHorarios);
    Ini->WriteString(section, "impCODEX", "CODEX");
    Ini->WriteBool(section, "WASCONFIGURED", true);
    RunImport(*Ini, bcEmpleado, bsGenerico, Table);
    EXPECT_EQ(schedules.Reloads, 0);
    EXPECT_EQ(RunImport(*Ini, bcHorarios, bsGenerico, Table).Outcome, TImportOutcome::Imported);
    EXPECT_EQ(schedules.Reloads, 1);
}

TEST_F(ImportTest, TextAndXmlFilesOfFiftyObjectsImportWithTheFilesValuesAndUpdateByCode) {
    std::string text = "Código\tNombre\tHoras\tCal\tFecha alta\n";
    for (int i = 1; i <= 50; ++i)
        text += "P" + std::to_string(i) + "\tPlaza " + std::to_string(i) + "\t" + std::to_string(i) + ".5\t" +
                (i % 2 ? "CAL-A" : "CAL B") + "\t01/02/2020\n";
    const std::string txt = Work.File("plazas.txt");
    std::ofstream(txt) << text;
    TMemoryTable file;
    ASSERT_TRUE(TablaFicheros::CargarTXT(file, txt, true));
    Configure({{"CODEX", "Código"}, {"DESCRIPTION", "Nombre"}, {"HOURS", "Horas"}, {"CALENDAR", "Cal"}});
    for (AutomaticPropertyBase* p : TAutomaticObject::GetWriteProperties(bcEmpleado))
        if (!Ini->ValueExists(Sec(), "imp" + p->m_Name)) Ini->WriteString(Sec(), "imp" + p->m_Name, "");

    TImportRun run = RunImport(*Ini, bcEmpleado, bsGenerico, file);
    ASSERT_EQ(run.Outcome, TImportOutcome::Imported);
    EXPECT_EQ(run.Records, 50u);
    EXPECT_EQ(run.Imported, 50) << MessagesMgr->PopMessages();
    EXPECT_EQ(Count(WorkerTable), 50);
    EXPECT_EQ(Column("DESCRIPTION", "P7"), "Plaza 7");
    EXPECT_EQ(Column("HOURS", "P7"), "7.5");
    EXPECT_EQ(Column("CALENDAR", "P7"), "21");
    EXPECT_EQ(Column("CALENDAR", "P8"), "22");
    EXPECT_EQ(Count(WorkerTable, "CODEX='Código'"), 0);

    // The same rows as a table's XML file, changed: the second run updates by code.
    std::string tableXml = "<DATAPACKET><ROWDATA><RECORD COLNAME0=\"Código\" COLTYPE0=\"14\" COLNAME1=\"Nombre\" "
                           "COLTYPE1=\"14\" COLNAME2=\"Horas\" COLTYPE2=\"5\" COLNAME3=\"Cal\" COLTYPE3=\"14\"/>";
    for (int i = 1; i <= 50; ++i)
        tableXml += "<RECORD Código=\"P" + std::to_string(i) + "\" Nombre=\"Plaza " + std::to_string(i) +
                    "\" Horas=\"9\" Cal=\"" + (i % 2 ? "CAL-A" : "CAL B") + "\"/>";
    tableXml += "</ROWDATA></DATAPACKET>";
    const std::string xmlFile = Work.File("plazas.xml");
    std::ofstream(xmlFile) << tableXml;
    TMemoryTable again;
    ASSERT_TRUE(TablaFicheros::CargarXML(again, xmlFile, nullptr, true)) << MessagesMgr->PopMessages();
    MessagesMgr->PopMessages();
    run = RunImport(*Ini, bcEmpleado, bsGenerico, again);
    EXPECT_EQ(run.Imported, 50) << MessagesMgr->PopMessages();
    EXPECT_EQ(Count(WorkerTable), 50);
    EXPECT_EQ(Column("HOURS", "P7"), "9.0");
    EXPECT_EQ(Column("DESCRIPTION", "P50"), "Plaza 50");
}

} // namespace

}  // namespace test_importmapping
