#include "Configmgr.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "Comctrls.h"
#include "Fprintsetup.h"
#include "Gridtable.h"
#include "Rutinasconfig.h"
#include "Rutinastext.h"

using namespace RutinasConfig;

namespace {

int AlineacionDe(Qt::Alignment a) {
    if (a & Qt::AlignRight) return 1;
    if (a & Qt::AlignHCenter) return 2;
    return 0;
}

Qt::Alignment AlineacionQt(int a) {
    return a == 1 ? Qt::AlignRight : a == 0 ? Qt::AlignLeft : Qt::AlignHCenter;
}

// The font of a line: that of its first character (the block's own when it is empty).
TFont FuenteDeLinea(const QTextBlock& block, const TFont& defecto) {
    QTextCharFormat f = block.begin() != block.end() ? block.begin().fragment().charFormat() : block.charFormat();
    TFont fuente = defecto;
    const QFont q = f.font();
    if (!q.families().isEmpty()) fuente.Name = FromQ(q.families().front());
    if (q.pointSize() > 0) fuente.Size = q.pointSize();
    if (f.foreground().style() != Qt::NoBrush) fuente.Color = FromQColor(f.foreground().color());
    fuente.Style = uint8_t((q.bold() ? fsBold : 0) | (q.italic() ? fsItalic : 0) | (q.underline() ? fsUnderline : 0) |
                           (q.strikeOut() ? fsStrikeOut : 0));
    return fuente;
}

} // namespace

TConfigMgr::TConfigMgr(TGridTable* table)
    : m_Table(table), m_Ini(std::make_unique<TIniFile>(table->GetFileNameINI())), m_Seccion(table->GetSectionINI()) {}

TConfigMgr::~TConfigMgr() = default;

void TConfigMgr::iSeccion() {
    m_Seccion = m_Table->GetSectionINI();
}

void TConfigMgr::LoadColsConfiguracion(TStringGrid* grid, TColumnas& columnas) {
    iSeccion();
    const TFont fuente = grid ? grid->Font() : TFont();
    LoadColumnas(*m_Ini, m_Seccion, columnas,
                 [grid](unsigned c) {
                     if (!grid) return 64;
                     return int(c) < grid->ColCount() ? grid->ColWidths(int(c)) : grid->DefaultColWidth();
                 },
                 fuente);
}

void TConfigMgr::SaveColsConfiguracion(const TColumnas& columnas) {
    iSeccion();
    SaveColumnas(*m_Ini, m_Seccion, columnas);
}

std::set<std::string> TConfigMgr::LoadAnchosUsuario() {
    iSeccion();
    std::vector<std::string> nombres;
    RutinasText::GetStrings(m_Ini->ReadString(m_Seccion, "AnchosUsuario", ""), ",", nombres);
    return {nombres.begin(), nombres.end()};
}

void TConfigMgr::SaveAnchosUsuario(const std::set<std::string>& columnas) {
    iSeccion();
    m_Ini->WriteString(m_Seccion, "AnchosUsuario",
                       RutinasText::ToString(",", std::vector<std::string>(columnas.begin(), columnas.end())));
}

void TConfigMgr::LoadHistoriaFiltros(int& actual, TFiltrosAplicados& filtros) {
    iSeccion();
    RutinasConfig::LoadHistoriaFiltros(*m_Ini, m_Seccion, actual, filtros);
}

void TConfigMgr::SaveHistoriaFiltros(int actual, const TFiltrosAplicados& filtros) {
    iSeccion();
    RutinasConfig::SaveHistoriaFiltros(*m_Ini, m_Seccion, actual, filtros);
}

void TConfigMgr::LoadHistoriaOrdenes(TGridTable* table, int& actual) {
    iSeccion();
    RutinasConfig::LoadHistoriaOrdenes(*m_Ini, m_Seccion, *table, actual);
}

void TConfigMgr::SaveHistoriaOrdenes(int actual, const THistoriaOrdenes& ordenes) {
    iSeccion();
    RutinasConfig::SaveHistoriaOrdenes(*m_Ini, m_Seccion, actual, ordenes);
}

void TConfigMgr::SaveMemoProperties(TRichEdit* memo) {
    const std::string n = memo->Name();
    const std::vector<std::string> lineas = memo->Lines();
    TIniFile::TBatch batch(*m_Ini);
    m_Ini->WriteString(m_Seccion, n + "_Texto", UnirLineas(lineas));
    const TFont defecto = FromQFont(memo->font());
    int i = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next(), ++i)
        m_Ini->WriteString(m_Seccion, n + "_" + std::to_string(i),
                           RegistroLineaMemo(AlineacionDe(b.blockFormat().alignment()), FuenteDeLinea(b, defecto)));
    m_Ini->WriteInteger(m_Seccion, n + "_Height", memo->height());
    m_Ini->WriteInteger(m_Seccion, n + "_bkColor", int32_t(FromQColor(memo->palette().color(QPalette::Base))));
    batch.End();
    memo->moveCursor(QTextCursor::Start);
}

void TConfigMgr::FormatoLineaMemo(const QTextBlock& b, const TFont& fuente, int alineacion) {
    QTextCursor cursor(b);
    cursor.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    QTextCharFormat formato;
    formato.setFont(ToQFont(fuente));
    formato.setForeground(ToQColor(fuente.Color));
    cursor.mergeCharFormat(formato);
    cursor.mergeBlockCharFormat(formato);
    QTextBlockFormat parrafo = b.blockFormat();
    parrafo.setAlignment(AlineacionQt(alineacion));
    QTextCursor(b).setBlockFormat(parrafo);
}

void TConfigMgr::LoadMemoProperties(TRichEdit* memo, TListaProperties& registros) {
    DeleteProperties(registros);
    const std::string n = memo->Name();
    memo->setPlainText(ToQ(GetTextForItems(n + "_Texto", "")));
    const int alto = m_Ini->ReadInteger(m_Seccion, n + "_Height", 50);
    const TFont defecto = FromQFont(memo->font());
    int i = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next(), ++i) {
        auto registro = std::make_unique<TProperties>(&defecto);
        registro->Extra = alto;
        int alineacion = registro->Alineacion;
        TFont fuente = defecto;
        if (LeerRegistroLineaMemo(m_Ini->ReadString(m_Seccion, n + "_" + std::to_string(i), ""), alineacion, fuente)) {
            *registro->FontDatos = fuente;
            *registro->FontTitulo = fuente;
            registro->Alineacion = alineacion;
            FormatoLineaMemo(b, fuente, alineacion);
        }
        registros.push_back(std::move(registro));
    }
    memo->resize(memo->width(), alto);
    QPalette paleta = memo->palette();
    paleta.setColor(QPalette::Base, ToQColor(TColor(m_Ini->ReadInteger(m_Seccion, n + "_bkColor", 16777215))));
    memo->setPalette(paleta);
    memo->moveCursor(QTextCursor::Start);
}

void TConfigMgr::LoadGridPrintProperties(TGridTable* table, TStringGrid* grid, TListaProperties& registros) {
    DeleteProperties(registros);
    const TFont fuente = grid->Font();
    for (int i = 0; i < table->GetNumColsVisibles(); ++i) {
        auto registro = std::make_unique<TProperties>(&fuente);
        registro->Extra = i;
        const std::string texto = m_Ini->ReadString(m_Seccion, table->GetNombreCol(unsigned(i)) + "_Prn", "");
        if (!LeerRegistroImpresion(texto, *registro)) {
            registro->Ancho = table->GetAncho(unsigned(i));
            registro->Alineacion = table->GetColumna(unsigned(i))->GetProperties().Alineacion;
            registro->Fondo = 0xFFFFFF;
            registro->FondoTitulo = grid->FixedColor;
        }
        registros.push_back(std::move(registro));
    }
    unsigned opciones = grid->Options();
    if (m_Ini->ReadBool(m_Seccion, "lVerticales", true)) opciones |= goVertLine;
    if (m_Ini->ReadBool(m_Seccion, "lHorizontales", true)) opciones |= goHorzLine;
    grid->SetOptions(opciones);
}

void TConfigMgr::SaveGridPrintProperties(TGridTable* table, TStringGrid* grid, const TListaProperties& registros) {
    TIniFile::TBatch batch(*m_Ini);
    for (size_t i = 0; i < registros.size() && i < table->GetNumCols(); ++i)
        m_Ini->WriteString(m_Seccion, table->GetNombreCol(unsigned(i)) + "_Prn", RegistroImpresion(*registros[i]));
    m_Ini->WriteBool(m_Seccion, "lVerticales", grid->Options() & goVertLine);
    m_Ini->WriteBool(m_Seccion, "lHorizontales", grid->Options() & goHorzLine);
    batch.End();
}

std::string TConfigMgr::GetTextForItems(const std::string& clave, const std::string& defecto) {
    return TextoDeLineas(m_Ini->ReadString(m_Seccion, clave, defecto));
}

void TConfigMgr::SetTextForItems(const std::string& clave, const TStrings* lineas) {
    m_Ini->WriteString(m_Seccion, clave, UnirLineas(lineas ? lineas->Strings : std::vector<std::string>()));
}

int TConfigMgr::IntegerFromINI(const std::string& clave, int defecto) {
    return m_Ini->ReadInteger(m_Seccion, clave, defecto);
}

void TConfigMgr::IntegerToINI(const std::string& clave, int valor) {
    m_Ini->WriteInteger(m_Seccion, clave, valor);
}

void TConfigMgr::GetSystemFontsNames(TStrings* lista) {
    if (!lista) return;
    for (const QString& familia : QFontDatabase::families()) lista->Add(FromQ(familia), std::make_unique<TCharsetObject>(1));
}

bool TConfigMgr::PrintSetup(TGridTable* table) {
    TPrintSetup* dialogo = TForm::Create<TPrintSetup>(table->GetGrid(), table);
    bool ok = false;
    try {
        ok = dialogo->ShowModal() == mrOk;
    } catch (...) {
        dialogo->Free();
        throw;
    }
    dialogo->Free();
    return ok;
}
