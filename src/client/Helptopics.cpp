/*
 * Holds the help texts in one static table and serves them by number, by searched words or as
 * HTML. Find and Search hand out pointers into that table, which is built on the first call and
 * lives as long as the program. Search compares words and topics after both went through Plain,
 * while Html works on the original text and passes it through Escaped piece by piece.
 */
#include "Helptopics.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

namespace HelpTopics {

namespace {

// Lower case without the accents of Spanish, for searching.
std::string Plain(const std::string& text) {
    // An accented letter takes more than one byte in UTF-8, so it is matched as a string and not
    // as a char. The capitals stand here too, mapped straight to the small plain letter, because
    // the byte-wise tolower below cannot fold them: "Árbol" becomes "arbol".
    static const std::pair<const char*, char> accents[] = {
        {"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ñ", 'n'},
        {"Á", 'a'}, {"É", 'e'}, {"Í", 'i'}, {"Ó", 'o'}, {"Ú", 'u'}, {"Ü", 'u'}, {"Ñ", 'n'}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [from, to] : accents) {
            const std::string f(from);
            // compare cuts its range at the end of the text, so a letter broken off there simply
            // does not match. On a match the index jumps over the whole sequence.
            if (text.compare(i, f.size(), f) == 0) {
                out += to;
                i += f.size();
                replaced = true;
                break;
            }
        }
        // A byte that starts no listed letter moves the index by one, so the loop advances on both
        // ways. The cast to unsigned char is needed because tolower is undefined for negative
        // values, which bytes above 127 are where char is signed.
        if (!replaced) out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
    }
    return out;
}

std::string Escaped(const std::string& text) {
    std::string out;
    // One pass over the source characters: the ampersand of an entity just written goes to the
    // output and is not looked at again, so nothing is escaped twice.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

const std::vector<TTopic>& Topics() {
    // The order here is the order of the contents and of the search results; the context numbers
    // need not rise. A tab inside a text makes Html turn that line into a table row, so plain
    // indentation has to be done with spaces, as in the column list of topic 121.
    static const std::vector<TTopic> topics = {
        {1, "Qué es Vardex",
         "Vardex asigna los empleados a las plazas que hay que cubrir, planifica sus horarios y compara lo "
         "planificado con la asistencia real. Conéctese con Archivo → Conectarse para empezar."},
        {100, "Listados",
         "Cada listado muestra los objetos de una clase en una tabla: insertar, editar, replicar, borrar, "
         "copiar, pegar, buscar, filtrar por valores, sumar y dibujar gráficos de las columnas."},
        {2402, "Navegadores",
         "Los navegadores se abren desde el menú Listados. Cada orden abre un único navegador; al repetirla "
         "se activa el que ya está abierto. El selector de estructura de la barra de herramientas limita "
         "los objetos mostrados."},
        {2200, "Editores",
         "Un editor muestra las propiedades de un objeto por páginas. Los cambios se graban con Aceptar; "
         "Cancelar los descarta. Sin permiso sobre la clase, el editor sólo muestra."},
        {110, "Planificación",
         "El plan director reparte los empleados entre las plazas. Los Gantt de plazas y de horarios "
         "muestran el plan en un intervalo; los reportes semanales y los contadores resumen la asistencia."},
        {120, "Presencia",
         "El control de presencia lee cada cierto tiempo las marcas del reloj de fichar de un archivo "
         "(Presencia → Configurar control de presencia) y las compara con el plan real: anota los "
         "retrasos a la entrada y los adelantos a la salida en Presencia → Control de retrasos. "
         "Presencia → Importar control de presencia importa un archivo de marcas cuando se pide. La forma "
         "del archivo y los ajustes se explican en «Archivo de marcas de presencia»."},
        {121, "Archivo de marcas de presencia",
         "Un archivo de texto. La primera línea nombra las columnas, separadas por tabuladores y en "
         "cualquier orden; cada línea siguiente es una marca, con sus valores separados por tabuladores "
         "en el orden de la cabecera. Columnas:\n"
         "  ID_EMPLOYEE: el identificador del empleado, el de la columna ID de la lista de empleados.\n"
         "  CODE_EMPLOYEE: el código del empleado.\n"
         "  TIME_CTRL: la fecha y hora de la marca, dd/mm/aaaa hh:mm o dd/mm/aaaa hh:mm:ss.\n"
         "  CODE_CTRL: 0002 para la entrada, 0003 para la salida; otros códigos se guardan sin más.\n"
         "  CODE_TERMINAL y CODE_CARD: el terminal y la tarjeta; se guardan sin más.\n"
         "El control periódico busca al empleado por ID_EMPLOYEE; la importación, por CODE_EMPLOYEE. "
         "Dé los dos y el archivo sirve para ambos. En el control periódico dos tabuladores seguidos "
         "cuentan como uno: no deje un valor vacío en medio de una línea. Una entrada va con la marca "
         "siguiente del mismo empleado en el orden terminal, empleado y hora: marque la entrada y la "
         "salida en el mismo terminal. Las marcas de fechas anteriores a 1990 o posteriores a mañana "
         "no se guardan, ni una marca con un código de empleado que no es el de ningún empleado, ni "
         "una marca ya guardada se guarda dos veces. El archivo no se borra: cada "
         "ciclo lo lee entero.\n\n"
         "Ajustes (Presencia → Configurar control de presencia):\n"
         "  ACTIVE: 1 pone en marcha el control al aceptar y al conectarse; otro valor no lo pone en "
         "marcha.\n"
         "  FREQUENCE: el tiempo entre lecturas del archivo: un número seguido de min (minutos), h "
         "(horas) o nada (segundos), como 5min, 2h o 90. Sólo cuenta el primer número: 1h30min son 1 "
         "minuto.\n"
         "  FILENAME: la ruta completa del archivo de marcas.\n"
         "  TOLERANCIA: de la misma forma; un retraso o un adelanto que no pase de ella no se anota "
         "(vacío: 0).\n\n"
         "Cada entrada y su salida se comparan con las tareas del empleado en el plan real que empiezan "
         "el día de la entrada (también las de una cobertura, un cambio de plaza o una reducción de "
         "jornada, su horario libre y el tiempo libre que un cambio de plaza da a la plaza nueva): "
         "una tarea en la que estuvo queda hecha; si llegó después de su comienzo "
         "se anota un retraso desde el comienzo, y si se fue antes de su fin un adelanto desde la "
         "salida. Ejemplo, con una tarea de 08:00 a 15:00 y TOLERANCIA 5min:\n"
         "CODE_TERMINAL\tID_EMPLOYEE\tCODE_EMPLOYEE\tTIME_CTRL\tCODE_CTRL\n"
         "T1\t17\tE17\t15/03/2026 08:45\t0002\n"
         "T1\t17\tE17\t15/03/2026 13:00\t0003\n"
         "anota un retraso de 45 minutos desde las 08:00 y un adelanto de 2 horas desde las 13:00.\n\n"
         "Un valor que no se puede leer se indica con la línea del archivo, el código del empleado y "
         "la columna, y las demás líneas se guardan:\n"
         "Línea 3 (E17): «Hora» no es una fecha y hora válida: 31/02/2026 09:00\n"
         "El control lo indica una vez por cada versión del archivo: de nuevo sólo cuando el archivo "
         "cambia."},
        {130, "Configuración local",
         "Administración → Configuración local guarda el usuario que se conecta, el año que muestran las "
         "ventanas, la estructura visible y los colores de cada tipo de día."},
    };
    return topics;
}

const TTopic* Find(int context) {
    // The first topic with the number wins, so a number used twice would hide the later topic.
    for (const TTopic& topic : Topics())
        if (topic.Context == context) return &topic;
    return nullptr;
}

std::vector<const TTopic*> Search(const std::string& words) {
    std::vector<std::string> wanted;
    // The query is folded the same way as the topics, so PLANIFICACION finds "Planificación".
    // Splitting at white space lets the words stand in any order in the topic.
    std::istringstream in(Plain(words));
    for (std::string word; in >> word;) wanted.push_back(word);
    std::vector<const TTopic*> found;
    for (const TTopic& topic : Topics()) {
        // The space keeps the title's last word and the text's first one from running together
        // into a false match.
        const std::string text = Plain(topic.Title + " " + topic.Text);
        // A word matches inside longer ones too, so "plan" also finds "planifica". For a blank
        // query the list is empty, all_of is true and each topic is taken.
        if (std::all_of(wanted.begin(), wanted.end(),
                        [&text](const std::string& word) { return text.find(word) != std::string::npos; }))
            found.push_back(&topic);
    }
    return found;
}

std::string Html(const TTopic& topic) {
    std::string html = "<h3>" + Escaped(topic.Title) + "</h3>";
    std::vector<std::string> lines;
    std::istringstream in(topic.Text);
    // Blank lines stay in the list as empty strings, which keeps the spacing between blocks of
    // text.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string paragraph;
    bool open = false; // a paragraph is being written
    // Ends the paragraph under way, if there is one. The flag decides and not the text, because a
    // run made of a single blank line is an empty string and still a paragraph. With nothing
    // gathered it writes nothing, so a text that starts or ends with a table gets no empty
    // paragraph there.
    auto flush = [&] {
        if (open) html += "<p style=\"white-space: pre-wrap\">" + Escaped(paragraph) + "</p>";
        paragraph.clear();
        open = false;
    };
    for (size_t i = 0; i < lines.size();) {
        // Lines are taken in runs: those without a tab gather in one paragraph, those with one
        // form a table. The text of topic 121 gives a paragraph, a table of three rows with five
        // cells each, and another paragraph.
        if (lines[i].find('\t') == std::string::npos) {
            // The line break goes between lines and not before the first, for which the flag is
            // still false; the pre-wrap style makes these breaks visible.
            paragraph += (open ? "\n" : "") + lines[i++];
            open = true;
            continue;
        }
        // The text gathered so far has to be written before the table, or it would come out after
        // it.
        flush();
        html += "<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\">";
        // The test above has already found a tab in this line, so at least one line is used up and
        // the outer loop cannot stall.
        for (; i < lines.size() && lines[i].find('\t') != std::string::npos; ++i) {
            html += "<tr>";
            std::istringstream cells(lines[i]);
            // Two tabs in a row give an empty cell; a tab at the very end of the line adds none.
            for (std::string cell; std::getline(cells, cell, '\t');)
                html += "<td style=\"white-space: nowrap\">" + Escaped(cell) + "</td>";
            html += "</tr>";
        }
        html += "</table>";
    }
    // Text after the last table, or a text without tables, is still waiting here.
    flush();
    return html;
}

} // namespace HelpTopics
