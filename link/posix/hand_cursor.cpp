// The link's pointing hand on Linux: the cursor theme's.
#include "hand_cursor.h"

HCURSOR LoadLinkHandCursor() {
    return LoadStandardHandCursor();
}
