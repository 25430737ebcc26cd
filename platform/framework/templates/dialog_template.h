// Dialog templates as data: the one description of each dialog that both
// window backends build from. Rectangles are in dialog units. A program
// registers its templates before it makes its first dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ControlClass { Button, Edit, Static, ListBox };

struct ControlTemplate {
    int id;  // -1 for controls the code never addresses
    ControlClass cls;
    std::string text;     // for an SS_ICON static: the icon resource id as decimal text
    int x, y, cx, cy;     // dialog units
    std::uint32_t style;  // Win32 style bits beyond WS_CHILD | WS_VISIBLE
};

struct DialogTemplate {
    int id;
    int x, y, cx, cy;  // dialog units
    std::uint32_t style;
    std::uint32_t exStyle;
    std::string caption;
    std::string fontName;
    int fontPointSize;
    std::vector<ControlTemplate> controls;  // template order = z-order = Tab order
};

// The registered template with this resource id; null when none is.
const DialogTemplate* FindDialogTemplate(int id);

// Adds the template under its id, replacing one registered before with the same id.
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
