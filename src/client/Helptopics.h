// The application's help: its topics, each under a context number, and the search over them.
#pragma once

#include <string>
#include <vector>

namespace HelpTopics {

struct TTopic {
    int Context = 0;
    std::string Title;
    std::string Text;
};

// Every topic, in the order of the contents.
const std::vector<TTopic>& Topics();
// The topic of a context; null when none.
const TTopic* Find(int context);
// The topics whose title or text holds every word of `words` (case and accents aside), in the
// contents' order; every topic for no words.
std::vector<const TTopic*> Search(const std::string& words);
// The topic as the help window shows it (HTML): its title, then its text, whose lines stand as
// written; a run of lines holding tabs (a file's example) is a table, one cell per value.
std::string Html(const TTopic& topic);

} // namespace HelpTopics
