/*
 * Prints documents through one shared printer object: on a real device, into a PDF file when no
 * printer is found, or into memory as lists of what was drawn. A job runs from BeginDoc, through
 * drawing on Canvas with NewPage between pages, to EndDoc or Abort. m_Printing guards that order:
 * a second BeginDoc throws, and the other three do nothing outside a job. Paper and margins are
 * kept for the whole process, while the orientation belongs to the printer object and is laid over
 * them when a page is read. The same margin check guards storing a page set-up and starting a Qt
 * job.
 */
#include "Printers.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Controls.h"
#include "Globalmgr.h"
#include "Messagesmgr.h"
#include "Translate.h"

// The orientation is fixed for the length of a job: a call meanwhile is ignored without an error,
// so the pages of one job keep the same way round.
void TPrinter::SetOrientation(TPrinterOrientation orientation) {
    if (!m_Printing) m_Orientation = orientation;
}

// The canvas is reset only after iBeginDoc, which is where a painter is attached to it. When
// iBeginDoc throws, the reset is skipped and the exception reaches the caller.
void TPrinter::BeginDoc() {
    if (m_Printing) throw EPrinter("Ya hay una impresión en curso");
    iBeginDoc();
    Canvas()->Reset();
}

namespace {

// The title made a file name: every character that cannot stand in one replaced.
std::string PdfName(const std::string& title) {
    std::string name;
    // Read as unsigned, the bytes of accented UTF-8 letters are 0x80 or more and pass unchanged;
    // as signed values they would be below 0x20 and be replaced. "Stock 1/2: A" becomes "Stock
    // 1_2_ A".
    for (unsigned char c : title) name += (c < 0x20 || std::string("/\\:*?\"<>|").find(char(c)) != std::string::npos) ? '_' : char(c);
    // A leading dot would make the file a hidden one, so ".lista" becomes "_lista".
    if (!name.empty() && name.front() == '.') name.front() = '_';
    if (Trim(name).empty()) name = "Vardex";
    return name;
}

// For the title "Ventas", n = 1 gives "Ventas.pdf" and n = 2 gives "Ventas (2).pdf". The name is
// joined straight to the working directory, which must therefore end in a separator.
std::string PdfCandidate(const std::string& title, int n) {
    return TGlobalMgr::GetWorkingDir() + PdfName(title) + (n > 1 ? " (" + std::to_string(n) + ")" : "") + ".pdf";
}

} // namespace

// Gives the first candidate only and creates nothing; the file a job writes may carry a number
// instead, when that name is taken.
std::string PdfPathForTitle(const std::string& title) {
    return PdfCandidate(title, 1);
}

std::string ReservePdfPath(const std::string& title) {
    for (int n = 1;; ++n) {
        const std::string path = PdfCandidate(title, n);
        // O_EXCL makes the test and the creation one step, so two jobs with the same title cannot
        // get the same new file. The empty file holds the name until the printer writes to it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Any failure but a file already there (a folder that cannot be written): the job tells it.
        if (errno != EEXIST || n >= 100000) return path;
    }
}

void ReportPdfWritten(const std::string& path) {
    if (!MessagesMgr) return;
    const std::string text = Transport::Translate("Impresión guardada en el archivo") + " " + path;
    MessagesMgr->PushLog("LOG - " + text);
    MessagesMgr->ShowMessage(text);
    MessagesMgr->ShowMessages();
}

namespace {

// The process-wide page set-up. Its Landscape is not the one to read: PageSetup and iPage replace
// it with the printer's current orientation.
TPageSetup& ChosenPage() {
    static TPageSetup page;
    return page;
}

// The page size of a key; an unknown key is A4.
QPageSize SizeOf(const TPageSetup& page) {
    if (page.Paper == "Custom" && page.Width > 0 && page.Height > 0)
        return QPageSize(QSizeF(page.Width, page.Height), QPageSize::Millimeter);
    for (int id = 0; id <= QPageSize::LastPageSize; ++id)
        if (FromQ(QPageSize::key(QPageSize::PageSizeId(id))) == page.Paper) return QPageSize(QPageSize::PageSizeId(id));
    return QPageSize(QPageSize::A4);
}

QPageLayout LayoutOf(const TPageSetup& page) {
    const QPageSize size = SizeOf(page);
    // An invalid size is replaced by A4, so the margin check and the page measures have a real
    // sheet to work on.
    return QPageLayout(size.isValid() ? size : QPageSize(QPageSize::A4),
                       page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(page.Left, page.Top, page.Right, page.Bottom), QPageLayout::Millimeter);
}

TPageSetup PageOf(const QPageLayout& layout) {
    TPageSetup page;
    const QPageSize::PageSizeId id = layout.pageSize().id();
    page.Paper = FromQ(QPageSize::key(id));
    // The key alone cannot restore a custom sheet, so its sides are kept as well. They are the
    // sides of the upright sheet; Landscape alone tells that it is turned.
    if (id == QPageSize::Custom) {
        page.Paper = "Custom";
        const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
        page.Width = mm.width();
        page.Height = mm.height();
    }
    page.Landscape = layout.orientation() == QPageLayout::Landscape;
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    page.Left = m.left();
    page.Top = m.top();
    page.Right = m.right();
    page.Bottom = m.bottom();
    return page;
}

// A length in millimetres as the page texts write it.
std::string Millimetres(double v) {
    return FloatToStrF(v, TFloatFormat::ffGeneral, 4, 0);
}

bool FullPage(const TPageSetup& page) {
    return page.Left <= 0 && page.Top <= 0 && page.Right <= 0 && page.Bottom <= 0;
}

// The device a name stands for: the printer of that name, else the default one; none gives the
// PDF file.
QPrinterInfo DeviceNamed(const std::string& name) {
    QPrinterInfo device = QPrinterInfo::printerInfo(ToQ(name));
    return device.isNull() ? QPrinterInfo::defaultPrinter() : device;
}

// Points a Qt printer at the device of a name, or at a PDF file.
void PointAt(QPrinter& printer, const std::string& name) {
    const QPrinterInfo device = DeviceNamed(name);
    if (device.isNull()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(device.printerName());
    }
}

// The page of a print: the chosen page set-up in the job's orientation. Without margins the
// whole sheet is drawn on; with them, the area inside them.
void ApplyPage(QPrinter& printer, const TPageSetup& page) {
    const QPageLayout layout = LayoutOf(page);
    printer.setFullPage(FullPage(page));
    if (printer.setPageLayout(layout)) return;
    // A device whose least margins are wider keeps its own.
    printer.setPageSize(layout.pageSize());
    // Set one by one, the size and orientation can still take effect when the margins are what the
    // device refused.
    printer.setPageOrientation(layout.orientation());
    printer.setPageMargins(layout.margins(), QPageLayout::Millimeter);
}

} // namespace

TPageSetup PageSetup() {
    TPageSetup page = ChosenPage();
    page.Landscape = Printer()->Orientation() == poLandscape;
    return page;
}

void SetPageSetup(const TPageSetup& page) {
    // Checked before anything is stored, so a refused page leaves the former set-up and
    // orientation in place.
    if (const std::string refusal = PageMarginsRefusal(page); !refusal.empty()) throw EPrinter(refusal);
    ChosenPage() = page;
    Printer()->SetOrientation(page.Landscape ? poLandscape : poPortrait);
}

// Returns an empty text when the page can be printed on, else one line for each pair of margins
// that does not fit.
std::string PageMarginsRefusal(const TPageSetup& page) {
    const QPageLayout layout = LayoutOf(page);
    // The sheet as it is printed on: portrait sides, swapped across.
    const QSizeF sheet = layout.fullRect(QPageLayout::Millimeter).size();
    std::string refusal;
    auto check = [&](double a, double b, const char* which, double side, const char* dimension) {
        // The sum must be strictly less than the side. On upright A4 (210 x 297 mm), left 100 and
        // right 110 make 210 and are refused. Top 110 and bottom 110 make 220 and fit in 297, but
        // not once the sheet is turned and is 210 high.
        if (a + b < side) return;
        if (!refusal.empty()) refusal += "\n";
        refusal += Transport::Translate(which) + " (" + Millimetres(a) + " + " + Millimetres(b) + " mm) " +
                   Transport::Translate("no son menores que") + " " + Transport::Translate(dimension) + " (" +
                   Millimetres(side) + " mm)";
    };
    check(page.Left, page.Right, "Los márgenes izquierdo y derecho", sheet.width(), "el ancho de la página");
    check(page.Top, page.Bottom, "Los márgenes superior e inferior", sheet.height(), "el alto de la página");
    if (refusal.empty()) return refusal;
    return refusal + ": " + Transport::Translate("no queda área imprimible");
}

std::string PageSetupText(const TPageSetup& page) {
    std::string text = FromQ(LayoutOf(page).pageSize().name());
    text += page.Landscape ? ", horizontal" : ", vertical";
    auto mm = Millimetres;
    if (FullPage(page)) return text + ", " + Transport::Translate("sin márgenes");
    // Four equal margins are written once; otherwise they follow in the order left, top, right,
    // bottom.
    if (page.Left == page.Top && page.Left == page.Right && page.Left == page.Bottom)
        return text + ", " + Transport::Translate("márgenes de") + " " + mm(page.Left) + " mm";
    return text + ", " + Transport::Translate("márgenes") + " " + mm(page.Left) + " / " + mm(page.Top) + " / " +
           mm(page.Right) + " / " + mm(page.Bottom) + " mm";
}

TPageSetupDialog::TPageSetupDialog(const TPageSetup& page, const std::string& printer, QWidget* owner)
    : m_Printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // The dialog works on this private printer, so the device and page are set before it is
    // created, and the printer of the jobs is not touched.
    PointAt(*m_Printer, printer);
    ApplyPage(*m_Printer, page);
    m_Dialog = new QPageSetupDialog(m_Printer.get(), owner);
    m_Dialog->setWindowTitle(ToQ(Transport::Translate("Configurar página")));
}

TPageSetupDialog::~TPageSetupDialog() {
    // The dialog keeps a pointer to m_Printer, so it has to go here, before the members are
    // destroyed.
    delete m_Dialog.data();
}

QDialog* TPageSetupDialog::Dialog() const {
    return m_Dialog.data();
}

TPageSetup TPageSetupDialog::Page() const {
    // The choices are read back from the printer the dialog edits, not from the dialog itself.
    return PageOf(m_Printer->pageLayout());
}

namespace {

constexpr int kDpi = 300;
// 300 / 0.0254 is 11811.02; adding 0.5 before the cut to int rounds it to 11811.
constexpr int kDotsPerMeter = int(kDpi / 0.0254 + 0.5);

// The default printer, else a PDF file.
class TQtPrinter : public TPrinter {
public:
    TQtPrinter() : m_Printer(QPrinter::HighResolution), m_Canvas(nullptr, &m_Printer) {
        m_Printer.setResolution(kDpi);
        ApplyPage(m_Printer, iPage());
    }
    // A job still open is aborted, which also removes its unfinished PDF file.
    ~TQtPrinter() override { Abort(); }

    int PageWidth() const override { return iPageRect().width(); }
    int PageHeight() const override { return iPageRect().height(); }
    TCanvas* Canvas() override { return &m_Canvas; }

    void NewPage() override {
        if (!m_Printing) return;
        m_Printer.newPage();
        ++m_Page;
    }
    void EndDoc() override {
        if (!m_Printing) return;
        m_Printing = false;
        m_Canvas.SetPainter(nullptr);
        m_Painter.end();
        // Told only after the painter has ended, when the document has been finished.
        if (!m_OutputFile.empty()) ReportPdfWritten(m_OutputFile);
    }
    void Abort() override {
        if (!m_Printing) return;
        m_Printing = false;
        m_Canvas.SetPainter(nullptr);
        // The printer is aborted before the painter ends, because ending first would complete the
        // job. The file is removed last, once the painter has let go of it.
        m_Printer.abort();
        m_Painter.end();
        iDropFile();
    }

protected:
    void iBeginDoc() override {
        // Margins that fit one way round may leave nothing across: such a page is not printed on.
        if (const std::string refusal = PageMarginsRefusal(iPage()); !refusal.empty())
            throw EPrinter(refusal);
        m_OutputFile.clear();
        // The device is chosen anew for each job, so a name given to SetPrinterName counts from
        // the next BeginDoc.
        PointAt(m_Printer, PrinterName());
        if (m_Printer.outputFormat() == QPrinter::PdfFormat) {
            m_OutputFile = ReservePdfPath(Title);
            m_Printer.setOutputFileName(ToQ(m_OutputFile));
        }
        m_Printer.setDocName(ToQ(Title));
        // Applied after PointAt, since a change of device can change the page, and before the
        // painter begins, so that the first page already has it.
        ApplyPage(m_Printer, iPage());
        if (!m_Painter.begin(&m_Printer)) {
            iDropFile();
            throw EPrinter("No se puede iniciar la impresión de \"" + Title + "\"");
        }
        m_Canvas.SetPainter(&m_Painter);
        // Set only once the painter has begun: a job that fails to start leaves the printer idle
        // and ready for another BeginDoc.
        m_Printing = true;
        m_Page = 1;
    }

private:
    // The file of a job that did not end is not left behind.
    void iDropFile() {
        if (!m_OutputFile.empty()) ::unlink(m_OutputFile.c_str());
        m_OutputFile.clear();
    }
    // The chosen page in this job's orientation.
    TPageSetup iPage() const {
        // PageSetup() cannot be used here: it calls Printer(), and the constructor runs this while
        // Printer() is still creating the object.
        TPageSetup page = ChosenPage();
        page.Landscape = m_Orientation == poLandscape;
        return page;
    }
    QRect iPageRect() const {
        // While printing, what the device gives; before, what the chosen page gives.
        const QPageLayout layout = m_Printing ? m_Printer.pageLayout() : LayoutOf(iPage());
        // A page whose margins leave nothing is measured whole: nothing prints on it (BeginDoc
        // refuses it), and no layout is worked out on a width or height of nothing.
        if (FullPage(iPage()) || !PageMarginsRefusal(iPage()).empty()) return layout.fullRectPixels(kDpi);
        return layout.paintRectPixels(kDpi);
    }

    // The order of these members matters: the canvas is built on the printer's address, and on
    // destruction the painter goes before the printer it draws on.
    QPrinter m_Printer;
    QPainter m_Painter;
    TCanvas m_Canvas;
};

std::unique_ptr<TPrinter>& PrinterSlot() {
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

} // namespace

TPrinter* Printer() {
    std::unique_ptr<TPrinter>& slot = PrinterSlot();
    if (!slot) {
        slot = std::make_unique<TQtPrinter>();
        // The device goes with the application object, not after it.
        qAddPostRoutine([] { PrinterSlot().reset(); });
    }
    return slot.get();
}

namespace {
std::string& ChosenPrinter() {
    static std::string name;
    return name;
}
} // namespace

void SetPrinterName(const std::string& name) {
    ChosenPrinter() = name;
}

std::string PrinterName() {
    return ChosenPrinter();
}

// The former printer is destroyed here, so pointers obtained from Printer() before are no longer
// valid. After a null one, the next Printer() call creates a Qt printer again.
void SetPrinter(std::unique_ptr<TPrinter> printer) {
    PrinterSlot() = std::move(printer);
}

// --- Recording printer --------------------------------------------------------------------

class TRecordingPrinter::TRecordingCanvas : public TCanvas {
public:
    TRecordingCanvas(TRecordingPrinter& printer, QPaintDevice* measure)
        : TCanvas(nullptr, measure), m_Printer(printer) {}

    void TextOut(int x, int y, const std::string& text) override {
        // Recorded before the base class draws, here and in the other methods, so the lists are
        // filled even when no picture is kept and there is no painter.
        iRecord(TextBox(x, y, text), text, TRect{});
        TCanvas::TextOut(x, y, text);
    }
    void TextRect(const TRect& rect, int x, int y, const std::string& text) override {
        if (!Brush.Clear) iRecordRect(rect);
        iRecord(TextBox(x, y, text), text, rect);
        TCanvas::TextRect(rect, x, y, text);
    }
    void FillRect(const TRect& rect) override {
        iRecordRect(rect);
        TCanvas::FillRect(rect);
    }
    void Rectangle(const TRect& rect) override {
        if (!Brush.Clear) iRecordRect(rect);
        m_Printer.Outlines.push_back(TRecordedLine{m_Printer.m_Page, rect, Pen.Width});
        TCanvas::Rectangle(rect);
    }
    void LineTo(int x, int y) override {
        // The line starts at the pen's position, which has to be read before the base class moves
        // it to (x, y).
        m_Printer.Lines.push_back(TRecordedLine{m_Printer.m_Page, TRect{PenX(), PenY(), x, y}, Pen.Width});
        TCanvas::LineTo(x, y);
    }
    void Ellipse(const TRect& rect) override {
        // Only the bounding rectangle of a filled ellipse is recorded, among the rectangles; an
        // unfilled one leaves no record.
        if (!Brush.Clear) iRecordRect(rect);
        TCanvas::Ellipse(rect);
    }

private:
    void iRecord(const TRect& box, const std::string& text, const TRect& clip) {
        // A clear brush has no background colour to record, so white stands in for it.
        m_Printer.Texts.push_back(TRecordedText{m_Printer.m_Page, box.Left, box.Top, text, Font.Bold(), Font.Color,
                                                Brush.Clear ? 0xFFFFFFu : Brush.Color, clip, Font});
    }
    void iRecordRect(const TRect& rect) { m_Printer.Rects.push_back(TRecordedRect{m_Printer.m_Page, rect, Brush.Color}); }

    TRecordingPrinter& m_Printer;
};

TRecordingPrinter::TRecordingPrinter(int width, int height, bool keepPictures)
    : m_Width(width), m_Height(height), m_KeepPictures(keepPictures), m_Measure(1, 1, QImage::Format_RGB32) {
    // Text is measured on this one-pixel image, which takes the resolution of the Qt printer so
    // that sizes come out in the same dots.
    m_Measure.setDotsPerMeterX(kDotsPerMeter);
    m_Measure.setDotsPerMeterY(kDotsPerMeter);
    m_Canvas = std::make_unique<TRecordingCanvas>(*this, &m_Measure);
}

TRecordingPrinter::~TRecordingPrinter() {
    // The painter must end before Pictures, which holds the image it draws on, is destroyed.
    iEndPage();
}

int TRecordingPrinter::PageWidth() const {
    // The sizes given are those of the upright page: 2000 x 3000 reads as 3000 x 2000 in
    // landscape.
    return m_Orientation == poLandscape ? m_Height : m_Width;
}

int TRecordingPrinter::PageHeight() const {
    return m_Orientation == poLandscape ? m_Width : m_Height;
}

TCanvas* TRecordingPrinter::Canvas() {
    return m_Canvas.get();
}

void TRecordingPrinter::iStartPage() {
    if (!m_KeepPictures) return;
    QImage page(PageWidth(), PageHeight(), QImage::Format_RGB32);
    page.setDotsPerMeterX(kDotsPerMeter);
    page.setDotsPerMeterY(kDotsPerMeter);
    page.fill(Qt::white);
    Pictures.push_back(page);
    // The painter points into the vector, so it must be ended before Pictures grows or is cleared.
    m_Painter = std::make_unique<QPainter>(&Pictures.back());
    m_Canvas->SetPainter(m_Painter.get());
}

void TRecordingPrinter::iEndPage() {
    m_Canvas->SetPainter(nullptr);
    m_Painter.reset();
}

void TRecordingPrinter::iBeginDoc() {
    m_Printing = true;
    m_Page = 1;
    // Only the pictures start afresh: recorded texts, lines and rectangles stay, and page numbers
    // begin at 1 again, so those of a second document join the first's.
    Pictures.clear();
    iStartPage();
}

void TRecordingPrinter::NewPage() {
    if (!m_Printing) return;
    // The old painter ends before iStartPage adds a picture, which may move the images in memory.
    iEndPage();
    ++m_Page;
    iStartPage();
}

void TRecordingPrinter::EndDoc() {
    if (!m_Printing) return;
    iEndPage();
    m_Printing = false;
    ++Documents;
}

void TRecordingPrinter::Abort() {
    if (!m_Printing) return;
    // The pictures drawn so far are kept; the job counts in Aborted and not in Documents.
    iEndPage();
    m_Printing = false;
    ++Aborted;
}
