// Arbitrary bytes to the two readers of time-clock marks. The first byte chooses: even, the mark
// file of the presence control (written to a file and read back as the control reads it, then
// every line read into a mark); odd, the grid XML of the presence import (its records taken by
// position and each read into a mark, as the import does before storing it).
// A line or record (its reading, its stored form and the check of its texts against the table's
// columns) may be refused as the control's cycle and the import of marks take a refusal: any
// std::exception but a database failure (EDatabaseError), which fails their whole reading.
// Checked: a mark time read from a line is a valid date and time (within the marks' dates) that
// reads the same again from its own text; a line read into a mark gives at least one column; a file
// with a NUL byte is no text, and none of its lines is read; the stored form of a mark has no empty
// text given and no text with blanks around it or a NUL in it, its time on a whole second, and is its
// own stored form.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Encoding.h"
#include "Fecha.h"
#include "Fuzzsupport.h"
#include "Messagesmgr.h"
#include "Presence.h"
#include "Presencefile.h"
#include "Sysutils.h"
#include "Tablefiles.h"
#include "Tseance.h"
#include "Xmldoc.h"
#include "Xmlstream.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Runs `read` on one line or record and answers whether it was refused, as the control's cycle and
// the import of marks take a refusal: they tell any std::exception by its line and go on with the
// next one, but a database failure (which neither reader should raise) fails the whole reading.
template <class Read> bool Refused(Read&& read) {
    try {
        read();
        return false;
    } catch (const EDatabaseError&) {
        __builtin_trap();
    } catch (const std::exception&) {
        return true;
    }
}

const std::string& MarkFilePath() {
    static const TFuzzDir dir;
    static const std::string path = dir.path + "marcas.txt";
    return path;
}

// What both readers' marks go through before they are stored; a text longer than its column
// refuses the line.
void CheckStoredForm(const PresenceFile::TMarkValues& mark) {
    PresenceFile::TMarkValues stored;
    if (Refused([&] { stored = PresenceFile::StoredForm(mark); })) return;
    for (int c = 0; c < PresenceFile::mcCount; ++c) {
        const auto i = static_cast<size_t>(c);
        if (c == PresenceFile::mcTime || c == PresenceFile::mcIdEmployee) continue;
        Check(stored.Given[i] == !stored.Text[i].empty());
        Check(Trim(stored.Text[i]) == stored.Text[i] && stored.Text[i].find('\0') == std::string::npos);
    }
    if (stored.Given[PresenceFile::mcTime])
        Check(TFecha(stored.Time).AsDateTime().Val() == stored.Time.Val());
    const PresenceFile::TMarkValues again = PresenceFile::StoredForm(stored);
    Check(again.Given == stored.Given && again.Text == stored.Text && again.Time.Val() == stored.Time.Val() &&
          again.IdEmployee == stored.IdEmployee);
    // The columns' sizes of the table the scripts make.
    Refused([&] { PresenceFile::CheckTextLimits(stored, {30, 0, 30, 10, 30, 0}); });
}

void ReadMarkFile(const std::string& bytes) {
    {
        std::ofstream out(MarkFilePath(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    const std::string text = ReadTextFile(MarkFilePath());
    const PresenceFile::TMarkFile file(text);
    const bool noText = text.find('\0') != std::string::npos;
    Check(file.TextFault().empty() != noText);
    PresenceFile::TMarkValues mark;
    for (size_t i = 0; i < file.Count(); ++i) {
        bool read = false;
        if (Refused([&] { read = file.ReadLine(i, mark); }) || !read) continue;
        Check(!noText);
        bool any = false;
        for (bool given : mark.Given)
            any = any || given;
        Check(any);
        CheckStoredForm(mark);
        Check(mark.Given[PresenceFile::mcTime] && PresenceFile::PlausibleMarkTime(mark.Time));
        if (mark.Given[PresenceFile::mcTime]) {
            TDateTime again;
            Check(PresenceFile::TryReadMarkTime(mark.Text[PresenceFile::mcTime], again));
            Check(again.Val() == mark.Time.Val());
        }
    }
}

void ReadGrid(const std::string& text) {
    pugi::xml_document document;
    try {
        LoadXMLText(document, text);
    } catch (const std::exception&) {
        return;
    }
    const std::vector<pugi::xml_node> records = PresenceFile::GridRecords(document);
    for (size_t i = 1; i < records.size(); ++i) {
        PresenceFile::TMarkValues mark;
        bool read = false;
        if (Refused([&] { read = PresenceFile::ReadRecord(records[i], mark); }) || !read) continue;
        Check(PresenceFile::PlausibleMarkTime(mark.Time));
        CheckStoredForm(mark);
    }
}

// A mark file in the fixed date form, and the grid XML that the table library writes of that file
// once loaded into a table, as the import window hands it over.
std::vector<std::string> Seeds() {
    std::vector<TPresence> marks(4);
    std::string file = "CODE_TERMINAL\tTIME_CTRL\tCODE_EMPLOYEE\tCODE_CTRL\tCODE_CARD\tID_EMPLOYEE\r\n";
    for (size_t i = 0; i < marks.size(); ++i) {
        TPresence& mark = marks[i];
        mark.SetTerminal(i < 2 ? "T1" : "Estación 2");
        // Night shifts: in at 22:00, out at 06:00 of the next day (28/29 February, 29 February/1 March).
        mark.SetTime(
            TDateTime(EncodeDate(2024, 2, 28 + static_cast<int>(i) / 2).Val() + (i % 2 ? 1.25 : 22.0 / 24)));
        mark.SetEmployee("E" + std::to_string(17 + i / 2));
        mark.SetCodeMarca(i % 2 ? "0003" : "0002");
        mark.SetCodeCard("C" + std::to_string(i));
        mark.SetIDEmployee(static_cast<int32_t>(17 + i / 2));
        file += mark.GetTerminal() + "\t" + FormatDateTime("dd/mm/yyyy hh:nn", mark.GetTime()) + "\t" +
                mark.GetEmployee() + "\t" + mark.GetCodeMarca() + "\t" + mark.GetCodeCard() + "\t" +
                std::to_string(mark.GetIDEmployee()) + "\r\n";
    }
    TMemoryTable table;
    TablaFicheros::CargarTextoTXT(table, file);
    const std::string xml = TablaFicheros::TablaComoXML(table, {}, txAtributos);
    // Values their columns cannot take, and blank ones.
    const std::string refused =
        "ID_EMPLOYEE\tCODE_CTRL\tCODE_CARD\n4294967313\t0002\tC1\n17\t00020000000\t \n";
    TMemoryTable refusedTable;
    TablaFicheros::CargarTextoTXT(refusedTable, refused);
    // Found by the fuzzer: a card followed by NUL bytes (which make the whole file no text), and a
    // mark of 29/02/0024, before the first day of the time model, whose time no whole second held
    // (its stored form moved it).
    const std::string found = "CODE_TERMINAL\tTIME_CTRL\tCODE_EMPLOYEE\tCODE_CTRL\tCODE_CARD\tID_EMPLOYEE\r\n"
                              "T1\t28/02/2024 22:00\tE17\t0002\tC0" +
                              std::string(29, '\0') +
                              "\t17\r\n"
                              "T1\t29/02/0024 06:00\tE17\t0003\tC17\t\r1\n"
                              "Estaci\xF3n 2\t29/02/2024 22:00\tE18\t0002\tC2\t36\r\n"
                              "Estaci\xF3n 2\t01/03/2024 06:00\tE18\t0003\tC3\t18\r\n";
    return {
        Chosen(0, file),
        Chosen(0, Utf8ToCp1252(file)),
        Chosen(0, "ID_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n17\t2024-12-31 21:57:30\t0002\n17\t\t0003\n"),
        Chosen(1, xml),
        Chosen(0, refused),
        Chosen(1, TablaFicheros::TablaComoXML(refusedTable, {}, txAtributos)),
        Chosen(0, found),
        // The grid XML of the found file, its card's NULs referred to: no XML; nor with a number
        // that 32 bits would cut to NUL.
        Chosen(1,
               "<DATAPACKET><ROWDATA><RECORD COLNAME0=\"CODE_CARD\" COLTYPE0=\"14\"/>"
               "<RECORD CODE_TERMINAL=\"T1\" TIME_CTRL=\"28/02/2024 22:00\" CODE_EMPLOYEE=\"E17\" "
               "CODE_CTRL=\"0002\" CODE_CARD=\"C0&#0;&#x00;\" ID_EMPLOYEE=\"17\"/></ROWDATA></DATAPACKET>"),
        Chosen(
            1,
            "<DATAPACKET><ROWDATA><RECORD COLNAME0=\"CODE_CARD\" COLTYPE0=\"14\"/>"
            "<RECORD CODE_TERMINAL=\"T1\" TIME_CTRL=\"28/02/2024 22:00\" CODE_EMPLOYEE=\"E17\" "
            "CODE_CTRL=\"0002\" CODE_CARD=\"C0&#x100000000;9\" ID_EMPLOYEE=\"17\"/></ROWDATA></DATAPACKET>"),
    };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TPresence().StartAutomatization();
    WriteSeedsAndExit(Seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        ReadMarkFile(text);
    else
        ReadGrid(text);
    MessagesMgr->PopMessages();
    return 0;
}
