// Runs a form made for the purpose modally and frees it, also when a step raises.
#pragma once

#include <functional>

#include "Forms.h"

// `prepare` acts on the form before it shows, `onOk` after it closed with OK. True on OK.
template <class F>
bool RunModal(F* form, const std::function<void(F&)>& prepare = nullptr,
              const std::function<void(F&)>& onOk = nullptr) {
    struct TFree {
        F* Form;
        ~TFree() { Form->Free(); }
    } guard{form};
    if (prepare) prepare(*form);
    const bool ok = form->ShowModal() == mrOk;
    if (ok && onOk) onOk(*form);
    return ok;
}
