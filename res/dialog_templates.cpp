#include <map>

#include "res/dialog_template.h"
#include "res/resource.h"
#include "res/styles.h"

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
