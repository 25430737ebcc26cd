// The pointing hand that the link controls show over their labels.
#pragma once

#include "framework.h"

// The caller keeps it for as long as the process runs. Null when the platform has none.
HCURSOR LoadLinkHandCursor();
