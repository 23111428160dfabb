// The printer the system prints on: the default printer, else a PDF named after the job's
// title in the working folder (A4, 300 dpi, the full page). A PDF never replaces a file: the
// job takes the first free name, and when it ends the user is told where it went. Tests put a recording printer in
// its place, which keeps each page's texts with their fonts, filled rectangles, outlines and
// lines (and, when asked, its picture).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPointer>

#include "Canvas.h"
#include "Dialogrunner.h"
#include "Sysutils.h"

class QDialog;
class QPageSetupDialog;
class QPrinter;

enum TPrinterOrientation { poPortrait, poLandscape };

// A print job that cannot start (another one is open, or the device refuses).
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

class TPrinter {
public:
    virtual ~TPrinter() = default;

    std::string Title;

    TPrinterOrientation Orientation() const { return m_Orientation; }
    // Ignored while a document is open.
    virtual void SetOrientation(TPrinterOrientation orientation);
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    virtual TCanvas* Canvas() = 0;

    // Throws EPrinter when a document is open already or the device cannot start one. The
    // process keeps one printer for all its prints: each document starts on the canvas as a new
    // one is (TCanvas::Reset), so that nothing a print before it left there (a brush that does not
    // fill, a thick pen, a font) carries over to it.
    void BeginDoc();
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    // Drops the open document (nothing when none is open).
    virtual void Abort() = 0;
    bool Printing() const { return m_Printing; }
    int PageNumber() const { return m_Page; }
    // The PDF file the last document went to; empty when it went to a printer.
    const std::string& OutputFile() const { return m_OutputFile; }

protected:
    // Opens the device's document (no other is open); throws EPrinter when it cannot.
    virtual void iBeginDoc() = 0;

    std::string m_OutputFile;
    TPrinterOrientation m_Orientation = poPortrait;
    bool m_Printing = false;
    int m_Page = 0;
};

// The process's printer; SetPrinter(nullptr) puts the default one back.
TPrinter* Printer();
void SetPrinter(std::unique_ptr<TPrinter> printer);

// The printer the default one prints on, by name; empty (the start): the system's default
// printer. A name no printer answers to prints as the default does.
void SetPrinterName(const std::string& name);
std::string PrinterName();

// The page every print of the default printer uses (paper and margins; the orientation is the
// printer's own, which a print may set for itself). At the start: A4, portrait, the full page.
TPageSetup PageSetup();
// Throws EPrinter, keeping the page as it was, when the margins leave nothing to print on.
void SetPageSetup(const TPageSetup& page);
// Why the margins of a page leave nothing to print on in its orientation: the left and right
// ones together not smaller than the paper's width, or the top and bottom ones than its
// height; "" when there is room.
std::string PageMarginsRefusal(const TPageSetup& page);
// The paper, orientation and margins as a text ("A4, vertical, márgenes de 10 mm").
std::string PageSetupText(const TPageSetup& page);

// The system's page set-up dialog (paper, orientation, margins) on the printer named (empty: the
// default one, else the PDF file), showing `page`.
class TPageSetupDialog {
public:
    TPageSetupDialog(const TPageSetup& page, const std::string& printer, QWidget* owner);
    ~TPageSetupDialog();
    QDialog* Dialog() const;
    // The page as the dialog leaves it.
    TPageSetup Page() const;

private:
    std::unique_ptr<QPrinter> m_Printer;
    QPointer<QPageSetupDialog> m_Dialog; // also gone with its owner
};

// The PDF file named after a job's title: the title with every character that cannot stand in a
// file name replaced, in the working folder.
std::string PdfPathForTitle(const std::string& title);
// The file a job of this title goes to when there is no printer: the first of "<title>.pdf",
// "<title> (2).pdf", ... that does not exist, created empty at once so that no other job takes it.
std::string ReservePdfPath(const std::string& title);
// Tells the user where a PDF went: the status bar and the message list.
void ReportPdfWritten(const std::string& path);

struct TRecordedText {
    int Page = 0;
    int X = 0; // where the text's box starts
    int Y = 0;
    std::string Text;
    bool Bold = false;
    TColor FontColor = 0;
    TColor BrushColor = 0;
    TRect Clip; // the rectangle of TextRect (empty for TextOut)
    TFont Font;
};
struct TRecordedRect {
    int Page = 0;
    TRect Rect;
    TColor Color = 0;
};
// A line (LineTo) or a rectangle's outline (Rectangle), with the pen's width.
struct TRecordedLine {
    int Page = 0;
    TRect Line; // from (Left, Top) to (Right, Bottom); the rectangle for an outline
    int Width = 1;
};

// A printer of a chosen page size (portrait; landscape swaps the sides) measuring text as a
// 300-dpi page does. It keeps what each page received; with `keepPictures` it paints too.
class TRecordingPrinter : public TPrinter {
public:
    TRecordingPrinter(int width, int height, bool keepPictures = false);
    ~TRecordingPrinter() override;

    int PageWidth() const override;
    int PageHeight() const override;
    TCanvas* Canvas() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;

    std::vector<TRecordedText> Texts;
    std::vector<TRecordedRect> Rects;
    std::vector<TRecordedLine> Lines;
    std::vector<TRecordedLine> Outlines;
    std::vector<QImage> Pictures;
    int Documents = 0; // ended documents
    int Aborted = 0;
    // Pages of the last document.
    int Pages() const { return m_Page; }

protected:
    void iBeginDoc() override;

private:
    class TRecordingCanvas;
    void iStartPage();
    void iEndPage();

    int m_Width;
    int m_Height;
    bool m_KeepPictures;
    QImage m_Measure;
    std::unique_ptr<TRecordingCanvas> m_Canvas;
    std::unique_ptr<QPainter> m_Painter;
};
