// The readers of presence input: the mark file's lines, its date-times and whole numbers, the
// numbers with a unit of the control's settings, and the records of the grid table XML.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Encoding.h"
#include "Presencefile.h"
#include "Sysutils.h"
#include "Xmldoc.h"
#include "Xmlstream.h"
#include "Testsupport.h"

namespace {

using namespace PresenceFile;

std::string TimeText(TDateTime t) {
    return FormatDateTime("dd/mm/yyyy hh:nn:ss", t);
}

TEST(PresenceFileTest, LinesMapTheirValuesOntoTheHeaderColumnsByPosition) {
    // Header names in any case and order; CR LF and LF; a line without values is no mark.
    const TMarkFile file("id_employee\tTime_Ctrl\tCODE_CTRL\r\n"
                         "17\t15/03/2024 07:55\t0002\r\n"
                         "17\t\t0002\n"
                         "\t\t\n"
                         "  18 \t2024-03-15 15:05:30\t 0003 \textra\n"
                         "19\n");
    ASSERT_TRUE(file.HasMarks());
    ASSERT_EQ(file.Count(), 5u);
    TMarkValues mark;

    ASSERT_TRUE(file.ReadLine(0, mark));
    EXPECT_EQ(mark.IdEmployee, 17);
    EXPECT_EQ(TimeText(mark.Time), "15/03/2024 07:55:00");
    EXPECT_EQ(mark.Text[mcCodeCtrl], "0002");
    EXPECT_FALSE(mark.Given[mcTerminal]);
    EXPECT_FALSE(mark.Given[mcCard]);

    // Consecutive tabs are one separator: 0002 falls onto TIME_CTRL, which it cannot be. The
    // column is named as the import of marks names it.
    try {
        file.ReadLine(1, mark);
        ADD_FAILURE();
    } catch (const EPropertyValue& e) {
        EXPECT_EQ(e.Plain(), "«Hora» no es una fecha y hora válida: 0002");
        EXPECT_EQ(std::string(e.what()), e.Plain());
    }
    try {
        TMarkFile("ID_EMPLOYEE\tTIME_CTRL\nx17\t15/03/2024 07:55\n").ReadLine(0, mark);
        ADD_FAILURE();
    } catch (const EPropertyValue& e) {
        EXPECT_EQ(e.Plain(), "«ID empleado» no es un número entero válido: x17");
    }
    EXPECT_EQ(file.Value(1, mcTime), "0002");
    EXPECT_EQ(file.Value(3, mcIdEmployee), "18");
    EXPECT_EQ(file.Value(3, mcEmployee), ""); // no such column
    EXPECT_FALSE(file.ReadLine(2, mark));
    // A blank name between the tabs names no column either.
    EXPECT_THROW(TMarkFile("ID_EMPLOYEE\t \tTIME_CTRL\n17\t0\t15/03/2024 07:55\n").ReadLine(0, mark),
                 EConvertError);

    ASSERT_TRUE(file.ReadLine(3, mark));
    EXPECT_EQ(mark.IdEmployee, 18);
    EXPECT_EQ(TimeText(mark.Time), "15/03/2024 15:05:30");
    EXPECT_EQ(mark.Text[mcCodeCtrl], "0003"); // without its blanks; "extra" is beyond the columns

    // A line that gives fewer values leaves the later columns absent, not the earlier line's; a
    // mark without its time is refused, saying so.
    try {
        file.ReadLine(4, mark);
        ADD_FAILURE();
    } catch (const EPropertyValue& e) {
        EXPECT_EQ(e.Plain(), "«Hora» no tiene valor");
    }
    ASSERT_TRUE(TMarkFile("ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n19\t15/03/2024 07:55\n").ReadLine(0, mark));
    EXPECT_EQ(mark.IdEmployee, 19);
    EXPECT_FALSE(mark.Given[mcCodeCtrl]);
}

TEST(PresenceFileTest, AHeaderWithAnUnknownColumnFailsEveryMark) {
    const TMarkFile file("ID_EMPLOYEE\tHORA\n17\t15/03/2024 07:55\n17\n\n");
    TMarkValues mark;
    try {
        file.ReadLine(0, mark);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "la columna \"HORA\" no es una columna del control de presencia");
    }
    EXPECT_THROW(file.ReadLine(1, mark), EConvertError);
    EXPECT_FALSE(file.ReadLine(2, mark));
    // A blank name between the tabs names no column either.
    EXPECT_THROW(TMarkFile("ID_EMPLOYEE\t \tTIME_CTRL\n17\t0\t15/03/2024 07:55\n").ReadLine(0, mark),
                 EConvertError);
    EXPECT_FALSE(TMarkFile("\n17\t15/03/2024 07:55\n").ReadLine(0, mark)); // no header names
    EXPECT_FALSE(TMarkFile("ID_EMPLOYEE\n").HasMarks());
    EXPECT_FALSE(TMarkFile("").HasMarks());
}

// A header that keeps every mark of the file from being read says why, in one text.
TEST(PresenceFileTest, AHeaderThatKeepsTheMarksFromBeingReadSaysWhy) {
    const std::string longName(1 << 20, 'X');
    struct TCase {
        std::string Header;
        std::string Fault; // empty: the marks can be read
    };
    const TCase cases[] = {
        {"ID_EMPLOYEE\tTIME_CTRL", ""},
        {"time_ctrl\tCODE_EMPLOYEE\tCODE_CTRL", ""},
        {"CODE_EMPLOYEE\tCODE_CTRL", "no tiene la columna TIME_CTRL"},
        {"TIME_CTRL\tCODE_CTRL\tCODE_CARD", "no tiene la columna CODE_EMPLOYEE ni la columna ID_EMPLOYEE"},
        {"CODE_CTRL",
         "no tiene la columna TIME_CTRL; no tiene la columna CODE_EMPLOYEE ni la columna ID_EMPLOYEE"},
        {"ID_EMPLOYEE\tHORA\tCODE_CTRL",
         "la columna \"HORA\" no es una columna del control de presencia; no tiene la columna TIME_CTRL"},
        {"ID_EMPLOYEE\tTIME_CTRL\t" + longName,
         "la columna \"" + std::string(QuotedLength, 'X') +
             "… (1048576 caracteres)\" no es una columna del control de presencia"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Header.substr(0, 60));
        const TMarkFile file(c.Header + "\n");
        EXPECT_TRUE(file.HasHeader());
        EXPECT_EQ(file.HeaderFault(), c.Fault);
    }
    EXPECT_FALSE(TMarkFile("").HasHeader());
    EXPECT_FALSE(TMarkFile(" \t\r\nE1\n").HasHeader());
}

// A refusal names its reason, and quotes a value by its first characters and its length when it
// is long: a file may hold a value of any length.
TEST(PresenceFileTest, RefusalsNameTheirReasonAndQuoteLongValuesCut) {
    const FixedClock clock(EncodeDateTime(2026, 12, 17, 10, 0, 0, 0));
    struct TCase {
        const char* Time;
        const char* Told; // empty: taken
    };
    const TCase times[] = {
        {"01/01/1990 00:00", ""},
        {"18/12/2026 23:59:59", ""}, // tomorrow: a terminal's clock may run ahead
        {"31/12/1989 23:59", "«Hora» no admite marcas anteriores al 01/01/1990: 31/12/1989 23:59"},
        {"29/02/0024 06:00", "«Hora» no admite marcas anteriores al 01/01/1990: 29/02/0024 06:00"},
        {"19/12/2026 00:00", "«Hora» no admite marcas posteriores a mañana (18/12/2026): 19/12/2026 00:00"},
        {"04/01/2027 08:10:00",
         "«Hora» no admite marcas posteriores a mañana (18/12/2026): 04/01/2027 08:10:00"},
    };
    TMarkValues mark;
    for (const TCase& c : times) {
        SCOPED_TRACE(c.Time);
        auto doc = std::make_shared<pugi::xml_document>();
        LoadXMLText(*doc, std::string("<R CODE_EMPLOYEE=\"E1\" TIME_CTRL=\"") + c.Time + "\"/>");
        const TMarkFile file(std::string("CODE_EMPLOYEE\tTIME_CTRL\nE1\t") + c.Time + "\n");
        // The line of the file and the record of the import alike.
        for (const std::function<bool()>& read :
             std::vector<std::function<bool()>>{[&] { return file.ReadLine(0, mark); },
                                                [&] { return ReadRecord(doc->document_element(), mark); }}) {
            try {
                EXPECT_TRUE(read());
                EXPECT_EQ(std::string(c.Told), "");
            } catch (const EPropertyValue& e) {
                EXPECT_EQ(e.Plain(), c.Told);
            }
        }
    }
    auto doc = std::make_shared<pugi::xml_document>();
    LoadXMLText(*doc, "<R CODE_EMPLOYEE=\"E1\" CODE_CTRL=\"0002\"/>");
    try {
        ReadRecord(doc->document_element(), mark);
        ADD_FAILURE();
    } catch (const EPropertyValue& e) {
        EXPECT_EQ(e.Plain(), "«Hora» no tiene valor");
    }

    // Long values, as the refusals quote them.
    const std::string mega(1 << 20, 'C');
    const std::string cut = std::string(QuotedLength, 'C') + "… (1048576 caracteres)";
    EXPECT_EQ(Quoted("0002"), "0002");
    EXPECT_EQ(Quoted(std::string(QuotedLength, 'C')), std::string(QuotedLength, 'C'));
    EXPECT_EQ(Quoted(mega), cut);
    EXPECT_EQ(Quoted("ñññ", 2), "ññ… (3 caracteres)"); // characters, not bytes
    EXPECT_EQ(UnknownEmployeeText(mega), "«Empleado» no es el código de ningún empleado: " + cut);
    EXPECT_EQ(OtherEmployeeText(17, "E17", "E18"),
              "«ID empleado» 17 (E17) y «Empleado» E18 no son el mismo empleado");
    EXPECT_EQ(OtherEmployeeText(99, "", "E18"),
              "«ID empleado» 99 (ningún empleado) y «Empleado» E18 no son el mismo empleado");
    const TTextLimits limits{30, 0, 30, 10, 30, 0};
    TMarkValues values;
    values.Given[mcCard] = true;
    values.Text[mcCard] = mega;
    try {
        CheckTextLimits(values, limits);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "«Código tarjeta» admite como mucho 30 caracteres: " +
                                             std::string(30, 'C') + "… (1048576 caracteres)");
    }
    for (const std::string header : {"TIME_CTRL\tID_EMPLOYEE\n", "ID_EMPLOYEE\tTIME_CTRL\n"}) {
        SCOPED_TRACE(header);
        const std::string value =
            header[0] == 'T' ? "15/03/2024 07:55\t" + mega : mega + "\t15/03/2024 07:55";
        try {
            TMarkFile(header + value + "\n").ReadLine(0, mark);
            ADD_FAILURE();
        } catch (const EPropertyValue& e) {
            EXPECT_EQ(e.Plain(), "«ID empleado» no es un número entero válido: " + cut);
        }
    }
}

TEST(PresenceFileTest, AWindows1252FileReadsAsItsCharacters) {
    // "Estación" in Windows-1252, as ReadTextFile gives it.
    const std::string bytes =
        "CODE_TERMINAL\tCODE_EMPLOYEE\tTIME_CTRL\r\nEstaci\xF3n\tE1\t15/03/2024 07:55\r\n";
    ASSERT_FALSE(IsValidUtf8(bytes));
    const TMarkFile file(Cp1252ToUtf8(bytes));
    TMarkValues mark;
    ASSERT_TRUE(file.ReadLine(0, mark));
    EXPECT_EQ(mark.Text[mcTerminal], "Estación");
    EXPECT_EQ(mark.Text[mcEmployee], "E1");
}

TEST(PresenceFileTest, MarkTimesAndEmployeeNumbers) {
    struct TCase {
        const char* Text;
        const char* Read; // null: refused
    };
    const TCase times[] = {
        {"15/03/2024 07:55", "15/03/2024 07:55:00"},
        {"5/3/2024 7:05:09", "05/03/2024 07:05:09"},
        {" 29/02/2024 23:59:59 ", "29/02/2024 23:59:59"},
        {"2024-12-31 22:00", "31/12/2024 22:00:00"},
        {"2024-02-29 06:00:01", "29/02/2024 06:00:01"},
        // Before 30/12/1899 a day takes its time away (refused later as a mark before 1990).
        {"29/02/0024 06:00", "29/02/0024 06:00:00"},
        {"28/12/1899 23:30", "28/12/1899 23:30:00"},
        {"29/02/2023 07:00", nullptr},
        {"15/03/24 07:55", nullptr},
        {"15/03/2024", nullptr},
        {"15/03/2024 24:00", nullptr},
        {"15/03/2024 7:5", nullptr},
        {"2024-03-15T07:55", nullptr},
        {"15/03/2024 07:55 h", nullptr},
        {"", nullptr},
    };
    for (const TCase& c : times) {
        TDateTime t;
        const bool read = TryReadMarkTime(c.Text, t);
        EXPECT_EQ(read, c.Read != nullptr) << c.Text;
        if (read && c.Read) {
            EXPECT_EQ(TimeText(t), c.Read) << c.Text;
        }
    }

    TMarkValues mark;
    for (const char* bad : {"17a", "0x11", "1.5", "99999999999", "-"}) {
        const TMarkFile file(std::string("ID_EMPLOYEE\n") + bad + "\n");
        EXPECT_THROW(file.ReadLine(0, mark), EPropertyValue) << bad;
    }
    ASSERT_TRUE(TMarkFile("ID_EMPLOYEE\tTIME_CTRL\n-4\t15/03/2024 07:55\n").ReadLine(0, mark));
    EXPECT_EQ(mark.IdEmployee, -4);
}

// A record of the grid XML takes ID_EMPLOYEE under the line's rule (the import then finds the
// employee by his code: an empty identifier is none), and its stored form is the line's.
TEST(PresenceFileTest, AGridRecordIsReadUnderTheLinesRules) {
    auto record = [](const std::string& attributes) {
        auto doc = std::make_shared<pugi::xml_document>();
        LoadXMLText(*doc, "<R " + attributes + "/>");
        return doc;
    };
    TMarkValues mark;
    const char* notNumber = "«ID empleado» no es un número entero válido: ";
    const char* outside = "«ID empleado» no está entre -2147483648 y 2147483647: ";
    for (const auto& [bad, why] : {std::pair{"4294967313", outside}, std::pair{"2147483648", outside},
                                   std::pair{"17a", notNumber}, std::pair{"1.5", notNumber}}) {
        const auto doc = record(std::string("CODE_EMPLOYEE=\"E1\" ID_EMPLOYEE=\"") + bad + "\"");
        try {
            ReadRecord(doc->document_element(), mark);
            ADD_FAILURE() << bad;
        } catch (const EPropertyValue& e) {
            EXPECT_EQ(e.Plain(), std::string(why) + bad);
        }
    }
    EXPECT_FALSE(ReadRecord(record("OTHER=\"1\"")->document_element(), mark));

    // The same mark as a line and as a record: one stored form.
    ASSERT_TRUE(ReadRecord(record("CODE_TERMINAL=\" \" CODE_EMPLOYEE=\" E1 \" ID_EMPLOYEE=\"\" "
                                  "TIME_CTRL=\"15/03/2024 07:55:00\" CODE_CTRL=\"0002\" CODE_CARD=\"\"")
                               ->document_element(),
                           mark));
    TMarkValues line;
    ASSERT_TRUE(
        TMarkFile("CODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\nE1\t2024-03-15 07:55\t0002\n").ReadLine(0, line));
    const TMarkValues a = StoredForm(mark), b = StoredForm(line);
    for (const int c : {mcTerminal, mcEmployee, mcCodeCtrl, mcCard}) {
        EXPECT_EQ(a.Given[size_t(c)], b.Given[size_t(c)]) << ColumnName(c);
        EXPECT_EQ(a.Text[size_t(c)], b.Text[size_t(c)]) << ColumnName(c);
    }
    EXPECT_EQ(a.Time.Val(), b.Time.Val());
    EXPECT_FALSE(a.Given[mcTerminal]);
    EXPECT_EQ(a.Text[mcEmployee], "E1");
}

// A file with a NUL byte anywhere (in a name of its header, after a value) is no text: none of
// its lines is read, each refused for that, as the import's loader of files refuses the file. A
// stored text holds no NUL and no blank around it, wherever an earlier version left them.
TEST(PresenceFileTest, AFileWithANulByteIsNoTextAndAStoredTextHoldsNone) {
    const std::string header = "CODE_TERMINAL\tTIME_CTRL\tCODE_CARD\tID_EMPLOYEE\r\n";
    const std::string line = "T1\t28/02/2024 22:00\tC0\t17\r\n";
    const std::string noText = "El fichero contiene bytes nulos: no es un fichero de texto";
    TMarkValues mark;
    EXPECT_EQ(TMarkFile(header + line).TextFault(), "");
    for (const std::string& text :
         {std::string(1, '\0') + header + line,
          header + "T1\t28/02/2024 22:00\tC0" + std::string(3, '\0') + "\t17\r\n" + line}) {
        const TMarkFile file(text);
        EXPECT_EQ(file.TextFault(), noText);
        for (size_t i = 0; i < file.Count(); ++i)
            try {
                file.ReadLine(i, mark);
                ADD_FAILURE() << i;
            } catch (const EConvertError& e) {
                EXPECT_EQ(std::string(e.what()), noText);
            }
    }
    for (const auto& [given, stored] :
         {std::pair{std::string("T1"), "T1"}, std::pair{std::string(" T1\t\r\n"), "T1"},
          std::pair{std::string("T1\0", 3), "T1"},
          std::pair{std::string("\0T\0"
                                "1\0 ",
                                6),
                    "T1"},
          std::pair{std::string(" \0\0", 3), ""}, std::pair{std::string(), ""}})
        EXPECT_EQ(StoredText(given), stored) << given.size();
}

TEST(PresenceFileTest, NumbersWithAUnit) {
    struct TCase {
        const char* Text;
        int64_t Seconds;
        int64_t Leading;
    };
    const TCase cases[] = {
        {"5min", 300, 5},
        {"2h", 7200, 2},
        {"90", 90, 90},
        {"1h30min", 60, 1},
        {"min", 0, 0},
        {"-3", -3, -3},
        {"  10 min", 600, 10},
        {"10h", 36000, 10},
        {"x5", 0, 0},
        {"", 0, 0},
        {"01", 1, 1},
        {"+7 h", 25200, 7},
        {"99999999999999999999h", INT64_MAX, INT64_MAX},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SecondsWithUnit(c.Text), c.Seconds) << c.Text;
        EXPECT_EQ(LeadingInteger(c.Text), c.Leading) << c.Text;
    }
}

TEST(PresenceFileTest, GridRecordsAreTheChildrenOfTheFirstChildByPosition) {
    pugi::xml_document doc;
    LoadXMLText(doc,
                "<DATAPACKET><!-- x --><ROWDATA><RECORD CODE_CTRL=\"Código\"/><ROW A=\"1\"/>text<R B=\"2\"/>"
                "</ROWDATA><OTHER><RECORD/></OTHER></DATAPACKET>");
    const std::vector<pugi::xml_node> records = GridRecords(doc);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[1].name(), "ROW");
    EXPECT_STREQ(records[2].attribute("B").value(), "2");
    pugi::xml_document empty;
    EXPECT_TRUE(GridRecords(empty).empty());
}

} // namespace
