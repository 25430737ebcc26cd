// The real program's main window on the current display, for end-to-end
// tests: started, found by its title, focused, and its geometry read, so
// points given in the dialog's units can be clicked on the screen.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "resource.h"
#include "x11_fixture.h"

namespace x11test {

inline bool Ok(const std::vector<std::string>& argv) {
    const auto r = RunCommand(argv, milliseconds{20000});
    return r && r->status == 0;
}

inline std::string Output(const std::vector<std::string>& argv) {
    const auto r = RunCommand(argv, milliseconds{20000});
    return r && r->status == 0 ? r->output : std::string();
}

// The first mapped window whose whole name is `name`, or "".
inline std::string FindWindow(const std::string& name) {
    std::istringstream ids(
        Output({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}));
    std::string id;
    ids >> id;
    return id;
}

// A rectangle of the main window in dialog units, as its template gives it.
struct DuRect {
    int x, y, cx, cy;
};

inline const DialogTemplate& MainTemplate() {
    static const DialogTemplate* const tmpl = FindDialogTemplate(IDD_MAIN_DIALOG);
    return *tmpl;
}

// The rectangle of a control of the main window, by its id.
inline DuRect ControlRect(int id) {
    for (const ControlTemplate& c : MainTemplate().controls) {
        if (c.id == id) return DuRect{c.x, c.y, c.cx, c.cy};
    }
    return DuRect{};
}

class ProgramWindow {
public:

    ProgramWindow(const std::string& program, const std::string& title,
                  const std::vector<std::string>& args = {})
        : m_process(Argv(program, args)) {
        if (!WaitUntil([&] { return !(m_id = FindWindow(title)).empty(); }, milliseconds{20000}) ||
            !Ok({"xdotool", "windowfocus", "--sync", m_id})) {
            m_id.clear();
            return;
        }
        std::istringstream geometry(Output({"xdotool", "getwindowgeometry", "--shell", m_id}));
        for (std::string line; std::getline(geometry, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            const int value = std::stoi(line.substr(eq + 1));
            if (key == "X") m_x = value;
            if (key == "Y") m_y = value;
            if (key == "WIDTH") m_width = value;
            if (key == "HEIGHT") m_height = value;
        }
        if (m_width <= 0 || m_height <= 0) m_id.clear();
    }

    bool Ready() const { return !m_id.empty(); }
    const std::string& Id() const { return m_id; }
    ChildProcess& Process() { return m_process; }

    // The screen pixel of a point given in dialog units.
    int ScreenX(int xDu) const { return m_x + xDu * m_width / MainTemplate().cx; }
    int ScreenY(int yDu) const { return m_y + yDu * m_height / MainTemplate().cy; }

private:
    static std::vector<std::string> Argv(const std::string& program,
                                         const std::vector<std::string>& args) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    ChildProcess m_process;
    std::string m_id;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};

}  // namespace x11test
