// Internal: the state behind platform/test_seams.h that portable framework
// code consults.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/wintypes.h"

class CWnd;
class CDialog;
class CFileDialog;

namespace seams {

// A message box through the seam: scripted answer, or the real box.
int ShowBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type);
// A file dialog through the seam; returns IDOK with *path set, or IDCANCEL.
int ShowFileDialog(CFileDialog& dialog, CWnd* owner, std::string* path);
void RecordBeep(UINT type);
std::optional<std::int64_t> Clock();
// The help opener a test set, or an empty function.
const std::function<int(const char*)>& HelpOpener();
void ResetPortableSeams();

}  // namespace seams

// The innermost dialog whose DoModal is running, or null.
CDialog* ActiveModalDialog();
