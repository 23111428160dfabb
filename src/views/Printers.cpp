#include "Printers.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "Controls.h"
#include "Globalmgr.h"

void TPrinter::SetOrientation(TPrinterOrientation orientation) {
    if (!m_Printing) m_Orientation = orientation;
}

std::string PdfPathForTitle(const std::string& title) {
    std::string name;
    for (unsigned char c : title) name += (c < 0x20 || std::string("/\\:*?\"<>|").find(char(c)) != std::string::npos) ? '_' : char(c);
    if (!name.empty() && name.front() == '.') name.front() = '_';
    if (Trim(name).empty()) name = "Vardex";
    return TGlobalMgr::GetWorkingDir() + name + ".pdf";
}

namespace {

constexpr int kDpi = 300;
constexpr int kDotsPerMeter = int(kDpi / 0.0254 + 0.5);

// The default printer, else a PDF file.
class TQtPrinter : public TPrinter {
public:
    TQtPrinter() : m_Printer(QPrinter::HighResolution), m_Canvas(nullptr, &m_Printer) {
        m_Printer.setResolution(kDpi);
        m_Printer.setPageSize(QPageSize(QPageSize::A4));
        m_Printer.setFullPage(true);
    }
    ~TQtPrinter() override { Abort(); }

    int PageWidth() const override { return iPageRect().width(); }
    int PageHeight() const override { return iPageRect().height(); }
    TCanvas* Canvas() override { return &m_Canvas; }

    void BeginDoc() override {
        if (m_Printing) throw EPrinter("Ya hay una impresión en curso");
        QPrinterInfo device = QPrinterInfo::printerInfo(ToQ(PrinterName()));
        if (device.isNull()) device = QPrinterInfo::defaultPrinter();
        if (device.isNull()) {
            m_Printer.setOutputFormat(QPrinter::PdfFormat);
            m_Printer.setOutputFileName(ToQ(PdfPathForTitle(Title)));
        } else {
            m_Printer.setOutputFormat(QPrinter::NativeFormat);
            m_Printer.setPrinterName(device.printerName());
        }
        m_Printer.setDocName(ToQ(Title));
        m_Printer.setPageOrientation(m_Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (!m_Painter.begin(&m_Printer)) throw EPrinter("No se puede iniciar la impresión de \"" + Title + "\"");
        m_Canvas.SetPainter(&m_Painter);
        m_Printing = true;
        m_Page = 1;
    }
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
    }
    void Abort() override {
        if (!m_Printing) return;
        m_Printing = false;
        m_Canvas.SetPainter(nullptr);
        m_Printer.abort();
        m_Painter.end();
    }

private:
    QRect iPageRect() const {
        QPageLayout layout = m_Printer.pageLayout();
        layout.setOrientation(m_Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        return layout.fullRectPixels(kDpi);
    }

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

void SetPrinter(std::unique_ptr<TPrinter> printer) {
    PrinterSlot() = std::move(printer);
}

// --- Recording printer --------------------------------------------------------------------

class TRecordingPrinter::TRecordingCanvas : public TCanvas {
public:
    TRecordingCanvas(TRecordingPrinter& printer, QPaintDevice* measure)
        : TCanvas(nullptr, measure), m_Printer(printer) {}

    void TextOut(int x, int y, const std::string& text) override {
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
        m_Printer.Lines.push_back(TRecordedLine{m_Printer.m_Page, TRect{PenX(), PenY(), x, y}, Pen.Width});
        TCanvas::LineTo(x, y);
    }
    void Ellipse(const TRect& rect) override {
        if (!Brush.Clear) iRecordRect(rect);
        TCanvas::Ellipse(rect);
    }

private:
    void iRecord(const TRect& box, const std::string& text, const TRect& clip) {
        m_Printer.Texts.push_back(TRecordedText{m_Printer.m_Page, box.Left, box.Top, text, Font.Bold(), Font.Color,
                                                Brush.Clear ? 0xFFFFFFu : Brush.Color, clip, Font});
    }
    void iRecordRect(const TRect& rect) { m_Printer.Rects.push_back(TRecordedRect{m_Printer.m_Page, rect, Brush.Color}); }

    TRecordingPrinter& m_Printer;
};

TRecordingPrinter::TRecordingPrinter(int width, int height, bool keepPictures)
    : m_Width(width), m_Height(height), m_KeepPictures(keepPictures), m_Measure(1, 1, QImage::Format_RGB32) {
    m_Measure.setDotsPerMeterX(kDotsPerMeter);
    m_Measure.setDotsPerMeterY(kDotsPerMeter);
    m_Canvas = std::make_unique<TRecordingCanvas>(*this, &m_Measure);
}

TRecordingPrinter::~TRecordingPrinter() {
    iEndPage();
}

int TRecordingPrinter::PageWidth() const {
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
    m_Painter = std::make_unique<QPainter>(&Pictures.back());
    m_Canvas->SetPainter(m_Painter.get());
}

void TRecordingPrinter::iEndPage() {
    m_Canvas->SetPainter(nullptr);
    m_Painter.reset();
}

void TRecordingPrinter::BeginDoc() {
    if (m_Printing) throw EPrinter("Ya hay una impresión en curso");
    m_Printing = true;
    m_Page = 1;
    Pictures.clear();
    iStartPage();
}

void TRecordingPrinter::NewPage() {
    if (!m_Printing) return;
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
    iEndPage();
    m_Printing = false;
    ++Aborted;
}
