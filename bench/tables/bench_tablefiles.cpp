// The table files beside a bare baseline doing the same work on the same 100,000 rows of 8
// columns (an identifier, a name, a zone, two integers, a double, a date and a short text), in
// the same run:
//   - reading the XML of an import into a table, beside pugixml alone parsing the same text and
//     reading every attribute of every record;
//   - writing the visible rows as XML, beside pugixml alone building the same document from
//     ready texts and serialising it;
//   - reading the tab-separated text, beside a plain loop cutting the same lines into fields.
// Each benchmark reports the table's time; the counters give the baseline's time (base_ms) and
// the ratio table / baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Tablefiles.h"

// Named for this source: its helpers keep apart from other sources' in a unity build.
namespace bench_tablefiles {

namespace {

constexpr unsigned Filas = 100000;
using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
}

// The table the files are made of.
void Llenar(TMemoryTable& t) {
    t.AddColumna("ID", utString);
    t.AddColumna("NOMBRE", utString);
    t.AddColumna("ZONA", utString);
    t.AddColumna("HORAS", utInteger);
    t.AddColumna("MINUTOS", utInteger);
    t.AddColumna("COSTE", utDouble);
    t.AddColumna("ALTA", utFecha);
    t.AddColumna("NOTA", utString);
    uint64_t s = 88172645463325252ull;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    };
    char texto[64];
    for (unsigned i = 0; i < Filas; ++i) {
        const unsigned r = t.AddFila();
        std::snprintf(texto, sizeof texto, "E%06u", i);
        t.SetDato(r, 0, std::string(texto));
        std::snprintf(texto, sizeof texto, "Empleado %u, Nombre %u", unsigned(next() % 5000), unsigned(next() % 900));
        t.SetDato(r, 1, std::string(texto));
        std::snprintf(texto, sizeof texto, "Z%03u", unsigned(next() % 100));
        t.SetDato(r, 2, std::string(texto));
        t.SetDato(r, 3, int(next() % 200));
        t.SetDato(r, 4, int(next() % 60));
        t.SetDato(r, 5, double(next() % 100000) / 100.0);
        std::snprintf(texto, sizeof texto, "%02u/%02u/20%02u", unsigned(1 + next() % 28), unsigned(1 + next() % 12),
                      unsigned(next() % 10));
        t.SetDato(r, 6, std::string(texto));
        t.SetDato(r, 7, std::string(next() % 3 ? "ok" : "revisar"));
    }
}

const TMemoryTable& Tabla() {
    static TMemoryTable t;
    static bool hecha = false;
    if (!hecha) {
        Llenar(t);
        hecha = true;
    }
    return t;
}

const std::string& Xml() {
    static const std::string xml = TablaFicheros::TablaComoXML(Tabla(), {}, txAtributos);
    return xml;
}

std::string Txt() {
    const TMemoryTable& t = Tabla();
    std::string out;
    for (unsigned c = 0; c < t.GetNumCols(); ++c) {
        if (c) out += '\t';
        out += t.GetNombreCol(c);
    }
    out += "\r\n";
    for (unsigned r = 0; r < t.GetNumFilas(); ++r) {
        for (unsigned c = 0; c < t.GetNumCols(); ++c) {
            if (c) out += '\t';
            out += t.GetDato(r, c);
        }
        out += "\r\n";
    }
    return out;
}

void Informar(benchmark::State& state, const char* nombre, double tabla, double base, int vueltas) {
    state.counters["base_ms"] = base * 1000.0 / vueltas;
    state.counters["ratio"] = tabla / base;
    std::printf("%s: table / baseline = %.2f\n", nombre, tabla / base);
}

void BM_LeerXML(benchmark::State& state) {
    const std::string& xml = Xml();
    double tabla = 0, base = 0;
    int vueltas = 0;
    for (auto _ : state) {
        auto t0 = TClock::now();
        TMemoryTable t;
        if (!TablaFicheros::CargarTextoXML(t, xml)) state.SkipWithError("no se leyó");
        benchmark::DoNotOptimize(t.GetNumFilas());
        tabla += Seconds(t0);

        t0 = TClock::now();
        pugi::xml_document doc;
        doc.load_buffer(xml.data(), xml.size());
        size_t leidos = 0;
        for (pugi::xml_node r : doc.document_element().first_child().children())
            for (pugi::xml_attribute a : r.attributes()) leidos += std::strlen(a.value());
        benchmark::DoNotOptimize(leidos);
        base += Seconds(t0);
        ++vueltas;
    }
    Informar(state, "leer XML", tabla, base, vueltas);
}

void BM_EscribirXML(benchmark::State& state) {
    const TMemoryTable& t = Tabla();
    // The baseline's texts, ready before it runs.
    std::vector<std::vector<std::string>> textos(t.GetNumFilas());
    for (unsigned r = 0; r < t.GetNumFilas(); ++r)
        for (unsigned c = 0; c < t.GetNumCols(); ++c) textos[r].push_back(t.GetDato(r, c));
    double tabla = 0, base = 0;
    int vueltas = 0;
    for (auto _ : state) {
        auto t0 = TClock::now();
        std::string xml;
        TablaFicheros::GetAsXML(t, {}, txAtributos, xml);
        benchmark::DoNotOptimize(xml.size());
        tabla += Seconds(t0);

        t0 = TClock::now();
        pugi::xml_document doc;
        pugi::xml_node filas = doc.append_child("DATAPACKET").append_child("ROWDATA");
        filas.append_child("RECORD");
        for (const auto& fila : textos) {
            pugi::xml_node registro = filas.append_child("RECORD");
            for (unsigned c = 0; c < fila.size(); ++c)
                registro.append_attribute(t.GetColumna(c)->GetNombre().c_str()).set_value(fila[c].c_str());
        }
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw);
        benchmark::DoNotOptimize(out.str().size());
        base += Seconds(t0);
        ++vueltas;
    }
    Informar(state, "escribir XML", tabla, base, vueltas);
}

void BM_LeerTXT(benchmark::State& state) {
    const std::string txt = Txt();
    double tabla = 0, base = 0;
    int vueltas = 0;
    for (auto _ : state) {
        auto t0 = TClock::now();
        TMemoryTable t;
        TablaFicheros::CargarTextoTXT(t, txt);
        benchmark::DoNotOptimize(t.GetNumFilas());
        tabla += Seconds(t0);

        t0 = TClock::now();
        std::vector<std::vector<std::string>> campos;
        size_t desde = 0;
        while (desde < txt.size()) {
            size_t fin = txt.find("\r\n", desde);
            if (fin == std::string::npos) fin = txt.size();
            std::vector<std::string> fila;
            size_t p = desde;
            for (;;) {
                const size_t tab = txt.find('\t', p);
                if (tab == std::string::npos || tab > fin) {
                    fila.emplace_back(txt, p, fin - p);
                    break;
                }
                fila.emplace_back(txt, p, tab - p);
                p = tab + 1;
            }
            campos.push_back(std::move(fila));
            desde = fin + 2;
        }
        benchmark::DoNotOptimize(campos.size());
        base += Seconds(t0);
        ++vueltas;
    }
    Informar(state, "leer texto", tabla, base, vueltas);
}

} // namespace

BENCHMARK(BM_LeerXML)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EscribirXML)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LeerTXT)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace bench_tablefiles
