// The registry of dialog templates, filled by the program at start-up.
#include "dialog_template.h"

#include <map>

namespace {

std::map<int, DialogTemplate>& Registry() {
    static std::map<int, DialogTemplate> templates;
    return templates;
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
    Registry()[dialogTemplate.id] = dialogTemplate;
}

const DialogTemplate* FindDialogTemplate(int id) {
    auto& templates = Registry();
    auto it = templates.find(id);
    return it == templates.end() ? nullptr : &it->second;
}
