#include "Helptopics.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

namespace HelpTopics {

namespace {

// Lower case without the accents of Spanish, for searching.
std::string Plain(const std::string& text) {
    static const std::pair<const char*, char> accents[] = {
        {"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ñ", 'n'},
        {"Á", 'a'}, {"É", 'e'}, {"Í", 'i'}, {"Ó", 'o'}, {"Ú", 'u'}, {"Ü", 'u'}, {"Ñ", 'n'}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [from, to] : accents) {
            const std::string f(from);
            if (text.compare(i, f.size(), f) == 0) {
                out += to;
                i += f.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
    }
    return out;
}

} // namespace

const std::vector<TTopic>& Topics() {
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
         "El control de presencia lee las marcas de los empleados de un archivo cada cierto tiempo "
         "(Presencia → Configurar control de presencia) y las compara con los horarios asignados."},
        {130, "Configuración local",
         "Administración → Configuración local guarda el usuario que se conecta, el año que muestran las "
         "ventanas, la estructura visible y los colores de cada tipo de día."},
    };
    return topics;
}

const TTopic* Find(int context) {
    for (const TTopic& topic : Topics())
        if (topic.Context == context) return &topic;
    return nullptr;
}

std::vector<const TTopic*> Search(const std::string& words) {
    std::vector<std::string> wanted;
    std::istringstream in(Plain(words));
    for (std::string word; in >> word;) wanted.push_back(word);
    std::vector<const TTopic*> found;
    for (const TTopic& topic : Topics()) {
        const std::string text = Plain(topic.Title + " " + topic.Text);
        if (std::all_of(wanted.begin(), wanted.end(),
                        [&text](const std::string& word) { return text.find(word) != std::string::npos; }))
            found.push_back(&topic);
    }
    return found;
}

} // namespace HelpTopics
