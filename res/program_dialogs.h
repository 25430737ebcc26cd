// The program's dialog templates (the main window and the About box), handed to
// the framework's registry. Called once at start-up, before the first dialog is
// made; calling it again replaces them with the same.
#pragma once

void RegisterProgramDialogs();
